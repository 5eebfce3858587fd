#include "BankFixture.h"
#include "BankHistory.h"

#include "RepairRegister.h"
#include "basDate.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// Velmont: collection code 9512345, institution prefix 05; S001's number 9512345 05 000042 7.
const QByteArray kVelmont42 = "9512345050000427";
// Ovra: collection code 12345; a store slip of S002 due 12/06 (12345 1206 05 0007 1) and the
// transfer account field of S001 due 12/05 (1205 05 0042).
const QByteArray kOvraStore7 = "1234512060500071";
const QByteArray kOvraDue42 = "1205050042";

// Velmont transfer record: date 19-26, channel 40-43, tenths 44-55, kind 57, number 58-73, payer's
// bank 84-86.
QByteArray VTransfer(const QByteArray& date, const QByteArray& channel, const QByteArray& tenths,
                     const QByteArray& number, const QByteArray& payerBank)
{
    return RecordBytes(90)
        .put(1, QByteArray("000000000000000000"))
        .put(19, date)
        .put(40, channel)
        .put(44, tenths)
        .put(57, QByteArray("C"))
        .put(58, number)
        .put(84, payerBank)
        .bytes();
}

// Velmont collection record: bank date 1-8, payment date 9-16, number 17-32, amount 33-41, channel 46-53.
QByteArray VCollection(const QByteArray& bankDate, const QByteArray& payDate, const QByteArray& number,
                       const QByteArray& amount, const QString& channel)
{
    return RecordBytes(60)
        .put(1, bankDate)
        .put(9, payDate)
        .put(17, number)
        .put(33, amount)
        .put(46, channel)
        .bytes();
}

// Ovra transfer record: ROC transaction date 14-21, kind 22-23, amount 25-36, ATM fee 37-38,
// channel 52, due day and account 66-75, collection code 100-104, ROC payment date 109-116.
QByteArray OTransfer(const QByteArray& tranDate, const QByteArray& amount, const QByteArray& fee,
                     const QByteArray& channel, const QByteArray& dueAndAccount, const QByteArray& payDate)
{
    return RecordBytes(120)
        .put(1, QByteArray("0000000000000"))
        .put(14, tranDate)
        .put(22, QByteArray("CR"))
        .put(25, amount)
        .put(37, fee)
        .put(52, channel)
        .put(66, dueAndAccount)
        .put(100, QByteArray("12345"))
        .put(109, payDate)
        .bytes();
}

// Ovra collection record: number 1-16, ROC transaction date 17-24, channel 25, amount 50-58,
// fee 59-61, ROC payment date 74-81.
QByteArray OCollection(const QByteArray& number, const QByteArray& tranDate, const QByteArray& channel,
                       const QByteArray& amount, const QByteArray& fee, const QByteArray& payDate)
{
    return RecordBytes(90)
        .put(1, number)
        .put(17, tranDate)
        .put(25, channel)
        .put(50, amount)
        .put(59, fee)
        .put(74, payDate)
        .bytes();
}

QByteArray Lines(const QList<QByteArray>& records)
{
    QByteArray out;
    for (const QByteArray& r : records)
        out += r + "\r\n";
    return out;
}

const QString kHistoryColumns = QStringLiteral(
    "STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT, ORI_RECE_AMT, REMK, RECE_NO, CORP_CODE, BANK_CODE, "
    "STUD_AMT, CORP_AMT, ATM_AMT, TRAN_DATE, SAVE_DATE, ENTRY_ID, ENTRY_DATE, ENTRY_TIME");
const QString kHistory = QStringLiteral("Select ") + kHistoryColumns + QStringLiteral(" From FeeReceiveHistory Order By rowid");

QStringList School()
{
    return {
        "Insert Into CorpMaster (CORP_NO, CORP_NAME_CHI, CA_NO) Values ('00', '快樂幼兒園', '05')",
        // Velmont (950) two tiers, Ovra (951) one, the post office (700) one
        "Insert Into CorpBankSetting (BANK_NO, AMT_ST, AMT_END, CORP_CODE, BANK_CODE, STUD_AMT, CORP_AMT) Values "
        "('950', 0, 20000, '9512345', '627', 20, 10), ('950', 20001, 99999, '9512345', '6C0', 0, 30), "
        "('951', 0, 99999, '12345', 'C01', 10, 8), ('700', 0, 99999, 'POST', '700', 15, 5)",
        "Insert Into StudentMaster (STUD_NO, NAME_CHI, VRTL_ACCT_NO, END_YN) Values "
        "('S001', '王小明', 42, 'N'), ('S002', '李美華', 7, 'N'), ('S003', '陳大同', 9, 'N'), "
        "('S004', '林一', 55, 'N'), ('S005', '林二', 55, 'N')",
        "Insert Into FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, FEE_AMT) Values "
        "('202611', 'A01', 'S001', '01', 3000), ('202612', 'A01', 'S001', '01', 3000), "
        "('202612', 'A01', 'S002', '01', 2500), ('202612', 'B02', 'S002', '01', 500), "
        "('202612', 'A01', 'S004', '01', 100), ('202612', 'A01', 'S005', '01', 100)",
    };
}

