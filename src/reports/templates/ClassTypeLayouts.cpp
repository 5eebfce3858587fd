// Paid and unpaid analyses by class type, and the class paid/unpaid book.
#include "TemplateLook.h"

namespace templates {

namespace {

// One row per receipt source and remark of a class's month; print date and time in G.
QList<SheetLayout> ByClassType(const QString& title, const QString& balance)
{
    SheetLayout l = Table(title, {"序號", "繳費來源", "班級", "應繳金額", "實繳金額", balance, "備註"}, {4, 5, 6});
    l.rightCols = {1};
    return {l};
}

}  // namespace

QList<SheetLayout> LayoutReport06() { return ByClassType("未銷帳（依班別）分析", "未繳金額"); }
QList<SheetLayout> LayoutReport09() { return ByClassType("已銷帳（依班別）分析", "差額"); }

QList<SheetLayout> LayoutReport18()
{
    // A1 to A4 and J3, J4 are written by the report; data from row 6 in A to J
    SheetLayout l;
    l.headings = {"序號", "學號", "姓名", "學費年月", "收費項目", "應繳金額", "已繳金額", "餘額", "繳款日期", "繳費來源"};
    l.amountCols = {6, 7, 8};
    l.lastCol = 10;
    l.headingRow = 5;
    l.sampleRows = 0;
    l.mergeTitleRows = false;
    return {l};
}

}  // namespace templates
