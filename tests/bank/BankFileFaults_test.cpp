// Renamed account-card payment files, card numbers held twice, texts Big5 cannot hold and the
// permissions of the files written for the bank.
#include "AuthImport.h"
#include "BankFixture.h"
#include "Big5.h"
#include "CardFileImport.h"
#include "EBillUpload.h"
#include "StudentFile.h"
#include "basDate.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <sqlite3.h>

namespace {

QByteArray B5(const QString& s) { return Big5::encode(s); }

// Account-card payment record: date 1-8, card 69-84, name 89-128, amount 129-141, source 142; 182 bytes.
QByteArray Paid(const char* amount, const char* date = "20261220")
{
    // Card and name are those of S001 in the seed, so tests vary only the amount and the date.
    // With the default date, the amount is what tells two payments apart.
    return RecordBytes(182)
               .put(1, QByteArray(date))
               .put(69, QByteArray("1111222233334444"))
               .put(89, QStringLiteral("王小明"))
               .put(129, QByteArray(amount))
               .put(142, QByteArray("1"))
               .bytes() +
           "\r\n";
}

// A card record: card number 1-16, student number 132-145, 484 bytes.
QByteArray Card(const char* card, const char* stud)
{
    return RecordBytes(484).put(1, QByteArray(card)).put(132, QByteArray(stud)).bytes() + "\r\n";
}

// True when the owner can read the path and none of the six group and other bits is set. Asking
// for the owner's read bit keeps a path without any permissions, such as a missing file, from
// passing. Works for files and folders alike.
bool OwnersAlone(const QString& path)
{
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions m = QFile::permissions(path);
    return (m & QFileDevice::ReadOwner) && !(m & others);
}

// Seeds both ways of having no card, NULL for S002 and an empty text for S004, beside S001 and
// S003, who hold one. S001 has two fee lines of 2000 in 202612, which the payment and e-bill tests
// share.
class CardFiles : public BankFixture {
protected:
    void SetUp() override
    {
        BankFixture::SetUp();
        // The fixed day appears in the names of the files made for the bank, such as
        // 01_MRCH001_20261217.txt. With the real clock the paths in the tests would not match.
        SetDateClock([] { return QDateTime(QDate(2026, 12, 17), QTime(9, 30)); });
        openSchool({
            "Insert Into CorpMaster (CORP_NO, MRCH_NO) Values ('00', 'MRCH001')",
            "Insert Into ClassMaster (CLASS_NO, CLASS_NAME_CHI, END_YN) Values ('A01', '小班', 'N'), ('B02', '大班', 'N')",
            "Insert Into CodeFee (FEE_CODE, FEE_DESC) Values ('01', '學費')",
            "Insert Into StudentMaster (STUD_NO, NAME_CHI, CARD_NO, VRTL_ACCT_NO, END_YN) Values "
            "('S001', '王小明', '1111222233334444', 1, 'N'), ('S002', '李美華', NULL, 2, 'N'), "
            "('S003', '陳大同', '9999000011112222', 3, 'N'), ('S004', '林一', '', 4, 'N')",
            "Insert Into StudentClass (STUD_NO, CLASS_NO, END_DATE) Values ('S002', 'A01', ''), ('S004', 'A01', '')",
            "Insert Into FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, FEE_AMT) Values "
            "('202612', 'A01', 'S001', '01', 2000), ('202612', 'B02', 'S001', '01', 2000)",
            "Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('TESTER', 'FeeReceiveDownLoad', 'P'), "
            "('TESTER', 'StudentDownLoad', 'P'), ('TESTER', 'StudentUpload', 'P'), ('TESTER', 'FeeResultUpload', 'P')",
        });
        gMrchNo = QStringLiteral("MRCH001");
        gPrevBalFeeCode = QStringLiteral("00");
    }
    void TearDown() override
    {
        // The clock setting outlives the fixture, so the fixed time is removed before the next
        // test.
        SetDateClock({});
        BankFixture::TearDown();
    }
    // Runs one import in a window of its own, so nothing left in an earlier window can affect the
    // next. When click() returns, the messages are in rec and the rows can be read.
    template <typename W>
    void import(const QString& path)
    {
        W w;
        w.template findChild<QLineEdit*>("txtFILE")->setText(path);
        w.template findChild<QPushButton*>("cmdUPDATE_DB")->click();
    }
    QString payment(const char* name) const { return gPayDownloadDir + "/" + QString::fromUtf8(name); }
    // Rows come in order of insertion. REMK holds the source file's name and so tells which
    // download booked a row.
    const QString receipts = "Select CLASS_NO, RECE_DATE, RECE_AMT, REMK From FeeReceive Order By rowid";
};

}  // namespace

