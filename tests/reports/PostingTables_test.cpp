/*
 * Follows a posting report from the date boxes to the cells. CheckPostingInputs judges the boxes,
 * PostingFilterOf turns them into a filter, PostingStatement builds the SQL, ReadPostingRows reads
 * it and MapPostingRows fills the table. The mapping tests use rows made by hand, while the
 * statement tests run on a small school inserted before each of them. The amount due is repeated
 * on every receipt of a group, and the mapping writes it once, so the statement has to return the
 * rows of a group next to each other.
 */
#include "PostingTables.h"
#include "ReportCells.h"
#include "ReportInputs.h"
#include "ReportsFixture.h"
#include "basComFunc.h"

#include <QRegularExpression>
#include <cmath>

using namespace reports;

namespace {

// Fills what the grouping and the amounts need, in whole currency units. The descriptive texts
// keep their defaults until a test sets them, and due is the total of the whole group, not a share
// for this receipt.
PostingRow Receipt(const char* stud, const char* cls, const char* ym, const char* date, int amt, int due)
{
    PostingRow p;
    p.studNo = stud;
    p.classNo = cls;
    p.feeYm = ym;
    p.receDate = date;
    p.receAmt = Currency::fromUnits(amt);
    p.due = Currency::fromUnits(due);
    return p;
}

// G, H, I, J of each data row, as "G H I J".
QStringList Amounts(const QList<PostingRow>& rows)
{
    CellTable t;
    MapPostingRows(rows, t);
    QStringList out;
    // Data rows start at row 7 of the sheet, and columns 7 to 10 are G to J.
    for (int r = 7; r < 7 + rows.size(); ++r)
        out << QStringLiteral("%1 %2 %3 %4").arg(t.num(r, 7)).arg(t.num(r, 8)).arg(t.num(r, 9)).arg(t.num(r, 10));
    return out;
}

}  // namespace

