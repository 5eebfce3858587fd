/*
 * Feeds hand-made bank files to the Velmont payment import and compares the receipt rows, history
 * rows and list of refused payments with results worked out by hand. Transfer() and Collection()
 * lay out the two record kinds byte by byte, School() inserts the fees and settings they are
 * booked against, and place() puts the joined records into the folder that ImportVelmontPayments
 * reads. The record reader is also tested alone, without a database. The records, the school's
 * rows and the expected rows depend on each other, so a change to one means working out the others
 * again.
 */
#include "BankFixture.h"
#include "BankRecord.h"
#include "PaymentRules.h"
#include "VelmontImport.h"

#include "Big5.h"

#include <QDir>
#include <QFile>

namespace {

// Booked rows carry this name in REMK, and the queries and expected rows spell it out, so they
// must change together with it.
const QString kFile = QStringLiteral("VA20261208.txt");
const QString kNo42 = QStringLiteral("9512345050000427");  // code 9512345, prefix 05, account 000042, check 7
// The same code and prefix, with account 000007 and check digit 3.
const QString kNo7 = QStringLiteral("9512345050000073");

// A transfer record: date 19-26, channel 40-43, tenths 44-55, kind 57, account number 58-73,
// payer's bank 84-86.
QByteArray Transfer(const QString& date, const QString& channel, const QString& tenths, const QString& kind,
                    const QString& number, const QString& payerBank)
{
    // Positions count from 1. The amount is in tenths: 000000025005 stands for 2500.5. The kind at
    // byte 57 is what marks the record as a transfer.
    return RecordBytes(90)
        .put(1, QByteArray("000000000000000000"))
        .put(19, date)
        .put(40, channel)
        .put(44, tenths)
        .put(57, kind)
        .put(58, number)
        .put(84, payerBank)
        .bytes();
}

// A collection record: bank date 1-8, payment date 9-16, account number 17-32, amount 33-41,
// channel 46-53.
QByteArray Collection(const QString& bankDate, const QString& payDate, const QString& number, const QString& amount,
                      const QString& channel)
{
    // The amount is in whole units here, so 000002020 is 2020. No kind is put at byte 57, which
    // leaves the record to be read as a collection.
    return RecordBytes(60)
        .put(1, bankDate)
        .put(9, payDate)
        .put(17, number)
        .put(33, amount)
        .put(46, channel)
        .bytes();
}

// The order matters: the list of refused payments gives the position in this list as the line
// number, and record 11 depends on what record 1 has already paid. Of the 13 records, 1 to 4 and
// 11 are booked, 5 is skipped, and the other seven are refused, each for a different reason.
QList<QByteArray> HandMadeRecords()
{
    return {
        // 1 S001 ATM 4000.0 from the Velmont bank itself
        Transfer("20261205", "ATM", "000000040000", "C", kNo42, "950"),
        // 2 S001 at a store (萊爾富), 2020 less the store fee 20; the printed slip is of 202611
        Collection("20261207", "20261206", kNo42, "000002020", QStringLiteral("萊爾富")),
        // 3 S002 at the counter, 2500.5, from another bank
        Transfer("20261205", "OTC", "000000025005", "D", kNo7, "812"),
        // 4 S002 at the post office, 1015 less 15
        Collection("20261208", "20261208", kNo7, "000001015", "POST"),
        // 5 a line of another collection code: passed over silently
        Collection("20261208", "20261208", "8888888050000427", "000009999", "POST"),
        // 6 account 000099: a student without fee lines
        Transfer("20261205", "ATM", "000000010000", "C", "9512345050000999", "950"),
        // 7 prefix 06
        Transfer("20261205", "ATM", "000000010000", "C", "9512345060000427", "950"),
        // 8 account 000055: two students
        Transfer("20261205", "ATM", "000000010000", "C", "9512345050000551", "950"),
        // 9 account digits 00A042
        Transfer("20261205", "ATM", "000000010000", "C", "951234505" "00A042" "7", "950"),
        // 10 amount 0
        Transfer("20261205", "ATM", "000000000000", "C", kNo7, "950"),
        // 11 a second payment like line 1: booked, and it fills the classes after line 1
        Transfer("20261205", "ATM", "000000040000", "C", kNo42, "950"),
        // 12 S002 500 by ATM on 20261201: booked before from another file
        Transfer("20261201", "ATM", "000000005000", "C", kNo7, "950"),
        // 13 no such day
        Transfer("20261341", "ATM", "000000005000", "C", kNo7, "950"),
    };
}

QByteArray Join(const QList<QByteArray>& records, const QByteArray& end)
{
    QByteArray out;
    // The line end follows every record, the last one too.
    for (const QByteArray& r : records)
        out += r + end;
    return out;
}

QStringList School()
{
    const QString audit = QStringLiteral(", ENTRY_ID, ENTRY_DATE, ENTRY_TIME, MODIFY_ID, MODIFY_DATE, MODIFY_TIME");
    // For 202612, S001 owes 3000 in A01 (2500 and 500) and 2000 in B02; for 202611 only the 2000
    // in B02 is still open. S002 owes 2500. S003 has no fee lines, for record 6, and S004 and S005
    // share account 55, for record 8. The history row of S002 is the earlier booking that record
    // 12 repeats.
    return {
        "Insert Into CorpMaster (CORP_NO, CORP_NAME_CHI, CA_NO) Values ('00', '快樂幼兒園', '05')",
        // the institution's code at the Velmont bank, two tiers; the post office row
        "Insert Into CorpBankSetting (BANK_NO, AMT_ST, AMT_END, CORP_CODE, BANK_CODE, STUD_AMT, CORP_AMT) Values "
        "('950', 20001, 99999, '9512345', '6C0', 0, 30), ('950', 0, 20000, '9512345', '627', 20, 10), "
        "('700', 0, 99999, 'POST', '700', 15, 0)",
        "Insert Into StudentMaster (STUD_NO, NAME_CHI, VRTL_ACCT_NO, END_YN) Values "
        "('S001', '王小明', 42, 'N'), ('S002', '李美華', 7, 'N'), ('S003', '陳大同', 99, 'N'), "
        "('S004', '林一', 55, 'N'), ('S005', '林二', 55, 'N')",
        "Insert Into FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, FEE_AMT) Values "
        "('202612', 'A01', 'S001', '01', 2500), ('202612', 'A01', 'S001', '02', 500), "
        "('202612', 'B02', 'S001', '01', 2000), "
        "('202611', 'A01', 'S001', '01', 3000), ('202611', 'B02', 'S001', '01', 2000), "
        "('202612', 'A01', 'S002', '01', 2500), ('202612', 'A01', 'S004', '01', 100)",
        // November's A01 of S001 is paid
        "Insert Into FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT, REMK) Values "
        "('S001', '202611', 'A01', '20261105', '00', 3000, '')",
        // the slip S001 paid at the store: November, 2000
        "Insert Into FeeResultPrint (STUD_NO, CLASS_NO, FEE_YM, RECE_NO, FEE_AMT, CORP_CODE, BANK_CODE, STUD_AMT, "
        "CORP_AMT) Values ('S001', '', '202611', '9512345050000427', 2000, '9512345', '6C0', 20, 12)",
        "Insert Into FeeReceiveHistory (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT, REMK) Values "
        "('S002', '202612', '', '20261201', '1', 500, 'older.txt')",
    };
}

// The receipt that School() inserts has an empty REMK and so stays out. The order by rowid gives
// the order in which the rows were inserted.
const QString kReceipts = QStringLiteral(
    "Select STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT, ORI_RECE_AMT, REMK, RECE_NO, ENTRY_ID, "
    "MODIFY_ID From FeeReceive Where REMK <> '' Order By rowid");
// Selecting by file name leaves out the history row of older.txt.
const QString kHistory = QStringLiteral(
    "Select STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT, ORI_RECE_AMT, REMK, RECE_NO, CORP_CODE, "
    "BANK_CODE, STUD_AMT, CORP_AMT, ATM_AMT, TRAN_DATE, SAVE_DATE, ENTRY_ID From FeeReceiveHistory "
    "Where REMK = 'VA20261208.txt' Order By rowid");

// A payment fills the month's classes in order, and the last class takes what is left. Record 1:
// of 4000, 3000 goes to A01 and 1000 to B02. Record 2: 2020 less 20 is 2000, for B02 of the slip's
// month, as A01 is paid there. Records 3 and 4: S002 has one class, which takes 2500.5 and then
// 1000 beyond the 2500 owed. Record 11: A01 is full, so all 4000 goes to B02, although only 1000
// was still open there.
const QStringList kExpectedReceipts = {
    "S001|202612|A01|20261205|1|3000|3000|VA20261208.txt|9512345050000427|TESTER|TESTER",
    "S001|202612|B02|20261205|1|1000|1000|VA20261208.txt|9512345050000427|TESTER|TESTER",
    "S001|202611|B02|20261206|6|2000|2000|VA20261208.txt|9512345050000427|TESTER|TESTER",
    "S002|202612|A01|20261205|7|2500.5|2500.5|VA20261208.txt|9512345050000073|TESTER|TESTER",
    "S002|202612|A01|20261208|2|1000|1000|VA20261208.txt|9512345050000073|TESTER|TESTER",
    "S001|202612|B02|20261205|1|4000|4000|VA20261208.txt|9512345050000427|TESTER|TESTER",
};
// One row for each payment, with the whole amount and no class, however many receipts it was split
// into. The store payment takes 6C0, 20 and 12 from its printed slip; the others show 627 and 20,
// as in the tier from 0 to 20000, with 15 as CORP_AMT. The 17 in ATM_AMT appears where the payer's
// bank is 812 and not 950. For a collection, RECE_DATE is the day of payment, while TRAN_DATE and
// SAVE_DATE are the bank's date.
const QStringList kExpectedHistory = {
    "S001|202612||20261205|1|4000|4000|VA20261208.txt|9512345050000427|9512345|627|20|15|0|20261205|20261205|TESTER",
    "S001|202611||20261206|6|2000|2000|VA20261208.txt|9512345050000427|9512345|6C0|20|12|0|20261207|20261207|TESTER",
    "S002|202612||20261205|7|2500.5|2500.5|VA20261208.txt|9512345050000073|9512345|627|20|15|17|20261205|20261205|TESTER",
    "S002|202612||20261208|2|1000|1000|VA20261208.txt|9512345050000073|9512345|627|20|15|0|20261208|20261208|TESTER",
    "S001|202612||20261205|1|4000|4000|VA20261208.txt|9512345050000427|9512345|627|20|15|0|20261205|20261205|TESTER",
};

class VelmontImportTest : public BankFixture {
protected:
    void SetUp() override
    {
        BankFixture::SetUp();
        openSchool(School());
        setup.payDir = gVelmontPayDir;
        setup.doneDir = gVelmontDoneDir;
        // The prefix and the bank number agree with the CorpMaster and CorpBankSetting rows of
        // School(); record 7, with prefix 06, is refused because of this value.
        setup.caNo = QStringLiteral("05");
        setup.bankNo = QStringLiteral("950");
        // The callback writes into the fixture, which also owns setup, so the pointer it captures
        // stays valid as long as setup does.
        setup.status = [this](const QString& s) { statuses << s; };
    }
    // The name is joined straight to the folder, so gVelmontPayDir must end in a separator.
    void place(const QByteArray& bytes, const QString& name = kFile) { writeFile(gVelmontPayDir + name, bytes); }
    ImportSetup setup;
    QStringList statuses;
};

}  // namespace

