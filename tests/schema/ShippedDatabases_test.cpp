/*
 * Checks what InstallShippedDatabases puts into the Database folder of an install root: the school
 * database with its starting rows, the database with the tables of a new feature, and the report
 * work database. Each test installs into its own temporary root and reads the files back through
 * dbe::Database. The returned report sorts the files into made, kept and failed; a file that
 * exists is kept whatever it holds, and one file's failure does not stop the others. Upkeep run on
 * a newly made school database must find nothing to change.
 */
#include "DbEngine.h"
#include "MessagePort.h"
#include "PasswordHash.h"
#include "SchemaCatalog.h"
#include "SchemaUpkeep.h"
#include "ShippedDatabases.h"
#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace schema;

namespace {

class ShippedTest : public ::testing::Test {
protected:
    // Declared before root, which is built from it: members are initialised in the order they are
    // declared.
    TempDir dir;
    QString root = dir.file("root");
    // The start password comes first, then the two bank numbers, then the date and time that the
    // seeded rows carry as their entry stamp.
    ShippedOptions options{"4321", "950", "951", "20260105", "080000"};

    QString db(const char* name) const { return root + "/Database/" + name; }
    QVariant one(const char* file, const QString& sql)
    {
        return dbe::Database::open(db(file))->scalar(sql);
    }
};

TEST_F(ShippedTest, MakesTheThreeFilesOnceAndNeverReplacesOne)
{
    // The folder is made by hand only here, because a file has to be in place before the install.
    // The other tests leave it to the install to create.
    QDir().mkpath(root + "/Database");
    QFile old(db("Data.mdb"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The content is no database at all, so keeping the file depends on its being there and not on
    // its being readable.
    old.write("the user's own file");
    old.close();

    InstallReport r = InstallShippedDatabases(root, options);
    EXPECT_TRUE(r.ok()) << r.failed.join("\n").toStdString();
    EXPECT_EQ(r.made, QStringList({db("Dovura.mdb"), db("Add_New_Table.mdb")}));
    EXPECT_EQ(r.kept, QStringList({db("Data.mdb")}));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("the user's own file"));
    old.close();

    // The added row is a marker: had the second run replaced the file, the count below would be 0
    // again instead of 1.
    ASSERT_TRUE(dbe::Database::open(db("Dovura.mdb"))->exec("INSERT INTO CorpMaster (CORP_NO) VALUES ('00')"));
    r = InstallShippedDatabases(root, options);
    EXPECT_TRUE(r.made.isEmpty());
    EXPECT_EQ(r.kept.size(), 3);
    EXPECT_EQ(one("Dovura.mdb", "SELECT count(*) FROM CorpMaster").toInt(), 1);
    // No file with ".part" in its name may be left behind in the folder by either run.
    EXPECT_TRUE(QDir(root + "/Database").entryList({"*.part*"}).isEmpty());
}

TEST_F(ShippedTest, NoStartPasswordNoSchoolDatabase)
{
    // A password of blanks counts as none. Only the school database needs it, so that file is
    // refused and not left half made, while the other two are still created. The failed entry
    // starts with the file's path and ": ".
    options.adminPassword = " ";
    const InstallReport r = InstallShippedDatabases(root, options);
    EXPECT_EQ(r.failed.size(), 1);
    EXPECT_TRUE(r.failed.value(0).startsWith(db("Dovura.mdb") + ": "));
    EXPECT_FALSE(QFileInfo::exists(db("Dovura.mdb")));
    EXPECT_EQ(r.made, QStringList({db("Add_New_Table.mdb"), db("Data.mdb")}));
}

TEST_F(ShippedTest, SchoolDatabaseHoldsTheRowsTheSystemReliesOn)
{
    ASSERT_TRUE(InstallShippedDatabases(root, options).ok());
    auto d = dbe::Database::open(db("Dovura.mdb"));
    QList<QVariantList> rows;
    // ASSERT and not EXPECT: the loop below reads the first column of each row, which makes sense
    // only if the query worked.
    ASSERT_TRUE(d->query("SELECT RECE_CODE FROM CodeReceive ORDER BY RECE_CODE", &rows));
    QStringList codes;
    for (const auto& r : rows)
        codes << r[0].toString();
    EXPECT_EQ(codes, QStringList({"00", "1", "2", "6", "7"}));
    EXPECT_EQ(d->scalar("SELECT FEE_DESC FROM CodeFee WHERE FEE_CODE = '00'").toString(), "前期餘額");
    EXPECT_EQ(d->scalar("SELECT count(*) FROM TPM01").toInt(), 1);
    EXPECT_EQ(d->scalar("SELECT count(*) FROM CorpMaster").toInt(), 0);  // entered in Corp
    EXPECT_EQ(d->scalar("SELECT BRANCH_DESC FROM QTM00 WHERE BRANCH = 'AA'").toString(), "");

    // The school collects by itself until a bank code is entered.
    EXPECT_EQ(d->scalar("SELECT count(*) FROM CorpBankSetting WHERE CORP_CODE <> '' AND CORP_CODE <> 'SCH'").toInt(), 0);
    EXPECT_EQ(d->scalar("SELECT AMT_END FROM CorpBankSetting WHERE BANK_NO = 'SCH'").toInt(), 1000000);
    EXPECT_EQ(d->scalar("SELECT BANK_NICK FROM CodeBank WHERE BANK_NO = 'SCH'").toString(), "學校自收");
    EXPECT_EQ(d->scalar("SELECT BANK_NICK FROM CodeBank WHERE BANK_NO = '950'").toString(), "Velmont");
    EXPECT_EQ(d->scalar("SELECT BANK_NICK FROM CodeBank WHERE BANK_NO = '951'").toString(), "Ovra");
    EXPECT_EQ(d->scalar("SELECT CORP_AMT FROM CorpBankSetting WHERE BANK_NO = '700'").toInt(), 15);

    // "Admin" logs in (any letter case) with the start password, kept only as a hash.
    const QString stored = d->scalar("SELECT USER_PSWD FROM UserMaster WHERE USER_ID = 'ADMIN'").toString();
    EXPECT_TRUE(IsPasswordHash(stored));
    // Blanks around the typed password do not count: " 4321 " matches the hash made for "4321".
    EXPECT_TRUE(PasswordMatches(" 4321 ", stored));
    EXPECT_FALSE(PasswordMatches("0000", stored));
    EXPECT_EQ(d->scalar("SELECT ACTV_YN FROM UserMaster WHERE USER_ID = 'admin'").toString(), "Y");
    EXPECT_GT(d->scalar("SELECT count(*) FROM UserProgFunc WHERE USER_ID = 'Admin'").toInt(), 0);
    // Laid out as the one-time import leaves a database: its tables and rights are there, so the
    // first login neither imports nor restarts.
    EXPECT_EQ(d->scalar("SELECT count(*) FROM UserProgFunc WHERE PROG_ID = 'QT11010' AND USER_ID = 'Admin'").toInt(), 5);
    EXPECT_TRUE(d->tableNames().contains("QTM00"));
    EXPECT_TRUE(d->tableNames().contains("UserProgFunc_New"));
    // The stamp is the date and time from the options joined together, 20260105 and 080000, not
    // the time of the run.
    EXPECT_EQ(d->scalar("SELECT ENTRY_DATE || ENTRY_TIME FROM UserProgFunc LIMIT 1").toString(), "20260105080000");
}

TEST_F(ShippedTest, ShippedSchoolDatabaseNeedsNoUpkeep)
{
    ASSERT_TRUE(InstallShippedDatabases(root, options).ok());
    // The field lists are taken before upkeep and compared afterwards, so an added, dropped or
    // moved column shows up. The comparison goes by position, which relies on SchoolTables()
    // giving the tables in the same order both times.
    QStringList before;
    for (const TableDef& t : SchoolTables())
        before << t.name + ":" + dbe::Database::open(db("Dovura.mdb"))->fieldNames(t.name).join(",");
    // Collects message boxes from here to the end of the test, so that a box raised by the upkeep
    // is seen as a failure.
    MsgPort::ScopedRecorder shown;
    EXPECT_TRUE(RunSchemaUpkeep(db("Dovura.mdb"), root + "/Database").ok());
    EXPECT_TRUE(shown.shown.isEmpty());
    auto d = dbe::Database::open(db("Dovura.mdb"));
    for (int i = 0; i < SchoolTables().size(); ++i) {
        const TableDef& t = SchoolTables()[i];
        EXPECT_EQ(t.name + ":" + d->fieldNames(t.name).join(","), before[i]);
    }
    EXPECT_EQ(d->indexNames("StudentMaster").size(), 4);
}

TEST_F(ShippedTest, NewFeatureAndWorkDatabases)
{
    ASSERT_TRUE(InstallShippedDatabases(root, options).ok());
    auto n = dbe::Database::open(db("Add_New_Table.mdb"));
    EXPECT_EQ(n->tableNames(), QStringList({"UserProgFunc_New", "QTM00"}));
    // The new rights table must have the same columns in the same order as the school's
    // UserProgFunc.
    EXPECT_EQ(n->fieldNames("UserProgFunc_New"), FindSchoolTable("UserProgFunc")->columnNames());
    EXPECT_EQ(n->scalar("SELECT count(*) FROM UserProgFunc_New WHERE PROG_ID = 'QT11010' AND USER_ID = 'Admin'").toInt(), 5);
    // Five rights for each program in ModuleProgramIds(), so the expected count grows with that
    // list.
    EXPECT_EQ(n->scalar("SELECT count(*) FROM UserProgFunc_New").toInt(), 5 * ModuleProgramIds().size());

    auto w = dbe::Database::open(db("Data.mdb"));
    EXPECT_EQ(w->tableNames(), QStringList({"WK_QS11010_3"}));
    const QStringList cols = w->fieldNames("WK_QS11010_3");
    // Must stop the test on failure, since first() on an empty list is not allowed.
    ASSERT_EQ(cols.size(), 97);
    EXPECT_EQ(cols.first(), "SORT_NO");
    for (const char* c : {"BRANCH_DESC_24", "ADDR_DOMI_1", "CONT_NAME_13", "DESC_24"})
        EXPECT_TRUE(cols.contains(c)) << c;
    // Only three of the 97 columns are given, so the others must accept being left out, and
    // CONT_NAME_1 must accept an empty text.
    EXPECT_TRUE(w->exec("INSERT INTO WK_QS11010_3 (SORT_NO, CONT_NAME_1, DESC_1) VALUES (1, '', '鈞啟')"));
}

}  // namespace