// The groups of one student, class and fee month: the amount due on the first row, the
// difference on the last, in I when it is still owed, in J (negative) when more was received.
TEST(PostingRows, GroupsAndDifferences)
{
    const struct {
        const char* what;
        QList<PostingRow> rows;
        QStringList amounts;
    } cases[] = {
        {"owed 3000, paid 1000 and 1500",
         {Receipt("S1", "K1", "202503", "20250305", 1000, 3000), Receipt("S1", "K1", "202503", "20250310", 1500, 3000)},
         {"3000 1000 0 0", "0 1500 500 0"}},
        {"owed 3000, paid 3000 and 200",
         {Receipt("S1", "K1", "202503", "20250305", 3000, 3000), Receipt("S1", "K1", "202503", "20250310", 200, 3000)},
         {"3000 3000 0 0", "0 200 0 -200"}},
        {"paid exactly", {Receipt("S1", "K1", "202503", "20250305", 3000, 3000)}, {"3000 3000 0 0"}},
        {"a month without fee lines", {Receipt("S1", "K1", "202503", "20250305", 800, 0)}, {"0 800 0 -800"}},
        {"two classes of one student and month, two groups",
         {Receipt("S1", "K1", "202503", "20250305", 1000, 3000), Receipt("S1", "K2", "202503", "20250305", 500, 500),
          Receipt("S2", "K2", "202503", "20250306", 100, 400)},
         {"3000 1000 2000 0", "500 500 0 0", "400 100 300 0"}},
        {"two months of one student",
         {Receipt("S1", "K1", "202502", "20250305", 100, 100), Receipt("S1", "K1", "202503", "20250305", 50, 100)},
         {"100 100 0 0", "100 50 50 0"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Amounts(c.rows), c.amounts) << c.what;
}

TEST(PostingRows, CellsOfARow)
{
    PostingRow p = Receipt("S001", "K1", "202503", "20250315", 1500, 3000);
    p.receDesc = "學校自收";
    p.className = "大班";
    p.nameChi = "王小明";
    p.vrtlAcctNo = "123";
    // A remark that looks like a formula has to reach the sheet as text, or a spreadsheet would
    // evaluate it. The isNumber check below belongs to this value.
    p.remk = "=HYPERLINK(\"x\")";
    PostingRow none = Receipt("S404", "K1", "202503", "20250316", 10, 0);  // no StudentMaster row
    none.vrtlAcctNo = "";
    // An account number of 0 counts as no account, so its cell stays out just as it does for an
    // empty text.
    PostingRow zero = Receipt("S002", "K1", "202503", "20250316", 10, 0);
    zero.vrtlAcctNo = "0";
    CellTable t;
    MapPostingRows({p, none, zero}, t);
    EXPECT_EQ(t.num(7, 1), 1);
    // The running number in column 1 counts receipts across groups and students.
    EXPECT_EQ(t.num(9, 1), 3);
    EXPECT_EQ(t.str(7, 2), "學校自收");
    EXPECT_EQ(t.str(7, 3), "大班");
    EXPECT_EQ(t.str(7, 4), "S001");
    EXPECT_EQ(t.str(7, 5), "王小明");
    EXPECT_EQ(t.str(7, 6), "123");
    // The payment date is shown in ROC years: 2025 - 1911 = 114.
    EXPECT_EQ(t.str(7, 11), "114/03/15");
    EXPECT_EQ(t.str(7, 12), "=HYPERLINK(\"x\")");
    EXPECT_FALSE(t.at(7, 12).isNumber);
    // empty texts are not written: no name, account, source, class name or remark
    for (int col : {2, 3, 5, 6, 12}) {
        EXPECT_FALSE(t.has(8, col)) << col;
        EXPECT_FALSE(t.has(9, col)) << col;
    }
    // The full row has 12 cells. The other two have 7 each: running number, student number, the
    // four amounts and the date. Amounts of 0 are written as cells, unlike empty texts.
    EXPECT_EQ(t.size(), 12 + 7 + 7);
}

TEST(PostingRows, RangeLines)
{
    // Blanks around the box texts are there on purpose: the line must show them trimmed.
    const DateBoxes start{" 114", "03", "01 "}, end{"114", "03", "15"}, none{"", "", ""};
    EXPECT_EQ(PostingRangeLine(PostingKind::Daily, start, end, ""), "繳款日期：114/03/01 ～ 114/03/15");
    // Without an end date the separator stays and nothing follows it, which shows the range as
    // open.
    EXPECT_EQ(PostingRangeLine(PostingKind::Daily, start, none, ""), "繳款日期：114/03/01 ～ ");
    // The monthly line leaves the days out, and the term line below ignores the dates it is given.
    EXPECT_EQ(PostingRangeLine(PostingKind::Monthly, {"114", "01", "01"}, {"114", "03", "31"}, ""),
              "入帳年月：114/01 ～ 114/03");
    EXPECT_EQ(PostingRangeLine(PostingKind::Term, start, end, " 113學年度上學期 "), "學年度學期：113學年度上學期");
}

TEST(PostingInputs, Checks)
{
    const DateBoxes empty{"", "", ""};
    // The set number picks the rule: 0 checks a daily range, 1 a monthly one and 2 only the term.
    // When several boxes of a date are empty the focus goes to the last of them, so month and day
    // both missing gives StartDay. A box holding a blank counts as filled, and the date is then
    // wrong rather than incomplete.
    const struct {
        const char* what;
        int set;
        QString term;
        DateBoxes start, end;
        bool ok;
        QString message;
        InputField focus;
    } cases[] = {
        {"start blank", 0, "", empty, empty, false, "【起始日期】不可空白，請更正！", InputField::None},
        {"start month blank", 0, "", {"114", "", "01"}, empty, false, "【起始日期】輸入不完整，請更正！", InputField::StartMonth},
        {"start month and day blank", 0, "", {"114", "", ""}, empty, false, "【起始日期】輸入不完整，請更正！",
         InputField::StartDay},
        {"a blank is not empty", 0, "", {"114", " ", "01"}, empty, false, "【起始日期】輸入錯誤，請更正！", InputField::None},
        {"a year of blanks", 0, "", {"  ", "03", "01"}, empty, false, "【起始日期】輸入錯誤，請更正！", InputField::None},
        {"30 February", 0, "", {"114", "02", "30"}, empty, false, "【起始日期】輸入錯誤，請更正！", InputField::None},
        {"end blank: no upper bound", 0, "", {"114", "03", "01"}, empty, true, "", InputField::None},
        {"end year blank", 0, "", {"114", "03", "01"}, {"", "03", "15"}, false, "【結束日期】輸入不完整，請更正！",
         InputField::EndYear},
        {"end 31 April", 0, "", {"114", "03", "01"}, {"114", "04", "31"}, false, "【結束日期】輸入錯誤，請更正！",
         InputField::None},
        {"a range backwards is not refused", 0, "", {"114", "03", "15"}, {"114", "03", "01"}, true, "", InputField::None},
        {"monthly end February with day 01", 1, "", {"114", "03", "01"}, {"114", "02", "01"}, true, "", InputField::None},
        {"monthly end February with day 31", 1, "", {"114", "01", "01"}, {"114", "02", "31"}, false,
         "【結束日期】輸入錯誤，請更正！", InputField::None},
        {"term blank", 2, "  ", empty, empty, false, "【學年度學期】不可空白！", InputField::Term},
        {"term chosen, dates not looked at", 2, "113上", empty, empty, true, "", InputField::None},
    };
    // The description is printed with each failure, since the line number is the same for all
    // cases.
    for (const auto& c : cases) {
        const InputCheck r = CheckPostingInputs(c.set, c.term, c.start, c.end);
        EXPECT_EQ(r.ok, c.ok) << c.what;
        EXPECT_EQ(r.message, c.message) << c.what;
        EXPECT_EQ(r.focus, c.focus) << c.what;
    }
}

namespace {

// A small school: two classes of term 113A, one of 113B, receipts in March and April.
class PostingStatementTest : public ReportsFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first because the inserts below need its database.
        ReportsFixture::SetUp();
        // S1 owes 2500 + 500 = 3000 in K1 for March and 900 in K2. Several rows are gaps on
        // purpose: S2 has no fee lines, S9 has no StudentMaster row, K9 has no ClassMaster row and
        // one remark is NULL. There are eight receipts in all, and the counts in the tests below
        // rest on that number.
        for (const char* s : {
                 "Insert Into ClassMaster (CLASS_NO, CLASS_NAME_CHI, CLASS_GRD) Values ('K1', '大班', '113A')",
                 "Insert Into ClassMaster (CLASS_NO, CLASS_NAME_CHI, CLASS_GRD) Values ('K2', '中班', '113A')",
                 "Insert Into ClassMaster (CLASS_NO, CLASS_NAME_CHI, CLASS_GRD) Values ('K3', '小班', '113B')",
                 "Insert Into StudentMaster (STUD_NO, NAME_CHI, VRTL_ACCT_NO) Values ('S1', '王小明', 12)",
                 "Insert Into StudentMaster (STUD_NO, NAME_CHI, VRTL_ACCT_NO) Values ('S2', '李小華', 0)",
                 "Insert Into CodeReceive (RECE_CODE, RECE_DESC) Values ('00', '學校自收')",
                 "Insert Into FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, FEE_AMT) Values ('202503', 'K1', 'S1', '01', 2500)",
                 "Insert Into FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, FEE_AMT) Values ('202503', 'K1', 'S1', '00', 500)",
                 "Insert Into FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, FEE_AMT) Values ('202503', 'K2', 'S1', '01', 900)",
                 "Insert Into FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, FEE_AMT) Values ('202504', 'K1', 'S1', '01', 7)",
                 "Insert Into FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT, REMK) Values "
                 "('S1', '202503', 'K1', '20250310', '00', 1500, 'b'), ('S1', '202503', 'K1', '20250305', '00', 1000, ''), "
                 "('S1', '202503', 'K1', '20250228', '00', 100, ''), ('S1', '202503', 'K2', '20250301', '00', 900, ''), "
                 "('S2', '202503', 'K1', '20250331', '00', 50, NULL), ('S9', '202503', 'K3', '20250315', '00', 10, ''), "
                 "('S1', '202504', 'K9', '20250401', '00', 20, ''), ('S2', '202503', 'K1', '20250310', '00', 5, '')",
             })
            exec(s);
    }
    // class:student:date:due of each row
    QStringList listed(const PostingFilter& f)
    {
        // Starts as false, so a read that never reports success fails the check below.
        bool ok = false;
        QStringList out;
        for (const PostingRow& r : ReadPostingRows(PostingStatement(f), &ok))
            out << r.classNo + ":" + r.studNo + ":" + r.receDate + ":" + r.due.toString();
        EXPECT_TRUE(ok);
        return out;
    }
};

}  // namespace

