/*
 * Pins the rules of the column table, the row store and the bookmarks through which detail and
 * lookup rows are addressed. Entries, rows and store columns count from 1, and a store created
 * with numbering keeps a four-digit row number in column 1, which puts field n in column n + 1.
 * Bookmarks are texts that count from 0, so "0" means row 1. ColumnTable and gDetailData are
 * global and outlast a test, so a test that uses them sets them up first.
 */
#include "GridFixture.h"

TEST(ColumnTable, AddGridColumnSetsDefaultsOnlyOnTheLastEntry)
{
    AddGridColumn(0);
    EXPECT_EQ(ColumnTable.count(), 0);
    AddGridColumn(3);
    EXPECT_EQ(ColumnTable.count(), 3);
    EXPECT_EQ(ColumnTable[3].type, "T");
    EXPECT_TRUE(ColumnTable[3].stored);
    EXPECT_TRUE(ColumnTable[3].visible);
    EXPECT_EQ(ColumnTable[1].name, "");

    // Shrinking keeps what remains and puts the flags of the new last entry back.
    DescribeColumns({{"A", "甲"}, {"B", "乙", 5, "C", false, true}, {"C", "丙"}, {"D", "丁"}, {"E", "戊"}});
    // The check expression is not among the settings that are put back, so it has to survive the
    // shrinking.
    ColumnTable[2].checkExpr = "(Select 1)";
    AddGridColumn(2);
    EXPECT_EQ(ColumnTable.count(), 2);
    EXPECT_EQ(ColumnTable[2].name, "B");
    EXPECT_EQ(ColumnTable[2].checkExpr, "(Select 1)");
    EXPECT_EQ(ColumnTable[2].type, "T");
    EXPECT_TRUE(ColumnTable[2].stored);
    EXPECT_FALSE(ColumnTable[2].readOnly);
}

TEST(ColumnTable, FieldIndexFindsTrimmedNamesWithTheirLetterCase)
{
    // Blanks are trimmed on both the stored and the sought name, the first of two equal names
    // wins, and 0 means not found.
    DescribeColumns({{"STUD_NO", "學號"}, {" NAME_CHI ", "姓名"}, {"STUD_NO", "again"}});
    EXPECT_EQ(FieldIndex("STUD_NO"), 1);
    EXPECT_EQ(FieldIndex("  NAME_CHI "), 2);
    EXPECT_EQ(FieldIndex("name_chi"), 0);
    EXPECT_EQ(FieldIndex("FEE_CODE"), 0);
}

TEST(RowStore, CellsByFieldName)
{
    DescribeColumns({{"FEE_CODE", "收費項目"}, {"FEE_AMT", "金額", 10, "C"}});
    gDetailData.create(10, 3, true);
    SetFieldCell(4, "FEE_AMT", "1,500");
    // Writing to an unknown field is dropped without an effect, and reading one gives an empty
    // text.
    SetFieldCell(4, "NOPE", "x");
    EXPECT_EQ(gDetailData.cell(4, 3), "1,500");
    EXPECT_EQ(FieldCell(4, " FEE_AMT "), "1,500");
    EXPECT_EQ(FieldCell(4, "NOPE"), "");
    EXPECT_EQ(FieldCell(4, "FEE_CODE"), "");
}

TEST(RowStore, RowsAreNumberedFromOne)
{
    RowStore s;
    s.create(1000, 3, true);
    EXPECT_EQ(s.rows(), 1000);
    EXPECT_EQ(s.cols(), 3);
    EXPECT_EQ(s.cell(1, 1), "0001");
    EXPECT_EQ(s.cell(1000, 1), "1000");
    EXPECT_EQ(s.cell(1000, 2), "");
    // Reading past the last row gives an empty text and does not fail.
    EXPECT_EQ(s.cell(1001, 1), "");
    s.create(5000, 3, true);
    EXPECT_EQ(s.cell(5000, 1), "5000");
}

// Fills rows 1..n of column 2 with "r<n>".
static void fillRows(RowStore& s, int n)
{
    for (int r = 1; r <= n; ++r)
        s.setCell(r, 2, "r" + QString::number(r));
}

TEST(RowStore, InsertIntoAFullStoreGrowsInsteadOfDroppingTheLastLine)
{
    RowStore s;
    s.create(1000, 3, true);
    fillRows(s, 1000);
    // Rows 5 to 1000 move down by one, which pushes r1000 into a new row 1001. The row numbers in
    // column 1 stay with their rows and do not travel with the lines.
    s.insertLine(5);
    ASSERT_EQ(s.rows(), 1001);
    EXPECT_EQ(s.cell(5, 2), "");
    EXPECT_EQ(s.cell(6, 2), "r5");
    EXPECT_EQ(s.cell(1001, 2), "r1000");
    EXPECT_EQ(s.cell(1001, 1), "1001");
    EXPECT_EQ(s.cell(5, 1), "0005");
    for (int r = 6; r <= 1001; ++r)
        ASSERT_EQ(s.cell(r, 2), "r" + QString::number(r - 1));
}

