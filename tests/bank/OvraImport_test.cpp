/*
 * Checks the import of the bank's payment files, from single records up to whole files. The first
 * tests call the functions that read a record, judge a cut-off date, find the deposit day and
 * split a payment over classes. The fixture tests place files in the pay folder, run
 * ImportOvraPayments and compare receipts, history, status texts and the list of payments not
 * booked. A finished file moves to the done folder, whereas a file whose insert fails stays where
 * it was and leaves no rows. Records are booked in file order, so the result of one depends on
 * those before it.
 */
#include "BankFixture.h"
#include "OvraImport.h"

#include <QDir>
#include <QFile>

namespace {

// This name ends up in REMK of the booked rows and is written out in the query of kHistory, so the
// two have to be changed together.
const QString kFile = QStringLiteral("OV1151206.txt");

// Transfer record: ROC transaction date 14-21, kind 22-23, amount 25-36, fee 37-38, channel 52,
// due day and account 66-75, collection code 100-104, ROC payment date 109-116.
QByteArray Transfer(const QString& tranDate, const QString& kind, const QString& amount, const QString& fee,
                    const QString& channel, const QString& dueAndAccount, const QString& code, const QString& payDate)
{
    // Positions count from 1. In dueAndAccount, 1205120042 is the due day 1205, the prefix 12 and
    // the account 0042; the collection code in front of it gives the receipt number
    // 123451205120042.
    return RecordBytes(120)
        .put(1, QByteArray("0000000000000"))
        .put(14, tranDate)
        .put(22, kind)
        .put(25, amount)
        .put(37, fee)
        .put(52, channel)
        .put(66, dueAndAccount)
        .put(100, code)
        .put(109, payDate)
        .bytes();
}

// Collection record: number 1-16, ROC transaction date 17-24, channel 25, amount 50-58, fee 59-61,
// ROC payment date 74-81.
QByteArray Collection(const QString& number, const QString& tranDate, const QString& channel, const QString& amount,
                      const QString& fee, const QString& payDate)
{
    // The number already holds the collection code, due day, prefix and account, plus one digit
    // more than the number of a transfer: 16 digits against 15.
    return RecordBytes(90)
        .put(1, number)
        .put(17, tranDate)
        .put(25, channel)
        .put(50, amount)
        .put(59, fee)
        .put(74, payDate)
        .bytes();
}

QByteArray HandMadeFile()
{
    // The order matters: record 2 finds everything paid only because record 1 was booked before
    // it. The numbers are also the line numbers expected in the list of payments not booked, so a
    // new record belongs at the end.
    const QList<QByteArray> records = {
        // 1 S001 6000 at the counter, fee 7; slip rows of A01 and B02 show 5000 (less): A, B, then C
        Transfer("01151205", "CR", "000000006000", "07", "5", "1205120042", "12345", "01151204"),
        // 2 S001 2000 at a store, the institution's fee 20; everything paid: the rest goes to C03
        Collection("1234512051200427", "01151206", "C", "000002000", "020", "01151205"),
        // 3 S002 2500 at the post office on a November slip: booked to November
        Collection("1234511051200071", "01151206", "P", "000002500", "010", "01151205"),
        // 4 S003 2500 on a November slip whose class is calculated for December: booked to December
        Transfer("01151206", "db", "000000002500", "00", "1", "1105120009", "12345", "01151206"),
        // 5 prefix 13
        Transfer("01151206", "CR", "000000001000", "00", "1", "1205130042", "12345", "01151206"),
        // 6 the bank's total line
        QByteArray("TOTAL 000007 000000020000"),
        // 7 a code of another bank
        Collection("9999912051200427", "01151206", "C", "000002000", "020", "01151205"),
        // 8 no such day
        Transfer("01151341", "CR", "000000001000", "00", "1", "1205120042", "12345", "01151341"),
        // 9 S002 300 on 20261120: booked from another file before
        Transfer("01151120", "CR", "000000000300", "00", "1", "1105120007", "12345", "01151120"),
    };
    QByteArray out;
    for (const QByteArray& r : records)
        out += r + "\r\n";
    return out;
}

QStringList School()
{
    // S001 owes 6000 in three classes, but the slip names only A01 and B02. S002 and S003 both
    // hold a November slip of A01; for December S003 is calculated in A01 again and S002 in B02,
    // which decides the month their payments go to. The history row of S002 is the earlier booking
    // that record 9 must run into.
    return {
        "Insert Into CorpMaster (CORP_NO, CORP_NAME_CHI, CA_NO) Values ('00', '快樂幼兒園', '12')",
        "Insert Into CorpBankSetting (BANK_NO, AMT_ST, AMT_END, CORP_CODE, BANK_CODE, STUD_AMT, CORP_AMT) Values "
        "('951', 0, 99999, '12345', '951', 10, 0), ('950', 0, 99999, '99999', '627', 20, 0)",
        "Insert Into StudentMaster (STUD_NO, NAME_CHI, VRTL_ACCT_NO, END_YN) Values "
        "('S001', '王小明', 42, 'N'), ('S002', '李美華', 7, 'N'), ('S003', '陳大同', 9, 'N')",
        "Insert Into FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, FEE_AMT) Values "
        "('202612', 'A01', 'S001', '01', 3000), ('202612', 'B02', 'S001', '01', 2000), "
        "('202612', 'C03', 'S001', '01', 1000), "
        "('202611', 'A01', 'S002', '01', 2500), ('202612', 'B02', 'S002', '01', 1000), "
        "('202611', 'A01', 'S003', '01', 2500), ('202612', 'A01', 'S003', '01', 2500)",
        "Insert Into FeeResultPrint (STUD_NO, CLASS_NO, FEE_YM, RECE_NO, FEE_AMT, BANK_CODE, STUD_AMT) Values "
        "('S001', 'A01', '202612', '1234512051200427', 5000, '951', 10), "
        "('S002', 'A01', '202611', '1234511051200071', 2500, 'C01', 25), "
        "('S003', 'A01', '202611', '1234511051200097', 2500, 'C01', 25)",
        "Insert Into FeeResultPrintDetail (STUD_NO, CLASS_NO, FEE_YM, RECE_NO, FEE_AMT) Values "
        "('S001', 'A01', '202612', '1234512051200427', 5000), ('S001', 'B02', '202612', '1234512051200427', 5000)",
        "Insert Into FeeReceiveHistory (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT, RECE_NO, REMK) "
        "Values ('S002', '202611', 'A01', '20261120', '1', 300, '1234511051200071', 'ovra_old.txt')",
    };
}

// Ordering by rowid lists the rows as they were inserted, so the expected lists also check the
// booking order.
const QString kReceipts = QStringLiteral(
    "Select STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT, ORI_RECE_AMT, REMK, RECE_NO, ENTRY_ID "
    "From FeeReceive Order By rowid");
// The filter on REMK keeps the history row put in by School() out of the result.
const QString kHistory = QStringLiteral(
    "Select STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT, ORI_RECE_AMT, REMK, RECE_NO, CORP_CODE, "
    "BANK_CODE, STUD_AMT, CORP_AMT, ATM_AMT, TRAN_DATE, SAVE_DATE, ENTRY_ID From FeeReceiveHistory "
    "Where REMK = 'OV1151206.txt' Order By rowid");

class OvraImportTest : public BankFixture {
protected:
    void SetUp() override
    {
        BankFixture::SetUp();
        openSchool(School());
        setup.payDir = gOvraPayDir;
        setup.doneDir = gOvraDoneDir;
        // Record 5, with prefix 13, is turned down against this value.
        setup.caNo = QStringLiteral("12");
        setup.bankNo = QStringLiteral("951");
        setup.status = [this](const QString& s) { statuses << s; };
    }
    // The name is appended directly, so the pay folder has to end with its separator.
    void place(const QByteArray& bytes, const QString& name = kFile) { writeFile(gOvraPayDir + name, bytes); }
    ImportSetup setup;
    QStringList statuses;
};

}  // namespace