TEST_F(PostingStatementTest, FiltersAndOrder)
{
    PostingFilter daily{PostingKind::Daily, "", "20250301", "20250315", ""};
    // by class, month, student, date; the receipt of 28 February is outside and not counted
    EXPECT_EQ(listed(daily), (QStringList{"K1:S1:20250305:3000", "K1:S1:20250310:3000", "K1:S2:20250310:0",
                                          "K2:S1:20250301:900", "K3:S9:20250315:0"}));
    daily.endDate.clear();
    // Eight receipts less the one of 28 February. The receipt of K9 is among them, as a missing
    // ClassMaster row matters only when a term is chosen.
    EXPECT_EQ(listed(daily).size(), 7);  // no upper bound
    daily.classNo = " K1 ";
    EXPECT_EQ(listed(daily), (QStringList{"K1:S1:20250305:3000", "K1:S1:20250310:3000", "K1:S2:20250310:0",
                                          "K1:S2:20250331:0"}));
    daily.classNo = "   ";  // blanks: every class
    EXPECT_EQ(listed(daily).size(), 7);
    daily.classNo = "NOPE";
    EXPECT_TRUE(listed(daily).isEmpty());
    // the monthly table: from day 01 of the start month to day 31 of the end month
    const PostingFilter monthly = PostingFilterOf(PostingKind::Monthly, "", {"114", "02", "01"}, {"114", "02", "31"}, "");
    EXPECT_EQ(monthly.startDate, "20250201");
    // The boxes said day 01, and the monthly filter replaces it with 31. No such day exists in
    // February, but the dates compare as eight digits, so 20250228 is inside and 20250301 is
    // outside.
    EXPECT_EQ(monthly.endDate, "20250231");
    EXPECT_EQ(listed(monthly), QStringList{"K1:S1:20250228:3000"});
    // the term: classes of that term only; a receipt of a class without a ClassMaster row is not listed
    const PostingFilter term = PostingFilterOf(PostingKind::Term, "", {"114", "03", "01"}, {"114", "03", "01"}, "113B");
    // The boxes hold 1 March only, yet the receipt of 15 March is listed: a term filter does not
    // use the dates.
    EXPECT_EQ(listed(term), QStringList{"K3:S9:20250315:0"});
    // Five receipts of K1 and one of K2. An empty term, as in the next check, lifts the class
    // condition and gives all eight.
    EXPECT_EQ(listed({PostingKind::Term, "", "", "", "113A"}).size(), 6);
    EXPECT_EQ(listed({PostingKind::Term, "", "", "", ""}).size(), 8);
}

