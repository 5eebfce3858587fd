/*
 * Checks the import that brings new program rights and tables from a shipped database file into
 * the school's database. Each test builds the main database, usually places the shipped file in
 * its folder, runs the import and looks at the outcome, the messages, the two counters and the
 * merged rows. A run that ends in Restart closes the connection, so the database has to be opened
 * again before its rows can be counted.
 */
#include "DbEngine.h"
#include "InstallFixture.h"
#include "NewFeatureImport.h"
#include "SchemaCatalog.h"
#include "ShippedDatabases.h"
#include "basProcess.h"

using namespace schema;

namespace {

// Replaces the two process-wide effects of an import, ending the program and starting it again,
// with counters that the tests can read.
class ImportTest : public InstallFixture {
protected:
    int ended = 0;
    int restarted = 0;
    EndProgramHandler previous;
    ShippedOptions options{"1111", "", "", "20260101", "100000"};

    QString folder() const { return root + "/Database"; }
    QString shipped() const { return folder() + "/Add_New_Table.mdb"; }

    void SetUp() override
    {
        InstallFixture::SetUp();
        // Without this handler a successful import would end the program instead of raising a
        // counter. The old one is kept because the lambda holds this object and must be put back
        // in TearDown.
        previous = SetEndProgramHandler([this] { ++ended; });
        QString e;
        ASSERT_TRUE(MakeShippedSchoolDatabase(dbFile(), options, &e)) << e.toStdString();
        writeConnect("APP.PATH=(LOCAL)\r\n");
        ASSERT_TRUE(OpenDatabase());
        // The import writes this company's full name into branch AA of QTM00, as both description
        // and nickname; the short name 快樂 is not used there.
        ASSERT_TRUE(ExecWrite("Insert Into CorpMaster (CORP_NO, CORP_NAME_CHI, CORP_NICK_CHI) "
                              "Values ('00', '快樂幼兒園', '快樂')"));
    }
    void TearDown() override
    {
        SetEndProgramHandler(previous);
        InstallFixture::TearDown();
    }
    ImportOutcome runImport() { return ImportNewFeatures(folder(), gDbPath, [this] { ++restarted; }); }
    qlonglong count(const QString& sql) { return FetchSingleValue(sql).toLongLong(); }
};

TEST_F(ImportTest, WithoutTheShippedFileNothingHappens)
{
    EXPECT_FALSE(IsProgramRegistered("QT11010"));
    EXPECT_EQ(runImport(), ImportOutcome::NotRun);
    EXPECT_EQ(ImportNewFeatures(root + "/NoFolder", gDbPath, [this] { ++restarted; }), ImportOutcome::NotRun);
    EXPECT_TRUE(rec.shown.isEmpty());
    EXPECT_EQ(ended + restarted, 0);
}

TEST_F(ImportTest, ImportsOnceThenRestarts)
{
    ASSERT_TRUE(MakeNewFeatureDatabase(shipped(), options));
    EXPECT_EQ(runImport(), ImportOutcome::Restart);
    EXPECT_EQ(rec.texts(), QStringList({"系統新增功能完成！程式即將重新啟動！\n請按確定鈕！\n"}));
    EXPECT_EQ(rec.shown[0].title, "檢查");
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(restarted, 1);
    EXPECT_EQ(gDbc1, nullptr);  // both pairs closed before the restart

    ASSERT_TRUE(OpenDatabase());
    EXPECT_TRUE(IsProgramRegistered("QT11010"));
    EXPECT_TRUE(IsProgramRegistered("qm11010"));
    // Five rights for each module program are expected, both in the copied table and after the
    // merge into UserProgFunc.
    EXPECT_EQ(count("Select Count(*) From UserProgFunc_New"), 5 * ModuleProgramIds().size());
    EXPECT_EQ(count("Select Count(*) From UserProgFunc Where PROG_ID Like 'Q_1%' Or PROG_ID Like 'Q_9%'"),
              5 * ModuleProgramIds().size());
    EXPECT_EQ(FetchSingleValue("Select BRANCH_DESC || '/' || BRANCH_NICK From QTM00 Where BRANCH = 'AA'"),
              "快樂幼兒園/快樂幼兒園");
    // Copied rows keep their own audit values.
    EXPECT_EQ(FetchSingleValue("Select Max(ENTRY_DATE) From UserProgFunc Where PROG_ID = 'QT11010'"), "20260101");
}

TEST_F(ImportTest, PresentTablesAreNotCopiedAndTwinsNotMerged)
{
    ASSERT_TRUE(MakeNewFeatureDatabase(shipped(), options));
    // The main database already has the table in another letter case, with the rights A and Q.
    // UserProgFunc holds 'a' for 'qt11010', which counts as the twin of A, so only Q is added and
    // the result is a and Q.
    runDirect({"Create Table userprogfunc_new (USER_ID, PROG_ID, FUNC_ID, REMK, ENTRY_ID, ENTRY_DATE, "
               "ENTRY_TIME, MODIFY_ID, MODIFY_DATE, MODIFY_TIME)",
               "Insert Into userprogfunc_new Values ('Admin', 'QT11010', 'A', '', 'x', '1', '2', 'x', '1', '2')",
               "Insert Into userprogfunc_new Values ('Admin', 'QT11010', 'Q', '', 'x', '1', '2', 'x', '1', '2')",
               "Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('ADMIN', 'qt11010', 'a')",
               "Delete From QTM00"});
    EXPECT_EQ(runImport(), ImportOutcome::Restart);
    ASSERT_TRUE(OpenDatabase());
    EXPECT_EQ(count("Select Count(*) From UserProgFunc_New"), 2);  // the main database's own table
    EXPECT_EQ(column("Select FUNC_ID From UserProgFunc Where PROG_ID = 'QT11010' Order By FUNC_ID"),
              QStringList({"a", "Q"}));
    EXPECT_EQ(count("Select Count(*) From QTM00"), 0);  // without the row "AA" nothing changes
}

TEST_F(ImportTest, RightsWithoutTheMarkDoNotRestartForEver)
{
    ASSERT_TRUE(MakeNewFeatureDatabase(shipped(), options));
    {
        // The inner block closes the shipped file before the import opens it.
        auto db = dbe::Database::open(shipped());
        // QT11010 is the program whose registration marks the import as done. Without it the other
        // rights are still merged, but a restart would find the mark absent again and loop, so the
        // outcome is NoRestart.
        ASSERT_TRUE(db->exec("DELETE FROM UserProgFunc_New WHERE PROG_ID = 'QT11010'"));
    }
    EXPECT_EQ(runImport(), ImportOutcome::NoRestart);
    EXPECT_TRUE(rec.shown.isEmpty());
    EXPECT_EQ(ended + restarted, 0);
    const qlonglong merged = count("Select Count(*) From UserProgFunc");
    // The next login tries again: nothing new, no restart, no message.
    EXPECT_EQ(ImportNewFeatures({}, {}, [this] { ++restarted; }), ImportOutcome::NoRestart);  // defaults
    EXPECT_EQ(count("Select Count(*) From UserProgFunc"), merged);
    EXPECT_TRUE(rec.shown.isEmpty());
    EXPECT_EQ(ended + restarted, 0);
}

TEST_F(ImportTest, RegisteredForAnyUser)
{
    // The user plays no part in the check: one row of MARY is enough, and only for the program it
    // names.
    ASSERT_TRUE(ExecWrite("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('MARY', 'QM11010', 'Q')"));
    EXPECT_TRUE(IsProgramRegistered("QM11010"));
    EXPECT_FALSE(IsProgramRegistered("QT11010"));
}

}  // namespace