TEST(OvraRecord, FieldsByTheirBytes)
{
    // The kind is given in small letters and the payment date has two blanks before ROC year 99;
    // both must be read, the date as 2010 (99 + 1911).
    OvraPayment t = ReadOvraRecord(Transfer("01151205", "cr", "000000006000", "07", "5", "1205120042", "12345", "  991204"),
                                   true);
    EXPECT_TRUE(t.transfer);
    EXPECT_EQ(t.receNo, "123451205120042");
    EXPECT_EQ(t.corpCode, "12345");
    EXPECT_EQ(t.prefix, "12");
    EXPECT_EQ(t.account, "0042");
    EXPECT_EQ(t.amount.toString(), "6000");
    EXPECT_EQ(t.atmAmt.toString(), "7");
    // For a transfer the fee field of 07 goes to atmAmt, while corpAmt is 15, which is not in the
    // record. For a collection the fee field itself is corpAmt and atmAmt is 0.
    EXPECT_EQ(t.corpAmt.toString(), "15");
    EXPECT_EQ(t.receCode, "7");
    EXPECT_EQ(t.tranDate, "20261205");
    EXPECT_EQ(t.receDate, "20101204");
    // Counted from the transaction date, 5 December, and not from the payment date, which lies in
    // 2010 here.
    EXPECT_EQ(t.saveDate, "20261216");  // a Saturday: eleven days
    // With the flag off, the two prefix digits stay in front of the account instead of being split
    // from it.
    EXPECT_EQ(ReadOvraRecord(Transfer("01151205", "DB", "1", "0", " ", "1205120042", "12345", ""), false).account,
              "120042");
    EXPECT_EQ(ReadOvraRecord(Transfer("01151205", "DB", "1", "0", " ", "1205120042", "12345", ""), false).receCode, "1");

    OvraPayment c = ReadOvraRecord(Collection("1234512051200427", "01000615", "c", "000002000", "020", ""), true);
    EXPECT_FALSE(c.transfer);
    EXPECT_EQ(c.receNo, "1234512051200427");
    EXPECT_EQ(c.corpCode, "12345");
    EXPECT_EQ(c.receCode, "6");
    EXPECT_EQ(c.corpAmt.toString(), "20");
    EXPECT_EQ(c.atmAmt.toString(), "0");
    EXPECT_EQ(c.tranDate, "20110615");
    EXPECT_EQ(c.receDate, "");
    // Channel P gives code 2 and C, in either case, gives 6; for transfers 5 gives 7 and a blank
    // gives 1.
    EXPECT_EQ(ReadOvraRecord(Collection("1234512051200427", "", "P", "1", "0", ""), true).receCode, "2");

    EXPECT_FALSE(IsOvraPaymentLine("TOTAL 12 3400"));
    // The word is found in any case and anywhere in the line. A line of blanks still counts as a
    // payment line, an empty one does not.
    EXPECT_FALSE(IsOvraPaymentLine("abc Total"));
    EXPECT_FALSE(IsOvraPaymentLine(""));
    EXPECT_TRUE(IsOvraPaymentLine("   "));
}