TEST_F(PostingStatementTest, ValuesOfARowAndAFailedRead)
{
    bool ok = false;
    // One day and one class leave two receipts, S1 with 1500 and S2 with 5, in the order of their
    // student numbers.
    const QList<PostingRow> rows = ReadPostingRows(PostingStatement({PostingKind::Daily, "K1", "20250310", "20250310", ""}), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].nameChi, "王小明");
    EXPECT_EQ(rows[0].className, "大班");
    EXPECT_EQ(rows[0].receDesc, "學校自收");
    // The account is inserted as the number 12 and comes back as text.
    EXPECT_EQ(rows[0].vrtlAcctNo, "12");
    EXPECT_EQ(rows[0].remk, "b");
    EXPECT_EQ(rows[0].receAmt, Currency::fromUnits(1500));
    // S2 has no fee lines in K1, so the missing sum reads as zero.
    EXPECT_EQ(rows[1].due, Currency());
    // a class box with a quote stays a value
    EXPECT_TRUE(listed({PostingKind::Daily, "K1' Or '1'='1", "", "", ""}).isEmpty());
    // a failing read is a failure, not an empty report
    exec("Drop Table CodeReceive");
    // The flag is still true from the read above, so the check shows that a failed read sets it to
    // false itself. The returned list is not looked at.
    ReadPostingRows(PostingStatement({PostingKind::Daily, "", "", "", ""}), &ok);
    EXPECT_FALSE(ok);
}

// The posting statements reach every table through an index: receipts by payment date or class,
// the amount due, names and descriptions by their keys; no table is read whole but the receipts
// of a report without a date range.
TEST_F(PostingStatementTest, EveryTableThroughAnIndex)
{
    // Has SQLite explain the statement instead of running it. The fourth column of each plan row
    // holds the description, and the lines are joined so that one search covers the whole plan.
    auto plan = [](const PostingFilter& f) {
        QStringList lines;
        OdbcReader r(QStringLiteral("EXPLAIN QUERY PLAN ") + PostingStatement(f));
        while (r.next())
            lines << r.text(4);
        EXPECT_TRUE(r.ok());
        return lines.join('\n');
    };
    const QString daily = plan({PostingKind::Daily, "", "20250301", "20250331", ""});
    EXPECT_TRUE(daily.contains("SEARCH R USING INDEX FeeReceive.dov_rece_date")) << daily.toStdString();
    // With a class given, the plan is expected to go by the class index even though a start date
    // is there too.
    const QString cls = plan({PostingKind::Daily, "K1", "20250301", "", ""});
    EXPECT_TRUE(cls.contains("SEARCH R USING INDEX FeeReceive.dov_class")) << cls.toStdString();
    const QString term = plan({PostingKind::Term, "", "", "", "113A"});
    EXPECT_FALSE(term.contains("CORRELATED SCALAR SUBQUERY 6")) << term.toStdString();  // the term's classes once
    // R is not among the aliases checked for a scan, because the term plan has no dates to narrow
    // the receipts by.
    for (const QString& p : {daily, cls, term}) {
        for (const char* t : {"F", "S", "V", "C", "D", "K"})
            EXPECT_FALSE(p.contains(QRegularExpression(QStringLiteral("SCAN %1( |$)").arg(t)))) << t << "\n" << p.toStdString();
        EXPECT_TRUE(p.contains("SEARCH F USING INDEX FeeResult.dov_")) << p.toStdString();
    }
}
