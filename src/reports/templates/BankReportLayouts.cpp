// The monthly fee-calculation analysis and the bank collection reports.
#include "TemplateLook.h"

namespace templates {

QList<SheetLayout> LayoutReport11() { return TitleOnly("每月學費計算資料分析"); }
QList<SheetLayout> LayoutReport17() { return TitleOnly("學校自收學費資料修改分析"); }
QList<SheetLayout> LayoutReport19() { return TitleOnly("學費代收明細表"); }

QList<SheetLayout> LayoutReport20()
{
    SheetLayout sum;
    sum.name = "彙總";
    sum.title = "Ovra銀行存摺對帳表（彙總）";
    sum.headings = {"序號", "存入日期", "筆數", "手續費", "入帳金額"};
    sum.amountCols = {3, 4, 5};
    sum.lastCol = 7;  // print date and time in G
    SheetLayout detail;
    detail.name = "明細";
    detail.title = "Ovra銀行存摺對帳表（明細）";
    detail.headings = {"序號", "銀行", "手續費", "繳款日期", "繳費來源", "金額", "姓名", "班級", "銷帳編號", "交易日期", "存入日期"};
    detail.amountCols = {3, 6};
    detail.lastCol = 11;
    return {sum, detail};
}

}  // namespace templates
