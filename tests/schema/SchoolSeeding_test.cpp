/*
 * Checks how the school database gets its missing rows filled in and when that filling holds back,
 * and that upkeep does not compact a database that is in use. The seeding tests share one fixture
 * that creates a new school database, opens it and fixes the clock and the user, so whole rows,
 * time stamps included, can be compared as text. Message boxes are collected in rec.shown, which
 * tells a silent run from one that reported a failure. The upkeep test at the end works on the
 * plain install fixture and opens and closes the database itself.
 */
#include "InstallFixture.h"
#include "SchemaCatalog.h"
#include "SchemaUpkeep.h"
#include "SchoolSeeding.h"
#include "basDate.h"

#include <QDateTime>

using namespace schema;

namespace {

// The clock and gUserID are global, so what SetUp changes must be undone in TearDown; otherwise
// later tests in the same process would still run with the fixed time and CLERK.
class SeedingTest : public InstallFixture {
protected:
    void SetUp() override
    {
        InstallFixture::SetUp();
        QString e;
        ASSERT_TRUE(CreateSchoolDatabase(dbFile(), true, &e)) << e.toStdString();
        // Written before OpenDatabase; (LOCAL) stands for Database/Dovura.mdb under the install
        // root.
        writeConnect("APP.PATH=(LOCAL)\r\n");
        ASSERT_TRUE(OpenDatabase());
        // Single-digit parts show the zero padding: 4 March 2026, 9:08:07 must be stored as
        // 20260304 and 090807.
        SetDateClock([] { return QDateTime(QDate(2026, 3, 4), QTime(9, 8, 7)); });
        gUserID = "CLERK";
    }
    void TearDown() override
    {
        SetDateClock({});
        gUserID.clear();
        InstallFixture::TearDown();
    }
    // corpCode goes into the statement as it stands, so the caller brings the quotes. That lets a
    // test pass "'12345'", "''" or "Null". A failed insert ends only this helper, not the test
    // that called it.
    void bankRow(const QString& bank, const QString& corpCode)
    {
        ASSERT_TRUE(ExecWrite("Insert Into CorpBankSetting (CORP_NO, BANK_NO, AMT_ST, AMT_END, CORP_CODE) "
                              "Values ('00', '" + bank + "', 0, 20000, " + corpCode + ")"));
    }
    QStringList bankRows() { return column("Select BANK_NO || '/' || CORP_CODE From CorpBankSetting Order By BANK_NO, CORP_CODE"); }
};

TEST_F(SeedingTest, EmptySettingsGetTheSchoolRowAndTheBank)
{
    EnsureSchoolCollection();
    EXPECT_TRUE(rec.shown.isEmpty());
    // One string covers the whole row. Joining with || gives NULL as soon as one part is NULL, so
    // the match also shows that each listed column was filled.
    EXPECT_EQ(column("Select CORP_NO || '|' || BANK_NO || '|' || AMT_ST || '|' || AMT_END || '|' || CORP_CODE || '|' || "
                     "BANK_CODE || '|' || STUD_AMT || '|' || CORP_AMT || '|' || REMK || '|' || ENTRY_ID || '|' || "
                     "ENTRY_DATE || '|' || ENTRY_TIME || '|' || MODIFY_ID || '|' || MODIFY_DATE || '|' || MODIFY_TIME "
                     "From CorpBankSetting"),
              QStringList({"00|SCH|0|1000000|SCH|SCH|0|0|學校自收|CLERK|20260304|090807|CLERK|20260304|090807"}));
    EXPECT_EQ(column("Select BANK_NO || BANK_TRNS_NO || BANK_NAME || BANK_NICK || REMK From CodeBank"),
              QStringList({"SCHSCH學校自收學校自收學校自收"}));
    // Nothing more the second time.
    EnsureSchoolCollection();
    EXPECT_EQ(FetchSingleValue("Select Count(*) From CorpBankSetting"), "1");
    EXPECT_EQ(FetchSingleValue("Select Count(*) From CodeBank"), "1");
}

// A row with a real bank code, here 950/12345, means a bank collects, and then the school rows
// must go. Either mark is enough for removal: SCH/777 goes for its bank number, 951/SCH for its
// code, and the seeded SCH/SCH for both.
TEST_F(SeedingTest, BankChannelRemovesEverySchoolRowButKeepsTheBank)
{
    EnsureSchoolCollection();
    bankRow("950", "'12345'");
    bankRow("SCH", "'777'");   // a school bank with another code
    bankRow("951", "'SCH'");   // the school code under another bank
    EnsureSchoolCollection();
    EXPECT_EQ(bankRows(), QStringList({"950/12345"}));
    // Only the settings are cleared. The bank's entry in CodeBank stays, so its name can still be
    // looked up.
    EXPECT_EQ(FetchSingleValue("Select Count(*) From CodeBank Where BANK_NO = 'SCH'"), "1");
    EnsureSchoolCollection();
    EXPECT_EQ(bankRows(), QStringList({"950/12345"}));
    // Every bank code cleared later: the school row comes back.
    ASSERT_TRUE(ExecWrite("Update CorpBankSetting Set CORP_CODE = ''"));
    // With 950's code now empty no bank channel is left, so the next call seeds SCH/SCH again,
    // next to the 950 row, which is kept.
    EnsureSchoolCollection();
    EXPECT_EQ(bankRows(), QStringList({"950/", "SCH/SCH"}));
}

// An empty CORP_CODE and a Null one both count as no code, so the school row is still added: two
// tiers plus one makes 3.
TEST_F(SeedingTest, TiersWithoutCodeAreNoBankChannel)
{
    bankRow("950", "''");
    bankRow("951", "Null");
    // The bank entry is already there, though with nothing but its number, so it must not be added
    // again and the count stays 1.
    ASSERT_TRUE(ExecWrite("Insert Into CodeBank (BANK_NO) Values ('SCH')"));
    EnsureSchoolCollection();
    EXPECT_EQ(FetchSingleValue("Select Count(*) From CorpBankSetting Where BANK_NO = 'SCH'"), "1");
    EXPECT_EQ(FetchSingleValue("Select Count(*) From CorpBankSetting"), "3");
    EXPECT_EQ(FetchSingleValue("Select Count(*) From CodeBank"), "1");
}

TEST_F(SeedingTest, CountThatCannotBeReadChangesNothing)
{
    // Without the table the count of settings fails. That must not be taken for zero rows, or the
    // bank would still be written to CodeBank.
    ASSERT_TRUE(ExecWrite("Drop Table CorpBankSetting"));
    EnsureSchoolCollection();
    EXPECT_FALSE(rec.shown.isEmpty());  // the statement error box
    EXPECT_EQ(FetchSingleValue("Select Count(*) From CodeBank"), "0");
}

TEST_F(SeedingTest, AdminGetsFiveRightsOnlyWhereNobodyHasAny)
{
    // One right held by one user is enough to hold back the seeding: MARY's single Q keeps Admin
    // from getting rows for Report_17.
    ASSERT_TRUE(ExecWrite("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('MARY', 'Report_17', 'Q')"));
    RegisterProgramForAdmin("Report_17");
    EXPECT_EQ(FetchSingleValue("Select Count(*) From UserProgFunc Where USER_ID = 'Admin'"), "0");

    RegisterProgramForAdmin("ClassAutoAdd");
    // Ordering by rowid shows the order of insertion: A, D, P, Q, U. The rows are stamped with the
    // fixed name "Qel System" and not with the current user CLERK, and the empty brackets show
    // REMK as an empty text, since NULL would blank the whole string.
    EXPECT_EQ(column("Select USER_ID || FUNC_ID || '[' || REMK || ']' || ENTRY_ID || ENTRY_DATE || ENTRY_TIME || "
                     "MODIFY_ID || MODIFY_DATE || MODIFY_TIME From UserProgFunc Where PROG_ID = 'ClassAutoAdd' "
                     "Order By rowid"),
              QStringList({"AdminA[]Qel System20260304090807Qel System20260304090807",
                           "AdminD[]Qel System20260304090807Qel System20260304090807",
                           "AdminP[]Qel System20260304090807Qel System20260304090807",
                           "AdminQ[]Qel System20260304090807Qel System20260304090807",
                           "AdminU[]Qel System20260304090807Qel System20260304090807"}));
    RegisterProgramForAdmin("classautoadd");  // ids compare without regard to case
    EXPECT_EQ(FetchSingleValue("Select Count(*) From UserProgFunc Where PROG_ID = 'ClassAutoAdd'"), "5");
    EXPECT_TRUE(rec.shown.isEmpty());
}

TEST_F(SeedingTest, RightsAreAllOrNone)
{
    // Q comes fourth in the order of insertion, so A, D and P are already in when the trigger
    // refuses it. A count of 0 therefore means those three were taken back too.
    runDirect({"Create Trigger NoQ Before Insert On UserProgFunc When NEW.FUNC_ID = 'Q' "
               "Begin Select Raise(Abort, 'refused'); End"});
    RegisterProgramForAdmin("Report_18");
    EXPECT_EQ(FetchSingleValue("Select Count(*) From UserProgFunc"), "0");
    EXPECT_EQ(rec.shown.size(), 1);  // the failed statement's box
}

}  // namespace