// The older rows: written before the bank columns existed (NULL in all seven), and one row
// that an import wrote whole.
QStringList OlderHistory()
{
    return {
        "Insert Into FeeReceiveHistory (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT, ORI_RECE_AMT, "
        "REMK, RECE_NO) Values "
        // H1 Velmont ATM
        "('S001', '202612', '', '20261205', '1', 3000, 3000, 'VA20261206.txt', '9512345050000427'), "
        // H2 Ovra store, the 16 characters the import keeps
        "('S002', '202612', '', '20261206', '6', 2500, 2500, 'OV1151207.txt', '1234512060500071'), "
        // H3 Velmont post office, no number (an older row)
        "('S001', '202611', '', '20261110', '2', 1000, 1000, 'VA20261111.txt', '')",
        // H4 complete already
        "Insert Into FeeReceiveHistory (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT, ORI_RECE_AMT, "
        "REMK, RECE_NO, CORP_CODE, BANK_CODE, STUD_AMT, CORP_AMT, ATM_AMT, TRAN_DATE, SAVE_DATE) Values "
        "('S002', '202612', '', '20261201', '1', 500, 500, 'OV1151202.txt', '123451201050007', '12345', 'C01', 10, "
        "15, 5, '20261201', '20261209')",
        // S001's November receipt from the Velmont file of 12/06 (its history row was lost)
        "Insert Into FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT, REMK, RECE_NO) Values "
        "('S001', '202611', 'A01', '20261206', '6', 2000, 'VA20261206.txt', '9512345050000427')",
    };
}

class BankHistoryTest : public BankFixture {
protected:
    void SetUp() override
    {
        BankFixture::SetUp();
        openSchool(School());
        for (const QString& sql : OlderHistory())
            exec(sql);
        SetDateClock([] { return QDateTime(QDate(2026, 12, 17), QTime(10, 0, 0)); });
        RegisterDataUpdate();
        RegisterDataUpdatePart2();
        RegisterDataUpdatePart3();
        setup = CurrentHistorySetup([this](const QString& t) { status << t; });
    }
    void TearDown() override
    {
        SetDateClock({});
        BankFixture::TearDown();
    }
    void velmontFile(const QString& name, const QByteArray& bytes) { writeFile(setup.velmontDoneDir + u'/' + name, bytes); }
    void ovraFile(const QString& name, const QByteArray& bytes) { writeFile(setup.ovraDoneDir + u'/' + name, bytes); }
    // Both banks' processed files of the school.
    void processedFiles()
    {
        velmontFile("VA20261111.txt", Lines({
                                          // S001 1015 at the post office on 11/10, less the post office's 15
                                          VCollection("20261111", "20261110", kVelmont42, "000001015", "POST"),
                                      }));
        velmontFile("VA20261206.txt",
                    Lines({
                        // S001 3000.0 by ATM on 12/05 from another bank (812): H1, ATM fee 17
                        VTransfer("20261205", "ATM", "000000030000", kVelmont42, "812"),
                        // S001 2020 at a store (tier 627: the payer's 20 off) on 12/06: no history row
                        VCollection("20261207", "20261206", kVelmont42, "000002020", QStringLiteral("萊爾富")),
                    }));
        velmontFile("VA20261211.txt", "\r\n\r\n");
        ovraFile("OV1151207.txt",
                 Lines({
                     // S002 2500 at a store on 115/12/06, fee 20, transaction 115/12/07: H2
                     OCollection(kOvraStore7, "01151207", "C", "000002500", "020", "01151206"),
                     // S001 1200 by ATM on 115/12/05, ATM fee 5: no history row
                     OTransfer("01151205", "000000001200", "05", "1", kOvraDue42, "01151205"),
                     "TOTAL 000002 000003700",
                 }));
        ovraFile("OV1151208.txt", Lines({"   TOTAL 000000 000000000"}));
    }
    void dropTriggers()
    {
        for (const QString& name : column("Select name From sqlite_master Where type = 'trigger' And name Like 'refuse!_%' Escape '!'"))
            exec("Drop Trigger " + name);
    }
    QStringList pending()
    {
        return rows("Select VERUP_ID, VERUP_YN From VersionUpdate Order By VERUP_ID");
    }
    void printBoth(bool listFirst);
    HistorySetup setup;
    QStringList status;
};

