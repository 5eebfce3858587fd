// The analysis by fee item without a workbook: the window's check, the month range, the
// statements run on the hand-made school, the cells and the sheet names.
#include "FeeItemReport.h"
#include "ReportSchool.h"

#include <gtest/gtest.h>

using namespace reports;

// Compares plain functions with expected texts and cells first, then runs the SQL they build on
// the ReportSchool data. Rows of FeeItemListSql become items through FeeItemOf and rows of
// FeeLinesSql become lines through FeeLineOf, so a statement's column order and its reader must
// change together. The fixture's helpers items and lineKeys make that trip for the statement
// tests. A backward month range passes the input check, which is why the range text and both
// statements are also tested with the months swapped.
TEST(FeeItemCheck, Cases)
{
    const struct {
        const char* start;
        const char* end;
        int chosen;
        const char* message;
        const char* focus;
    } cases[] = {
        {"113/09", "113/10", 1, "", ""},
        {"113/09", "113/09", 200, "", ""},
        {"", "113/10", 1, "【學費年月】不可空白！", "cboFEE_YM_St"},
        {"113/09", " ", 1, "【學費年月】不可空白！", "cboFEE_YM_End"},
        {"", "", 0, "【學費年月】不可空白！", "cboFEE_YM_St"},
        {"113/09", "113/10", 0, "請至少選擇一個要列印的【收費項目】！", ""},
        {"113/09", "113/10", 201, "要列印的【收費項目】不可超過 200 個！\r\n目前已選了 201 個！", ""},
        {"113/10", "113/09", 3, "", ""},   // the months are not compared
    };
    for (const auto& c : cases) {
        const FeeItemCheck r = CheckFeeItemInputs(QString::fromUtf8(c.start), QString::fromUtf8(c.end), c.chosen);
        // An empty message stands for a passing case, so ok is derived from it and the table needs
        // no column of its own.
        EXPECT_EQ(r.ok, !*c.message) << c.start << " " << c.chosen;
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        EXPECT_EQ(r.focus, QString::fromLatin1(c.focus));
    }
}

TEST(FeeItemTexts, MonthRangeStatusHeadingAndSheetNames)
{
    EXPECT_EQ(FeeMonthRangeText("202409", "202409"), "113/09");
    EXPECT_EQ(FeeMonthRangeText("202409", "202411"), "113/09～113/11");
    EXPECT_EQ(FeeMonthRangeText("202411", "202409"), "113/09～113/11");
    // ROC years are the western year less 1911: 2010 gives 99 and 2011 gives 100, so the year has
    // two or three digits and is not padded.
    EXPECT_EQ(FeeMonthRangeText("201012", "201101"), "99/12～100/01");
    EXPECT_EQ(FeeMonthCondition("202409", "202409"), " Where FEE_YM = '202409'");
    // A quote inside a code is doubled, which keeps it part of the SQL text instead of ending it.
    EXPECT_EQ(FeeCodeList({"B", "O'K"}), "('B','O''K')");
    EXPECT_EQ(FeeItemStatusText("餐費", 2, 4), "收費項目：餐費，報表產生中......( 2 / 4 )");
    EXPECT_EQ(FeeItemHeading({"B", "餐費", "", 3}), "收費項目：B-餐費");

    // Forty characters are more than a sheet name can hold. Excel allows 31, so after the two of
    // "B-" 29 are left for the description.
    const QString forty = QString("一二三四五六七八九十").repeated(4);
    const struct {
        QString code, desc, name;
    } names[] = {
        {"B", "餐費", "B-餐費"},
        {"B", forty, "B-" + forty.left(29)},
        {"C", "午餐/點心[上午]:費?", "C-午餐|點心上午費"},
    };
    // Characters that Excel refuses in a sheet name are handled in two ways: the slash becomes a
    // bar, while brackets, colon and question mark are dropped.
    for (const auto& n : names)
        EXPECT_EQ(FeeItemSheetName(n.code, n.desc), n.name) << n.desc.toStdString();
}

TEST(FeeItemCells, LineAndNoDataRow)
{
    const FeeItem item{"B", "餐費", "午餐", 3};
    // The values stand in the column order of FeeLinesSql, with the month ninth. The cells move it
    // to second place and take code and description from the item.
    const FeeLine line = FeeLineOf({"S001", "王小明", "向日葵班", "1500", "-300", "1200", "兄弟優惠", "兄弟姊妹", "202409"});
    EXPECT_EQ(FeeLineCells(item, line, 4), (QVariantList{4.0, "113/09", "B", "餐費", "S001", "王小明", "向日葵班",
                                                         1500.0, -300.0, 1200.0, "兄弟優惠", "兄弟姊妹"}));
    // NULL amounts read as 0
    const FeeLine empty = FeeLineOf({"S009", "", "", "", "", "", "", "", "202409"});
    EXPECT_EQ(FeeLineCells(item, empty, 1)[7], 0.0);
    EXPECT_EQ(NoDataItemCells(item, 2), (QVariantList{2.0, "B", "餐費", "午餐"}));
}

