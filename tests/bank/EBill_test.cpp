/*
 * Checks the electronic bill files made for the bank: a file 31 with one record per bill, a file
 * 32 with the items, and a second file 31 for what is still owed from the month before. The
 * fixture fixes the clock at 17 December 2026, fills a school and presses the button of the
 * window; the tests then compare file bytes, upload marks, the saved signer block and the
 * messages. The last test calls BuildEBillFiles directly to follow how credits are spread over the
 * items. The helpers build expected records by byte width, so their field widths have to match the
 * record layout.
 */
#include "BankFixture.h"
#include "Big5.h"
#include "EBillUpload.h"
#include "basDate.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

QByteArray Sp(int n) { return QByteArray(n, ' '); }
QByteArray B5(const QString& s) { return Big5::encode(s); }
QByteArray Z(int n) { return QByteArray(n, '0'); }

// The signer block typed in the window: 園長 王大明, 主任 李四, remark 請準時繳費.
QByteArray Signer()
{
    // Titles take 6 bytes, names 8 and the remark 45. A Big5 character here takes two bytes, so
    // 王大明 fills 6 of its 8 and gets two blanks. The third title and name stay blank, which makes
    // 87 bytes in all.
    return B5("園長") + Sp(2) + B5("王大明") + Sp(2) + B5("主任") + Sp(2) + B5("李四") + Sp(4) + Sp(6) + Sp(8) +
           B5("請準時繳費") + Sp(35);
}

QByteArray Bill(const QByteArray& card16, const QByteArray& billNo15, const QByteArray& total13,
                const QByteArray& count3, const QByteArray& year3, const QByteArray& month2, const QByteArray& class8)
{
    // The fields add up to 228 bytes before the line end. The total starts at offset 110 and the
    // item count follows at 123, which is where the record test reads them.
    return card16 + "MRCH001" + Sp(4) + "01" + Sp(8) + Sp(8) + "2" + "1" + billNo15 + "20261217" + "N" + Z(13) +
           Z(13) + Z(13) + total13 + count3 + "00" + year3 + month2 + class8 + Signer() + "\r\n";
}

QByteArray Item(const QByteArray& billNo15, const QByteArray& code15, const QByteArray& desc50,
                const QByteArray& price13, const QByteArray& amount13)
{
    // The unit 人 is padded to 20 bytes. The amount starts at offset 123 (15 + 15 + 50 + 20 + 10 +
    // 13), and the record has 186 bytes before the line end.
    return billNo15 + code15 + desc50 + B5("人") + Sp(18) + "0000000001" + price13 + amount13 + Sp(50) + "\r\n";
}

