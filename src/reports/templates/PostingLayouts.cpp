// The posting tables: one receipt a row, amount due beside what was received.
#include "TemplateLook.h"

namespace templates {

namespace {

QList<SheetLayout> Posting(const QString& title)
{
    SheetLayout l = Table(title, {"序號", "繳費來源", "班級", "學號", "姓名", "虛擬帳號", "應繳金額", "實繳金額",
                                  "未繳金額", "溢繳金額", "繳款日期", "備註"},
                          {7, 8, 9, 10});
    l.rightCols = {1};
    return {l};
}

}  // namespace

QList<SheetLayout> LayoutReport01() { return Posting("每日入帳表"); }
QList<SheetLayout> LayoutReport02() { return Posting("每月入帳表"); }
QList<SheetLayout> LayoutReport03() { return Posting("每期入帳表"); }

}  // namespace templates
