// FillLookupFields against a real database with its one-row table TPM01.
#include "GridFixture.h"
#include "LookupFill.h"

namespace {

// The final parenthesis closes the one opened by each Select that uses this text. [CODE] stands
// for the CODE cell of the row, and 1=1 lets the marked part begin with And.
const QString kWhere = " Where 1=1 $And CODE='[CODE]'$ )";

// The tests put fills, a check or both on ColumnTable[1], write row 2 with setRow, call
// FillLookupFields for that row and compare what row() reads back.
class LookupFill : public GridDatabase {
protected:
    void SetUp() override
    {
        // The base class opens the connections that run needs, so it goes first.
        GridDatabase::SetUp();
        // The lookup statement reads from TPM01, so dropping that table is how later tests make it
        // fail. Code B has no date and no amount, for the NULL case. COLLATE NOCASE makes
        // comparisons with CODE ignore the case of ASCII letters.
        run({"Create Table TPM01 (X TEXT)", "Insert Into TPM01 Values ('1')",
             "Create Table Codes (CODE TEXT COLLATE NOCASE, DESCR TEXT, START_DATE TEXT, AMT NUMERIC)",
             "Insert Into Codes Values ('A', 'Alpha', '20240115', 1500)",
             "Insert Into Codes Values ('B', 'Beta', NULL, NULL)"});
        // CODE, then DESCR (display only), START_DATE (read-only date), AMT (amount), NOTE (editable).
        DescribeColumns({{"CODE", "代碼"},
                         {"DESCR", "名稱", 20, "T", false},
                         {"START_DATE", "日期", 10, "D", true, true},
                         {"AMT", "金額", 10, "C"},
                         {"NOTE", "備註", 20}});
        // Six cells a row: the row number and the five columns.
        gDetailData.create(10, 6, true);
    }
    GridColumn& code() { return ColumnTable[1]; }
    void fill(int slot, const QString& target, const QString& expr, bool flag = false)
    {
        // The three arrays share the slot number: target column, SQL expression and flag of one
        // fill.
        code().fillFields[std::size_t(slot)] = target;
        code().fillExprs[std::size_t(slot)] = expr;
        code().fillFlags[std::size_t(slot)] = flag;
    }
    // Cell 1 holds the row number, so column entry 1 (CODE) goes to cell 2 and entry 5 (NOTE) to
    // cell 6. The defaults differ from what the fills return, so an untouched cell can be told
    // from a filled one.
    void setRow(const QString& c, const QString& d = "d", const QString& s = "113/01/01",
                const QString& a = "9", const QString& n = "n")
    {
        const QStringList v{c, d, s, a, n};
        for (int k = 0; k < 5; ++k)
            gDetailData.setCell(2, k + 2, v[k]);
    }
    // Index 0 of the result is the row number; row()[1] is therefore CODE and row()[5] is NOTE.
    QStringList row() const
    {
        QStringList v;
        for (int k = 1; k <= 6; ++k)
            v << gDetailData.cell(2, k);
        return v;
    }
    // One fill for each kind of target: display only, read-only and two editable ones. noteFlag
    // concerns slot 4 alone.
    void useAllFills(bool noteFlag)
    {
        // Max without a Group By gives one row even when no code matches, with NULL in it, so the
        // subquery still delivers a value to write.
        fill(1, "DESCR", "(Select Max(DESCR) From Codes" + kWhere);
        fill(2, "START_DATE", "(Select Max(START_DATE) From Codes" + kWhere);
        fill(3, "AMT", "(Select Max(AMT) From Codes" + kWhere);
        fill(4, "NOTE", "(Select Max(DESCR) From Codes" + kWhere, noteFlag);
    }
    // Gives 1 for a code in the table and 0 for an unknown one; 0 is what makes the check fail.
    const QString check = "(Select Count(*) From Codes" + kWhere;
};

}  // namespace