class EBillTest : public BankFixture {
protected:
    void SetUp() override
    {
        BankFixture::SetUp();
        // The expected file names, the bill date and the ROC year 115 (2026 - 1911) depend on this
        // fixed day.
        SetDateClock([] { return QDateTime(QDate(2026, 12, 17), QTime(9, 30)); });
        // S002's fee lines are inserted out of fee code order and carry an empty upload mark where
        // the others have NULL; both must count as not sent. S004 has left and has a blank card,
        // so it must get neither a bill nor a refusal. In November S001 paid its 350 in full,
        // while S003 paid 400 of 1000; the 100 under receive code 00 is not taken off.
        openSchool({
            "Insert Into CorpMaster (CORP_NO, MRCH_NO) Values ('00', 'MRCH001')",
            "Insert Into ClassMaster (CLASS_NO, CLASS_NAME_CHI, END_YN) Values ('A01', '小班', 'N'), ('B02', '大班', 'N')",
            "Insert Into CodeFee (FEE_CODE, FEE_DESC) Values ('00', '前期餘額'), ('01', '學費'), ('02', '餐費')",
            "Insert Into StudentMaster (STUD_NO, NAME_CHI, CARD_NO, END_YN, VRTL_ACCT_NO) Values "
            "('S001', '王小明', '1111222233334444', 'N', 1), ('S002', '李美華', '5555666677778888', 'N', 2), "
            "('S003', '陳大同', '9999000011112222', 'N', 3), ('S004', '林一', '  ', 'Y', 4)",
            "Insert Into FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, FEE_AMT, REMK, UPLOAD_FILE) Values "
            "('202612', 'A01', 'S001', '01', 300, '', NULL), ('202612', 'A01', 'S001', '00', -80, '', NULL), "
            "('202612', 'A01', 'S001', '02', 50, '', NULL), "
            "('202612', 'A01', 'S002', '02', 50, '', ''), ('202612', 'A01', 'S002', '01', 300, '', ''), "
            "('202612', 'A01', 'S002', '00', -80, '', ''), "
            "('202612', 'B02', 'S003', '01', 1000, '', NULL), ('202612', 'A01', 'S004', '01', 300, '', NULL), "
            "('202611', 'A01', 'S001', '01', 350, '', 'old31,old32'), ('202611', 'B02', 'S003', '01', 1000, '', 'old31,old32')",
            "Insert Into FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_CODE, RECE_AMT) Values "
            "('S001', '202611', 'A01', '1', 350), ('S003', '202611', 'B02', '6', 400), ('S003', '202611', 'B02', '00', 100)",
            "Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('TESTER', 'FeeResultUpload', 'P')",
        });
        gMrchNo = QStringLiteral("MRCH001");
        gPrevBalFeeCode = QStringLiteral("00");
    }
    void TearDown() override
    {
        // The clock is global and would otherwise stay fixed for tests that run after this one.
        SetDateClock({});
        BankFixture::TearDown();
    }
    // Read as UTF-8 because one file name holds the character 前.
    QString file(const char* name) const { return QDir(gFeeUploadDir).absoluteFilePath(QString::fromUtf8(name)); }
    void press(bool typeSigner = true)
    {
        frmFeeResultUpload w;
        if (typeSigner) {
            // The blanks around the title must be gone both from the bill record and from what is
            // saved in CorpMaster.
            w.findChild<QLineEdit*>("txtVOCA_DESC(0)")->setText(" 園長 ");
            w.findChild<QLineEdit*>("txtNAME_CHI(0)")->setText("王大明");
            w.findChild<QLineEdit*>("txtVOCA_DESC(1)")->setText("主任");
            w.findChild<QLineEdit*>("txtNAME_CHI(1)")->setText("李四");
            w.findChild<QPlainTextEdit*>("txtREMK")->setPlainText("請準時繳費");
        }
        w.findChild<QPushButton*>("cmdMAKE_FILE")->click();
    }
};

}  // namespace

