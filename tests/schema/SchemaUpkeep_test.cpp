/*
 * Exercises the start-up upkeep of the school database: tables, columns and indexes that are
 * absent get added, retired indexes are replaced and the file is compacted. Most tests build a
 * database file, old or new in layout, run one step or the whole upkeep, then reopen the file and
 * inspect it. Two rules recur: a second run changes nothing, and a failing step is reported and
 * leaves the others to go on. Connections are closed before a run, except where a lock is the
 * subject. The layout listing compares whole files, and the message recorder shows what the user
 * would have been told.
 */
#include "DbEngine.h"
#include "MessagePort.h"
#include "SchemaCatalog.h"
#include "SchemaUpkeep.h"
#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace schema;

namespace {

// The layout of a database file: every object's SQL and every field property, in order.
QStringList layout(const QString& path)
{
    auto db = dbe::Database::open(path);
    QStringList out;
    QList<QVariantList> rows;
    // Sorted by type and name, so two files compare equal even if their objects were made in a
    // different order.
    db->query("SELECT type, name, sql FROM sqlite_master ORDER BY type, name", &rows);
    for (const auto& r : rows)
        out << r[0].toString() + "|" + r[1].toString() + "|" + r[2].toString();
    rows.clear();
    // Captions, descriptions and similar field properties live in a table of their own, so the SQL
    // text alone would not show a difference in them.
    db->query(QString("SELECT * FROM %1 ORDER BY 1, 2, 3").arg(dbe::kPropertyTable), &rows);
    for (const auto& r : rows) {
        QStringList cells;
        for (const QVariant& v : r)
            cells << v.toString();
        out << cells.join("|");
    }
    return out;
}

// Gives each test its own temporary folder and records the messages instead of showing them. The
// members depend on their order: folder is built from dir, and path from folder.
class UpkeepTest : public ::testing::Test {
protected:
    TempDir dir;
    QString folder = dir.file("Database");
    QString path = folder + "/Dovura.mdb";
    MsgPort::ScopedRecorder shown;

    void SetUp() override { ASSERT_TRUE(QDir().mkpath(folder)); }