// What a line cut short holds of a transfer's ROC date field, less the blanks that end it: whether
// more bytes could make it a date (ROC 115 is 2026, 99 is 2010; leading zeros and blanks are
// allowed). Digits that a full-width blank follows, more digits after it, are what the field held
// before it.
TEST(OvraRecord, WhatATransfersDateFieldMayBegin)
{
    // The literal is split before 05 because a hex escape in C++ takes in as many hex digits as
    // follow; the same holds for the last entry of mayNot.
    const QList<QByteArray> may = {"", "0", "   ", "9", " 1151", "0115120", "01151205", "  991204", "1151205", "01190",
                                   "0115", "  99", "        ", "01\xA1\x40", "0115\xA4\xA4", "0115\xA1\x40" "05"};
    // " 0115" fails on room: year 0115 needs four more digits and three bytes are left, whereas "
    // 1151" just fits. "01153" would need a month starting with 3, and "01150229" is 29 February
    // 2026, which is no leap year.
    const QList<QByteArray> mayNot = {" 0115", "01153", "1151232", "01150229", "00000000", "TOTA", "01 15", "0115 1",
                                      "\xA4\xA4" "0115"};
    for (const QByteArray& held : may)
        EXPECT_TRUE(MayBeginOvraDate(bankrec::Text(held).judge(1, 8))) << held.toStdString();
    for (const QByteArray& held : mayNot)
        EXPECT_FALSE(MayBeginOvraDate(bankrec::Text(held).judge(1, 8))) << held.toStdString();
}

