/*
 * Runs the student upload window on a small school and compares the file it writes, byte for byte,
 * with records put together by hand. Expected() builds one fixed-width record from the parts that
 * differ between students; the fixture supplies the rows, the user's right and a fixed date, on
 * which the file name depends. Questions the window asks are answered from rec.answers, so the
 * answers must be queued, in the order of the questions, before press() is called.
 */
#include "BankFixture.h"
#include "Big5.h"
#include "StudentFile.h"
#include "basDate.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPushButton>

namespace {

QByteArray Sp(int n) { return QByteArray(n, ' '); }
QByteArray B5(const QString& s) { return Big5::encode(s); }

// The record of the table, piece by piece, widths written out.
QByteArray Expected(const QByteArray& studNo14, const QByteArray& name40, const QByteArray& birth8,
                    const QByteArray& tel12, const QByteArray& class40)
{
    // The address has 20 bytes, so 30 blanks fill the field of 50.
    const QByteArray mail50 = "bank@velmont.example" + Sp(30);
    const QByteArray addr80 = "1" + Sp(79);
    // The pieces add up to 736 bytes, and CR LF makes 738, the record size used in the tests
    // below. Nothing is padded or cut here, so each argument must already have the width in its
    // name.
    return studNo14 + "23" + name40 + Sp(40) + birth8 + "3" + "23584" + addr80 + tel12 + "A123456789" + Sp(4) +
           name40 + Sp(40) + "23584" + addr80 + tel12 + Sp(12) + mail50 + name40 + class40 + tel12 + Sp(12) + Sp(12) +
           mail50 + "1" + "23584" + addr80 + Sp(7) + "200000" + Sp(15) + "1" + "\r\n";
}

class StudentFileTest : public BankFixture {
protected:
    void SetUp() override
    {
        BankFixture::SetUp();
        // The file name carries the date, so the clock is fixed at 2026-12-17 to agree with
        // path().
        SetDateClock([] { return QDateTime(QDate(2026, 12, 17), QTime(9, 30)); });
        // S001, S002 and S003 have a card number that is NULL, empty or blanks, and all three are
        // written; S004 has a real one and is left out. END_YN 'Y' does not keep S003 out. S001
        // has two class rows, and the expected record names B02, the one with an end date.
        openSchool({
            "Insert Into ClassMaster (CLASS_NO, CLASS_NAME_CHI) Values ('A01', '小班'), ('B02', '大班')",
            // S002's name: "A" and twenty 中, 41 bytes: the 40th byte is the lead of the 20th 中
            "Insert Into StudentMaster (STUD_NO, NAME_CHI, BIRTH_DATE, CONT_TEL, END_YN, CARD_NO, VRTL_ACCT_NO) Values "
            "('S001', '王小明', '20200105', '02-2345-6789#12', 'N', NULL, 1), "
            "('S002', 'A中中中中中中中中中中中中中中中中中中中中', '', '0912345678', 'N', '', 2), "
            "('S003', '陳大同', '20191231', '', 'Y', '   ', 3), "
            "('S004', '林一', '20200101', '', 'N', '1234567890123456', 4)",
            "Insert Into StudentClass (STUD_NO, CLASS_NO, END_DATE) Values ('S001', 'B02', '20250731'), "
            "('S001', 'A01', ''), ('S002', 'A01', ''), ('S003', 'A01', ''), ('S004', 'A01', '')",
            "Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('TESTER', 'StudentUpload', 'P')",
        });
        gMrchNo = QStringLiteral("MRCH001");
    }
    void TearDown() override
    {
        // The clock is global, so the fixed date is taken off before other tests run.
        SetDateClock({});
        BankFixture::TearDown();
    }
    QString path() const { return gStudUploadDir + QStringLiteral("/01_MRCH001_20261217.txt"); }
    void press()
    {
        frmStudentUpload w;
        w.show();
        w.findChild<QPushButton*>("cmdMAKE_FILE")->click();
    }
};

}  // namespace

