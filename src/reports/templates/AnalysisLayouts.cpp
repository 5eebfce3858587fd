// Paid and unpaid analyses by student and by class, and the whole school.
#include "TemplateLook.h"

namespace templates {

QList<SheetLayout> LayoutReport04() { return TitleOnly("未銷帳（依學生）分析"); }
QList<SheetLayout> LayoutReport05() { return TitleOnly("未銷帳（依班級）分析"); }
QList<SheetLayout> LayoutReport07() { return TitleOnly("已銷帳（依學生）分析"); }
QList<SheetLayout> LayoutReport08() { return TitleOnly("已銷帳（依班級）分析"); }
QList<SheetLayout> LayoutReport10() { return TitleOnly("依學校整體分析"); }

}  // namespace templates
