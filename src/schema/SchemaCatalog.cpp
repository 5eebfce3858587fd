/*
 * Describes the school database as data: its tables, columns, upkeep steps and indexes, and
 * creates a new database from that description. Each column carries a step number, where 0 means
 * it belongs to the table from the start and another number names the upkeep step that adds it.
 * Creation uses only the step 0 columns of shipped tables; the rest is left to
 * ApplyStartAdditions, which can run in the same transaction. The catalogs are static objects
 * built on first use, and callers get references or pointers into them.
 */
#include "SchemaCatalog.h"

#include "SchemaUpkeep.h"

#include <QFile>

namespace schema {

using dbe::FieldType;

namespace {

// These short makers keep the table lists readable. They set step 0 and an empty label; only text
// columns carry a size, the other types leave it 0.
ColumnDef T(const char* name, int size) { return {QString::fromLatin1(name), FieldType::Text, size, 0, {}}; }
ColumnDef C(const char* name) { return {QString::fromLatin1(name), FieldType::Currency, 0, 0, {}}; }
ColumnDef L(const char* name) { return {QString::fromLatin1(name), FieldType::Long, 0, 0, {}}; }
ColumnDef I(const char* name) { return {QString::fromLatin1(name), FieldType::Integer, 0, 0, {}}; }
// A column the upkeep adds at `step`, with its label.
ColumnDef Added(int step, ColumnDef c, const char* label)
{
    c.step = step;
    // Labels hold Chinese text and are read as UTF-8, while the column names are plain Latin
    // letters.
    c.label = QString::fromUtf8(label);
    return c;
}

// The columns for who entered and who last changed a row, and when. The table helper puts them
// between a table's own columns and its later additions.
QList<ColumnDef> audit()
{
    return {T("ENTRY_ID", 20),  T("ENTRY_DATE", 10),  T("ENTRY_TIME", 10),
            T("MODIFY_ID", 20), T("MODIFY_DATE", 10), T("MODIFY_TIME", 10)};
}

// Column order is own, audit, added, which is how a table looks after later columns are appended
// to it. FeeReceive has 7 own and 6 audit columns, so its two additions, RECE_NO and ORI_RECE_AMT,
// stand 14th and 15th.
TableDef table(const char* name, TableOrigin origin, QList<ColumnDef> cols, bool withAudit,
                QList<ColumnDef> added = {})
{
    TableDef t;
    t.name = QString::fromLatin1(name);
    t.origin = origin;
    t.columns = cols;
    if (withAudit)
        t.columns += audit();
    t.columns += added;
    return t;
}

// The origin decides who makes a table: CreateSchoolDatabase makes the Shipped ones itself, while
// a System table needs an entry in TableSteps. A step given to Added must also appear in
// ColumnSteps under the same table.
QList<TableDef> buildSchoolTables()
{
    const auto S = TableOrigin::Shipped;
    const auto Y = TableOrigin::System;
    QList<TableDef> t;

    // Institution, bank settings, code tables, branches, the one-row table.
    t << table("CorpMaster", S,
               {T("CORP_NO", 10), T("UNIF_NO", 10), T("MRCH_NO", 20), T("CORP_NAME_CHI", 100),
                T("CORP_NICK_CHI", 50), T("CONT_ADDR", 200), T("CONT_ZIP", 10), T("CONT_TEL_1", 30),
                T("CONT_TEL_2", 30), T("CONT_FAX", 30), T("CHRG_PRSN", 50), T("CHRG_TEL_1", 30),
                T("CHRG_TEL_2", 30), T("CHRG_MOB_1", 30), T("CHRG_MOB_2", 30), T("REMK", 250),
                T("PDF_VOCA_DESC_1", 20), T("PDF_VOCA_DESC_2", 20), T("PDF_VOCA_DESC_3", 20),
                T("PDF_NAME_CHI_1", 30), T("PDF_NAME_CHI_2", 30), T("PDF_NAME_CHI_3", 30),
                T("PDF_REMK", 100)},
               true, {Added(3, T("CA_NO", 2), "銷帳字軌")});
    t << table("CorpBankSetting", S,
               {T("CORP_NO", 10), T("BANK_NO", 10), C("AMT_ST"), C("AMT_END"), T("CORP_CODE", 10),
                T("BANK_CODE", 10), C("STUD_AMT"), C("CORP_AMT"), T("REMK", 250)},
               true);
    t << table("CodeSexType", S, {T("SEX_TYPE", 2), T("SEX_TYPE_DESC", 50), T("REMK", 250)}, true);
    t << table("CodeClassType", S, {T("CLASS_TYPE", 2), T("CLASS_TYPE_DESC", 50), T("REMK", 250)}, true);
    t << table("CodeClassGrade", S, {T("CLASS_GRD", 10), T("CLASS_GRD_DESC", 50), T("REMK", 250)}, true);
    t << table("CodeFee", S, {T("FEE_CODE", 5), T("FEE_DESC", 50), T("PERD_TYPE", 1), T("REMK", 250)}, true);
    t << table("CodeAdjust", S, {T("ADJ_CODE", 5), T("ADJ_DESC", 50), T("REMK", 250)}, true);
    t << table("CodeReceive", S, {T("RECE_CODE", 5), T("RECE_DESC", 50), T("REMK", 250)}, true);
    t << table("CodeBank", S,
               {T("BANK_NO", 10), T("BANK_TRNS_NO", 10), T("BANK_NAME", 50), T("BANK_NICK", 30),
                T("REMK", 250)},
               true);
    t << table("QTM00", S, {T("BRANCH", 10), T("BRANCH_DESC", 100), T("BRANCH_NICK", 50)}, false);
    // Holds a single row, which CreateSchoolDatabase inserts after the tables are made.
    t << table("TPM01", S, {T("DUMMY", 1)}, false);

    // Classes and students.
    t << table("ClassMaster", S,
               {T("CLASS_NO", 20), T("CLASS_NAME_CHI", 100), T("CLASS_TYPE", 2), T("CLASS_GRD", 10),
                T("ST_DATE", 10), T("END_DATE", 10), T("END_YN", 1), T("REMK", 250)},
               true);
    t << table("ClassFee", S,
               {T("CLASS_NO", 20), T("FEE_CODE", 5), T("ST_YM", 10), T("END_YM", 10), C("FEE_AMT"),
                T("REMK", 250)},
               true);
    t << table("ClassFeeDetail", S,
               {T("CLASS_NO", 20), T("FEE_CODE", 5), T("FEE_YM", 10), C("FEE_AMT"), T("REMK", 250)}, true);
    t << table("StudentMaster", S,
               {T("STUD_NO", 9), T("NAME_CHI", 50), T("ID_NO", 20), T("SEX_TYPE", 2), T("BIRTH_DATE", 10),
                T("CONT_ZIP", 10), T("CONT_ADDR", 200), T("CONT_TEL", 50), T("FIRST_DATE", 10),
                T("END_YN", 1), T("CARD_NO", 30), L("VRTL_ACCT_NO"), T("REMK", 250)},
               true,
               {Added(7, T("EMER_NAME", 20), "緊急聯絡人"), Added(7, T("EMER_TEL", 50), "緊急聯絡電話")});
    t << table("StudentClass", S,
               {T("STUD_NO", 10), T("CLASS_NO", 20), T("ST_DATE", 10), T("END_DATE", 10), T("REMK", 250)},
               true);

    // Fees, bills and receipts.
    t << table("FeeResult", S,
               {T("FEE_YM", 10), T("CLASS_NO", 20), T("STUD_NO", 10), T("FEE_CODE", 5), C("ORI_FEE_AMT"),
                C("ADJ_AMT"), C("FEE_AMT"), T("ADJ_CODE", 5), T("UPLOAD_DATE", 10), T("UPLOAD_FILE", 250),
                T("REMK", 250)},
               true, {Added(5, T("RECE_NO", 20), "銷帳編號"), Added(5, T("LAST_YM", 10), "前期年月")});
    t << table("FeeResultVirtualAcct", S,
               {T("FEE_YM", 10), T("STUD_NO", 10), T("CLASS_NO", 20), L("LIST_SEQ"), T("FEE_CODE", 5),
                C("FEE_AMT"), T("BANK_NO", 10), T("LIST_TITLE", 50), T("PDF_VOCA_DESC_1", 20),
                T("PDF_VOCA_DESC_2", 20), T("PDF_VOCA_DESC_3", 20), T("PDF_VOCA_NAME_1", 30),
                T("PDF_VOCA_NAME_2", 30), T("PDF_VOCA_NAME_3", 30), T("PDF_REMK", 100), T("DUE_DATE", 10)},
               true, {Added(6, T("DATA_SOUR", 50), "資料來源")});
    // The two additions belong to different steps, 4 and 8, so this table has two entries in
    // ColumnSteps and each step gets one column from addedColumns.
    t << table("FeeReceive", S,
               {T("STUD_NO", 10), T("FEE_YM", 10), T("CLASS_NO", 20), T("RECE_DATE", 10), T("RECE_CODE", 5),
                C("RECE_AMT"), T("REMK", 250)},
               true, {Added(4, T("RECE_NO", 20), "銷帳編號"), Added(8, C("ORI_RECE_AMT"), "原始入帳金額")});

    // Users, programs and remembered texts.
    t << table("UserMaster", S,
               {T("USER_ID", 6), T("USER_NAME", 20), T("USER_PSWD", 255), T("ACTV_YN", 1), T("REMK", 250)}, true);
    t << table("UserProgFunc", S, {T("USER_ID", 6), T("PROG_ID", 30), T("FUNC_ID", 1), T("REMK", 250)}, true);
    t << table("ProgMaster", S, {T("PROG_TYPE", 20), L("DATA_SEQ"), T("PROG_ID", 30), T("PROG_DESC", 100)}, false);
    t << table("UserSign", S,
               {T("USER_ID", 20), T("PROG_ID", 30), T("REPT_ID", 30), T("SIGN_TEXT", 250), T("REMK", 250)}, true);

    // Tables the start-time upkeep makes, in the order of its steps.
    t << table("FeeReceiveUpdate", Y,
               {T("STUD_NO", 10), T("CLASS_NO", 20), T("FEE_YM", 10), T("RECE_DATE", 10), T("RECE_CODE", 50),
                C("RECE_AMT_ORI"), C("RECE_AMT"), T("VERIFY_NAME", 20), T("REMK", 250)},
               true);
    t << table("ClassUpgrade", Y, {T("CLASS_NO_ORI", 20), T("CLASS_NO_UPG", 20)}, true);
    t << table("FixRecord", Y,
               {T("FIX_CODE", 50), T("FIX_YN", 1), T("UNIF_NO", 10), T("BANK_NO", 10), T("CORP_CODE", 20),
                T("BANK_CODE", 10), C("STUD_AMT"), C("CORP_AMT"), T("REMK", 250)},
               true);
    // Step 12 makes this table and step 13 adds its last seven columns. firstFields leaves those
    // seven out, so the table starts with 16 columns and ends with 23.
    t << table("FeeReceiveHistory", Y,
               {T("STUD_NO", 10), T("CLASS_NO", 20), T("FEE_YM", 10), T("RECE_DATE", 10), T("RECE_TIME", 10),
                T("RECE_CODE", 50), C("ORI_RECE_AMT"), C("RECE_AMT"), T("RECE_NO", 20), T("REMK", 250)},
               true,
               {Added(13, T("CORP_CODE", 20), "虛擬帳號之企業代碼"), Added(13, T("BANK_CODE", 50), "虛擬帳號之銀行代碼"),
                Added(13, C("STUD_AMT"), "學生負擔金額"), Added(13, C("CORP_AMT"), "園所負擔金額"),
                Added(13, C("ATM_AMT"), "ATM手續費"), Added(13, T("TRAN_DATE", 10), "銀行收帳日"),
                Added(13, T("SAVE_DATE", 10), "存入日期")});
    // Made at step 14 and extended at step 16; step 15 in between makes the detail table below.
    t << table("FeeResultPrint", Y,
               {T("STUD_NO", 10), T("CLASS_NO", 20), T("FEE_YM", 10), T("RECE_NO", 20), T("DUE_DATE", 10),
                C("FEE_AMT")},
               true,
               {Added(16, T("CORP_CODE", 20), "虛擬帳號之企業代碼"), Added(16, T("BANK_CODE", 50), "虛擬帳號之銀行代碼"),
                Added(16, C("STUD_AMT"), "學生負擔金額"), Added(16, C("CORP_AMT"), "園所負擔金額")});
    t << table("FeeResultPrintDetail", Y,
               {T("STUD_NO", 10), T("CLASS_NO", 20), T("FEE_YM", 10), T("RECE_NO", 20), T("DUE_DATE", 10),
                C("FEE_AMT"), T("DATA_SEQ", 4), C("FEE_AMT_D")},
               true);
    t << table("VersionUpdate", Y,
               {T("VERUP_ID", 20), T("MAIN_PROG", 20), T("VERUP_DATE", 10), T("VERUP_YN", 1), T("REMK", 200)},
               true);
    t << table("RemarkSave", Y, {T("USER_ID", 20), T("PROG_ID", 20), C("DATA_SEQ"), T("REMK", 250)}, true);
    return t;
}

}  // namespace

// The fields for creating the table, without the columns of later steps. CorpMaster lists 30
// columns and gives 29 here, because CA_NO has step 3.
QList<dbe::Field> TableDef::firstFields() const
{
    QList<dbe::Field> out;
    for (const ColumnDef& c : columns)
        if (c.step == 0)
            out << dbe::Field{c.name, c.type, c.size};
    return out;
}

// Step 0 gives an empty list, although many columns carry that number: they come with the table
// and are not additions. A step the table does not know also gives an empty list.
QList<ColumnDef> TableDef::addedColumns(int step) const
{
    QList<ColumnDef> out;
    for (const ColumnDef& c : columns)
        if (c.step != 0 && c.step == step)
            out << c;
    return out;
}

// Includes the columns of later steps, so this is the complete table in catalog order, longer than
// firstFields where additions exist.
QStringList TableDef::columnNames() const
{
    QStringList out;
    for (const ColumnDef& c : columns)
        out << c.name;
    return out;
}

// Built once, on the first call, and never changed afterwards. The pointers that FindSchoolTable
// hands out lead into this list and stay valid for that reason.
const QList<TableDef>& SchoolTables()
{
    static const QList<TableDef> tables = buildSchoolTables();
    return tables;
}

// Letter case is ignored. The result belongs to the catalog and must not be deleted; it is null
// for an unknown name, and also for UserProgFunc_New and WK_QS11010_3, which have their own
// functions outside the list.
const TableDef* FindSchoolTable(const QString& name)
{
    for (const TableDef& t : SchoolTables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Each number must equal the step given to Added for columns of the named table; otherwise
// addedColumns finds nothing for it. Together with TableSteps the numbers run from 3 to 18 without
// a gap or a repeat.
const QList<ColumnStep>& ColumnSteps()
{
    static const QList<ColumnStep> steps = {
        {3, "EnsureCorpCaNoField", "CorpMaster"},
        {4, "EnsureFeeReceiveFields", "FeeReceive"},
        {5, "EnsureFeeResultFields", "FeeResult"},
        {6, "EnsureFeeResultVirtualAcctFields", "FeeResultVirtualAcct"},
        {7, "EnsureStudentMasterFields", "StudentMaster"},
        {8, "EnsureOriReceAmtField", "FeeReceive"},
        {13, "EnsureFeeReceiveHistoryFields", "FeeReceiveHistory"},
        {16, "EnsureFeeResultPrintFields", "FeeResultPrint"},
    };
    return steps;
}

// Names the eight tables of System origin. A new System table needs an entry here, because
// CreateSchoolDatabase passes over that origin.
const QList<TableStep>& TableSteps()
{
    static const QList<TableStep> steps = {
        {9, "EnsureFeeReceiveUpdateTable", "FeeReceiveUpdate"},
        {10, "EnsureClassUpgradeTable", "ClassUpgrade"},
        {11, "EnsureFixRecordTable", "FixRecord"},
        {12, "EnsureFeeReceiveHistoryTable", "FeeReceiveHistory"},
        {14, "EnsureFeeResultPrintTable", "FeeResultPrint"},
        {15, "EnsureFeeResultPrintDetailTable", "FeeResultPrintDetail"},
        {17, "EnsureVersionUpdateTable", "VersionUpdate"},
        {18, "EnsureRemarkSaveTable", "RemarkSave"},
    };
    return steps;
}

// The entries do not name their table; the columns are those of StudentMaster. The last index
// combines the three columns that the others cover singly and is led by STUD_NO, so it helps
// searches that give the student number.
QList<dbe::Index> StudentIndexes()
{
    return {
        {"STUD_NO", {"STUD_NO"}, false, true},
        {"NAME_CHI", {"NAME_CHI"}, false, true},
        {"VRTL_ACCT_NO", {"VRTL_ACCT_NO"}, false, true},
        {"idx_01", {"STUD_NO", "NAME_CHI", "VRTL_ACCT_NO"}, false, true},
    };
}

// An index name is unique only within its table: dov_class stands for ClassMaster, StudentClass
// and ClassFee alike, so an index must be looked up by table and name together.
const QList<TableIndex>& WorkIndexes()
{
    // Chosen from the query plans of the statements that filter and join these tables: by fee
    // month first (bill load, bill checks, slips), by class (fee calculation, class window),
    // by student (receipts, payment import), by slip number (payment import). By student the
    // class follows the month: a student's month summed per class is then read in class order
    // from the index, and the planner does not walk the whole month's index to save the sort.
    static const QList<TableIndex> list = [] {
        // Column order matters, since an index serves a search through its leading columns. With
        // FEE_CODE before FEE_YM, dov_code_ym helps a search by item, or by item and month, but
        // hardly one by month alone.
        const struct {
            const char* table;
            const char* name;
            QStringList fields;
        } defs[] = {
            {"FeeResult", "dov_ym_class", {"FEE_YM", "CLASS_NO", "STUD_NO", "FEE_CODE"}},
            {"FeeResult", "dov_class_ym", {"CLASS_NO", "FEE_YM"}},
            {"FeeResult", "dov_stud_ym_class", {"STUD_NO", "FEE_YM", "CLASS_NO"}},
            {"FeeReceive", "dov_ym_class", {"FEE_YM", "CLASS_NO", "STUD_NO"}},
            {"FeeReceive", "dov_class_ym", {"CLASS_NO", "FEE_YM"}},
            {"FeeReceive", "dov_stud_ym_class", {"STUD_NO", "FEE_YM", "CLASS_NO"}},
            {"FeeReceive", "dov_remk", {"REMK"}},
            // the reports: receipts by payment date, fee lines by item and month, and both by
            // class and student
            {"FeeReceive", "dov_rece_date", {"RECE_DATE"}},
            {"FeeResult", "dov_code_ym", {"FEE_CODE", "FEE_YM"}},
            {"FeeResult", "dov_class_stud", {"CLASS_NO", "STUD_NO"}},
            {"FeeReceive", "dov_class_stud", {"CLASS_NO", "STUD_NO"}},
            // a class's name looked up for every line of a report
            {"ClassMaster", "dov_class", {"CLASS_NO"}},
            {"FeeResultVirtualAcct", "dov_ym_stud", {"FEE_YM", "STUD_NO", "CLASS_NO", "FEE_CODE"}},
            {"StudentClass", "dov_class", {"CLASS_NO", "STUD_NO"}},
            {"StudentClass", "dov_stud", {"STUD_NO"}},
            {"ClassFee", "dov_class", {"CLASS_NO"}},
            {"ClassFeeDetail", "dov_class_ym", {"CLASS_NO", "FEE_YM"}},
            {"FeeResultPrint", "dov_ym_stud", {"FEE_YM", "STUD_NO"}},
            {"FeeResultPrint", "dov_stud_rece", {"STUD_NO", "RECE_NO"}},
            {"FeeResultPrintDetail", "dov_ym_stud", {"FEE_YM", "STUD_NO"}},
            {"FeeResultPrintDetail", "dov_rece", {"RECE_NO", "STUD_NO"}},
            {"FeeReceiveHistory", "dov_stud_rece", {"STUD_NO", "RECE_NO"}},
        };
        QList<TableIndex> out;
        // Turns the short rows into the catalog's type, with both index flags false; the indexes
        // of StudentIndexes set the second one.
        for (const auto& d : defs)
            out << TableIndex{QString::fromLatin1(d.table), dbe::Index{QString::fromLatin1(d.name), d.fields, false, false}};
        return out;
    }();
    return list;
}

// These names must stay out of WorkIndexes, or the same index would be both wanted and retired.
// There the two tables have dov_stud_ym_class, which starts with the student and the month.
const QList<RetiredIndex>& RetiredWorkIndexes()
{
    static const QList<RetiredIndex> list{
        {QStringLiteral("FeeResult"), QStringLiteral("dov_stud_ym")},
        {QStringLiteral("FeeReceive"), QStringLiteral("dov_stud_ym")},
    };
    return list;
}

// Has the same columns as UserProgFunc, which lets ImportNewFeatures copy rows across column by
// column. It is kept out of SchoolTables, so a new school database does not get it.
const TableDef& UserProgFuncNewTable()
{
    static const TableDef t = table("UserProgFunc_New", TableOrigin::Shipped,
                                     {T("USER_ID", 6), T("PROG_ID", 30), T("FUNC_ID", 1), T("REMK", 250)}, true);
    return t;
}

// One sort number, then four text columns for each label in a row. If kLabelsPerRow were 2, that
// would make 1 + 4 * 2 = 9 columns.
const TableDef& MailingLabelTable()
{
    static const TableDef t = [] {
        QList<ColumnDef> cols{I("SORT_NO")};
        const struct {
            const char* prefix;
            int size;
        } kinds[] = {{"BRANCH_DESC_", 100}, {"ADDR_DOMI_", 255}, {"CONT_NAME_", 50}, {"DESC_", 10}};
        // The columns are grouped by kind and not by label: BRANCH_DESC_1, BRANCH_DESC_2 and so on
        // come before ADDR_DOMI_1. Numbering starts at 1.
        for (const auto& k : kinds)
            for (int n = 1; n <= kLabelsPerRow; ++n)
                cols << ColumnDef{QString::fromLatin1(k.prefix) + QString::number(n), FieldType::Text, k.size, 0, {}};
        return table("WK_QS11010_3", TableOrigin::Shipped, cols, false);
    }();
    return t;
}

// Makes the table in its first form only, without later columns or indexes. It neither begins nor
// commits a transaction; that is left to the caller. The error text starts with the table name,
// since the database's own message may not tell which table failed.
bool CreateTableFromDef(dbe::Database& db, const TableDef& t, QString* error)
{
    if (!db.createTable(t.name, t.firstFields())) {
        if (error) *error = t.name + ": " + db.lastError();
        return false;
    }
    return true;
}

// With startAdditions false the result has only the shipped tables in their first form, as a
// database looks before the upkeep has run. On failure no half-made file is left behind.
bool CreateSchoolDatabase(const QString& path, bool startAdditions, QString* error)
{
    // Collects the reason locally, because the caller may pass no error pointer and the failure
    // branch below has to test whether a reason was given.
    QString e;
    auto db = dbe::Database::create(path, &e);
    if (!db) {
        if (error) *error = e;
        return false;
    }
    // From here each step runs only while ok holds, so the first failure skips the rest and its
    // message in e is not overwritten.
    bool ok = db->begin();
    for (const TableDef& t : SchoolTables())
        if (ok && t.origin == TableOrigin::Shipped)
            ok = CreateTableFromDef(*db, t, &e);
    if (ok)
        ok = db->exec("INSERT INTO TPM01 (DUMMY) VALUES ('X')");
    // Runs before the commit, so the tables and their additions are stored together or not at all.
    if (ok && startAdditions)
        ok = ApplyStartAdditions(*db, &e);
    if (ok)
        ok = db->commit();
    if (!ok) {
        // A failed begin, insert or commit leaves e empty, so the text is taken from the
        // connection. This has to happen before the reset below, which destroys it.
        if (e.isEmpty())
            e = db->lastError();
        // The file must be closed before it is removed, since Windows does not delete a file that
        // is held open. Removing it also makes an explicit rollback needless.
        db.reset();
        QFile::remove(path);
        if (error) *error = e;
        return false;
    }
    return true;
}

}  // namespace schema