TEST(VelmontRecord, LayoutChannelAmountAndAccountByTheirBytes)
{
    // kind upper-cased; "D" like "C"
    VelmontPayment t = ReadVelmontRecord(Transfer("20261205", "atm", "000000025005", "c", kNo42, "950"), true, "950");
    EXPECT_TRUE(t.transfer);
    EXPECT_EQ(t.receCode, "1");
    EXPECT_EQ(t.amount.toString(), "2500.5");
    EXPECT_EQ(t.receNo, kNo42);
    EXPECT_EQ(t.corpCode, "9512345");
    EXPECT_EQ(t.prefix, "05");
    EXPECT_EQ(t.account, "000042");
    EXPECT_EQ(t.atmAmt.toString(), "0");
    EXPECT_EQ(t.corpAmt.toString(), "15");
    EXPECT_EQ(t.receDate, "20261205");
    EXPECT_EQ(t.tranDate, "20261205");

    // With false as the second argument no prefix is split off, and all eight digits after the
    // code form the account, 05000042. An empty payer's bank counts as another bank, so the fee is
    // 17 and not 0.
    t = ReadVelmontRecord(Transfer("20261205", "OTC", "000000025000", "D", kNo42, ""), false, "950");
    EXPECT_TRUE(t.transfer);
    EXPECT_EQ(t.receCode, "7");
    EXPECT_EQ(t.amount.toString(), "2500");
    EXPECT_EQ(t.prefix, "");
    EXPECT_EQ(t.account, "05000042");
    EXPECT_EQ(t.atmAmt.toString(), "17");
    // An unknown channel gives an empty code and not a default one.
    EXPECT_EQ(ReadVelmontRecord(Transfer("20261205", "XYZ", "1", "C", kNo42, "812"), true, "950").receCode, "");

    // The channel is matched without regard to case here too. The amount stays 2020, since the
    // reader leaves the payer's fee in; the import takes it off later.
    VelmontPayment c = ReadVelmontRecord(Collection("20261207", "20261206", kNo42, "000002020", "post"), true, "950");
    EXPECT_FALSE(c.transfer);
    EXPECT_EQ(c.receCode, "2");
    EXPECT_EQ(c.amount.toString(), "2020");
    EXPECT_EQ(c.tranDate, "20261207");
    EXPECT_EQ(c.saveDate, "20261207");
    EXPECT_EQ(c.receDate, "20261206");
    EXPECT_EQ(c.account, "000042");
    EXPECT_EQ(ReadVelmontRecord(Collection("20261207", "20261206", kNo42, "000002020", QStringLiteral("統一超商")), true, "950")
                  .receCode,
              "6");
    // shorter than 57 bytes: a collection record
    EXPECT_FALSE(ReadVelmontRecord(QByteArray("20261207"), true, "950").transfer);
    // A leading zero makes no difference to the prefix.
    EXPECT_TRUE(SamePrefix("5", "05"));
    EXPECT_FALSE(SamePrefix("06", "05"));
}