// Every row as the two reports leave it, in either order, worked out from the record tables.
const QStringList kCompleted = {
    // H1: the Velmont tier 0-20000 of 9512345 (627, 20), then the file's CORP_AMT 15 and ATM 17
    "S001|202612||20261205|1|3000|3000|VA20261206.txt|9512345050000427|9512345|627|20|15|17|||<NULL>|<NULL>|<NULL>",
    // H2: the Ovra tier (C01, 10, store 8), then the file's fee 20 and ATM 0; the record's dates
    "S002|202612||20261206|6|2500|2500|OV1151207.txt|1234512060500071|12345|C01|10|20|0|20261207|20261216|<NULL>|<NULL>|"
    "<NULL>",
    // H3: the post office tier (700 sorts first): POST, 700, 15, 5; then the fixed 15
    "S001|202611||20261110|2|1000|1000|VA20261111.txt||POST|700|15|15|0|||<NULL>|<NULL>|<NULL>",
    // H4 untouched
    "S002|202612||20261201|1|500|500|OV1151202.txt|123451201050007|12345|C01|10|15|5|20261201|20261209|<NULL>|<NULL>|"
    "<NULL>",
    // the Velmont store payment: November as the file's receipt; tier 627 (20, 10); the record's dates
    "S001|202611||20261206|6|2000|2000|VA20261206.txt|9512345050000427|9512345|627|20|10|0|20261207|20261207|TESTER|"
    "20261217|100000",
    // the Ovra ATM payment: S001's latest month, its one class A01; tier C01 (10); 15 and 5;
    // transaction Saturday 12/05, deposit Wednesday 12/16
    "S001|202612|A01|20261205|1|1200|1200|OV1151207.txt|123451205050042|12345|C01|10|15|5|20261205|20261216|TESTER|"
    "20261217|100000",
};

// The payment list (fee repairs) and the passbook (date repair) printed in either order.
void BankHistoryTest::printBoth(bool listFirst)
{
    processedFiles();
    if (listFirst) {
        EXPECT_TRUE(CompleteHistoryFees(setup));
        EXPECT_TRUE(CompleteHistoryDates(setup));
    } else {
        EXPECT_TRUE(CompleteHistoryDates(setup));
        EXPECT_TRUE(CompleteHistoryFees(setup));
    }
    EXPECT_EQ(rows(kHistory), kCompleted);
    EXPECT_EQ(pending(), (QStringList{"20100511001|Y", "20100517001|Y", "20100801001|Y"}));
    EXPECT_TRUE(rec.shown.isEmpty()) << rec.texts().join(u'|').toStdString();
    // The files without a payment line are gone, the others stay.
    EXPECT_EQ(QDir(setup.velmontDoneDir).entryList(QDir::Files), (QStringList{"VA20261111.txt", "VA20261206.txt"}));
    EXPECT_EQ(QDir(setup.ovraDoneDir).entryList(QDir::Files), QStringList{"OV1151207.txt"});
    EXPECT_TRUE(status.contains("VA20261211.txt此檔案無內容！"));
    EXPECT_TRUE(status.contains("OV1151208.txt此檔案無內容！"));
    EXPECT_TRUE(status.contains("轉入 王小明 已繳款資料 ..."));
    // Once marked, a print reads nothing again.
    exec("Update FeeReceiveHistory Set ATM_AMT = 99 Where RECE_AMT = 3000");
    EXPECT_TRUE(CompleteHistoryFees(setup));
    EXPECT_TRUE(CompleteHistoryDates(setup));
    EXPECT_EQ(count("Select Count(*) From FeeReceiveHistory Where ATM_AMT = 99"), 1);
}

TEST_F(BankHistoryTest, PaymentListFirstCompletesTheHistory) { printBoth(true); }
TEST_F(BankHistoryTest, PassbookFirstCompletesTheSameHistory) { printBoth(false); }

TEST_F(BankHistoryTest, TheReReadsRepeatedChangeNothing)
{
    processedFiles();
    ASSERT_TRUE(CompleteHistoryFees(setup));
    ASSERT_TRUE(CompleteHistoryDates(setup));
    EXPECT_TRUE(RereadProcessedFiles(setup));
    EXPECT_TRUE(RereadProcessedFilesDates(setup));
    EXPECT_EQ(rows(kHistory), kCompleted);
}

// After the fee repairs alone: the history above before the date repair (older rows keep NULL
// dates, H2 has not had its dates yet).
const QStringList kFeesCompleted = [] {
    QStringList rows = kCompleted;
    rows[0].replace("|17|||", "|17|<NULL>|<NULL>|");
    rows[1].replace("|20|0|20261207|20261216|", "|20|0|<NULL>|<NULL>|");
    rows[2].replace("|15|0|||", "|15|0|<NULL>|<NULL>|");
    return rows;
}();

// Both fee repairs due: the two steps and one re-read give the history of a re-read after each.
TEST_F(BankHistoryTest, TwoStepsEachWithItsReRead)
{
    processedFiles();
    ASSERT_TRUE(BackfillHistoryBankFees(setup));
    ASSERT_TRUE(RereadProcessedFiles(setup));
    ASSERT_TRUE(BackfillHistoryAtmFee());
    ASSERT_TRUE(RereadProcessedFiles(setup));
    EXPECT_EQ(rows(kHistory), kFeesCompleted);
}

TEST_F(BankHistoryTest, BothFeeRepairsDueReadTheFilesOnce)
{
    processedFiles();
    ASSERT_TRUE(CompleteHistoryFees(setup));
    EXPECT_EQ(rows(kHistory), kFeesCompleted);
    EXPECT_EQ(status.count("轉入 李美華 已繳款資料 ..."), 1);
    EXPECT_EQ(pending(), (QStringList{"20100511001|Y", "20100517001|Y", "20100801001|"}));
}

