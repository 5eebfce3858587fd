// The gate in front of every load and the class and student inputs.
#include "BillFixture.h"
#include "BillInputs.h"
#include "DetailData.h"
#include "RunState.h"

using BillInputs = BillFixture;

// Runs one table of inputs through the gate and compares result, messages and focus for each. A
// blank box counts as missing and moves the focus, to the month when both are empty; a month such
// as 13, 0 or x gets the other message and leaves the focus alone.
TEST_F(BillInputs, CheckFeeYmRefusesMissingOrWrongMonths)
{
    struct Case {
        const char* yy;
        const char* mm;
        const char* last;
        QString message;  // "" = passes
        BillFocus focus = BillFocus::None;
    };
    const std::vector<Case> cases = {
        {"113", "5", "202405", ""},
        {"99", "12", "202405", ""},
        {"113", "7", "202405", ""},  // no fee line of the month is needed
        {"", "5", "202405", "請先輸入【年月】！", BillFocus::Year},
        {"", "", "202405", "請先輸入【年月】！", BillFocus::Month},
        {"113", " ", "202405", "請先輸入【年月】！", BillFocus::Month},
        {"113", "13", "202405", "【年月】錯誤，請更正！"},
        {"113", "0", "202405", "【年月】錯誤，請更正！"},
        {"113", "x", "202405", "【年月】錯誤，請更正！"},
        {"113", "5", "", "請先執行【學費計算作業】！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.yy) + "/" + c.mm + " " + c.last);
        w.feeYy = c.yy;
        w.feeMm = c.mm;
        w.lastFeeYm = c.last;
        // All cases share one window state, so a focus left by the case before would spoil the
        // next comparison.
        w.focus = BillFocus::None;
        rec.clear();
        EXPECT_EQ(CheckFeeYm(w), c.message.isEmpty());
        EXPECT_EQ(rec.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(w.focus, c.focus);
        EXPECT_EQ(w.feeMm, QString::fromUtf8(c.mm));  // the boxes are not changed
    }
}

// The school has fee lines for 202404 and 202405, and the later one must win. BillFeeMonth goes by
// the boxes instead: it still gives 202405 with no fee line left, and 99/5 becomes 99 + 1911 =
// 2010, month 05.
TEST_F(BillInputs, LoadLastFeeMonthReadsTheLatestMonth)
{
    LoadLastFeeMonth(w);
    EXPECT_EQ(w.lastFeeYm, "202405");
    exec("Delete From FeeResult");
    LoadLastFeeMonth(w);
    EXPECT_EQ(w.lastFeeYm, "");
    EXPECT_EQ(BillFeeMonth(w), "202405");
    w.feeYy = "99";
    w.feeMm = "5";
    EXPECT_EQ(BillFeeMonth(w), "201005");
}

// S002 is only in C01, so class C02 drops both number and name, even with blanks around the class.
TEST_F(BillInputs, CheckStudentInClassEmptiesAStudentOfAnotherClass)
{
    w.classNo = " C02 ";
    w.studNo = "S002";
    w.studName = "李小華";
    CheckStudentInClass(w);
    EXPECT_EQ(w.studNo, "");
    EXPECT_EQ(w.studName, "");

    // S001 is in C02 whatever the dates.
    exec("Update StudentClass Set END_DATE = '20000101' Where STUD_NO = 'S001'");
    w.studNo = "S001";
    w.studName = "王小明";
    CheckStudentInClass(w);
    EXPECT_EQ(w.studNo, "S001");

    // A count that cannot be read drops nothing the user typed.
    runDirect({"Alter Table StudentClass Rename To StudentClassAway"});
    // S004 is not in C01, so a count that was read as zero would have emptied the number; only the
    // failed read keeps it.
    w.classNo = "C01";
    w.studNo = "S004";
    CheckStudentInClass(w);
    EXPECT_EQ(w.studNo, "S004");
    EXPECT_EQ(rec.shown.size(), 1);

    ClearClassAndStudent(w);
    EXPECT_TRUE(w.classNo.isEmpty() && w.studNo.isEmpty() && w.studName.isEmpty());
}

TEST_F(BillInputs, FilterRowsWithoutAFilterKeepsEverything)
{
    bill::CreateBillRows();
    // Starts as false so that the check proves FilterRows sets it.
    bool shown = false;
    FilterRows(w, shown);
    EXPECT_TRUE(shown);
    EXPECT_EQ(gDetailData.cell(3, 1), "0003");

    // A filter that matches nothing leaves every cell empty.
    setCell(1, "STUD_NO", "S001");
    setCell(1, "CLASS_NO", "C01");
    // S001 is enrolled in C02 too, but its only filled row is of C01: the filter goes by the class
    // on the rows, not by enrolment.
    w.classNo = "C02";
    FilterRows(w, shown);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(gDetailData.cell(1, 1).isEmpty());
    EXPECT_TRUE(cell(1, "STUD_NO").isEmpty());
    EXPECT_TRUE(cell(1, "ORI_SEQ").isEmpty());
    EXPECT_EQ(gDetailData.rows(), 5000);
}