// What a line cut short holds of a transfer's date field: whether more bytes could make it a date.
// Digits that a full-width blank, a character or a letter follows are what the field held before
// them; blanks between digits are no date.
TEST(VelmontRecord, WhatATransfersDateFieldMayBegin)
{
    // "000" may still become a year such as 0001, and "2026120" a day from 1 to 9. The literal
    // with 05 at its end is split in two because a hex escape would take the digits after it as
    // its own.
    const QList<QByteArray> may = {"", "0", "000", "2", "2026", "20261", "202612", "2026120", "20261205", "20240229",
                                   "        ", "20\xA1\x40", "2026\xA4\xA4", "\xA1\x40", "2026\xA1\x40" "05", "2026X"};
    // Each of these is already ruled out: "0000" is no year, no month begins with 3, no day with
    // 4, and 2025 has no 29 February. In "20263" followed by a full-width blank, the digits before
    // the blank decide, and they fail.
    const QList<QByteArray> mayNot = {"0000", "20263", "202613", "2026124", "20261232", "20250229",
                                      "12345", "H202", "2026 1", " 2026", "\xA4\xA4" "20", "20263\xA1\x40"};
    for (const QByteArray& held : may)
        EXPECT_TRUE(MayBeginBankDate(bankrec::Text(held).judge(1, 8))) << held.toStdString();
    for (const QByteArray& held : mayNot)
        EXPECT_FALSE(MayBeginBankDate(bankrec::Text(held).judge(1, 8))) << held.toStdString();
}

