// Paid and unpaid analyses by student and by class, and the whole school.
#include "TemplateLook.h"

namespace templates {

namespace {
QList<SheetLayout> Plain(const QString& title)
{
    SheetLayout l;
    l.title = title;
    return {l};
}
}  // namespace

QList<SheetLayout> LayoutReport04() { return Plain("未銷帳（依學生）分析"); }
QList<SheetLayout> LayoutReport05() { return Plain("未銷帳（依班級）分析"); }
QList<SheetLayout> LayoutReport07() { return Plain("已銷帳（依學生）分析"); }
QList<SheetLayout> LayoutReport08() { return Plain("已銷帳（依班級）分析"); }
QList<SheetLayout> LayoutReport10() { return Plain("依學校整體分析"); }

}  // namespace templates