TEST_F(CardFiles, ARenamedCopyBooksNothingAndASecondDownloadOnlyItsNewPayment)
{
    // 4000 fills A01 and B02; 500 finds everything paid and goes to the last class.
    const QByteArray two = Paid("4000") + Paid("500");
    writeFile(payment("PAYMENT_INFO_20261208.txt"), two);
    import<frmFeeReceiveDownLoad>(payment("PAYMENT_INFO_20261208.txt"));
    const QStringList booked = {"A01|20261220|2000|PAYMENT_INFO_20261208.txt", "B02|20261220|2000|PAYMENT_INFO_20261208.txt",
                                "B02|20261220|500|PAYMENT_INFO_20261208.txt"};
    // ASSERT, because the later steps mean something only once this import has booked its three
    // rows.
    ASSERT_EQ(rows(receipts), booked);

    // The same bytes under another name pass the check on file names, so each record has to be
    // recognised by its content. The 4000 was stored as two rows of 2000, yet it is reported as
    // one payment already booked.
    writeFile(payment("PAYMENT_INFO_20261208 (1).txt"), two);
    rec.clear();
    import<frmFeeReceiveDownLoad>(payment("PAYMENT_INFO_20261208 (1).txt"));
    EXPECT_EQ(rec.texts(), QStringList{"此檔案的繳款資料都已入帳過，未轉入任何資料！\r\r下列繳款資料未入帳：\r"
                                       "第 1 筆　王小明　20261220　4000　此筆繳款已入帳過\r"
                                       "第 2 筆　王小明　20261220　500　此筆繳款已入帳過\r"});
    EXPECT_EQ(rows(receipts), booked);

    // A later download holds the same two and one new payment of 300.
    writeFile(payment("PAYMENT_INFO_20261209.txt"), two + Paid("300"));
    rec.clear();
    import<frmFeeReceiveDownLoad>(payment("PAYMENT_INFO_20261209.txt"));
    EXPECT_EQ(rec.texts(), QStringList{"檔案轉入完畢！\r\r下列繳款資料未入帳：\r"
                                       "第 1 筆　王小明　20261220　4000　此筆繳款已入帳過\r"
                                       "第 2 筆　王小明　20261220　500　此筆繳款已入帳過\r"});
    // Both 202612 lines are paid, so the 300 goes to the last class, B02, as the 500 did. The two
    // records already booked do not hold it back.
    EXPECT_EQ(rows(receipts), booked + QStringList{"B02|20261220|300|PAYMENT_INFO_20261209.txt"});
}