TEST_F(BankHistoryTest, TheGuardRunsARepairOnlyWhileRegisteredAndNotExactlyY)
{
    processedFiles();
    // Not registered: nothing runs.
    exec("Delete From VersionUpdate Where VERUP_ID = '20100801001'");
    EXPECT_TRUE(CompleteHistoryDates(setup));
    EXPECT_EQ(count("Select Count(*) From FeeReceiveHistory Where TRAN_DATE Is Null"), 3);
    // Marked "y": still due.
    exec("Update VersionUpdate Set VERUP_YN = 'y'");
    EXPECT_TRUE(CompleteHistoryFees(setup));
    EXPECT_EQ(count("Select Count(*) From FeeReceiveHistory Where CORP_CODE Is Null"), 0);
    EXPECT_EQ(pending(), (QStringList{"20100511001|Y", "20100517001|Y"}));
}

// A refused statement rolls its step back, shows one box, leaves the repairs pending, and the
// next print completes them.
TEST_F(BankHistoryTest, AFailedStepOrFileLeavesTheRepairPending)
{
    processedFiles();
    const QStringList older = rows(kHistory);
    failOn("FeeReceiveHistory", "UPDATE", "NEW.CORP_CODE = 'POST'");
    EXPECT_FALSE(CompleteHistoryFees(setup));
    EXPECT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rows(kHistory), older);
    EXPECT_EQ(pending(), (QStringList{"20100511001|", "20100517001|", "20100801001|"}));
    EXPECT_EQ(QDir(setup.velmontDoneDir).entryList(QDir::Files).size(), 3);  // no file was read
    dropTriggers();

    // The second file of the Velmont folder is refused: the first file's work stays, the rest waits.
    failOn("FeeReceiveHistory", "INSERT", "NEW.REMK = 'VA20261206.txt'");
    rec.clear();
    EXPECT_FALSE(CompleteHistoryFees(setup));
    EXPECT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(count("Select CORP_AMT From FeeReceiveHistory Where RECE_DATE = '20261110'"), 15);
    EXPECT_EQ(count("Select ATM_AMT From FeeReceiveHistory Where RECE_DATE = '20261205' And RECE_AMT = 3000"), 0);
    EXPECT_EQ(count("Select Count(*) From FeeReceiveHistory Where REMK = 'OV1151207.txt'"), 1);
    EXPECT_EQ(pending(), (QStringList{"20100511001|", "20100517001|", "20100801001|"}));
    dropTriggers();

    rec.clear();
    EXPECT_TRUE(CompleteHistoryFees(setup));
    EXPECT_TRUE(CompleteHistoryDates(setup));
    EXPECT_EQ(rows(kHistory), kCompleted);
    EXPECT_TRUE(rec.shown.isEmpty());
}

struct BackfillCase {
    const char* what;
    const char* row;       // STUD_NO, RECE_DATE, RECE_CODE, RECE_AMT, RECE_NO, CORP_CODE
    const char* expected;  // CORP_CODE|BANK_CODE|STUD_AMT|CORP_AMT|ATM_AMT
};

