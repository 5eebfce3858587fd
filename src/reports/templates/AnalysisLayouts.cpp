// Paid and unpaid analyses by student and by class, and the whole school.
#include "TemplateLook.h"

namespace templates {

namespace {

// One row a receipt (or an unpaid student's month); the print date and time stand in the last
// column: J for the unpaid analyses, K for the paid ones, L for the whole school.
QList<SheetLayout> ByStudent(const QString& title, bool paidDate, bool excess)
{
    QStringList headings{"序號", "繳費來源", "班級", "學號", "姓名", "虛擬帳號", "應繳金額", "實繳金額", "未繳金額"};
    QList<int> amounts{7, 8, 9};
    if (excess) {
        headings << "溢繳金額";
        amounts << 10;
    }
    if (paidDate)
        headings << "繳款日期";
    headings << "備註";
    SheetLayout l = Table(title, headings, amounts);
    l.rightCols = {1};
    return {l};
}

}  // namespace

QList<SheetLayout> LayoutReport04() { return ByStudent("未銷帳（依學生）分析", false, false); }
QList<SheetLayout> LayoutReport05() { return ByStudent("未銷帳（依班級）分析", false, false); }
QList<SheetLayout> LayoutReport07() { return ByStudent("已銷帳（依學生）分析", true, false); }
QList<SheetLayout> LayoutReport08() { return ByStudent("已銷帳（依班級）分析", true, false); }
QList<SheetLayout> LayoutReport10() { return ByStudent("依學校整體分析", true, true); }

}  // namespace templates