TEST_F(VelmontImportTest, HandMadeFileGivesExactlyTheRowsWorkedOutByHand)
{
    place(Join(HandMadeRecords(), "\r\n"));
    const ImportSummary s = ImportVelmontPayments(setup);
    EXPECT_EQ(rows(kReceipts), kExpectedReceipts);
    EXPECT_EQ(rows(kHistory), kExpectedHistory);
    EXPECT_TRUE(s.failedFiles.isEmpty());
    EXPECT_FALSE(QFile::exists(gVelmontPayDir + kFile));
    EXPECT_TRUE(QFile::exists(gVelmontDoneDir + kFile));
    EXPECT_TRUE(statuses.contains(QStringLiteral("轉入 王小明 已繳款資料 ...")));
    // the audit date of every row is today's, the same for the whole file
    EXPECT_EQ(count("Select Count(Distinct ENTRY_DATE || ENTRY_TIME) From FeeReceive Where REMK = 'VA20261208.txt'"), 1);

    // The payments not booked are listed with their line, number, date, amount and reason.
    EXPECT_EQ(s.notBookedCount, 7);
    const QString list = gVelmontDoneDir + kNotBookedFolder + "/" + NotBookedListName(kFile);
    ASSERT_EQ(s.notBookedLists, QStringList{QDir::toNativeSeparators(list)});
    const QStringList expected = {
        "檔案\t行號\t虛擬帳號\t繳款日期\t金額\t未入帳原因",
        "VA20261208.txt\t6\t9512345050000999\t115/12/05\t1000\t學生無學費資料",
        "VA20261208.txt\t7\t9512345060000427\t115/12/05\t1000\t銷帳字軌不符",
        "VA20261208.txt\t8\t9512345050000551\t115/12/05\t1000\t虛擬帳號有兩位以上學生使用",
        "VA20261208.txt\t9\t95123450500A0427\t115/12/05\t1000\t虛擬帳號不是數字",
        "VA20261208.txt\t10\t9512345050000073\t115/12/05\t0\t金額為零或負數",
        "VA20261208.txt\t12\t9512345050000073\t115/12/01\t500\t此筆繳款已入帳過",
        "VA20261208.txt\t13\t9512345050000073\t20261341\t500\t日期錯誤",
    };
    EXPECT_EQ(NotBookedRows(list), expected);
    // The counts add up to 12 for 13 records, because the line of another collection code is in
    // neither.
    EXPECT_NE(ImportSummaryText(s).indexOf(QStringLiteral("已轉入，入帳 5 筆，未入帳 7 筆")), -1);
    // Nothing of the import itself shows a box.
    EXPECT_TRUE(rec.shown.isEmpty()) << rec.texts().join(u'|').toStdString();
}

