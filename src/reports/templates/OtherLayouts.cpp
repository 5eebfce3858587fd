// Templates of windows outside the report windows: the fee preview and the birthday list.
#include "TemplateLook.h"

namespace templates {

QList<SheetLayout> LayoutPreview01()
{
    // the preview merges rows 1 and 2 itself and copies column D to every fee column
    SheetLayout l;
    l.title = "學費預覽表";
    l.headings = {"序號", "學號", "姓名", "收費項目"};
    l.amountCols = {4};
    l.lastCol = 4;
    l.mergeTitleRows = false;
    return {l};
}

QList<SheetLayout> LayoutBirthday()
{
    SheetLayout l;
    l.title = "慶生會壽星資料表";
    l.headings = {"序號", "學號", "姓名", "生日", "班級代號", "班級名稱"};
    l.lastCol = 6;
    return {l};
}

}  // namespace templates