    void makeOld()
    {
        // The second argument false leaves out the additions, which gives the layout of an older
        // installation for the upkeep to work on.
        QString e;
        ASSERT_TRUE(CreateSchoolDatabase(path, false, &e)) << e.toStdString();
    }
    // Each call makes a new connection. Used as open()->..., it closes at the end of the statement
    // and holds no lock on the file afterwards.
    std::unique_ptr<dbe::Database> open() { return dbe::Database::open(path); }
};

TEST_F(UpkeepTest, NewDatabaseHoldsEveryTableAndColumnInOrder)
{
    QString e;
    ASSERT_TRUE(CreateSchoolDatabase(path, true, &e)) << e.toStdString();
    EXPECT_FALSE(CreateSchoolDatabase(path, true));  // never over an existing file
    auto db = open();
    QStringList expectedTables;
    for (const TableDef& t : SchoolTables()) {
        expectedTables << t.name;
        EXPECT_EQ(db->fieldNames(t.name), t.columnNames()) << t.name.toStdString();
    }
    EXPECT_EQ(db->tableNames(), expectedTables);

    const QStringList history = db->fieldNames("FeeReceiveHistory");
    // 16 first-made fields and 7 later additions make 23, so mid(16) below is exactly the added
    // part.
    ASSERT_EQ(history.size(), 23);
    EXPECT_EQ(history.mid(16), QStringList({"CORP_CODE", "BANK_CODE", "STUD_AMT", "CORP_AMT", "ATM_AMT",
                                            "TRAN_DATE", "SAVE_DATE"}));
    EXPECT_EQ(db->fieldNames("FeeResultPrint").size(), 16);
    EXPECT_EQ(db->property("FeeReceiveHistory", "ATM_AMT", "Caption").toString(), "ATM手續費");
    EXPECT_EQ(db->property("CorpMaster", "CA_NO", "Description").toString(), "銷帳字軌");
    EXPECT_FALSE(db->hasProperty("FeeReceiveHistory", "RECE_NO", "Caption"));  // created, not added

    EXPECT_EQ(db->scalar("SELECT count(*) FROM TPM01").toInt(), 1);
    EXPECT_EQ(db->indexNames("StudentMaster"), QStringList({"STUD_NO", "NAME_CHI", "VRTL_ACCT_NO", "idx_01"}));
    for (const dbe::Index& i : db->indexes("StudentMaster")) {
        EXPECT_TRUE(i.required);
        EXPECT_FALSE(i.unique);
    }
}

// Fields of the tables the system makes, as "NAME Tsize" or "NAME C" (Currency), in order; the
// audit fields close every first-made list.
TEST_F(UpkeepTest, SystemTablesHaveTheirFieldsTypesAndSizes)
{
    // Six fields that end the first-made list of a system table; the leading space lets the string
    // be appended directly.
    const QString audit = " ENTRY_ID T20 ENTRY_DATE T10 ENTRY_TIME T10 MODIFY_ID T20 MODIFY_DATE T10 MODIFY_TIME T10";
    const struct {
        const char* table;
        QString fields;
    } cases[] = {
        {"ClassUpgrade", "CLASS_NO_ORI T20 CLASS_NO_UPG T20" + audit},
        {"FeeReceiveHistory", "STUD_NO T10 CLASS_NO T20 FEE_YM T10 RECE_DATE T10 RECE_TIME T10 RECE_CODE T50 "
                              "ORI_RECE_AMT C RECE_AMT C RECE_NO T20 REMK T250" + audit +
                              " CORP_CODE T20 BANK_CODE T50 STUD_AMT C CORP_AMT C ATM_AMT C TRAN_DATE T10 SAVE_DATE T10"},
        {"FeeReceiveUpdate", "STUD_NO T10 CLASS_NO T20 FEE_YM T10 RECE_DATE T10 RECE_CODE T50 RECE_AMT_ORI C "
                             "RECE_AMT C VERIFY_NAME T20 REMK T250" + audit},
        {"FeeResultPrint", "STUD_NO T10 CLASS_NO T20 FEE_YM T10 RECE_NO T20 DUE_DATE T10 FEE_AMT C" + audit +
                           " CORP_CODE T20 BANK_CODE T50 STUD_AMT C CORP_AMT C"},
        {"FeeResultPrintDetail", "STUD_NO T10 CLASS_NO T20 FEE_YM T10 RECE_NO T20 DUE_DATE T10 FEE_AMT C "
                                 "DATA_SEQ T4 FEE_AMT_D C" + audit},
        {"FixRecord", "FIX_CODE T50 FIX_YN T1 UNIF_NO T10 BANK_NO T10 CORP_CODE T20 BANK_CODE T10 STUD_AMT C "
                      "CORP_AMT C REMK T250" + audit},
        {"RemarkSave", "USER_ID T20 PROG_ID T20 DATA_SEQ C REMK T250" + audit},
        {"VersionUpdate", "VERUP_ID T20 MAIN_PROG T20 VERUP_DATE T10 VERUP_YN T1 REMK T200" + audit},
        // Columns the upkeep adds to shipped tables (the last ones of each).
        {"CorpMaster", "CA_NO T2"},
        {"FeeReceive", "RECE_NO T20 ORI_RECE_AMT C"},
        {"FeeResult", "RECE_NO T20 LAST_YM T10"},
        {"FeeResultVirtualAcct", "DATA_SOUR T50"},
        {"StudentMaster", "EMER_NAME T20 EMER_TEL T50"},
    };
    // Starts from the old layout, so the tables and columns checked below come from the upkeep and
    // not from the creation of the file.
    makeOld();
    RunSchemaUpkeep(path, folder);
    auto db = open();
    for (const auto& c : cases) {
        const QStringList expected = c.fields.split(' ');
        QStringList got;
        // Each field adds two entries, its name and its type. A type other than Currency or Text
        // becomes "?" and fails the comparison.
        for (const dbe::Field& f : db->fields(c.table))
            got << f.name
                << (f.type == dbe::FieldType::Currency ? QString("C")
                    : f.type == dbe::FieldType::Text   ? "T" + QString::number(f.size)
                                                       : QString("?"));
        // Compares only the tail, since shipped tables have other fields in front. For "CA_NO T2"
        // these are the last two entries of CorpMaster.
        EXPECT_EQ(got.mid(got.size() - expected.size()).join(' '), expected.join(' ')) << c.table;
        // A system table is listed in full, so the sizes must match too; the tail alone would not
        // reveal a surplus field at the front.
        if (FindSchoolTable(c.table)->origin == TableOrigin::System) {
            EXPECT_EQ(got.size(), expected.size()) << c.table;
        }
    }
}

TEST_F(UpkeepTest, CreatedTablesTakeEmptyTextNullAndNumbers)
{
    ASSERT_TRUE(CreateSchoolDatabase(path, true));
    auto db = open();
    ASSERT_TRUE(db->exec("INSERT INTO FeeReceiveHistory (STUD_NO, CLASS_NO, REMK) VALUES ('', '', '')"));
    EXPECT_TRUE(db->scalar("SELECT RECE_TIME FROM FeeReceiveHistory").isNull());
    // The values 9 and 10 show that DATA_SEQ sorts as a number. As text, "9" would come after "10"
    // and the descending query would return 'a'.
    ASSERT_TRUE(db->exec("INSERT INTO RemarkSave (PROG_ID, DATA_SEQ, REMK) VALUES ('p', 9, 'a'), ('p', 10, 'b')"));
    EXPECT_EQ(db->scalar("SELECT REMK FROM RemarkSave ORDER BY DATA_SEQ DESC").toString(), "b");
    int marked = 0;
    for (const dbe::Field& f : db->fields("RemarkSave")) {
        const bool has = db->property("RemarkSave", f.name, "UnicodeCompression").toBool();
        EXPECT_EQ(has, f.name != "DATA_SEQ") << f.name.toStdString();
        marked += has;
    }
    // RemarkSave has ten fields: four of its own and six audit fields. All but the numeric
    // DATA_SEQ carry the mark, which leaves nine.
    EXPECT_EQ(marked, 9);
    EXPECT_FALSE(db->hasProperty("FixRecord", "REMK", "UnicodeCompression"));
}

TEST_F(UpkeepTest, OlderDatabaseGainsExactlyWhatIsMissingOnce)
{
    makeOld();
    {
        auto db = open();
        ASSERT_FALSE(db->hasTable("FeeReceiveHistory"));
        // A row is present before the upkeep, so the columns are added to a filled table; the row
        // must keep its amount and have NULL in the new fields.
        ASSERT_TRUE(db->exec("INSERT INTO FeeReceive (STUD_NO, FEE_YM, RECE_AMT) VALUES ('1', '202601', 500)"));
    }
    UpkeepReport r = RunSchemaUpkeep(path, folder);
    EXPECT_TRUE(r.ok()) << r.failures.join("\n").toStdString();
    EXPECT_TRUE(shown.shown.isEmpty());

    // The same layout as a database made new with the additions.
    const QString fresh = dir.file("fresh/Dovura.mdb");
    QDir().mkpath(dir.file("fresh"));
    ASSERT_TRUE(CreateSchoolDatabase(fresh, true));
    EXPECT_EQ(layout(path), layout(fresh));

    auto db = open();
    EXPECT_EQ(db->fieldNames("FeeReceive").mid(13), QStringList({"RECE_NO", "ORI_RECE_AMT"}));
    EXPECT_EQ(db->scalar("SELECT count(*) FROM FeeReceive WHERE RECE_NO IS NULL AND ORI_RECE_AMT IS NULL").toInt(), 1);
    EXPECT_EQ(db->property("FeeReceive", "ORI_RECE_AMT", "Caption").toString(), "原始入帳金額");
    // Closes the connection, so that the second run works on a file nobody else holds open.
    db.reset();

    const QStringList before = layout(path);
    r = RunSchemaUpkeep(path, folder);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(layout(path), before);
    EXPECT_TRUE(shown.shown.isEmpty());
    EXPECT_EQ(open()->scalar("SELECT RECE_AMT FROM FeeReceive").toInt(), 500);
}

TEST_F(UpkeepTest, TableOfAnotherLetterCaseCountsAsPresent)
{
    makeOld();
    // The table has a lower-case name and a single unrelated field. The step must accept it by
    // name and neither create a second one nor add fields to it.
    ASSERT_TRUE(open()->createTable("classupgrade", {{"X", dbe::FieldType::Text, 5}}));
    EXPECT_TRUE(EnsureClassUpgradeTable(path, folder));
    auto db = open();
    EXPECT_EQ(db->findTable("ClassUpgrade"), "classupgrade");
    EXPECT_EQ(db->fieldNames("ClassUpgrade"), QStringList({"X"}));
}

TEST_F(UpkeepTest, WithoutTheDatabaseFolderOnlyTableStepsAreSkipped)
{
    const QString elsewhere = dir.file("Dovura.mdb");  // beside no "Database" folder
    ASSERT_TRUE(CreateSchoolDatabase(elsewhere, false));
    // Table steps need the folder, column and index steps only the file. FeeReceiveHistory and
    // FeeResultPrint are the two system tables listed above with fields after the audit block,
    // which fits the two messages expected.
    RunSchemaUpkeep(elsewhere, dir.file("NoSuchFolder"));
    auto db = dbe::Database::open(elsewhere);
    EXPECT_FALSE(db->hasTable("FeeReceiveUpdate"));
    EXPECT_FALSE(db->hasTable("FeeReceiveHistory"));
    EXPECT_TRUE(db->fieldNames("CorpMaster").contains("CA_NO"));
    EXPECT_EQ(db->indexNames("StudentMaster").size(), 4);
    // The column steps of the tables that were not made report their failure and go on.
    EXPECT_EQ(shown.texts().size(), 2);
    EXPECT_TRUE(shown.texts().value(0).startsWith("FeeReceiveHistory 欄位初始化失敗！\r"));
    EXPECT_EQ(shown.shown.value(0).title, "檢查");
}

TEST_F(UpkeepTest, IndexStepKeepsWhatExistsAndStopsAtARefusal)
{
    makeOld();
    {
        auto db = open();
        // Has the name of a standard index but different fields. The step goes by name, so this
        // one must stay as it is.
        ASSERT_TRUE(db->createIndex("StudentMaster", {"STUD_NO", {"STUD_NO", "END_YN"}, false, false}));
        // NAME_CHI is left NULL here, and the index on it is a required one, which refuses NULL.
        // The step stops there, so the later indexes are not made either.
        ASSERT_TRUE(db->exec("INSERT INTO StudentMaster (STUD_NO, VRTL_ACCT_NO) VALUES ('1', 0)"));
    }
    EnsureStudentIndexes(path);  // NAME_CHI is NULL in a row: refused, the rest waits
    auto db = open();
    EXPECT_EQ(db->indexNames("StudentMaster"), QStringList({"STUD_NO"}));
    EXPECT_EQ(db->indexes("StudentMaster")[0].fields, QStringList({"STUD_NO", "END_YN"}));
    // With the name filled in, the next run takes up where the first one stopped and makes the
    // remaining three.
    ASSERT_TRUE(db->exec("UPDATE StudentMaster SET NAME_CHI = 'XXX'"));
    db.reset();
    EnsureStudentIndexes(path);
    EXPECT_EQ(open()->indexNames("StudentMaster"), QStringList({"STUD_NO", "NAME_CHI", "VRTL_ACCT_NO", "idx_01"}));
    EXPECT_TRUE(shown.shown.isEmpty());
}

TEST_F(UpkeepTest, LockedFileIsReportedAndTheStartGoesOn)
{
    makeOld();
    auto holder = open();
    // An exclusive transaction keeps other connections from changing the file, so each step below
    // must fail with a text and a message instead of hanging or ending the start.
    ASSERT_TRUE(holder->exec("BEGIN EXCLUSIVE"));
    QString text;
    EXPECT_FALSE(EnsureColumnsOfStep(3, path, &text));
    EXPECT_TRUE(text.startsWith("CorpMaster 欄位初始化失敗！\r")) << text.toStdString();
    ASSERT_EQ(shown.shown.size(), 1);
    EXPECT_EQ(shown.shown[0].icon, MsgPort::Icon::Information);
    EXPECT_FALSE(EnsureSystemTable("FixRecord", path, folder, &text));
    EXPECT_TRUE(text.startsWith("FixRecord Table初始化失敗！\r")) << text.toStdString();
    // The lock has to be released before the file can be read again. The failed steps must have
    // left nothing half made, and the same column step then succeeds.
    holder->rollback();
    holder.reset();
    EXPECT_FALSE(open()->fieldNames("CorpMaster").contains("CA_NO"));
    EXPECT_FALSE(open()->hasTable("FixRecord"));
    EXPECT_TRUE(EnsureCorpCaNoField(path));
    EXPECT_TRUE(open()->fieldNames("CorpMaster").contains("CA_NO"));
}

TEST_F(UpkeepTest, MissingFileIsLeftToTheConnection)
{
    // Even the directory is absent. The upkeep must not count this as a failure, say anything or
    // create the file.
    const QString missing = folder + "/Nothing/Dovura.mdb";
    const UpkeepReport r = RunSchemaUpkeep(missing, folder);
    EXPECT_TRUE(r.ok());
    EXPECT_FALSE(r.compacted);
    EXPECT_TRUE(shown.shown.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(UpkeepTest, FileThatIsNoDatabaseGetsOneMessage)
{
    QFile junk(path);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // 4096 bytes of the same letter lack the SQLite header, so the file exists but cannot be
    // opened as a database.
    junk.write(QByteArray(4096, 'j'));
    junk.close();
    const UpkeepReport r = RunSchemaUpkeep(path, folder);
    EXPECT_FALSE(r.ok());
    // One message for the whole run, not one for each step that would fail on the same file.
    ASSERT_EQ(shown.shown.size(), 1);
    EXPECT_TRUE(shown.shown[0].text.startsWith(path + " 資料庫無法開啟！\r"));
    ASSERT_TRUE(junk.open(QIODevice::ReadOnly));
    EXPECT_EQ(junk.readAll(), QByteArray(4096, 'j'));  // left as it was
}

TEST(CompactionPath, NameAndDay)
{
    // A day with one-digit month and day, to show the padding: 5 January 2026 becomes 20260105.
    const QDate day(2026, 1, 5);
    const struct {
        const char* path;
        const char* temp;
    } cases[] = {
        {"/srv/x/Database/Dovura.mdb", "/srv/x/Database/School_20260105.mdb"},
        {"/srv/x/Database/dovura.MDB", "/srv/x/Database/School_20260105.mdb"},
        {"/srv/學校/DOVURA.mdb", "/srv/學校/School_20260105.mdb"},
        {"/srv/x/Database/Other.mdb", ""},
        {"/srv/x/Dovura.mdb.bak", "/srv/x/School_20260105.mdb"},
    };
    // The directory is kept, the letter case of the file name does not matter, and an empty result
    // stands for a file that is not compacted.
    for (const auto& c : cases)
        EXPECT_EQ(CompactionTempPath(QString::fromUtf8(c.path), day), QString::fromUtf8(c.temp)) << c.path;
}

TEST_F(UpkeepTest, CompactionRunsOnlyForDovuraMdb)
{
    const QString other = folder + "/Other.mdb";
    ASSERT_TRUE(CreateSchoolDatabase(other, false));
    EXPECT_FALSE(CompactSchoolDatabase(other));
    makeOld();
    {
        auto db = open();
        ASSERT_TRUE(db->exec("INSERT INTO CodeFee (FEE_CODE, FEE_DESC) VALUES ('00', '前期餘額')"));
    }
    // The day is passed in so that the name of the temporary file is known and its removal can be
    // checked on the next line.
    EXPECT_TRUE(CompactSchoolDatabase(path, QDate(2026, 1, 5)));
    EXPECT_FALSE(QFileInfo::exists(folder + "/School_20260105.mdb"));
    EXPECT_EQ(open()->scalar("SELECT FEE_DESC FROM CodeFee").toString(), "前期餘額");
}

}  // namespace

TEST_F(UpkeepTest, AnOlderDatabaseGainsTheWorkIndexesOnce)
{
    makeOld();
    {
        auto db = open();
        // Shows that the old layout really has no index on this table, so what is found later was
        // made by the upkeep.
        EXPECT_TRUE(db->indexNames("FeeResult").isEmpty());
        ASSERT_TRUE(db->exec("INSERT INTO FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, FEE_AMT) "
                             "VALUES ('202409', 'K1', 'S001', '01', 1500)"));
    }
    const UpkeepReport first = RunSchemaUpkeep(path, folder);
    EXPECT_TRUE(first.ok());
    const QStringList once = layout(path);
    auto db = open();
    // Looks up each expected index by name and then compares its fields. They must be neither
    // unique nor required, so existing rows with duplicates or NULL cannot block them.
    for (const TableIndex& ti : WorkIndexes()) {
        bool found = false;
        for (const dbe::Index& idx : db->indexes(ti.table))
            if (idx.name == ti.index.name) {
                found = true;
                EXPECT_EQ(idx.fields, ti.index.fields) << ti.table.toStdString();
                EXPECT_FALSE(idx.unique);
                EXPECT_FALSE(idx.required);
            }
        EXPECT_TRUE(found) << (ti.table + "." + ti.index.name).toStdString();
    }
    // A second start changes nothing and the rows are as they were.
    db.reset();
    EXPECT_TRUE(RunSchemaUpkeep(path, folder).ok());
    EXPECT_TRUE(EnsureWorkIndexes(path));
    EXPECT_EQ(layout(path), once);
    QList<QVariantList> rows;
    open()->query("SELECT STUD_NO, FEE_AMT FROM FeeResult", &rows);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toString(), "S001");
    EXPECT_TRUE(shown.shown.isEmpty());
}

TEST_F(UpkeepTest, ANewDatabaseHasTheWorkIndexesAsTheUpkeepMakesThem)
{
    QString e;
    ASSERT_TRUE(CreateSchoolDatabase(path, true, &e)) << e.toStdString();
    auto db = open();
    for (const TableIndex& ti : WorkIndexes())
        EXPECT_TRUE(db->indexNames(ti.table).contains(ti.index.name)) << ti.index.name.toStdString();
    // Text keys keep comparing without regard to letter case through the index.
    ASSERT_TRUE(db->exec("INSERT INTO StudentClass (STUD_NO, CLASS_NO) VALUES ('s001', 'k1')"));
    QList<QVariantList> rows;
    db->query("SELECT STUD_NO FROM StudentClass WHERE CLASS_NO = 'K1'", &rows);
    EXPECT_EQ(rows.size(), 1);
}

TEST_F(UpkeepTest, WorkIndexesWaitForTablesAnOlderDatabaseLacks)
{
    makeOld();
    {
        auto db = open();
        // Takes away one table that an older database may not have. The step must still return
        // true, index the other tables and not create this one.
        ASSERT_TRUE(db->exec("DROP TABLE ClassFee"));
    }
    EXPECT_TRUE(EnsureWorkIndexes(path));
    auto db = open();
    EXPECT_TRUE(db->indexNames("FeeResult").contains("dov_ym_class"));
    EXPECT_FALSE(db->hasTable("ClassFee"));
}

TEST_F(UpkeepTest, TheUpkeepReplacesRetiredWorkIndexes)
{
    // A database of an earlier version: the work indexes as they were then, by student and month.
    QString e;
    // Starts from a complete new database and then turns the two tables back to their earlier
    // indexes, so nothing but the index differs from the current layout.
    ASSERT_TRUE(CreateSchoolDatabase(path, true, &e)) << e.toStdString();
    {
        auto db = open();
        for (const char* table : {"FeeResult", "FeeReceive"}) {
            ASSERT_TRUE(db->dropIndex(table, "dov_stud_ym_class"));
            ASSERT_TRUE(db->createIndex(table, dbe::Index{"dov_stud_ym", {"STUD_NO", "FEE_YM"}, false, false}));
        }
        ASSERT_TRUE(db->exec("INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_AMT) VALUES ('S001', '202409', "
                             "'K1', 1500)"));
    }
    EXPECT_TRUE(EnsureWorkIndexes(path));
    const QStringList once = layout(path);
    auto db = open();
    for (const char* table : {"FeeResult", "FeeReceive"}) {
        // The old index must be gone and not merely joined by the new one, which has CLASS_NO as
        // its third field.
        EXPECT_FALSE(db->indexNames(table).contains("dov_stud_ym")) << table;
        bool found = false;
        for (const dbe::Index& idx : db->indexes(table))
            if (idx.name == "dov_stud_ym_class") {
                found = true;
                EXPECT_EQ(idx.fields, (QStringList{"STUD_NO", "FEE_YM", "CLASS_NO"})) << table;
            }
        EXPECT_TRUE(found) << table;
    }
    // Exchanging the indexes must leave the rows untouched; the single receipt still sums to 1500.
    EXPECT_EQ(db->scalar("SELECT Sum(RECE_AMT) FROM FeeReceive").toInt(), 1500);
    db.reset();
    EXPECT_TRUE(EnsureWorkIndexes(path));
    EXPECT_EQ(layout(path), once);
}