TEST_F(VelmontImportTest, LineFeedEndsAndLoneCarriageReturnsGiveTheSameRows)
{
    for (const QByteArray& end : {QByteArray("\n"), QByteArray("\r")}) {
        // Each pass must start from the same state, or the second would be refused as a file
        // already converted. The conditions spare the paid November receipt and the row from
        // older.txt, which records 2 and 12 need.
        exec("Delete From FeeReceive Where REMK <> ''");
        exec("Delete From FeeReceiveHistory Where REMK = 'VA20261208.txt'");
        QFile::remove(gVelmontDoneDir + kFile);
        place(Join(HandMadeRecords(), end));
        ImportVelmontPayments(setup);
        EXPECT_EQ(rows(kReceipts), kExpectedReceipts);
        EXPECT_EQ(rows(kHistory), kExpectedHistory);
    }
}

TEST_F(VelmontImportTest, TheSameFileTwiceIsRefusedByItsNameAndOnlyMoved)
{
    const QByteArray file = Join(HandMadeRecords(), "\r\n");
    place(file);
    ImportVelmontPayments(setup);
    place(file);
    // Drops the messages of the first run, so the exact comparison below sees the second run
    // alone.
    statuses.clear();
    const ImportSummary s = ImportVelmontPayments(setup);
    EXPECT_EQ(rows(kReceipts), kExpectedReceipts);
    EXPECT_EQ(rows(kHistory), kExpectedHistory);
    EXPECT_EQ(statuses, QStringList{kFile + QStringLiteral("此檔案已轉檔過！")});
    EXPECT_FALSE(QFile::exists(gVelmontPayDir + kFile));
    EXPECT_EQ(readFile(gVelmontDoneDir + kFile), file);
    // A file refused by its name has none of its payments listed as refused.
    EXPECT_EQ(s.notBookedCount, 0);
}

// Equal payments within one file are both booked, as records 1 and 11 show, but across files the
// second counts as a repeat. Both files are read in one run, and the check does not depend on
// which comes first.
TEST_F(VelmontImportTest, APaymentBookedFromAnotherFileIsRefusedUnderAnyName)
{
    place(Join({Transfer("20261205", "ATM", "000000040000", "C", kNo42, "950")}, "\r\n"), "first.txt");
    place(Join({Transfer("20261205", "ATM", "000000040000", "C", kNo42, "950")}, "\r\n"), "second.txt");
    const ImportSummary s = ImportVelmontPayments(setup);
    EXPECT_EQ(count("Select Count(*) From FeeReceiveHistory Where REMK In ('first.txt', 'second.txt')"), 1);
    EXPECT_EQ(s.notBookedCount, 1);
}