TEST(RowStore, InsertWithRoomLeftKeepsTheSize)
{
    RowStore s;
    s.create(5, 3, true);
    fillRows(s, 3);
    // Rows 4 and 5 are blank, so the lines move down into free room and the store stays at five
    // rows.
    s.insertLine(1);
    EXPECT_EQ(s.rows(), 5);
    EXPECT_EQ(s.cell(1, 2), "");
    EXPECT_EQ(s.cell(4, 2), "r3");
    // At the last row: only that row is emptied.
    s.setCell(5, 3, "x");
    // Row 5 now holds a text, so inserting there has to add a sixth row to keep it.
    s.insertLine(5);
    EXPECT_EQ(s.rows(), 6);
    EXPECT_EQ(s.cell(5, 3), "");
    EXPECT_EQ(s.cell(6, 3), "x");
}

TEST(RowStore, DeleteMovesLinesUpAndKeepsRowNumbers)
{
    RowStore s;
    s.create(5, 3, true);
    fillRows(s, 3);
    s.deleteLine(1);
    EXPECT_EQ(s.cell(1, 2), "r2");
    EXPECT_EQ(s.cell(2, 2), "r3");
    EXPECT_EQ(s.cell(3, 2), "");
    EXPECT_EQ(s.cell(1, 1), "0001");
    // Insert then delete at the same row restores every row.
    fillRows(s, 5);
    // All five rows are full here: the insert grows the store, and the delete pulls the moved
    // lines back up.
    s.insertLine(2);
    s.deleteLine(2);
    for (int r = 1; r <= 5; ++r)
        EXPECT_EQ(s.cell(r, 2), "r" + QString::number(r));
}

TEST(RowStore, WritingBelowTheLastRowGrowsTheStore)
{
    RowStore s;
    s.create(1000, 3, true);
    // Growth also numbers the rows in between. Columns do not grow: a write to column 4 of 3 is
    // dropped.
    s.setCell(1200, 2, "late");
    EXPECT_EQ(s.rows(), 1200);
    EXPECT_EQ(s.cell(1200, 2), "late");
    EXPECT_EQ(s.cell(1100, 1), "1100");
    s.setCell(3, 4, "outside the columns");
    EXPECT_EQ(s.cell(3, 4), "");
}

TEST(Bookmarks, DetailAndLookupRulesAgree)
{
    gDetailData.create(7, 3, true);
    gDetailData.setCell(1, 2, "first");
    gLookupData.create(7, 5, false);
    gLookupRows = 7;
    gLookupCols = 5;
    gLookupData.setCell(7, 3, "last");

    struct Case {
        QVariant start;
        int offset;
        QVariant expected;
    };
    // With seven rows the valid bookmarks are 0 to 6. From no bookmark, a step forward lands on
    // the first row and a step back on the last. A start outside the range gives null even if the
    // sum would fit, as with -1 and 1, whereas "abc" counts as 0.
    const QList<Case> cases = {
        {QVariant(), 1, "0"},  {QVariant(), -1, "6"}, {"6", 1, QVariant()}, {"0", -1, QVariant()},
        {"3", 2, "5"},         {"7", 0, QVariant()},  {"-1", 1, QVariant()}, {"abc", 1, "1"},
        {" 2 ", 1, "3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DetailNextBookmark(c.start, c.offset), c.expected) << c.start.toString().toStdString();
        EXPECT_EQ(LookupNextBookmark(c.start, c.offset), c.expected) << c.start.toString().toStdString();
    }
    // Without a bookmark the flag picks the position past the last row (7) or before the first
    // (-1).
    EXPECT_EQ(DetailBookmarkRow(QVariant(), true), 7);
    EXPECT_EQ(DetailBookmarkRow(QVariant(), false), -1);
    EXPECT_EQ(DetailBookmarkRow("7", false), kInvalidBookmarkRow);
    EXPECT_EQ(LookupBookmarkRow("-3", false), kInvalidBookmarkRow);

    EXPECT_EQ(DetailCellText("0", 0), "0001");
    EXPECT_EQ(DetailCellText("0", 1), "first");
    EXPECT_TRUE(DetailCellText("0", 3).isNull());
    EXPECT_TRUE(DetailCellText("0", -1).isNull());
    EXPECT_TRUE(DetailCellText("9", 1).isNull());
    EXPECT_EQ(LookupCellText("0", 0), "");
    // Null is kept for places outside the table; a blank cell inside it is empty but not null.
    EXPECT_FALSE(LookupCellText("0", 0).isNull());
    EXPECT_TRUE(LookupCellText("0", 5).isNull());
    EXPECT_EQ(LookupCellText("6", 2), "last");
}
