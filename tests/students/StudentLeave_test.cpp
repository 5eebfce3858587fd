/*
 * Tests how a student leaves a class and later returns, first through the check and write
 * functions and then through the leave window. Each test starts with one student enrolled in two
 * classes, so that a change meant for C01 can be seen to spare C02. The checks return a message
 * and the name of the box to focus; the writes are judged by reading the tables back. Dates are
 * typed in Republic of China years (year 100 is 2011) and stored as eight Western digits, and the
 * clock is fixed because the remarks carry the current date.
 */
#include "StudentFixture.h"

#include "StudentLeave.h"
#include "basComFunc.h"
#include "basDate.h"
#include "frmStudentEnd.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>

namespace {

class StudentLeaveTest : public StudentFixture {
protected:
    void SetUp() override
    {
        StudentFixture::SetUp();
        // Fixes today as 20 November 2011, which is why the remarks and MODIFY_DATE below read
        // 20111120.
        SetDateClock([] { return QDateTime(QDate(2011, 11, 20), QTime(10, 0, 0)); });
        addClass("C01", "向日葵班", "A", "20110801", "20120731");
        addClass("C02", "玫瑰班", "A", "20110801", "20120731");
        // The values are positional: the twelfth is END_YN and the last is the remark "abc", to
        // which the leave test expects its note to be appended.
        addStudent({"S001", "王小明", "", "M", "", "1", "a", "1-2", "", "", "20110801", "N", "", "abc"});
        enrol("S001", "C01", "20110801", "20120731");
        enrol("S001", "C02", "20110801", "20120731");
        // enrol does not set REMK, so it is set to NULL here; the leave test relies on this when
        // it expects <NULL> for the untouched class C02.
        exec("Update StudentClass Set REMK = NULL");
    }
    void TearDown() override
    {
        // The clock is shared by the whole process, so the fixed date must not reach the next
        // test.
        SetDateClock({});
        StudentFixture::TearDown();
    }
    void fee(const QString& cls, const QString& ym, const QString& upload = QString())
    {
        exec(QStringLiteral("Insert Into FeeResult (STUD_NO, CLASS_NO, FEE_YM, FEE_CODE, UPLOAD_FILE) Values ('S001', %1, %2, '01', %3)")
                 .arg(SqlLiteral(cls), SqlLiteral(ym), SqlLiteral(upload)));
    }
    void paid(const QString& cls, const QString& ym)
    {
        exec(QStringLiteral("Insert Into FeeReceive (STUD_NO, CLASS_NO, FEE_YM, RECE_AMT) Values ('S001', %1, %2, 5)")
                 .arg(SqlLiteral(cls), SqlLiteral(ym)));
    }
    LeaveInput input(DateBoxes end, const QString& yy, const QString& mm)
    {
        return {"S001", "C01", "向日葵班", end, yy, mm};
    }
};

TEST_F(StudentLeaveTest, ChecksInOrder)
{
    fee("C01", "201109", "UP1");   // the wished month itself never blocks
    paid("C01", "201109");
    fee("C02", "201112", "UP2");   // another class never blocks
    paid("C02", "201112");
    // Each row is an input, the expected message and the expected focus box. A missing part names
    // the box to fill, while a complete but impossible date such as 100/2/30, or month 13, names
    // none. The last row is the accepted one: 100/09/30 still falls within the wished month
    // 100/09.
    const struct {
        LeaveInput in;
        const char *message, *focus;
    } cases[] = {
        {{"", "C01", "x", {"100", "9", "15"}, "100", "09"}, "無學生編號資料無法執行！", "txtSTUD_NO"},
        {{"S001", "", "", {"100", "9", "15"}, "100", "09"}, "請先選擇欲離校的班級！", "cboCLASS"},
        {input({"100", "9", ""}, "100", "09"), "【就讀結束日期】輸入不完整，請更正！", "txtEND_DATE_DD"},
        {input({"100", "", "1"}, "100", "09"), "【就讀結束日期】輸入不完整，請更正！", "txtEND_DATE_MM"},
        {input({"100", "2", "30"}, "100", "09"), "【就讀結束日期】輸入錯誤，請更正！", ""},
        {input({}, "100", "09"), "請輸入【就讀結束日期】！", "txtEND_DATE_YY"},
        {input({}, "", ""), "請輸入【就讀結束日期】！", "txtEND_DATE_YY"},
        {input({"100", "9", "15"}, "100", ""), "【希望學費計算截止年月】輸入不完整，請更正！", "txtEND_YM_MM"},
        {input({"100", "9", "15"}, "", "09"), "【希望學費計算截止年月】輸入不完整，請更正！", "txtEND_YM_YY"},
        {input({"100", "9", "15"}, "100", "13"), "【希望學費計算截止年月】輸入錯誤，請更正！", ""},
        {input({"100", "9", "15"}, "", ""), "【就讀結束日期】不可大於【希望學費計算截止年月】", ""},
        {input({"100", "10", "01"}, "100", "09"), "【就讀結束日期】不可大於【希望學費計算截止年月】", ""},
        {input({"100", "09", "30"}, "100", "09"), "", ""},
    };
    // ok has to be true exactly when the message is empty, so the table needs no column of its own
    // for it.
    for (const auto& c : cases) {
        const LeaveCheck r = CheckBeforeLeave(c.in);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        EXPECT_EQ(r.ok, QString::fromUtf8(c.message).isEmpty()) << c.message;
        EXPECT_EQ(r.focus, QString::fromLatin1(c.focus)) << c.message;
    }
    // Both months lie after the wished 201109, and the message is expected to name the later one:
    // 201112 is shown as 10012.
    fee("C01", "201110", "UP3");
    fee("C01", "201112", "UP4");
    EXPECT_EQ(CheckBeforeLeave(input({"100", "09", "30"}, "100", "09")).message,
              QStringLiteral("在【希望學費計算截止年月】之後已有產生上傳檔案！\r\r已有產生上傳檔案的年月：10012"));
    // With the later uploads gone, the refusal that follows can come only from the receipt for
    // 201110.
    exec("Delete From FeeResult Where UPLOAD_FILE In ('UP3', 'UP4')");
    paid("C01", "201110");
    EXPECT_EQ(CheckBeforeLeave(input({"100", "09", "30"}, "100", "09")).message,
              QStringLiteral("在【希望學費計算截止年月】之後已有收費資料！\r\r已有收費的年月：10010"));
    // A receipt read that fails refuses.
    exec("Alter Table FeeReceive Rename To FeeReceiveGone");
    // Renaming the table makes the read fail. The check must then answer no, because an unread
    // receipt could be one that forbids the leave.
    EXPECT_FALSE(CheckBeforeLeave(input({"100", "09", "30"}, "100", "09")).ok);
    exec("Alter Table FeeReceiveGone Rename To FeeReceive");
}

TEST_F(StudentLeaveTest, TheLeaveClosesOneClassAndKeepsEverythingElse)
{
    // The three rows separate the cases: C01 in the wished month, C01 after it, and C02 after it.
    // Only the second may be deleted.
    fee("C01", "201109");
    fee("C01", "201110");
    fee("C02", "201110");
    paid("C01", "201109");
    exec("Insert Into FeeResultVirtualAcct (STUD_NO, CLASS_NO, FEE_YM, FEE_CODE) Values ('S001', 'C01', '201110', '01')");
    const LeaveInput in = input({"100", "09", "30"}, "100", "09");
    ASSERT_TRUE(WriteLeave(in));
    // The note joins the old remark with "、". The class row had no remark, so there the note
    // stands alone, without a separator.
    EXPECT_EQ(values("Select END_YN || '|' || REMK || '|' || MODIFY_DATE From StudentMaster"),
              QStringList{"Y|abc、20111120處理離校|20111120"});
    EXPECT_EQ(values("Select CLASS_NO || '|' || END_DATE || '|' || ifnull(REMK, '<NULL>') From StudentClass Order By CLASS_NO"),
              (QStringList{"C01|20110930|20111120處理離校", "C02|20120731|<NULL>"}));
    // C01201110 is gone because it lies after 201109; the same month of C02 stays.
    EXPECT_EQ(values("Select CLASS_NO || FEE_YM From FeeResult Order By CLASS_NO, FEE_YM"),
              (QStringList{"C01201109", "C02201110"}));
    // The virtual account row belongs to the very month whose fee row was deleted, yet it is
    // expected to stay, as is the receipt.
    EXPECT_EQ(count("Select Count(*) From FeeResultVirtualAcct"), 1);
    EXPECT_EQ(count("Select Count(*) From FeeReceive"), 1);
}

TEST_F(StudentLeaveTest, AFailedLeaveOrReturnWritesNothing)
{
    fee("C01", "201110");
    // Refusing the fee deletion makes one step of the leave fail. The student and class rows must
    // then read as they did before, which shows that the steps succeed or fail together.
    const QString t = failOn("FeeResult", "DELETE");
    EXPECT_FALSE(WriteLeave(input({"100", "09", "30"}, "100", "09")));
    EXPECT_EQ(values("Select END_YN || REMK From StudentMaster"), QStringList{"Nabc"});
    EXPECT_EQ(values("Select END_DATE From StudentClass Where CLASS_NO = 'C01'"), QStringList{"20120731"});
    // The first trigger is removed so that the second half of the test depends on the
    // StudentMaster trigger alone.
    exec("Drop Trigger " + t);
    // The condition lets the next statement set END_YN to 'Y' but refuses the change back to 'N'
    // that a return makes.
    failOn("StudentMaster", "UPDATE", "NEW.END_YN = 'N'");
    exec("Update StudentMaster Set END_YN = 'Y', REMK = NULL");
    EXPECT_FALSE(WriteReturn("S001"));
    EXPECT_EQ(values("Select END_YN || ifnull(REMK, '<NULL>') From StudentMaster"), QStringList{"Y<NULL>"});
}

TEST_F(StudentLeaveTest, TheReturnNotesItInTheRemark)
{
    // 2011 is not a leap year, so 100/2/28 passes and 100/2/30 is an input error. As with the
    // leave, an incomplete date names the empty box.
    const struct {
        const char *yy, *mm, *dd, *message, *focus;
    } cases[] = {
        {"", "", "", "請輸入【復學日期】！", "txtREBACK_DATE_YY"},
        {"100", "2", "", "【復學日期】輸入不完整，請更正！", "txtREBACK_DATE_DD"},
        {"100", "", "3", "【復學日期】輸入不完整，請更正！", "txtREBACK_DATE_MM"},
        {"100", "2", "30", "【復學日期】輸入錯誤，請更正！", ""},
        {"100", "2", "28", "", ""},
    };
    for (const auto& c : cases) {
        const LeaveCheck r = CheckBeforeReturn("S001", {c.yy, c.mm, c.dd});
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        EXPECT_EQ(r.focus, QString::fromLatin1(c.focus));
    }
    EXPECT_EQ(CheckBeforeReturn("", {"100", "2", "28"}).message, QStringLiteral("無學生編號資料無法執行！"));
    // Starting from a NULL remark shows that the first note is written without a leading "、"; the
    // leave and the second return then append theirs in order.
    exec("Update StudentMaster Set END_YN = 'Y', REMK = NULL");
    ASSERT_TRUE(WriteReturn("S001"));
    EXPECT_EQ(values("Select END_YN || '|' || REMK From StudentMaster"), QStringList{"N|20111120處理復學"});
    ASSERT_TRUE(WriteLeave(input({"100", "09", "30"}, "100", "09")));
    ASSERT_TRUE(WriteReturn("S001"));
    EXPECT_EQ(values("Select END_YN || '|' || REMK From StudentMaster"),
              QStringList{"N|20111120處理復學、20111120處理離校、20111120處理復學"});
    // A return reopens the student but not the class: the end date set by the leave, 20110930,
    // stays.
    EXPECT_EQ(values("Select END_DATE From StudentClass Where CLASS_NO = 'C01'"), QStringList{"20110930"});
}

TEST_F(StudentLeaveTest, TheLeaveWindowAsAUserWorksIt)
{
    fee("C01", "201110", "UP9");
    // The window takes its student from these globals, so they are set before it is constructed.
    gEndStudNo = "S001";
    gEndStudName = "王小明";
    gStudEndDone = false;
    frmStudentEnd w;
    activate(&w);
    auto* cls = w.findChild<QComboBox*>("cboCLASS");
    ASSERT_EQ(cls->count(), 2);
    EXPECT_EQ(cls->itemText(0), QStringLiteral("向日葵班"));
    EXPECT_EQ(w.findChild<QLineEdit*>("txtNAME_CHI")->text(), QStringLiteral("王小明"));
    // No class is chosen when the window opens, so OK must stop at the class question although the
    // list holds two entries.
    w.cmdOK_Click();
    EXPECT_EQ(messages(), QStringList{"請先選擇欲離校的班級！"});
    cls->setCurrentIndex(0);
    // Called directly to fill the boxes for the chosen class: 20120731 shows as year 101 and month
    // 07, and the fee month 201110 as 100 and 10.
    w.ShowClassState();
    EXPECT_EQ(w.findChild<QLineEdit*>("txtST_DATE_YY")->text(), "100");
    EXPECT_EQ(w.findChild<QLineEdit*>("txtEND_DATE_YY")->text(), "101");
    EXPECT_EQ(w.findChild<QLineEdit*>("txtEND_DATE_MM")->text(), "07");
    EXPECT_EQ(w.findChild<QLineEdit*>("txtFEE_YM_YY")->text(), "100");
    EXPECT_EQ(w.findChild<QLineEdit*>("txtFEE_YM_MM")->text(), "10");
    EXPECT_EQ(w.findChild<QLabel*>("lblFEE_TYPE")->text(), QStringLiteral("已產生上傳檔案"));
    // A typed end date fills the wished month when it is empty.
    auto* yy = w.findChild<QLineEdit*>("txtEND_DATE_YY");
    auto* mm = w.findChild<QLineEdit*>("txtEND_DATE_MM");
    for (const char* b : {"txtEND_DATE_YY", "txtEND_DATE_MM", "txtEND_DATE_DD"})
        w.findChild<QLineEdit*>(b)->clear();
    // Focus is moved between the boxes as a user would, because leaving the month box is what
    // turns "9" into "09".
    yy->setFocus();
    yy->setText("100");
    mm->setFocus();
    mm->setText("9");
    w.findChild<QLineEdit*>("txtEND_DATE_DD")->setFocus();
    w.findChild<QLineEdit*>("txtEND_DATE_DD")->setText("15");
    EXPECT_EQ(mm->text(), "09");
    EXPECT_EQ(w.findChild<QLineEdit*>("txtEND_YM_YY")->text(), "100");
    EXPECT_EQ(w.findChild<QLineEdit*>("txtEND_YM_MM")->text(), "09");
    rec.clear();
    // The wished month is 100/09, so the uploaded fee of 201110 lies after it and blocks the
    // leave; gStudEndDone must stay false.
    w.cmdOK_Click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("在【希望學費計算截止年月】之後已有產生上傳檔案！\r\r已有產生上傳檔案的年月：10010")});
    EXPECT_FALSE(gStudEndDone);
    // Moving the wished month to 10 puts the uploaded fee inside it, where it no longer blocks.
    // The end date moves along and becomes 100/10/15, stored as 20111015.
    w.findChild<QLineEdit*>("txtEND_YM_MM")->setText("10");
    w.findChild<QLineEdit*>("txtEND_DATE_MM")->setText("10");
    rec.clear();
    w.cmdOK_Click();
    EXPECT_EQ(messages(), QStringList{"處理完畢！"});
    EXPECT_TRUE(gStudEndDone);
    EXPECT_EQ(values("Select END_DATE From StudentClass Where CLASS_NO = 'C01'"), QStringList{"20111015"});
}

}  // namespace