namespace {

using UpkeepWhileOpen = InstallFixture;

// Another program (Corp) holds the database open: the compaction leaves it alone, the rest of
// the upkeep has nothing to do, and the open connections keep working.
TEST_F(UpkeepWhileOpen, CompactionLeavesAnOpenDatabaseAlone)
{
    ASSERT_TRUE(schema::CreateSchoolDatabase(dbFile(), true));
    writeConnect("APP.PATH=(LOCAL)\r\n");
    ASSERT_TRUE(OpenDatabase());
    ASSERT_TRUE(ExecWrite("Insert Into CodeFee (FEE_CODE, FEE_DESC) Values ('01', '學費')"));
    const schema::UpkeepReport r = schema::RunSchemaUpkeep(gDbPath);
    EXPECT_FALSE(r.compacted);
    // Skipping the compaction is no failure: compacted is false while ok() stays true.
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(rec.shown.isEmpty());
    EXPECT_EQ(FetchSingleValue("Select FEE_DESC From CodeFee Where FEE_CODE = '01'"), "學費");
    EXPECT_TRUE(ExecWrite("Insert Into CodeFee (FEE_CODE) Values ('02')"));
    // The same call compacts once the connections are closed. Both fee rows, 01 and 02, must come
    // through it.
    CloseDatabase();
    EXPECT_TRUE(schema::RunSchemaUpkeep(gDbPath).compacted);
    ASSERT_TRUE(OpenDatabase());
    EXPECT_EQ(FetchSingleValue("Select Count(*) From CodeFee"), "2");
}

}  // namespace