TEST_F(VelmontImportTest, AFailureAtTheThirdInsertLeavesNoRowAndTheFileWaiting)
{
    // Refuses the receipt of record 2. The two receipts of record 1 are inserted before it, so
    // finding none afterwards shows that the whole file is undone together.
    failOn("FeeReceive", "INSERT", "NEW.FEE_YM = '202611' AND NEW.CLASS_NO = 'B02'");
    // Cleared before the import so that the first box recorded is the one for the refused insert.
    rec.clear();
    place(Join(HandMadeRecords(), "\r\n"));
    const ImportSummary s = ImportVelmontPayments(setup);
    EXPECT_TRUE(rows(kReceipts).isEmpty());
    EXPECT_TRUE(rows(kHistory).isEmpty());
    EXPECT_EQ(s.failedFiles, QStringList{kFile});
    EXPECT_TRUE(QFile::exists(gVelmontPayDir + kFile));
    EXPECT_FALSE(QFile::exists(gVelmontDoneDir + kFile));
    // The payments of a failed file are not reported as refused, because the file stays in place
    // for another run.
    EXPECT_EQ(s.notBookedCount, 0);
    EXPECT_NE(ImportSummaryText(s).indexOf(kFile), -1);
    // the statement box was shown for the refused insert
    ASSERT_FALSE(rec.shown.isEmpty());
    EXPECT_NE(rec.shown.first().text.indexOf("refused"), -1);
}

TEST_F(VelmontImportTest, AFailedTakenOnceCountStopsTheFile)
{
    // Without the table, the import cannot find out what was already paid. It must treat this as a
    // failure and not as zero, so the file stays and no history is written.
    exec("Alter Table FeeReceive Rename To FeeReceiveGone");
    place(Join(HandMadeRecords(), "\r\n"));
    const ImportSummary s = ImportVelmontPayments(setup);
    // The name is put back right after the import, before anything else needs the table.
    exec("Alter Table FeeReceiveGone Rename To FeeReceive");
    EXPECT_EQ(s.failedFiles, QStringList{kFile});
    EXPECT_TRUE(QFile::exists(gVelmontPayDir + kFile));
    EXPECT_TRUE(rows(kHistory).isEmpty());
}

TEST_F(VelmontImportTest, EmptyFileAndAFileAlreadyDone)
{
    // Line ends alone count as no content, yet the file is still moved to the done folder.
    place("\r\n\r\n", "empty.txt");
    writeFile(gVelmontDoneDir + "kept.txt", "old");
    // When the done folder already has the name, the older file there is kept and the new one
    // leaves the pay folder.
    place("new", "kept.txt");
    ImportVelmontPayments(setup);
    EXPECT_TRUE(statuses.contains(QStringLiteral("empty.txt此檔案無內容！")));
    EXPECT_TRUE(QFile::exists(gVelmontDoneDir + "empty.txt"));
    EXPECT_FALSE(QFile::exists(gVelmontPayDir + "kept.txt"));
    EXPECT_EQ(readFile(gVelmontDoneDir + "kept.txt"), QByteArray("old"));
}

TEST_F(VelmontImportTest, StoreFeeOnlyForTheStoreCodesAndTheTierWhenNoSlipMatches)
{
    // The tier's bank code becomes 123 in place of 627, and with the slips gone the fees can come
    // from the tier alone. The channel is still a store, code 6, but with this bank code the 20 is
    // not taken off.
    exec("Update CorpBankSetting Set BANK_CODE = '123' Where BANK_NO = '950' And AMT_ST = 0");
    exec("Delete From FeeResultPrint");
    place(Join({Collection("20261207", "20261206", kNo7, "000002020", "7-11")}, "\r\n"));
    ImportVelmontPayments(setup);
    // 2020 stays whole; fees from the tier (0..20000: BANK_CODE 123, STUD_AMT 20, CORP_AMT 10)
    EXPECT_EQ(rows("Select RECE_AMT, BANK_CODE, STUD_AMT, CORP_AMT, RECE_CODE From FeeReceiveHistory Where REMK = "
                   "'VA20261208.txt'"),
              QStringList{"2020|123|20|10|6"});
}

TEST_F(VelmontImportTest, WithoutAPrefixAllEightDigitsAreTheAccount)
{
    exec("Update CorpMaster Set CA_NO = ''");
    // Without a prefix the account in the number is 05000042, and it has to match the stored
    // number 5000042, which has no leading zero.
    exec("Update StudentMaster Set VRTL_ACCT_NO = 5000042 Where STUD_NO = 'S001'");
    // setup holds its own copy of the prefix, so it is emptied along with the table.
    setup.caNo.clear();
    place(Join({Transfer("20261205", "ATM", "000000010000", "C", kNo42, "950")}, "\r\n"));
    ImportVelmontPayments(setup);
    // The 1000 goes to A01, the first class of 202612, which has 3000 open.
    EXPECT_EQ(rows("Select STUD_NO, CLASS_NO, RECE_AMT From FeeReceive Where REMK = 'VA20261208.txt'"),
              QStringList{"S001|A01|1000"});
}
