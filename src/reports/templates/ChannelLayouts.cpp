// Receipts by collection channel and the analysis by fee item.
#include "TemplateLook.h"

namespace templates {

QList<SheetLayout> LayoutReport12() { return TitleOnly("依繳費來源(便利超商、銀行、郵局、學校自收、總表)分析"); }
QList<SheetLayout> LayoutReport13() { return TitleOnly("依繳費來源（便利超商）分析"); }
QList<SheetLayout> LayoutReport14() { return TitleOnly("依繳費來源（自動轉帳＆銀行代收）分析"); }
QList<SheetLayout> LayoutReport15() { return TitleOnly("依繳費來源（郵局代收）分析"); }

QList<SheetLayout> LayoutReport16()
{
    SheetLayout sum;
    sum.name = "總表";
    sum.title = "依繳費來源（總表）分析";
    sum.headings = {"序號", "繳費來源", "筆數", "金額"};
    sum.amountCols = {3, 4};
    sum.lastCol = 5;  // print date and time in E
    SheetLayout detail;
    detail.name = "明細";
    detail.title = "依繳費來源（明細）分析";
    detail.headings = {"序號", "繳費來源", "班級", "學號", "姓名", "虛擬帳號", "金額", "繳款日期", "備註"};
    detail.amountCols = {7};
    detail.lastCol = 9;
    return {sum, detail};
}

QList<SheetLayout> LayoutReport21()
{
    SheetLayout items;
    items.title = "依收費項目分析";
    items.headings = {"序號", "學費年月", "收費代碼", "收費項目", "學號", "姓名", "班級",
                      "原始金額", "調整金額", "應繳金額", "調整原因", "備註"};
    items.amountCols = {8, 9, 10};
    SheetLayout none;
    none.name = "Sheet2";
    none.title = "無資料收費項目";
    none.headings = {"序號", "收費代碼", "收費項目", "備註"};
    none.lastCol = 4;
    return {items, none};
}

}  // namespace templates
