/*
 * Describes each code table as data: its title, its columns, and either a query for codes still in
 * use or a fixed refusal text. describe() builds the whole list once, CodeTables() keeps it for
 * the life of the program, and FindCodeTable() looks a table up by its id. The ids double as SQL
 * table names, so changing one changes the queries built from it.
 */
#include "CodeTableDefs.h"

namespace {

// Starts from the defaults of CodeColumnDef and sets only these four members; special columns are
// adjusted by the caller afterwards.
CodeColumnDef col(const char* name, const QString& caption, int length, bool required = false)
{
    CodeColumnDef c;
    c.name = QString::fromLatin1(name);
    c.caption = caption;
    c.length = length;
    c.required = required;
    return c;
}

// A column like col() makes, but of type C; used here for the money columns.
CodeColumnDef amount(const char* name, const QString& caption, int length, bool required = false)
{
    CodeColumnDef c = col(name, caption, length, required);
    c.type = QStringLiteral("C");
    return c;
}

// Codes of `codeTable` used in `usedIn`, each once with the description the code table holds.
QString inUse(const QString& code, const QString& desc, const QString& codeTable, const QString& usedIn)
{
    // For SEX_TYPE this selects each non-empty code in StudentMaster, grouped so that it comes
    // once, with its description from CodeSexType. Max yields a single description even for a
    // repeated code, and null when the code table lacks it. The names go into the SQL unquoted, so
    // they must be plain identifiers.
    return QStringLiteral("Select %1, ").arg(code)
           + QStringLiteral(" (Select Max(%1) From %2 Where %3=%4.%3) ").arg(desc, codeTable, code, usedIn)
           + QStringLiteral(" From %1 ").arg(usedIn) + QStringLiteral(" Where %1 <> '' ").arg(code)
           + QStringLiteral(" Group By %1 ").arg(code) + QStringLiteral(" Order By %1 ").arg(code);
}

// The order of the appends is the order in which CodeTables() lists the tables.
QList<CodeTableDef> describe()
{
    // Shared by all the tables, so a change to its length or caption reaches every one of them.
    const CodeColumnDef remk = col("REMK", QStringLiteral("備註"), 250);
    QList<CodeTableDef> t;

    CodeTableDef sex;
    sex.id = QStringLiteral("CodeSexType");
    sex.title = QStringLiteral("性別代碼");
    sex.columns = {col("SEX_TYPE", QStringLiteral("性別代碼"), 2, true),
                   col("SEX_TYPE_DESC", QStringLiteral("性別名稱"), 50, true), remk};
    sex.inUseSql = inUse("SEX_TYPE", "SEX_TYPE_DESC", sex.id, "StudentMaster");
    sex.inUseHeader = QStringLiteral("以下【性別】已有學生使用，不可刪除：");
    t << sex;

    CodeTableDef type;
    type.id = QStringLiteral("CodeClassType");
    type.title = QStringLiteral("班級類別代碼");
    type.columns = {col("CLASS_TYPE", QStringLiteral("班級類別代碼"), 2, true),
                    col("CLASS_TYPE_DESC", QStringLiteral("班級類別名稱"), 50, true), remk};
    type.inUseSql = inUse("CLASS_TYPE", "CLASS_TYPE_DESC", type.id, "ClassMaster");
    type.inUseHeader = QStringLiteral("以下【班級類別】已被編班，不可刪除：");
    t << type;

    CodeTableDef grade;
    grade.id = QStringLiteral("CodeClassGrade");
    grade.title = QStringLiteral("學年度學期代碼");
    grade.columns = {col("CLASS_GRD", QStringLiteral("學年度學期代碼"), 10, true),
                     col("CLASS_GRD_DESC", QStringLiteral("學年度學期名稱"), 50, true), remk};
    grade.inUseSql = inUse("CLASS_GRD", "CLASS_GRD_DESC", grade.id, "ClassMaster");
    grade.inUseHeader = QStringLiteral("以下【學年度學期】已被編班，不可刪除：");
    t << grade;

    CodeTableDef fee;
    fee.id = QStringLiteral("CodeFee");
    fee.title = QStringLiteral("收費項目代碼");
    CodeColumnDef perd = col("PERD_TYPE", QStringLiteral("期/月費(1-期費 2-月費)"), 1, true);
    // Given its own width, since the caption is long for a field of one character.
    perd.widthTwips = 2400;
    fee.columns = {col("FEE_CODE", QStringLiteral("收費項目代碼"), 5, true),
                   col("FEE_DESC", QStringLiteral("收費項目名稱"), 50, true), perd, remk};
    fee.inUseSql = inUse("FEE_CODE", "FEE_DESC", fee.id, "FeeResult");
    fee.inUseHeader = QStringLiteral("以下【收費項目】已有學費計算使用，不可刪除：");
    // Set for this table alone.
    fee.keepsPrevBalRow = true;
    t << fee;

    CodeTableDef adj;
    adj.id = QStringLiteral("CodeAdjust");
    adj.title = QStringLiteral("費用調整原因代碼");
    adj.columns = {col("ADJ_CODE", QStringLiteral("費用調整原因代碼"), 5, true),
                   col("ADJ_DESC", QStringLiteral("費用調整原因名稱"), 50, true), remk};
    // Fee items and adjustment reasons are both looked for in FeeResult, each by its own code
    // column.
    adj.inUseSql = inUse("ADJ_CODE", "ADJ_DESC", adj.id, "FeeResult");
    adj.inUseHeader = QStringLiteral("以下【調整原因】已有學費計算使用，不可刪除：");
    t << adj;

    CodeTableDef rece;
    rece.id = QStringLiteral("CodeReceive");
    rece.title = QStringLiteral("入帳來源代碼");
    rece.columns = {col("RECE_CODE", QStringLiteral("入帳來源代碼"), 5, true),
                    col("RECE_DESC", QStringLiteral("入帳來源名稱"), 50, true), remk};
    // No in-use query here; the table carries a fixed refusal text instead.
    rece.refusal = QStringLiteral("【收費來源】，不可更改！");
    t << rece;

    CodeTableDef bank;
    bank.id = QStringLiteral("CodeBank");
    bank.title = QStringLiteral("銀行代碼");
    bank.columns = {col("BANK_NO", QStringLiteral("銀行代碼"), 10, true),
                    col("BANK_TRNS_NO", QStringLiteral("轉帳代號"), 10, true),
                    col("BANK_NAME", QStringLiteral("銀行全名"), 50, true),
                    col("BANK_NICK", QStringLiteral("銀行簡稱"), 30, true), remk};
    t << bank;

    CodeTableDef setting;
    setting.id = QStringLiteral("CorpBankSetting");
    setting.title = QStringLiteral("幼稚園各銀行虛擬帳號設定");
    // The bank number is chosen from CodeBank rather than made up: the lookup offers number and
    // short name, the check counts matching banks (0 for an unknown number), and the fill
    // expression fetches the short name into BANK_NICK.
    CodeColumnDef bankNo = col("BANK_NO", QStringLiteral("銀行代碼"), 0, true);
    bankNo.lookupTable = QStringLiteral("CodeBank");
    bankNo.lookupCols = {QStringLiteral("BANK_NO"), QStringLiteral("BANK_NICK")};
    bankNo.checkExpr = QStringLiteral("(Select Count(*) From CodeBank Where $BANK_NO=[BANK_NO]$)");
    bankNo.fillField = QStringLiteral("BANK_NICK");
    bankNo.fillExpr = QStringLiteral("(Select Max(BANK_NICK) From CodeBank Where $BANK_NO=[BANK_NO]$)");
    bankNo.fillFlag = true;
    CodeColumnDef nick = col("BANK_NICK", QStringLiteral("銀行簡稱"), 0);
    // The short name belongs to CodeBank, so it is read through a subquery and left out of
    // storedColumns().
    nick.stored = false;
    nick.selectExpr =
        QStringLiteral("(Select Max(BANK_NICK) From CodeBank Where BANK_NO=CorpBankSetting.BANK_NO )");
    setting.columns = {bankNo,
                       nick,
                       amount("AMT_ST", QStringLiteral("設定金額(起)"), 10, true),
                       amount("AMT_END", QStringLiteral("設定金額(迄)"), 10, true),
                       col("CORP_CODE", QStringLiteral("虛擬帳號之企業代碼"), 10),
                       col("BANK_CODE", QStringLiteral("虛擬帳號之銀行代碼"), 10),
                       amount("STUD_AMT", QStringLiteral("學生負擔金額"), 10),
                       amount("CORP_AMT", QStringLiteral("園所負擔金額"), 10),
                       remk};
    setting.refusal = QStringLiteral("【幼稚園各銀行虛擬帳號設定】，不可更改！");
    t << setting;

    return t;
}

}  // namespace

// Keeps the order of the columns and drops those that are only displayed. CorpBankSetting has nine
// columns and gives eight, without BANK_NICK.
QList<CodeColumnDef> CodeTableDef::storedColumns() const
{
    QList<CodeColumnDef> out;
    for (const CodeColumnDef& c : columns)
        if (c.stored)
            out << c;
    return out;
}

// Built on the first call and constant afterwards, so references and pointers into the list stay
// valid.
const QList<CodeTableDef>& CodeTables()
{
    static const QList<CodeTableDef> tables = describe();
    return tables;
}

// Compares ids exactly, including case, and returns null when none matches, so callers must test
// the result. The pointer belongs to the shared list and must not be deleted.
const CodeTableDef* FindCodeTable(const QString& tableId)
{
    for (const CodeTableDef& t : CodeTables())
        if (t.id == tableId)
            return &t;
    return nullptr;
}