TEST_F(StudentFileTest, FileByteForByteAndTheSiteOnYes)
{
    // Answers the question whether to visit the bank's site, asked once the file is written.
    rec.answers.enqueue(MsgPort::Answer::Yes);
    press();
    // The digits of 02-2345-6789#12 without the signs, which fill the 12 bytes exactly.
    QByteArray tel = "022345678912";
    // Big5 takes two bytes for a Chinese character. S002's name is cut to "A" and 19 characters,
    // 39 bytes, and one blank, because half of the 20th character would not be valid text.
    const QByteArray expected =
        Expected("S001" + Sp(10), B5("王小明") + Sp(34), "20200105", tel, B5("大班") + Sp(36)) +
        Expected("S002" + Sp(10), "A" + B5(QString(19, QChar(0x4E2D))) + " ", Sp(8), "0912345678  ", B5("小班") + Sp(36)) +
        Expected("S003" + Sp(10), B5("陳大同") + Sp(34), "20191231", Sp(12), B5("小班") + Sp(36));
    const QByteArray got = readFile(path());
    EXPECT_EQ(got.size(), 3 * 738);
    EXPECT_EQ(got, expected);
    // An ASSERT, since the lines below index both entries.
    ASSERT_EQ(rec.shown.size(), 2);
    EXPECT_EQ(rec.shown[0].text, "檔案產生完畢！\r" + QDir::toNativeSeparators(path()) + "\r\r是否要連結Velmont銀行網站？");
    EXPECT_EQ(rec.shown[0].icon, MsgPort::Icon::Question);
    EXPECT_EQ(rec.shown[1].kind, "open");
    EXPECT_EQ(rec.shown[1].text, "https://biz.velmont.example/");
}

TEST_F(StudentFileTest, SameDayQuestionNoLeavesTheFileEarlierDaysUntouched)
{
    writeFile(path(), "earlier run");
    writeFile(gStudUploadDir + "/01_MRCH001_20261216.txt", "yesterday");
    // One answer is enough: after No to overwriting, the run ends without the question about the
    // site.
    rec.answers.enqueue(MsgPort::Answer::No);
    press();
    EXPECT_EQ(rec.texts(), QStringList{"今天已產生過上傳檔案，若再產生，將覆蓋掉之前產生的檔案，請問是否確定要執行？"});
    EXPECT_EQ(readFile(path()), QByteArray("earlier run"));
    rec.clear();
    // Yes overwrites today's file, and No declines the site.
    rec.answers.enqueue(MsgPort::Answer::Yes);
    rec.answers.enqueue(MsgPort::Answer::No);
    press();
    // Exactly three records, so the earlier text was replaced and not added to.
    EXPECT_EQ(readFile(path()).size(), 3 * 738);
    EXPECT_EQ(readFile(gStudUploadDir + "/01_MRCH001_20261216.txt"), QByteArray("yesterday"));
    EXPECT_TRUE(rec.opened.isEmpty());
}

// S002 and S003 both lack a class, but the run stops at S002 and names that student alone. S001
// has a class and comes earlier, yet no file is left for that record either.
TEST_F(StudentFileTest, AStudentWithoutAClassStopsTheRunWithoutAFile)
{
    exec("Delete From StudentClass Where STUD_NO In ('S002', 'S003')");
    press();
    EXPECT_EQ(rec.texts(), QStringList{"有學生未編班！\r學號：S002\r姓　　名：A中中中中中中中中中中中中中中中中中中中中"});
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(StudentFileTest, RightsAndNothingToWrite)
{
    exec("Delete From UserProgFunc");
    {
        frmStudentUpload w;
        w.findChild<QPushButton*>("cmdMAKE_FILE")->click();
        w.findChild<QAction*>("tbrMakeFile")->trigger();
    }
    EXPECT_EQ(rec.texts(), (QStringList{"無列印權限！", "無轉檔權限！"}));
    exec("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('TESTER', 'StudentUpload', 'P')");
    // With a card number on every student, nobody qualifies.
    exec("Update StudentMaster Set CARD_NO = 'X'");
    rec.clear();
    press();
    EXPECT_EQ(rec.texts(), QStringList{"無符合條件的資料可產生檔案！"});
    EXPECT_FALSE(QFile::exists(path()));
}
