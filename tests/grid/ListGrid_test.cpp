/*
 * Tests a list with one header row and five data rows, and the marking of its rows through
 * ToggleGridCheck. The fixture fills and shows the grid before each test; the tests then pick rows
 * with setRow, selectRows or the mouse and read the marks back through textMatrix. In textMatrix
 * and setRow the header is row 0, whereas the Qt model and the selection ranges count from the
 * first data row.
 */
#include "ListGrid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A list as the windows fill it: the row number, a mark column, a code and a name.
class List : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each part between the bars makes one column. The leading ^, < or > centres it or aligns
        // it left or right and is not kept in the caption.
        grid.setFormatString("^　序號　|^　選擇　|<代碼　　|>金額　　　|<鍵");
        for (int i = 1; i <= 5; ++i)
            grid.addRow({QString::number(i), "", "C" + QString::number(i), "100", "K"});
        grid.setColWidth(4, 0);
        grid.resize(600, 300);
        grid.show();
    }
    ListGrid grid;
};

}  // namespace

TEST_F(List, FormatStringSetsCaptionsAlignmentAndWidths)
{
    EXPECT_EQ(grid.cols(), 5);
    EXPECT_EQ(grid.rows(), 6);
    EXPECT_EQ(grid.textMatrix(0, 0), "　序號　");
    EXPECT_EQ(grid.textMatrix(0, 2), "代碼　　");
    EXPECT_EQ(grid.colAlignment(0), Qt::AlignHCenter);
    EXPECT_EQ(grid.colAlignment(2), Qt::AlignLeft);
    EXPECT_EQ(grid.colAlignment(3), Qt::AlignRight);
    // item(0, 3) belongs to the first data row, so this proves that the alignment reaches the
    // cells too.
    EXPECT_TRUE(grid.item(0, 3)->textAlignment() & Qt::AlignRight);
    // Wider captions make wider columns; full-width spaces count.
    EXPECT_GT(grid.colWidth(3), grid.colWidth(2));
    EXPECT_GE(grid.colWidth(2), QFontMetrics(grid.font()).horizontalAdvance("代碼　　"));
    // Width 0 hides the key column, which keeps its value.
    EXPECT_EQ(grid.colWidth(4), 0);
    EXPECT_TRUE(grid.isColumnHidden(4));
    EXPECT_EQ(grid.textMatrix(3, 4), "K");
}

TEST_F(List, ToggleOneRowSetsAndClearsItsMark)
{
    grid.setRow(2);
    ToggleGridCheck(&grid, 1);
    EXPECT_EQ(grid.textMatrix(2, 1), "v");
    ToggleGridCheck(&grid, 1);
    EXPECT_EQ(grid.textMatrix(2, 1), "");
    // A mark need not be "v" to be cleared: "x" goes back to empty as well.
    grid.setTextMatrix(3, 1, "x");
    grid.setRow(3);
    ToggleGridCheck(&grid, 1);
    EXPECT_EQ(grid.textMatrix(3, 1), "");
}

TEST_F(List, ADraggedRangeIsMarkedWhole)
{
    // Row 3 is marked beforehand while rows 2 and 4 are empty. Toggling row by row would clear it;
    // the range has to end up with one common mark.
    grid.setTextMatrix(3, 1, "v");
    grid.setRow(2);
    grid.selectRows(2, 4);
    EXPECT_EQ(grid.row(), 2);
    EXPECT_EQ(grid.rowSel(), 4);
    ToggleGridCheck(&grid, 1);
    EXPECT_EQ(grid.textMatrix(1, 1), "");
    EXPECT_EQ(grid.textMatrix(2, 1), "v");
    EXPECT_EQ(grid.textMatrix(3, 1), "v");
    EXPECT_EQ(grid.textMatrix(4, 1), "v");
    EXPECT_EQ(grid.textMatrix(5, 1), "");
    // The selection spans the whole width of those rows.
    const QList<QTableWidgetSelectionRange> ranges = grid.selectedRanges();
    ASSERT_EQ(ranges.size(), 1);
    EXPECT_EQ(ranges[0].topRow(), 1);
    EXPECT_EQ(ranges[0].bottomRow(), 3);
    EXPECT_EQ(ranges[0].leftColumn(), 0);
    EXPECT_EQ(ranges[0].rightColumn(), 4);
}

TEST_F(List, NoCurrentRowChangesNothing)
{
    // Qt keeps the current cell and the selection apart, so both are dropped to leave no row to
    // act on.
    grid.setCurrentCell(-1, -1);
    grid.clearSelection();
    ToggleGridCheck(&grid, 1);
    for (int r = 1; r <= 5; ++r)
        EXPECT_EQ(grid.textMatrix(r, 1), "");
    EXPECT_TRUE(grid.selectedRanges().isEmpty());
}

TEST_F(List, ClickAndDragMarkThroughTheMouseUp)
{
    QObject::connect(&grid, &ListGrid::mouseReleased, [this] { ToggleGridCheck(&grid, 1); });
    // Model row 1 is grid row 2. The click falls on the code column, yet the mark appears in
    // column 1.
    const QPoint row2 = grid.visualRect(grid.model()->index(1, 2)).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, row2);
    EXPECT_EQ(grid.textMatrix(2, 1), "v");
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, row2);
    EXPECT_EQ(grid.textMatrix(2, 1), "");
}