TEST(OvraRecord, DepositDates)
{
    struct Case { QString date, deposit; };
    // Payments from a Saturday to the next Friday share one deposit day, the Wednesday after that
    // Friday: 12 to 18 December go to the 23rd. A date that does not exist gives an empty result.
    const QList<Case> cases = {
        {"20261211", "20261216"},  // Friday: the Wednesday five days later
        {"20261212", "20261223"},  // Saturday: eleven days
        {"20261213", "20261223"},  // Sunday: ten
        {"20261214", "20261223"},  // Monday: nine
        {"20261215", "20261223"},  // Tuesday
        {"20261216", "20261223"},  // Wednesday
        {"20261217", "20261223"},  // Thursday
        {"20261226", "20270106"},  // across the year
        {"20261341", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DepositDateOf(c.date), c.deposit) << c.date.toStdString();
}

TEST(OvraRecord, ClassesInTheOrderOfTheSlip)
{
    // A owes 3000, B 2000, C 1000; slip amounts of A and B against the payment; C on no slip.
    struct Case { const char* name; Currency payment; int slipA, slipB; bool withC; QStringList shares; };
    const auto u = [](qint64 n) { return Currency::fromUnits(n); };
    // With 4000, A takes its 3000 and B the 1000 left. With 6000, B comes last and takes 3000
    // although it owes 2000, because the surplus goes to the last class in the order. In the last
    // case B's slip equals the payment and A's does not, so B is served first.
    const QList<Case> cases = {
        {"equal", u(5000), 5000, 5000, false, {"A:3000", "B:2000"}},
        {"slip greater", u(4000), 5000, 5000, false, {"A:3000", "B:1000"}},
        {"slip less", u(6000), 5000, 5000, false, {"A:3000", "B:3000"}},
        {"rest to the class on no slip", u(7000), 5000, 5000, true, {"A:3000", "B:2000", "C:2000"}},
        {"equal before greater", u(5000), 4000, 5000, false, {"B:2000", "A:3000"}},
    };
    for (const Case& c : cases) {
        std::vector<SlipClass> classes;
        auto slip = [&](const char* no, qint64 owed, int slipAmt) {
            SlipClass s{QString::fromLatin1(no), u(owed)};
            // An amount of 0 stands for a class on no slip, whose flags stay as SlipClass sets
            // them.
            if (slipAmt) {
                s.onSlip = true;
                s.equal = u(slipAmt) == c.payment;
                s.greater = u(slipAmt) > c.payment;
                s.less = u(slipAmt) < c.payment;
            }
            return s;
        };
        // C goes in first on purpose: OrderBySlip has to move it behind the classes on the slip,
        // where it takes the 2000 left of 7000.
        if (c.withC)
            classes.push_back(slip("C", 1000, 0));
        classes.push_back(slip("A", 3000, c.slipA));
        classes.push_back(slip("B", 2000, c.slipB));
        QStringList got;
        for (const ClassShare& s : SplitPayment(c.payment, OrderBySlip(classes)))
            got << s.classNo + u':' + s.amount.toString();
        EXPECT_EQ(got, c.shares) << c.name;
    }
}

TEST_F(OvraImportTest, HandMadeFileGivesExactlyTheRowsWorkedOutByHand)
{
    place(HandMadeFile());
    const ImportSummary s = ImportOvraPayments(setup);
    EXPECT_TRUE(s.failedFiles.isEmpty());
    // A receipt is written for each class that gets a share: the 6000 of record 1 becomes 3000,
    // 2000 and 1000, and the 2000 of record 2 goes to C03 on top.
    EXPECT_EQ(rows(kReceipts), (QStringList{
                                   "S001|202612|A01|20261204|7|3000|3000|OV1151206.txt|123451205120042|TESTER",
                                   "S001|202612|B02|20261204|7|2000|2000|OV1151206.txt|123451205120042|TESTER",
                                   "S001|202612|C03|20261204|7|1000|1000|OV1151206.txt|123451205120042|TESTER",
                                   "S001|202612|C03|20261205|6|2000|2000|OV1151206.txt|1234512051200427|TESTER",
                                   "S002|202611|A01|20261205|2|2500|2500|OV1151206.txt|1234511051200071|TESTER",
                                   "S003|202612|A01|20261206|1|2500|2500|OV1151206.txt|123451105120009|TESTER",
                               }));
    // History has one row per payment, so the 6000 stands here undivided, with no class. Bank code
    // and student fee follow the printed slip: C01 and 25 for S002 and S003, although the bank
    // setting has 951 and 10.
    EXPECT_EQ(rows(kHistory),
              (QStringList{
                  "S001|202612||20261204|7|6000|6000|OV1151206.txt|123451205120042|12345|951|10|15|7|20261205|20261216|TESTER",
                  "S001|202612||20261205|6|2000|2000|OV1151206.txt|1234512051200427|12345|951|10|20|0|20261206|20261216|TESTER",
                  "S002|202611|A01|20261205|2|2500|2500|OV1151206.txt|1234511051200071|12345|C01|25|10|0|20261206|20261216|TESTER",
                  "S003|202612|A01|20261206|1|2500|2500|OV1151206.txt|123451105120009|12345|C01|25|15|0|20261206|20261216|TESTER",
              }));
    EXPECT_EQ(s.notBookedCount, 3);
    const QString list = gOvraDoneDir + kNotBookedFolder + "/" + NotBookedListName(kFile);
    EXPECT_EQ(NotBookedRows(list), (QStringList{
                                       "檔案\t行號\t虛擬帳號\t繳款日期\t金額\t未入帳原因",
                                       "OV1151206.txt\t5\t123451205130042\t115/12/06\t1000\t銷帳字軌不符",
                                       "OV1151206.txt\t8\t123451205120042\t20261341\t1000\t日期錯誤",
                                       "OV1151206.txt\t9\t123451105120007\t115/11/20\t300\t此筆繳款已入帳過",
                                   }));
    EXPECT_TRUE(QFile::exists(gOvraDoneDir + kFile));
    EXPECT_FALSE(QFile::exists(gOvraPayDir + kFile));
}

TEST_F(OvraImportTest, OnlyTotalLinesIsAnEmptyFileAndTheSameFileTwiceIsRefused)
{
    place("TOTAL 000000 000000000\r\n", "total.txt");
    ImportOvraPayments(setup);
    // A file without payments is reported as empty and still moved to the done folder, so it does
    // not come up again in the next run.
    EXPECT_TRUE(statuses.contains(QStringLiteral("total.txt此檔案無內容！")));
    EXPECT_TRUE(QFile::exists(gOvraDoneDir + "total.txt"));

    place(HandMadeFile());
    ImportOvraPayments(setup);
    const QStringList first = rows(kReceipts);
    place(HandMadeFile());
    // Cleared so that the comparison below also shows that the second run reports nothing but the
    // refusal.
    statuses.clear();
    ImportOvraPayments(setup);
    EXPECT_EQ(rows(kReceipts), first);
    EXPECT_EQ(statuses, QStringList{kFile + QStringLiteral("此檔案已轉檔過！")});
}

TEST_F(OvraImportTest, TheSamePaymentInASecondFileIsNotBookedAgain)
{
    const QByteArray one =
        Collection("1234511051200071", "01151206", "P", "000002500", "010", "01151205") + "\r\n";
    place(one, "a.txt");
    place(one + one, "b.txt");
    // Both files are handled in one run, and the counts below rely on a.txt being taken before
    // b.txt.
    const ImportSummary s = ImportOvraPayments(setup);
    // a.txt books it; b.txt holds it twice: both times already booked from a.txt
    EXPECT_EQ(count("Select Count(*) From FeeReceiveHistory Where REMK = 'a.txt'"), 1);
    EXPECT_EQ(count("Select Count(*) From FeeReceiveHistory Where REMK = 'b.txt'"), 0);
    EXPECT_EQ(s.notBookedCount, 2);
}

TEST_F(OvraImportTest, AFailedInsertWritesNothingOfTheFile)
{
    // S003 is the fourth record, so the rows of S001 and S002 are due before the failure and have
    // to be rolled back with it.
    failOn("FeeReceiveHistory", "INSERT", "NEW.STUD_NO = 'S003'");
    rec.clear();
    place(HandMadeFile());
    const ImportSummary s = ImportOvraPayments(setup);
    EXPECT_EQ(s.failedFiles, QStringList{kFile});
    EXPECT_TRUE(rows(kReceipts).isEmpty());
    EXPECT_TRUE(rows(kHistory).isEmpty());
    // The file stays in the pay folder, where a later run can pick it up again.
    EXPECT_TRUE(QFile::exists(gOvraPayDir + kFile));
}