// The first setting row (by BANK_NO: 700, 950, 951) whose tier and conditions the row meets.
TEST_F(BankHistoryTest, TheFeeBackfillTakesTheFirstSettingRowThatFits)
{
    exec("Delete From FeeReceiveHistory");
    const BackfillCase cases[] = {
        {"filled already", "'S1', '20261201', '1', 500, '12345x', 'OLD'", "OLD|<NULL>|<NULL>|<NULL>|<NULL>"},
        {"no number, ATM: Velmont", "'S2', '20261201', '1', 500, ''", "9512345|627|20|10|0"},
        {"NULL number, store: Velmont", "'S3', '20261201', '6', 500, Null", "9512345|627|20|10|0"},
        {"no source: untouched", "'S4', '20261201', Null, 500, ''", "<NULL>|<NULL>|<NULL>|<NULL>|<NULL>"},
        {"post office on an Ovra number", "'S5', '20261201', '2', 500, '123451201050007'", "POST|700|15|5|0"},
        {"Ovra ATM: 15", "'S6', '20261201', '1', 500, '123451201050007'", "12345|C01|10|15|0"},
        {"Ovra store: the tier's fee", "'S7', '20261201', '6', 500, '1234512010500071'", "12345|C01|10|8|0"},
        {"Velmont counter, upper tier", "'S8', '20261201', '7', 30000, '9512345050000427'", "9512345|6C0|0|30|0"},
        {"outside every Velmont tier", "'S9', '20261201', '1', 150000, '9512345050000427'",
         "<NULL>|<NULL>|<NULL>|<NULL>|<NULL>"},
        {"Ovra code and no tier of its own", "'SA', '20261201', '1', 150000, '123451201050007'",
         "<NULL>|<NULL>|<NULL>|<NULL>|<NULL>"},
    };
    for (const BackfillCase& c : cases) {
        const QString row = c.row;
        exec(QStringLiteral("Insert Into FeeReceiveHistory (STUD_NO, RECE_DATE, RECE_CODE, RECE_AMT, RECE_NO") +
             (row.count(u',') == 5 ? QStringLiteral(", CORP_CODE") : QString()) + QStringLiteral(") Values (") + row +
             QStringLiteral(")"));
    }
    ASSERT_TRUE(BackfillHistoryBankFees(setup));
    const QStringList got =
        rows("Select CORP_CODE, BANK_CODE, STUD_AMT, CORP_AMT, ATM_AMT From FeeReceiveHistory Order By STUD_NO");
    ASSERT_EQ(got.size(), int(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(got[int(i)], QString::fromUtf8(cases[i].expected)) << cases[i].what;
}

// ---- one test per mended fault, each with the smallest file that shows it ---------------------

class RereadTest : public BankHistoryTest {
protected:
    void SetUp() override
    {
        BankHistoryTest::SetUp();
        exec("Delete From FeeReceiveHistory");
        exec("Delete From FeeReceive");
    }
    QStringList history(const QString& columns = "STUD_NO, FEE_YM, RECE_DATE, RECE_CODE, RECE_AMT, RECE_NO, "
                                                 "CORP_CODE, CORP_AMT, ATM_AMT, TRAN_DATE, SAVE_DATE, REMK")
    {
        return rows("Select " + columns + " From FeeReceiveHistory Order By rowid");
    }
};

// A payment the Velmont import refuses as booked from another file (the same student, day, channel
// and amount) gets no row from the re-read either: one the student paid the Ovra bank that day, and
// one an earlier file booked under a slip number whose check digit was a letter glued on after a
// cut (that line is now no payment, and its row is left as it stands).
TEST_F(RereadTest, APaymentTheImportRefusesAsBookedGetsNoRowOfItsOwn)
{
    const QString columns = "STUD_NO, FEE_YM, RECE_DATE, RECE_CODE, RECE_AMT, RECE_NO, CORP_CODE, CORP_AMT, ATM_AMT, "
                            "TRAN_DATE, SAVE_DATE, REMK";
    struct Case {
        const char* what;
        QString row;  // the history row the files meet
        QList<std::pair<QString, QByteArray>> files;
    };
    const QList<Case> cases = {
        {"the Ovra bank's",
         "'S001', '202612', '20261205', '1', 3000, '123451205050042', '12345', 15, 5, '20261205', '20261216', "
         "'OV1151205.txt'",
         {{"VA20261206.txt", Lines({VTransfer("20261205", "ATM", "000000030000", kVelmont42, "812")})}}},
        {"a letter for its check digit",
         "'S001', '202612', '20261205', '1', 1000.5, '951234505000042V', '9512345', 15, 9, '20261205', '20261205', "
         "'VA20261206.txt'",
         {{"VA20261206.txt", Lines({VTransfer("20261205", "ATM", "000000010005", "951234505000042V", "812")})},
          {"VA20261207.txt", Lines({VTransfer("20261205", "ATM", "000000010005", kVelmont42, "812")})}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec("Delete From FeeReceiveHistory");
        for (const QString& f : QDir(setup.velmontDoneDir).entryList(QDir::Files))
            QFile::remove(setup.velmontDoneDir + u'/' + f);
        exec("Insert Into FeeReceiveHistory (" + columns + ") Values (" + c.row + ")");
        const QStringList before = history();
        for (const auto& [name, bytes] : c.files)
            velmontFile(name, bytes);
        ASSERT_TRUE(RereadEditionBankFees(setup));
        EXPECT_EQ(history(), before);
    }
}

// The import keeps a store payment's 16 characters; the fees pass finds that row by its first
// 15 and inserts a missing one with all 16.
TEST_F(RereadTest, TheOvraFeesPassMatchesTheImportsSixteenCharacters)
{
    exec("Insert Into FeeReceiveHistory (STUD_NO, FEE_YM, RECE_DATE, RECE_CODE, RECE_AMT, RECE_NO, CORP_CODE, "
         "CORP_AMT, ATM_AMT, REMK) Values ('S002', '202612', '20261206', '6', 2500, '1234512060500071', '12345', 8, 0, "
         "'OV1151207.txt')");
    ovraFile("OV1151207.txt", Lines({OCollection(kOvraStore7, "01151207", "C", "000002500", "020", "01151206"),
                                     OCollection(kOvraStore7, "01151207", "C", "000000500", "020", "01151206")}));
    ASSERT_TRUE(RereadSecondBankFees(setup));
    EXPECT_EQ(history(), (QStringList{
                             "S002|202612|20261206|6|2500|1234512060500071|12345|20|0|<NULL>|<NULL>|OV1151207.txt",
                             "S002|202612|20261206|6|500|1234512060500071|12345|20|0|20261207|20261216|OV1151207.txt",
                         }));
}

// Rows the fees passes insert reach the passbook however the reports were printed.
TEST_F(RereadTest, InsertedRowsCarryTheRecordsDates)
{
    velmontFile("VA20261208.txt", Lines({VCollection("20261208", "20261207", kVelmont42, "000001015", "POST")}));
    ovraFile("OV1151207.txt", Lines({OTransfer("01151207", "000000001200", "05", "5", kOvraDue42, "01151205")}));
    ASSERT_TRUE(RereadProcessedFiles(setup));
    EXPECT_EQ(history("RECE_CODE, RECE_AMT, TRAN_DATE, SAVE_DATE"),
              (QStringList{"2|1000|20261208|20261208", "7|1200|20261207|20261216"}));
}

TEST_F(RereadTest, IdenticalPaymentsOfOneFileAreRowsOfTheirOwn)
{
    const QByteArray atm = VTransfer("20261205", "ATM", "000000010000", kVelmont42, "950");
    // One row of the file's two payments exists (its twin was lost): one is added.
    exec("Insert Into FeeReceiveHistory (STUD_NO, FEE_YM, RECE_DATE, RECE_CODE, RECE_AMT, RECE_NO, REMK) Values "
         "('S001', '202612', '20261205', '1', 1000, '9512345050000427', 'VA20261206.txt')");
    velmontFile("VA20261206.txt", Lines({atm, atm}));
    // A later file with the same payment once: booked by the earlier file, not again.
    velmontFile("VA20261207.txt", Lines({atm}));
    ASSERT_TRUE(RereadEditionBankFees(setup));
    const QStringList once = history();
    EXPECT_EQ(once, (QStringList{
                        "S001|202612|20261205|1|1000|9512345050000427|<NULL>|15|0|<NULL>|<NULL>|VA20261206.txt",
                        "S001|202612|20261205|1|1000|9512345050000427|9512345|15|0|20261205|20261205|VA20261206.txt",
                    }));
    ASSERT_TRUE(RereadEditionBankFees(setup));
    EXPECT_EQ(history(), once);
}

// Payments the import refuses are passed over.
TEST_F(RereadTest, PaymentsTheImportRefusesAreNotAdded)
{
    velmontFile("VA20261206.txt",
                Lines({
                    VTransfer("20261205", "ATM", "000000010000", "9512345050000551", "950"),  // shared account 55
                    VTransfer("20261205", "ATM", "000000000000", kVelmont42, "950"),          // amount 0
                    VCollection("20261207", "20261206", kVelmont42, "000000010", "POST"),     // 10 less 15
                    VTransfer("20261341", "ATM", "000000010000", kVelmont42, "950"),          // no such day
                    VTransfer("20261205", "ATM", "000000010000", "95123450500A0427", "950"),  // a letter
                    VTransfer("20261205", "ATM", "000000010000", "9512345060000427", "950"),  // prefix 06
                    VTransfer("20261205", "ATM", "000000010000", "9512345050000099", "950"),  // S003: no fee month
                    VTransfer("20261205", "ATM", "000000010000", "8888888050000427", "950"),  // not our code
                    VTransfer("20261205", "ATM", "00000004X000", kVelmont42, "950"),          // a letter in the amount
                    VTransfer("20261205", "ATM", "000000010000", "951234505000042", "950"),   // check digit cut off
                }));
    ovraFile("OV1151206.txt",
             Lines({
                 OTransfer("01151205", "000000001000", "00", "1", "1205050055", "01151205"),  // shared account
                 OTransfer("01151205", "000000000000", "00", "1", kOvraDue42, "01151205"),    // amount 0
                 OTransfer("01151341", "000000001000", "00", "1", kOvraDue42, "01151341"),    // no such day
                 OTransfer("01151205", "000000001000", "00", "1", "120505X042", "01151205"),  // a letter
             }));
    ASSERT_TRUE(RereadProcessedFiles(setup));
    EXPECT_EQ(history(), QStringList{});
    EXPECT_TRUE(rec.shown.isEmpty());
}

// A processed file's last line is added when its fields are whole by what they hold, as the import
// booked it; one the import listed as cut is added by no re-read. A tab after the last byte of text
// is where the line ends; blanks after it are text, and they end a field of digits short.
TEST_F(RereadTest, ALastLineCutShortIsAddedOnlyWhenItsFieldsAreWhole)
{
    auto post = [](const char* units) { return VCollection("20261207", "20261206", kVelmont42, units, "POST"); };
    auto atm = [](const char* tenths) { return VTransfer("20261205", "ATM", tenths, kVelmont42, "950"); };
    auto counter = [](const char* amount) {
        return OTransfer("01151207", amount, "05", "5", kOvraDue42, "01151205");
    };
    auto padded = [](const QByteArray& record, int n) { return record.left(n) + QByteArray(record.size() - n, ' '); };
    const QByteArray fullWidth("\xA1\x40", 2), zhong("\xA4\xA4", 2);  // the full-width blank, 中
    struct Case {
        bool ovra;
        QByteArray line;
        const char* added;  // RECE_CODE|RECE_AMT|ATM_AMT, "" none
    };
    const QList<Case> cases = {
        {false, post("000001015").left(49), "2|1000|0"},  // whole to the end of "POST"
        {false, post("000001115").left(47), ""},          // cut to "PO"
        {false, post("000001215").left(49) + "\t", "2|1200|0"},
        {false, post("000001315").left(49) + "\t    \r\n", "2|1300|0"},
        {false, post("000001415").left(47) + "\t", ""},
        {false, post("000001515").left(47) + "   ", ""},
        {false, post("000001615").left(49) + "\tX", ""},  // the tab breaks the channel
        {false, atm("000000017000").left(83) + "   ", "1|1700|17"},  // a blank payer's bank: another bank's
        {false, atm("000000018000").left(85) + " ", ""},  // the payer's bank cut short
        {false, atm("000000019000").left(52) + "   ", ""},
        {false, atm("000000021000").left(62) + "   ", ""},
        {true, counter("000000001200").left(116) + "\t", "7|1200|5"},
        {true, counter("000000001300").left(113) + "   ", ""},
        {true, counter("000000001400").left(35) + "\t", ""},
        {true, OCollection(kOvraStore7, "01151207", "C", "000000500", "020", "01151206").left(56) + "   ", ""},
        {true, counter("000000001500").replace(14, 1, " "), ""},  // a blank inside the date: "0 151207"
        // Fields that a full-width blank or a Big5 character cuts short or damages, and a transfer's
        // blank collection code, are added by no re-read; Big5 text in bytes no layout reads, or a
        // store's name whose last character straddles the channel's end, changes nothing.
        {false, post("000001715").left(49) + fullWidth, ""},
        {false, VCollection("20261207", "20261206", kVelmont42, "000001815", QStringLiteral("POST　  ")), ""},
        {false, VCollection("20261207", "20261206", kVelmont42, "000002020", "CVS").replace(40, 2, zhong), ""},
        {false, VTransfer("20261205", "ATM", "000000022000", "951234505000042V", "950"), ""},
        {false, padded(atm("000000024000"), 57), ""},
        {false, VCollection("20261207", "20261206", kVelmont42, "000001020", QStringLiteral(" 全家便利")), "6|1000|0"},
        {false, RecordBytes(0).put(1, atm("000000023000")).put(11, QStringLiteral("銀行轉帳")).put(74, QStringLiteral("備註說明文")).bytes(),
         "1|2300|0"},
        {true, counter("000000001600").replace(37, 2, zhong), ""},  // the fee "0" and 中
        {true, padded(counter("000000001700"), 80), ""},
        {true, OCollection(kOvraStore7, "01151207", "C", "000000600", "020", "01151206").replace(60, 2, zhong), ""},
        {true, RecordBytes(0).put(1, OCollection(kOvraStore7, "01151207", "C", "000000700", "020", "01151206")).put(26, QStringLiteral("統一超商門市代收學費款項")).bytes(),
         "6|700|0"},
    };
    QStringList expected[2];  // the Velmont bank's files are read first
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const QString name = QStringLiteral("%1%2.txt").arg(c.ovra ? "OV" : "VA").arg(i, 2, 10, QLatin1Char('0'));
        if (c.ovra)
            ovraFile(name, c.line);
        else
            velmontFile(name, c.line);
        if (*c.added)
            expected[c.ovra] << QString::fromUtf8(c.added) + u'|' + name;
    }
    ASSERT_TRUE(RereadProcessedFiles(setup));
    EXPECT_EQ(history("RECE_CODE, RECE_AMT, ATM_AMT, REMK"), expected[0] + expected[1]);
}

// A file saved again by an editor begins with a byte-order mark and may end in the DOS end mark:
// its first payment is read as the import read it, and the end mark is no line. Two files joined,
// the second saved again, hold the mark at the start of a line in the middle: no part of it either.
TEST_F(RereadTest, AByteOrderMarkIsNoPartOfTheFirstPayment)
{
    const QByteArray mark = "\xEF\xBB\xBF";
    velmontFile("VA20261208.txt", mark + Lines({VCollection("20261208", "20261207", kVelmont42, "000001015", "POST")}) + "\x1A");
    velmontFile("VA20261209.txt", Lines({VTransfer("20261205", "ATM", "000000016000", kVelmont42, "950")}) + mark +
                                      Lines({VTransfer("20261205", "ATM", "000000017000", kVelmont42, "950")}));
    ovraFile("OV1151207.txt", mark + Lines({OTransfer("01151207", "000000001200", "05", "5", kOvraDue42, "01151205")}));
    ovraFile("OV1151208.txt", Lines({OTransfer("01151207", "000000001300", "05", "5", kOvraDue42, "01151205")}) + mark +
                                  Lines({OTransfer("01151207", "000000001400", "05", "5", kOvraDue42, "01151205")}));
    ASSERT_TRUE(RereadProcessedFiles(setup));
    EXPECT_EQ(history("RECE_CODE, RECE_AMT, REMK"),
              (QStringList{"2|1000|VA20261208.txt", "1|1600|VA20261209.txt", "1|1700|VA20261209.txt",
                           "7|1200|OV1151207.txt", "7|1300|OV1151208.txt", "7|1400|OV1151208.txt"}));
}

// Each payment's line names the student the account number finds, whether or not the payment
// is written; an account no student has shows an empty name.
TEST_F(RereadTest, TheStatusLineNamesTheStudentOfEveryPaymentPassedOver)
{
    velmontFile("VA20261206.txt",
                Lines({
                    VTransfer("20261205", "ATM", "000000010000", "9512345050000099", "950"),  // S003: no fee month
                    VTransfer("20261205", "ATM", "000000000000", kVelmont42, "950"),          // amount 0
                    VTransfer("20261205", "ATM", "000000010000", "9512345060000427", "950"),  // prefix 06
                    VTransfer("20261205", "ATM", "000000010000", "9512345050000551", "950"),  // S004 and S005
                    VTransfer("20261205", "ATM", "000000010000", "9512345050000777", "950"),  // nobody
                    VTransfer("20261205", "ATM", "000000010000", kVelmont42, "950"),          // written
                }));
    ovraFile("OV1151206.txt",
             Lines({
                 OTransfer("01151205", "000000001000", "00", "1", "1205050009", "01151205"),
                 OTransfer("01151205", "000000000000", "00", "1", kOvraDue42, "01151205"),
                 OTransfer("01151205", "000000001000", "00", "1", "1205060042", "01151205"),
                 OTransfer("01151205", "000000001000", "00", "1", "1205050055", "01151205"),
                 OTransfer("01151205", "000000001000", "00", "1", "1205050077", "01151205"),
                 OTransfer("01151205", "000000001000", "00", "1", kOvraDue42, "01151205"),
             }));
    const QStringList expected = {"轉入 陳大同 已繳款資料 ...", "轉入 王小明 已繳款資料 ...", "轉入 王小明 已繳款資料 ...",
                                  "轉入 林一 已繳款資料 ...",   "轉入  已繳款資料 ...",      "轉入 王小明 已繳款資料 ..."};
    const std::pair<const char*, bool (*)(const HistorySetup&)> passes[] = {
        {"Velmont fees", RereadEditionBankFees}, {"Ovra fees", RereadSecondBankFees}, {"Ovra dates", RereadSecondBankDates}};
    for (const auto& [what, pass] : passes) {
        SCOPED_TRACE(what);
        status.clear();
        ASSERT_TRUE(pass(setup));
        EXPECT_EQ(status.filter(QRegularExpression("^轉入 ")), expected);
    }
}

// An inserted row's fee month: the month of the receipts the import booked for it from the file,
// else the import's rule (Velmont: the printed slip's month when it has fee lines), else the latest.
TEST_F(RereadTest, AnInsertedRowsFeeMonthFollowsTheImport)
{
    exec("Insert Into FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, FEE_AMT) Values ('202610', 'A01', 'S001', '01', 1)");
    exec("Insert Into FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT, REMK, RECE_NO) Values "
         "('S001', '202610', 'A01', '20261201', '1', 100, 'VA20261206.txt', '9512345050000427')");
    exec("Insert Into FeeResultPrint (STUD_NO, CLASS_NO, FEE_YM, RECE_NO, FEE_AMT, BANK_CODE, STUD_AMT, CORP_AMT) "
         "Values ('S001', '', '202611', '9512345050000427', 200, '627', 20, 12), "
         "('S001', '', '202609', '9512345050000427', 300, '627', 20, 12)");
    velmontFile("VA20261206.txt", Lines({
                                      VTransfer("20261201", "ATM", "000000001000", kVelmont42, "950"),  // receipt: 10
                                      VTransfer("20261202", "ATM", "000000002000", kVelmont42, "950"),  // slip: 11
                                      VTransfer("20261203", "ATM", "000000003000", kVelmont42, "950"),  // slip 09 has no fee lines: 12
                                      VTransfer("20261204", "ATM", "000000004000", kVelmont42, "950"),  // latest: 12
                                  }));
    ASSERT_TRUE(RereadEditionBankFees(setup));
    EXPECT_EQ(history("RECE_AMT, FEE_YM"), (QStringList{"100|202610", "200|202611", "300|202612", "400|202612"}));
}

}  // namespace

namespace {

// Neither a printed slip nor a tier holds the amount: no bank code, no payer's fee, and for a
// store payment no institution fee.
TEST_F(RereadTest, AnAmountOutsideEveryTierIsInsertedWithoutBankFees)
{
    velmontFile("VA20261206.txt",
                Lines({VCollection("20261207", "20261206", kVelmont42, "000150020", QStringLiteral("全家"))}));
    ovraFile("OV1151207.txt", Lines({OTransfer("01151205", "000000150000", "05", "1", kOvraDue42, "01151205")}));
    ASSERT_TRUE(RereadProcessedFiles(setup));
    EXPECT_EQ(history("RECE_CODE, RECE_AMT, CORP_CODE, BANK_CODE, STUD_AMT, CORP_AMT, ATM_AMT"),
              (QStringList{"6|150000|9512345||0|0|0", "1|150000|12345||0|15|5"}));
}

}  // namespace
