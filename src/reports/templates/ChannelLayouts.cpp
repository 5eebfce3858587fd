// Receipts by collection channel and the analysis by fee item.
#include "TemplateLook.h"

namespace templates {

namespace {
// One channel's receipts: A to I, the print date and time in I; the signers' row runs to K.
QList<SheetLayout> Receipts(const QString& title)
{
    SheetLayout l = Table(title, {"序號", "繳費來源", "班級", "學號", "姓名", "筆數", "金額", "繳款日期", "備註"}, {6, 7});
    l.rightCols = {8};
    return {l};
}
}  // namespace

QList<SheetLayout> LayoutReport12() { return Receipts("依繳費來源（學校自收）分析"); }
QList<SheetLayout> LayoutReport13() { return Receipts("依繳費來源（便利超商）分析"); }
QList<SheetLayout> LayoutReport14() { return Receipts("依繳費來源（自動轉帳＆銀行代收）分析"); }
QList<SheetLayout> LayoutReport15() { return Receipts("依繳費來源（郵局代收）分析"); }

QList<SheetLayout> LayoutReport16()
{
    // 總表 opens active; its print date and time stand in E, the detail's in I
    SheetLayout sum = Table("依繳費來源（總表）分析", {"序號", "繳費來源", "筆數", "金額"}, {3, 4});
    sum.name = "總表";
    sum.lastCol = 5;
    SheetLayout detail = Table("依繳費來源（明細）分析",
                               {"序號", "繳費來源", "班級", "學號", "姓名", "虛擬帳號", "金額", "繳款日期", "備註"}, {7});
    detail.name = "明細";
    detail.rightCols = {8};
    return {sum, detail};
}

QList<SheetLayout> LayoutReport21()
{
    // Sheet1 is the summary and, cloned, every item's sheet (print column K); Sheet2 the items
    // without lines (print column D). The writer relies on these two names.
    SheetLayout items = Table("依收費項目分析",
                              {"序號", "學費年月", "收費代碼", "收費項目", "學號", "姓名", "班級", "原始金額", "調整金額",
                               "應繳金額", "調整原因", "備註"},
                              {8, 9, 10});
    items.printCol = 11;
    SheetLayout none = Table("無資料收費項目", {"序號", "收費代碼", "收費項目", "備註"});
    none.name = "Sheet2";
    // not fitted by the writer: the month range in A3 stays within A to C, the print date and
    // time within D
    none.widths = {6, 10, 22, 24};
    return {items, none};
}

}  // namespace templates