TEST_F(EBillTest, FilesByteForByteMarksAndSigner)
{
    // Answers the closing question whether to open the bank's website.
    rec.answers.enqueue(MsgPort::Answer::No);
    press();
    // The bill number is the student number, the ROC year in three digits and the month, padded to
    // 15 bytes.
    const QByteArray no1 = "S00111512" + Sp(6), no2 = "S00211512" + Sp(6), no3 = "S00311512" + Sp(6);
    const QByteArray small = B5("小班") + Sp(4), big = B5("大班") + Sp(4);
    // For S002 the credit of 80 is taken from the fee of 300, leaving 220; with the meal of 50
    // that makes 270 in two items. S003 has no credit and keeps 1000 in one item.
    EXPECT_TRUE(SameBytes(readFile(file("31_MRCH001_20261217.txt")),
              Bill("1111222233334444", no1, "0000000000350", "003", "115", "12", small) +
                  Bill("5555666677778888", no2, "0000000000270", "002", "115", "12", small) +
                  Bill("9999000011112222", no3, "0000000001000", "001", "115", "12", big)));
    // A fee line reduced by the credit gets the note in brackets behind its description, still
    // within 50 bytes.
    const QByteArray fee = B5("學費(扣前期溢繳)") + Sp(34), meal = B5("餐費") + Sp(46);
    EXPECT_TRUE(SameBytes(readFile(file("32_MRCH001_20261217.txt")),
              Item(no1, "00" + Sp(13), B5("前期溢繳") + Sp(42), "0000000080.00", "0000000000080") +
                  Item(no1, "01" + Sp(13), fee, "0000000220.00", "0000000000220") +
                  Item(no1, "02" + Sp(13), meal, "0000000050.00", "0000000000050") +
                  Item(no2, "01" + Sp(13), fee, "0000000220.00", "0000000000220") +
                  Item(no2, "02" + Sp(13), meal, "0000000050.00", "0000000000050") +
                  Item(no3, "01" + Sp(13), B5("學費") + Sp(46), "0000001000.00", "0000000001000")));
    // What is left of November is 1000 - 400 = 600 for S003. This record has a blank bill number
    // and an item count of 000. S001 owes nothing for November and is not in the file.
    EXPECT_TRUE(SameBytes(readFile(file("31_MRCH001_前20261217.txt")),
              Bill("9999000011112222", Sp(15), "0000000000600", "000", "115", "11", big)));
    // The mark joins the full paths of the two files of the month with a comma; the file for the
    // month before is not part of it.
    const QString mark = file("31_MRCH001_20261217.txt") + "," + file("32_MRCH001_20261217.txt");
    EXPECT_EQ(rows("Select STUD_NO, UPLOAD_FILE From FeeResult Where FEE_YM = '202612' Group By STUD_NO, UPLOAD_FILE"),
              (QStringList{"S001|" + mark, "S002|" + mark, "S003|" + mark, "S004|<NULL>"}));
    EXPECT_EQ(rows("Select PDF_VOCA_DESC_1, PDF_NAME_CHI_1, PDF_VOCA_DESC_2, PDF_NAME_CHI_2, PDF_VOCA_DESC_3, "
                   "PDF_NAME_CHI_3, PDF_REMK From CorpMaster"),
              QStringList{"園長|王大明|主任|李四|||請準時繳費"});
    ASSERT_EQ(rec.shown.size(), 1);
    // The file for the month before comes first in the message, which is not the order of the
    // names.
    EXPECT_EQ(rec.shown[0].text, "檔案產生完畢，共有 3 筆 txt 檔案！\r\r" + QDir::toNativeSeparators(file("31_MRCH001_前20261217.txt")) +
                                     "\r" + QDir::toNativeSeparators(file("31_MRCH001_20261217.txt")) + "\r" +
                                     QDir::toNativeSeparators(file("32_MRCH001_20261217.txt")) +
                                     "\r\r是否要連結Velmont銀行網站？");
    // the month is sent: a second run is refused; the signer block comes back
    rec.clear();
    // Nothing is typed in this window, so the name found in it can come only from what the first
    // run saved.
    frmFeeResultUpload again;
    EXPECT_EQ(again.findChild<QLineEdit*>("txtNAME_CHI(1)")->text(), "李四");
    again.findChild<QPushButton*>("cmdMAKE_FILE")->click();
    EXPECT_EQ(rec.texts(), QStringList{"本月份已有產生過上傳檔案！"});
}

TEST_F(EBillTest, ASecondRunTheSameDayDoesNotOverwriteTheFiles)
{
    // Only the item file exists beforehand. The run must notice it before writing the bill file,
    // or it would leave half a pair behind.
    writeFile(file("32_MRCH001_20261217.txt"), "sent this morning");
    press();
    EXPECT_EQ(rec.texts(), QStringList{"電子帳單檔案已存在，為免覆蓋之前上傳的檔案，請先將它移走：\r" +
                                       QDir::toNativeSeparators(file("32_MRCH001_20261217.txt"))});
    EXPECT_EQ(readFile(file("32_MRCH001_20261217.txt")), QByteArray("sent this morning"));
    EXPECT_FALSE(QFile::exists(file("31_MRCH001_20261217.txt")));
    // A comparison with NULL is not true in SQL, so rows with NULL and rows with an empty mark
    // both stay out of this count.
    EXPECT_EQ(count("Select Count(*) From FeeResult Where FEE_YM = '202612' And UPLOAD_FILE <> ''"), 0);
}