TEST_F(LookupFill, ExistingCodeFillsEveryTargetInItsDisplayForm)
{
    useAllFills(false);
    code().checkExpr = check;
    // The blanks are ignored in the comparison, so the row of A is found, but the cell keeps them.
    setRow(" A ");
    FillLookupFields(nullptr, 2, 1, false, "", "");
    // The date 20240115 becomes 113/01/15 because 2024 - 1911 = 113, and the amount 1500 gets its
    // thousands comma.
    EXPECT_EQ(row(), (QStringList{"0002", " A ", "Alpha", "113/01/15", "1,500", "Alpha"}));
    EXPECT_TRUE(rec.shown.isEmpty());
}

TEST_F(LookupFill, NullSourcesLeaveTargetsEmpty)
{
    useAllFills(false);
    code().checkExpr = check;
    setRow("B");
    FillLookupFields(nullptr, 2, 1, false, "", "");
    // The old 113/01/01 and 9 must not survive: NULL is written as an empty cell, not skipped.
    EXPECT_EQ(row(), (QStringList{"0002", "B", "Beta", "", "", "Beta"}));
}

TEST_F(LookupFill, MissingCodeEmptiesTheCellAndDependentTargets)
{
    useAllFills(false);
    code().checkExpr = check;
    setRow("Z");
    FillLookupFields(nullptr, 2, 1, false, "", "");
    // The editable stored targets without a flag keep what step 8.1 wrote (empty here: NULL).
    EXPECT_EQ(row(), (QStringList{"0002", "", "", "", "", ""}));

    // With an editable target that has a value from elsewhere: it keeps it unless flagged.
    code().fillExprs[4] = "'kept'";
    setRow("Z");
    FillLookupFields(nullptr, 2, 1, false, "", "");
    EXPECT_EQ(row(), (QStringList{"0002", "", "", "", "", "kept"}));
    // With the flag of slot 4 set, the failed check empties NOTE although its expression still
    // returns 'kept'.
    code().fillFlags[4] = true;
    setRow("Z");
    FillLookupFields(nullptr, 2, 1, false, "", "");
    EXPECT_EQ(row()[5], "");
}

TEST_F(LookupFill, ClearRowEmptiesEveryFieldButTheRowNumber)
{
    fill(1, "DESCR", "(Select Max(DESCR) From Codes" + kWhere);
    code().checkExpr = check;
    // Only DESCR has a fill here, yet START_DATE, AMT and NOTE are emptied too: clearRow reaches
    // past the targets.
    code().clearRow = true;
    setRow("Z");
    FillLookupFields(nullptr, 2, 1, false, "", "");
    EXPECT_EQ(row(), (QStringList{"0002", "", "", "", "", ""}));
}

TEST_F(LookupFill, EmptiedCellRunsNoStatementAndEmptiesDependentTargets)
{
    useAllFills(false);
    code().checkExpr = check;
    run({"Drop Table TPM01"});  // any statement would now fail with an error box
    setRow("");
    FillLookupFields(nullptr, 2, 1, false, "", "");
    EXPECT_TRUE(rec.shown.isEmpty());
    // Display-only and read-only targets are emptied; the editable AMT and NOTE keep theirs.
    EXPECT_EQ(row(), (QStringList{"0002", "", "", "", "9", "n"}));
}

TEST_F(LookupFill, FillsWithoutACheckNeverEmpty)
{
    fill(1, "DESCR", "(Select Max(DESCR) From Codes" + kWhere);
    // Z is unknown, but without a check the code stays. DESCR turns empty only because Max over no
    // rows is NULL.
    setRow("Z");
    FillLookupFields(nullptr, 2, 1, false, "", "");
    EXPECT_EQ(row(), (QStringList{"0002", "Z", "", "113/01/01", "9", "n"}));
}

TEST_F(LookupFill, CheckAloneAndCheckAfterTwoFills)
{
    code().checkExpr = check;
    setRow("A");
    FillLookupFields(nullptr, 2, 1, false, "", "");
    EXPECT_EQ(row()[1], "A");
    setRow("Z");
    FillLookupFields(nullptr, 2, 1, false, "", "");
    EXPECT_EQ(row()[1], "");

    // Two fills and the check: the check value is the third column.
    fill(1, "DESCR", "(Select Max(DESCR) From Codes" + kWhere);
    // A quoted constant serves as an expression as well, so NOTE gets x whichever code is found.
    fill(2, "NOTE", "'x'");
    setRow("A");
    FillLookupFields(nullptr, 2, 1, false, "", "");
    EXPECT_EQ(row(), (QStringList{"0002", "A", "Alpha", "113/01/01", "9", "x"}));
}