TEST_F(CardFiles, AnAmountThatIsNotDigitsRefusesTheFile)
{
    struct Case { const char* amount; QString message; };
    // A lenient parser could read the first three as numbers, 35E2 as 3500 for instance. The last
    // is all digits, and its 13 digits just fill the field at 129-141, but the value is over the
    // limit and has a message of its own.
    const QList<Case> cases = {
        {"3,500", "第 2 筆資料的金額錯誤（金額不是數字），無法轉入此檔！"},
        {"3500.0", "第 2 筆資料的金額錯誤（金額不是數字），無法轉入此檔！"},
        {"35E2", "第 2 筆資料的金額錯誤（金額不是數字），無法轉入此檔！"},
        {"9999999999999", "第 2 筆資料的金額錯誤（金額超過上限），無法轉入此檔！"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString path = payment("PAYMENT_INFO_%1.txt").arg(++n);
        // The good 100 comes first, so a count of 0 shows that it is not booked when record 2 is
        // refused.
        writeFile(path, Paid("100") + Paid(c.amount));
        rec.clear();
        import<frmFeeReceiveDownLoad>(path);
        EXPECT_EQ(rec.texts(), QStringList{c.message});
        EXPECT_EQ(count("Select Count(*) From FeeReceive"), 0);
    }
}

TEST_F(CardFiles, AnotherSeatsLockGivesOnePlainMessage)
{
    writeFile(payment("PAYMENT_INFO_1.txt"), Paid("100"));
    // The import waits for the lock before it gives up; 300 ms keeps that wait short.
    SetDatabaseBusyTimeout(300);
    sqlite3* other = nullptr;
    sqlite3_open(dbFile().toUtf8().constData(), &other);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without writing anything, as another
    // workstation would hold it in the middle of an update.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    import<frmFeeReceiveDownLoad>(payment("PAYMENT_INFO_1.txt"));
    // Closing the connection rolls back its open transaction and frees the lock.
    sqlite3_close(other);
    // The timeout outlives this test, so the default is put back for the next one.
    SetDatabaseBusyTimeout(kDefaultBusyTimeoutMs);
    EXPECT_EQ(rec.texts(), QStringList{"資料庫使用中，請稍後再試！"});
    EXPECT_EQ(count("Select Count(*) From FeeReceive"), 0);
}

TEST_F(CardFiles, ACardNumberHeldByAnotherStudentIsNotGivenTwice)
{
    const QString path = gStudDownloadDir + "/CUST_INFO_20261217.txt";
    // Record 1 offers S002 the card that S003 holds. Record 2 gives S002 a free card, and record 3
    // offers that same card to S004, so the check must also see cards given earlier in the file.
    // The closing line carries the merchant number and the count of records, 3.
    writeFile(path, Card("9999000011112222", "S002") + Card("5555666677778888", "S002") +
                        Card("5555666677778888", "S004") + "MRCH001 000003\r\n");
    import<frmStudentDownLoad>(path);
    // S004 keeps its empty text, which rows() shows as nothing after the bar; a NULL would be
    // spelled out.
    EXPECT_EQ(rows("Select STUD_NO, CARD_NO From StudentMaster Order By STUD_NO"),
              (QStringList{"S001|1111222233334444", "S002|5555666677778888", "S003|9999000011112222", "S004|"}));
    EXPECT_EQ(rec.texts(), QStringList{"檔案轉入完畢！\r\r下列資料的帳卡號已屬於其他學生，未轉入：\r"
                                       "第 1 筆　學號：S002　帳卡號：9999000011112222（已屬於學號：S003）\r"
                                       "第 3 筆　學號：S004　帳卡號：5555666677778888（已屬於學號：S002）\r"});
}

TEST(EBillNumber, ADoubleByteStudentNumberKeepsItsBytes)
{
    // 幼甲001: 4 + 3 bytes, then ROC 115, month 12, padded to 15 bytes
    const QByteArray expected = B5("幼甲001") + "11512" + "   ";
    // BillNumber() returns the 12 bytes without padding; the blanks appear only in the files.
    EXPECT_EQ(BillNumber("幼甲001", "202612"), B5("幼甲001") + "11512");
    EBillRun run;
    run.date = "20261217";
    run.mrchNo = "MRCH001";
    run.feeYm = "202612";
    EBillEntry e;
    e.studNo = "幼甲001";
    e.classNo = "A01";
    e.feeYm = "202612";
    e.feeCode = "01";
    e.cardNo = "1111222233334444";
    e.className = "小班";
    e.feeDesc = "學費";
    e.amount = Currency::fromUnits(300);
    const EBillOutput out = BuildEBillFiles({e}, {}, run);
    // Padding counted in characters would see 10, add 5 blanks and give 17 bytes, which moves
    // every later field. The bill holds the number at offset 47, the item at its very start.
    EXPECT_EQ(out.bills.mid(47, 15), expected);
    EXPECT_EQ(out.items.left(15), expected);
    // One entry makes one record in each file, so a field of the wrong width shows in the total
    // size.
    EXPECT_EQ(out.bills.size(), 230);
    EXPECT_EQ(out.items.size(), 188);
}

TEST_F(CardFiles, StudentFileAsksBeforeWritingTextsBig5CannotHold)
{
    // 堃, 喆 and 媖 have no Big5 code, while 王, 小 and 林 do. The question must name only the former in
    // its brackets.
    exec("Update StudentMaster Set NAME_CHI = '王小堃' Where STUD_NO = 'S002'");
    exec("Update StudentMaster Set NAME_CHI = '林喆媖' Where STUD_NO = 'S004'");
    const QString path = gStudUploadDir + "/01_MRCH001_20261217.txt";
    const QString question = "下列資料有銀行檔案（Big5）無法表示的字，寫入檔案時會變成「?」：\r\r"
                             "學號：S002　姓名：王小堃　姓名（堃）\r"
                             "學號：S004　姓名：林喆媖　姓名（喆媖）\r"
                             "\r是否仍要產生檔案？";
    // The question comes up inside click(), so its answer has to be queued beforehand. After a No,
    // no file may exist.
    rec.answers.enqueue(MsgPort::Answer::No);
    {
        frmStudentUpload w;
        w.findChild<QPushButton*>("cmdMAKE_FILE")->click();
    }
    EXPECT_EQ(rec.texts(), QStringList{question});
    EXPECT_FALSE(QFile::exists(path));

    rec.clear();
    rec.answers.enqueue(MsgPort::Answer::Yes);
    rec.answers.enqueue(MsgPort::Answer::No);
    {
        frmStudentUpload w;
        w.findChild<QPushButton*>("cmdMAKE_FILE")->click();
    }
    const QByteArray file = readFile(path);
    // S002 and S004, who have a class but no card, get one record of 738 bytes each.
    ASSERT_EQ(file.size(), 2 * 738);
    // The ? takes one byte where a Big5 character takes two: 王小? is 5 bytes, and a blank follows
    // as the sixth. The second record starts at 738, with its name at the same offset of 16.
    EXPECT_EQ(file.mid(16, 6), B5("王小") + "?" + " ");
    EXPECT_EQ(file.mid(738 + 16, 4), B5("林") + "??");
    EXPECT_TRUE(OwnersAlone(path));
    EXPECT_TRUE(OwnersAlone(gStudUploadDir));
}

TEST_F(CardFiles, EBillAsksBeforeWritingTextsBig5CannotHold)
{
    exec("Update ClassMaster Set CLASS_NAME_CHI = '喆班' Where CLASS_NO = 'A01'");
    // Each press opens a new window, so the contact name has to be typed in again.
    auto press = [&] {
        frmFeeResultUpload w;
        w.findChild<QLineEdit*>("txtNAME_CHI(0)")->setText("王媖");
        w.findChild<QPushButton*>("cmdMAKE_FILE")->click();
    };
    const QString bill = QDir(gFeeUploadDir).absoluteFilePath("31_MRCH001_20261217.txt");
    rec.answers.enqueue(MsgPort::Answer::No);
    press();
    EXPECT_EQ(rec.texts(), QStringList{"下列資料有銀行檔案（Big5）無法表示的字，寫入檔案時會變成「?」：\r\r"
                                       "學號：S001　班級名稱（喆）\r"
                                       "電子帳單相關人員：姓名1（媖）\r"
                                       "\r是否仍要產生檔案？"});
    EXPECT_FALSE(QFile::exists(bill));
    // In SQL a comparison with NULL is not true, so a line without a file name stays out of the
    // count whether UPLOAD_FILE is NULL or empty.
    EXPECT_EQ(count("Select Count(*) From FeeResult Where UPLOAD_FILE <> ''"), 0);

    rec.clear();
    rec.answers.enqueue(MsgPort::Answer::Yes);
    rec.answers.enqueue(MsgPort::Answer::No);
    press();
    const QByteArray bills = readFile(bill);
    ASSERT_EQ(bills.size(), 230);
    // 喆班 becomes ? and 班, 1 + 2 bytes, and 5 blanks make up the 8 compared.
    EXPECT_EQ(bills.mid(133, 8), "?" + B5("班") + "     ");
    // The A01 and B02 lines of S001 are both marked, though they share a single bill record of 230
    // bytes.
    EXPECT_EQ(count("Select Count(*) From FeeResult Where UPLOAD_FILE <> ''"), 2);
    EXPECT_TRUE(OwnersAlone(bill));
    EXPECT_TRUE(OwnersAlone(QDir(gFeeUploadDir).absoluteFilePath("32_MRCH001_20261217.txt")));
    EXPECT_TRUE(OwnersAlone(gFeeUploadDir));
}