namespace {
class FeeItemStatements : public ReportSchool {
protected:
    // Keeps the order in which the statement returns the rows, since that order is what the tests
    // check.
    QList<FeeItem> items(const QStringList& codes, const QString& st, const QString& end)
    {
        QList<FeeItem> out;
        for (const QStringList& v : rows(FeeItemListSql(codes, st, end)))
            out << FeeItemOf(v);
        return out;
    }
    // Reduces each line to month, student and net amount, so one list comparison checks filter,
    // order and adjustment together.
    QStringList lineKeys(const QString& code, const QString& st, const QString& end)
    {
        QStringList out;
        for (const QStringList& v : rows(FeeLinesSql({code}, st, end))) {
            const FeeLine l = FeeLineOf(v);
            out << l.feeYm + " " + l.studNo + " " + l.feeAmt.toString();
        }
        return out;
    }
};
}  // namespace

TEST_F(FeeItemStatements, ItemsWithLinesFirstThenWithoutEachByCode)
{
    // D chosen before B in the grid: the list still runs by code; Z is not in CodeFee
    const QList<FeeItem> got = items({"D", "A", "B", "Z"}, "202409", "202410");
    // Three of the four codes come back because Z is dropped. ASSERT ends the test here on another
    // size, before the indexes below are used.
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(got[0].code, "B");
    EXPECT_EQ(got[0].desc, "餐費");
    EXPECT_EQ(got[0].lines, 3);
    EXPECT_EQ(got[1].code, "D");
    EXPECT_EQ(got[1].lines, 1);
    EXPECT_EQ(got[2].code, "A");
    EXPECT_EQ(got[2].lines, 0);
    EXPECT_EQ(got[2].remk, "每月收");
    // the same list with the months the other way round
    const QList<FeeItem> back = items({"D", "A", "B", "Z"}, "202410", "202409");
    ASSERT_EQ(back.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back[i].code, got[i].code);
        EXPECT_EQ(back[i].lines, got[i].lines);
    }
    // one month: D has its line in October only
    const QList<FeeItem> sept = items({"B", "D"}, "202409", "202409");
    ASSERT_EQ(sept.size(), 2);
    EXPECT_EQ(sept[0].code, "B");
    EXPECT_EQ(sept[0].lines, 2);
    // An item whose count falls to 0 in the chosen month stays in the list, behind those with
    // lines.
    EXPECT_EQ(sept[1].code, "D");
    EXPECT_EQ(sept[1].lines, 0);
}

TEST_F(FeeItemStatements, LinesOfOneItemByMonthThenStudent)
{
    const QStringList want = {"202409 S001 1200", "202409 S002 1500", "202410 S001 1500"};
    EXPECT_EQ(lineKeys("B", "202409", "202410"), want);
    EXPECT_EQ(lineKeys("B", "202410", "202409"), want);
    EXPECT_EQ(lineKeys("D", "202411", "202411"), QStringList{"202411 S001 1200"});
    const QList<QStringList> r = rows(FeeLinesSql({"B"}, "202409", "202409"));
    ASSERT_EQ(r.size(), 2);
    // The net amount is the fee plus its signed adjustment: 1500 - 300 = 1200. The item code comes
    // last, after the nine values FeeLineOf is tested with.
    EXPECT_EQ(r[0], (QStringList{"S001", "王小明", "向日葵班", "1500", "-300", "1200", "兄弟優惠", "兄弟姊妹", "202409", "B"}));
}

TEST_F(FeeItemStatements, AStudentOrClassListedTwiceGivesOneLine)
{
    addStudent("s001", "王小明二");  // the same number in other letters' case
    addClass("c01", "向日葵二班");
    exec("Insert Into CodeAdjust (ADJ_CODE, ADJ_DESC) Values ('x1', '兄弟優')");
    const QList<QStringList> r = rows(FeeLinesSql({"B"}, "202409", "202409"));
    // B has two lines in September, and the doubled student, class and adjustment rows must not
    // multiply them.
    ASSERT_EQ(r.size(), 2);
    // the largest of the names, as a look-up per line would give
    EXPECT_EQ(r[0], (QStringList{"S001", "王小明二", "向日葵班", "1500", "-300", "1200", "兄弟優惠", "兄弟姊妹", "202409", "B"}));
}