TEST_F(EBillTest, AFailedCommitRemovesTheFilesAndMarksNothing)
{
    // The condition 1 makes any update of CorpMaster fail. That is where the signer block is
    // saved, so the fee marks have to be undone together with it.
    failOn("CorpMaster", "UPDATE", "1");
    rec.clear();
    press();
    EXPECT_FALSE(QFile::exists(file("31_MRCH001_20261217.txt")));
    EXPECT_FALSE(QFile::exists(file("32_MRCH001_20261217.txt")));
    EXPECT_FALSE(QFile::exists(file("31_MRCH001_前20261217.txt")));
    // Looks at the whole folder, so a leftover under any other name is caught as well.
    EXPECT_TRUE(QDir(gFeeUploadDir).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(count("Select Count(*) From FeeResult Where FEE_YM = '202612' And UPLOAD_FILE <> ''"), 0);
    for (const QString& t : rec.texts())
        EXPECT_FALSE(t.startsWith("檔案產生完畢"));
}

TEST_F(EBillTest, Refusals)
{
    // eleven students without a card: ten lines and the dots; nothing written
    QStringList inserts;
    // T10 to T20 are eleven students; arg(i) fills both places of %1, and the account numbers 110
    // to 120 keep clear of those of the fixture.
    for (int i = 10; i <= 20; ++i)
        inserts << QStringLiteral("('T%1', '生%1', NULL, 'N', %2)").arg(i).arg(100 + i);
    exec("Insert Into StudentMaster (STUD_NO, NAME_CHI, CARD_NO, END_YN, VRTL_ACCT_NO) Values " + inserts.join(","));
    for (int i = 10; i <= 20; ++i)
        exec(QStringLiteral("Insert Into FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, FEE_AMT) Values "
                            "('202612', 'A01', 'T%1', '01', 100)").arg(i));
    press();
    QString expected = "以下學生缺【Velmont銀行學生帳卡號】的資料，請先執行【學生管理】功能的【產生學生資料上傳Velmont銀行】\r\r";
    // Ten lines, T10 to T19; T20 is covered by the dots. S004 has a blank card too but is not
    // listed, as the student has left.
    for (int i = 10; i <= 19; ++i)
        expected += QStringLiteral("學號：T%1　　學生姓名：生%1\r").arg(i);
    expected += "..........";
    EXPECT_EQ(rec.texts(), QStringList{expected});
    // Removes the fee lines but leaves the students: without a fee for the month, a missing card
    // no longer stops the run.
    exec("Delete From FeeResult Where STUD_NO Like 'T%'");

    // a class with a fee schedule for the month but no fee line, while it is open
    exec("Insert Into ClassMaster (CLASS_NO, CLASS_NAME_CHI, END_YN) Values ('C03', '中班', 'N')");
    // A01 and B02 have fee lines and pass this check. Closing C03 further down is enough to get
    // past it.
    exec("Insert Into ClassFeeDetail (CLASS_NO, FEE_CODE, FEE_YM, FEE_AMT) Values ('C03', '01', '202612', 100)");
    rec.clear();
    press();
    EXPECT_EQ(rec.texts(), QStringList{"以下班級缺【學費計算】的資料，請先執行【學費管理】功能的【學費計算資料】\r\r"
                                       "班級編號：C03　　班級名稱：中班\r"});
    exec("Update ClassMaster Set END_YN = 'Y' Where CLASS_NO = 'C03'");

    // One row with an upload date blocks the whole month, even though its UPLOAD_FILE is still
    // NULL.
    exec("Update FeeResult Set UPLOAD_DATE = '20261201' Where STUD_NO = 'S003' And FEE_YM = '202612'");
    rec.clear();
    press();
    EXPECT_EQ(rec.texts(), QStringList{"本月份已有產生過上傳檔案！"});

    exec("Delete From FeeResult");
    rec.clear();
    press();
    EXPECT_EQ(rec.texts(), QStringList{"您沒有任何的學費計算結果資料，請先執行【學費計算資料】"});
    EXPECT_TRUE(QDir(gFeeUploadDir).entryList(QDir::Files).isEmpty());

    // The fee lines are still gone here, so the message shows that the right is checked before the
    // data.
    exec("Delete From UserProgFunc");
    rec.clear();
    press();
    EXPECT_EQ(rec.texts(), QStringList{"無列印權限！"});
}

TEST(EBillRecords, CreditsWalkForwardThenBackAndTotalsFollowTheItems)
{
    // The entries share one student and month, so a run makes at most one bill, even over two
    // classes.
    auto entry = [](const char* cls, const char* code, qint64 amt) {
        EBillEntry e;
        e.studNo = "S1";
        e.classNo = cls;
        e.feeYm = "202612";
        e.feeCode = code;
        e.feeDesc = "X";
        e.cardNo = "C";
        e.amount = Currency::fromUnits(amt);
        return e;
    };
    EBillRun run;
    run.date = "20261217";
    run.feeYm = "202612";
    auto itemAmounts = [](const QByteArray& items) {
        QStringList out;
        // The piece after the last line end is empty; the size test skips it and makes sure that
        // the amount field is complete.
        for (const QByteArray& l : items.split('\n'))
            if (l.size() > 136)
                out << QString::fromLatin1(l.mid(123, 13));
        return out;
    };
    // -80 before 50 and 60: 50 becomes 0, 60 becomes 30
    EBillOutput o = BuildEBillFiles({entry("A", "00", -80), entry("A", "01", 50), entry("A", "02", 60)}, {}, run);
    // The credit of 80 uses up the 50, and the remaining 30 comes off the 60. The line at 0 is
    // still written and counted, hence a total of 30 with 002 items.
    EXPECT_EQ(itemAmounts(o.items), (QStringList{"0000000000000", "0000000000030"}));
    EXPECT_EQ(o.bills.mid(110, 16), QByteArray("0000000000030002"));
    // -50 before 50 and 60: the 60 line keeps its amount and description
    o = BuildEBillFiles({entry("A", "00", -50), entry("A", "01", 50), entry("A", "02", 60)}, {}, run);
    EXPECT_EQ(itemAmounts(o.items), (QStringList{"0000000000000", "0000000000060"}));
    EXPECT_NE(o.items.indexOf("X" + Sp(49) + B5("人")), -1);
    // a credit after a line of another class walks back to it
    o = BuildEBillFiles({entry("A", "01", 300), entry("B", "00", -80), entry("B", "01", 50)}, {}, run);
    // The credit first goes forward and clears the 50 of its own class; the remaining 30 then
    // comes off the 300 before it, leaving 270.
    EXPECT_EQ(itemAmounts(o.items), (QStringList{"0000000000270", "0000000000000"}));
    EXPECT_EQ(o.bills.mid(110, 16), QByteArray("0000000000270002"));
    // credits above every line: no bill, the student named
    o = BuildEBillFiles({entry("A", "00", -500), entry("A", "01", 300)}, {}, run);
    EXPECT_TRUE(o.bills.isEmpty());
    EXPECT_TRUE(o.items.isEmpty());
    // After the 300 is cleared, 200 of the credit has no line to go to, so the student is reported
    // and no bill is made.
    EXPECT_EQ(o.overCredited, QStringList{"S1"});
    // a negative line of another fee code is an ordinary item with its "-" behind the zeros
    o = BuildEBillFiles({entry("A", "01", 300), entry("A", "05", -50)}, {}, run);
    EXPECT_EQ(itemAmounts(o.items), (QStringList{"0000000000300", "0000000000-50"}));
    EXPECT_NE(o.items.indexOf("0000000-50.00"), -1);
    EXPECT_EQ(o.bills.mid(110, 16), QByteArray("0000000000250002"));
    // records are 228 and 186 bytes
    EXPECT_EQ(o.bills.size(), 230);
    // Two items of 186 bytes, each with a two-byte line end.
    EXPECT_EQ(o.items.size(), 2 * 188);
    // The student number is cut to nine characters, S12345678, and 2010 becomes 099 in the ROC
    // calendar, followed by the month 03.
    EXPECT_EQ(BillNumber("S1234567890AB", "201003"), QByteArray("S1234567809903"));
    EXPECT_EQ(PreviousMonth("202601"), "202512");
}