TEST_F(LookupFill, HashCheckRunsForAnEmptiedCellAndKeepsIt)
{
    fill(1, "DESCR", "(Select Max(DESCR) From Codes Where 1=1 #And CODE='[CODE]'# )");
    fill(2, "NOTE", "'n2'");
    // Between # marks an empty [CODE] expands to CODE='', so the statement runs even for an
    // emptied cell. The count is 0 and both targets end up empty, NOTE in spite of its 'n2', but
    // the code itself is kept, as Z shows below.
    code().checkExpr = "(Select Count(*) From Codes Where 1=1 #And CODE='[CODE]'# )";
    setRow("");
    FillLookupFields(nullptr, 2, 1, false, "", "");
    EXPECT_EQ(row(), (QStringList{"0002", "", "", "113/01/01", "9", ""}));
    setRow("Z", "d", "113/01/01", "9", "n");
    FillLookupFields(nullptr, 2, 1, false, "", "");
    EXPECT_EQ(row()[1], "Z");
    EXPECT_EQ(row()[2], "");
    EXPECT_EQ(row()[5], "");
}

TEST_F(LookupFill, DisplayTargetsOnlyWritesLockedTargets)
{
    useAllFills(false);
    setRow("A");
    // The fourth argument, true, limits the writing to cells the user cannot edit: DESCR and
    // START_DATE change, AMT and NOTE keep 9 and n.
    FillLookupFields(nullptr, 2, 1, true, "", "");
    EXPECT_EQ(row(), (QStringList{"0002", "A", "Alpha", "113/01/15", "9", "n"}));
}

TEST_F(LookupFill, TemplateErrorsChangeNothing)
{
    useAllFills(false);
    // No column is called NOPE, so the check cannot be expanded. The fills are dropped with it
    // although their own templates are valid.
    code().checkExpr = "(Select Count(*) From Codes Where 1=1 $And CODE='[NOPE]'$ )";
    setRow("A");
    FillLookupFields(nullptr, 2, 1, false, "", "");
    EXPECT_EQ(row(), (QStringList{"0002", "A", "d", "113/01/01", "9", "n"}));
    EXPECT_TRUE(rec.shown.isEmpty());

    // A "$" part whose field is empty: its message, nothing changed.
    code().checkExpr = check;
    code().fillExprs[1] = "(Select Max(DESCR) From Codes Where 1=1 $And CODE='[NOTE]'$ )";
    setRow("A", "d", "113/01/01", "9", "");
    FillLookupFields(nullptr, 2, 1, false, "", "");
    EXPECT_EQ(rec.texts(), QStringList{"備註不可空白"});
    EXPECT_EQ(row()[2], "d");
}

TEST_F(LookupFill, AFailedStatementShowsTheErrorBoxAndChangesNothing)
{
    useAllFills(false);
    code().checkExpr = check;
    run({"Drop Table TPM01"});
    setRow("Z");
    FillLookupFields(nullptr, 2, 1, false, "", "");
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_TRUE(rec.shown[0].text.contains("TPM01"));
    // Z would fail the check, but a failed statement does not count as an unknown code, so nothing
    // is emptied.
    EXPECT_EQ(row(), (QStringList{"0002", "Z", "d", "113/01/01", "9", "n"}));
}

TEST_F(LookupFill, AQuoteInTheCodeStaysInsideTheLiteral)
{
    useAllFills(false);
    code().checkExpr = check;
    // Put in as it stands, this text would make the condition CODE='Z' Or CODE<>'' and match both
    // codes. With its quotes doubled it is one unknown code, so the check empties the cell.
    setRow("Z' Or CODE<>'");
    FillLookupFields(nullptr, 2, 1, false, "", "");
    EXPECT_TRUE(rec.shown.isEmpty());
    EXPECT_EQ(row()[1], "");
    EXPECT_EQ(row()[2], "");
}
