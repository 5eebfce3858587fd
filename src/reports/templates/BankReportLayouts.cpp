// The bank collection reports and the upload-log list.
#include "TemplateLook.h"

namespace templates {

QList<SheetLayout> LayoutReport11()
{
    SheetLayout l = Table("電子帳單上傳記錄表", {"序號", "班級", "學費年月", "授權日期", "上傳檔案", "修改人員", "備註"});
    l.rightCols = {1};
    l.lastCol = 7;  // signers' row A to G, print date and time in G
    return {l};
}

QList<SheetLayout> LayoutReport17()
{
    SheetLayout l = Table("學校自收學費資料修改分析",
                          {"序號", "收款來源", "班級", "學號", "姓名", "虛擬帳號", "修改前金額", "修改後金額", "繳款日期",
                           "填寫人", "修改人員", "修改日期", "備註"},
                          {7, 8});
    l.rightCols = {1};
    l.lastCol = 13;  // print date and time in M; the signers' row ends at K
    return {l};
}

QList<SheetLayout> LayoutReport19()
{
    SheetLayout l = Table("學費代收明細表",
                          {"序號", "代收銀行", "手續費", "繳款日期", "繳費來源", "繳款金額", "姓名", "班級", "虛擬帳號"},
                          {3, 6});
    l.rightCols = {1};
    l.lastCol = 11;  // signers' row A to K
    l.printCol = 9;  // print date and time in I
    return {l};
}

QList<SheetLayout> LayoutReport20()
{
    SheetLayout sum = Table("Ovra銀行存摺對帳表（彙總）", {"序號", "存入日期", "筆數", "手續費", "入帳金額"}, {3, 4, 5});
    sum.name = "彙總";
    sum.rightCols = {1};
    sum.lastCol = 11;  // signers' row A to K
    sum.printCol = 7;  // print date and time in G
    SheetLayout detail = Table("Ovra銀行存摺對帳表（明細）",
                               {"序號", "代收銀行", "手續費", "繳款日期", "繳費來源", "繳款金額", "姓名", "班級",
                                "虛擬帳號", "銀行收帳日", "存入日期"},
                               {3, 6});
    detail.name = "明細";
    detail.rightCols = {1};
    detail.lastCol = 11;
    detail.printCol = 10;  // J
    return {sum, detail};
}

}  // namespace templates
