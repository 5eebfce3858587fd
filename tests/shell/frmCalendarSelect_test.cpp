/*
 * Drives the two calendar dialogs and the helper that fills three date boxes. A dialog is built
 * with a fixed date in place of today, its controls are found by object name and operated, and the
 * outcome is read from the global gPickDate: eight digits for a day, six for a year and month,
 * empty after a cancel. The year box shows ROC years (Gregorian less 1911) while gPickDate holds
 * Gregorian ones. Since gPickDate outlives a dialog, tests set it first so that an old pick cannot
 * pass for a new one.
 */
#include "frmCalendarSelect.h"
#include "MessagePort.h"
#include "RunState.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Finds a control by type and object name. It uses EXPECT because a gtest ASSERT can only stand in
// a function returning void; a miss is reported by name and null goes back to the caller.
template <class T>
T* Child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// The click goes to the viewport, since that widget receives an item view's mouse events and
// visualRect is given in its coordinates.
void ClickCell(QTableWidget* grid, int row, int column)
{
    const QRect r = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

// Row and column of a day's cell, (-1,-1) when it is not shown.
QPair<int, int> CellOf(QTableWidget* grid, int day)
{
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            if (grid->item(r, c) && grid->item(r, c)->text() == QString::number(day))
                return {r, c};
    return {-1, -1};
}

// Gives 0 for a grid without days: cells without an item are skipped, and text that is no number
// counts as 0.
int LastDayShown(QTableWidget* grid)
{
    int last = 0;
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            if (grid->item(r, c))
                last = std::max(last, grid->item(r, c)->text().toInt());
    return last;
}

}  // namespace

TEST(frmCalendarSelect, OkAtOnceGivesToday)
{
    gPickDate.clear();
    frmCalendarSelect dlg(nullptr, QDate(2024, 3, 7));
    auto* year = Child<QComboBox>(&dlg, "cboYear");
    // The list runs from the year before to the year after: 2024 is ROC 113, so 112 to 114.
    EXPECT_EQ(year->count(), 3);
    EXPECT_EQ(year->itemText(0), "112");
    EXPECT_EQ(year->currentText(), "113");
    EXPECT_EQ(year->itemText(2), "114");
    auto* month = Child<QComboBox>(&dlg, "cboMONTH");
    EXPECT_EQ(month->count(), 12);
    EXPECT_EQ(month->itemText(0), "一月");
    EXPECT_EQ(month->itemText(9), "十月");
    EXPECT_EQ(month->itemText(11), "十二月");
    EXPECT_EQ(month->currentText(), "三月");
    auto* grid = Child<QTableWidget>(&dlg, "grdDATE");
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "　日　");
    EXPECT_EQ(grid->horizontalHeaderItem(6)->text(), "　六　");
    // 1 March 2024 is a Friday.
    EXPECT_EQ(CellOf(grid, 1), qMakePair(0, 5));
    // The 7th is selected from the start. With the 1st in column 5 it lies in row 1, column 4, a
    // Thursday.
    EXPECT_EQ(qMakePair(grid->currentRow(), grid->currentColumn()), CellOf(grid, 7));
    QTest::mouseClick(Child<QPushButton>(&dlg, "cmdNEXT_STEP"), Qt::LeftButton);
    EXPECT_EQ(gPickDate, "20240307");
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

// The selected day is cut to the length of the new month and not restored later: 31 January
// becomes 29 February, and April then keeps 29 although it has a 30th.
TEST(frmCalendarSelect, ShortMonthMovesTheDayToItsLastDay)
{
    gPickDate.clear();
    frmCalendarSelect dlg(nullptr, QDate(2024, 1, 31));
    auto* month = Child<QComboBox>(&dlg, "cboMONTH");
    auto* grid = Child<QTableWidget>(&dlg, "grdDATE");
    month->setCurrentIndex(1);  // February of a leap year
    EXPECT_EQ(LastDayShown(grid), 29);
    EXPECT_EQ(dlg.selectedDay(), 29);
    month->setCurrentIndex(3);  // April: 30 days; the selected day stays 29
    EXPECT_EQ(LastDayShown(grid), 30);
    EXPECT_EQ(qMakePair(grid->currentRow(), grid->currentColumn()), CellOf(grid, 29));
    Child<QComboBox>(&dlg, "cboYear")->setCurrentIndex(0);  // ROC 112 = 2023
    QTest::mouseClick(Child<QPushButton>(&dlg, "cmdNEXT_STEP"), Qt::LeftButton);
    EXPECT_EQ(gPickDate, "20230429");
}

TEST(frmCalendarSelect, ThirtyFirstAndThirtyDayMonth)
{
    gPickDate.clear();
    frmCalendarSelect dlg(nullptr, QDate(2025, 8, 31));
    // Changing the month alone turns 31 August into 30 September, and OK then gives that day
    // without a click in the grid.
    Child<QComboBox>(&dlg, "cboMONTH")->setCurrentIndex(8);  // September
    EXPECT_EQ(dlg.selectedDay(), 30);
    QTest::mouseClick(Child<QPushButton>(&dlg, "cmdNEXT_STEP"), Qt::LeftButton);
    EXPECT_EQ(gPickDate, "20250930");
}

TEST(frmCalendarSelect, EmptyCellThenDay)
{
    gPickDate.clear();
    frmCalendarSelect dlg(nullptr, QDate(2024, 3, 7));
    // The dialog must be on show here, because the test goes on to check whether OK closes it.
    dlg.show();
    auto* grid = Child<QTableWidget>(&dlg, "grdDATE");
    auto* ok = Child<QPushButton>(&dlg, "cmdNEXT_STEP");
    // The 1st is in column 5, so the first cell of the row has no day and clicking it drops the
    // selection of the 7th.
    ClickCell(grid, 0, 0);  // before the 1st: empty
    EXPECT_EQ(dlg.selectedDay(), 0);
    // Without a selected day OK gives nothing and leaves the dialog open, so a day can still be
    // picked.
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(gPickDate, "");
    EXPECT_TRUE(dlg.isVisible());
    const auto cell = CellOf(grid, 15);
    ClickCell(grid, cell.first, cell.second);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(gPickDate, "20240315");
    EXPECT_FALSE(dlg.isVisible());
}

// A day's place is the column of the 1st plus the day less 1, divided by 7: the quotient is the
// row, the remainder the column. For 31 March 2024 that is 5 + 30 = 35, row 5, column 0; for 31
// May 2025 it is 4 + 30 = 34, row 4, column 6.
TEST(frmCalendarSelect, WeekRowsAndFirstColumn)
{
    gPickDate.clear();
    frmCalendarSelect dlg(nullptr, QDate(2024, 6, 1));  // June 2024 begins on a Saturday
    auto* grid = Child<QTableWidget>(&dlg, "grdDATE");
    auto* month = Child<QComboBox>(&dlg, "cboMONTH");
    month->setCurrentIndex(2);  // March 2024: Friday, 31 days -> six rows
    EXPECT_EQ(CellOf(grid, 31), qMakePair(5, 0));
    Child<QComboBox>(&dlg, "cboYear")->setCurrentIndex(2);
    month->setCurrentIndex(5);  // June 2025 begins on a Sunday
    EXPECT_EQ(CellOf(grid, 1), qMakePair(0, 0));
    month->setCurrentIndex(4);  // May 2025: Thursday, 31 days, five rows
    EXPECT_EQ(CellOf(grid, 31), qMakePair(4, 6));
    Child<QComboBox>(&dlg, "cboYear")->setCurrentIndex(1);
    month->setCurrentIndex(5);  // June 2024: Saturday, 30 days, six rows
    EXPECT_EQ(CellOf(grid, 1), qMakePair(0, 6));
    EXPECT_EQ(CellOf(grid, 30), qMakePair(5, 0));
}

TEST(frmCalendarSelect, CancelAndCloseLeaveNothing)
{
    // A leftover value shows that a cancelled dialog leaves gPickDate empty rather than as it was.
    gPickDate = "keep";
    {
        frmCalendarSelect dlg(nullptr, QDate(2024, 3, 7));
        QTest::mouseClick(Child<QPushButton>(&dlg, "cmdCANCEL"), Qt::LeftButton);
        EXPECT_EQ(gPickDate, "");
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
    gPickDate.clear();
    frmCalendarSelect dlg(nullptr, QDate(2024, 3, 7));
    dlg.show();
    // Closing the window counts as a cancel: no date is given, though the 7th was selected.
    dlg.close();
    EXPECT_EQ(gPickDate, "");
    EXPECT_EQ(dlg.size(), QSize(396, 251));
    // The size is fixed, so a resize has no effect.
    dlg.resize(600, 600);
    EXPECT_EQ(dlg.size(), QSize(396, 251));
}

TEST(frmCalendarYMSelect, GivesSixCharacters)
{
    gPickDate.clear();
    frmCalendarYMSelect dlg(nullptr, QDate(2024, 3, 7));
    EXPECT_EQ(dlg.windowTitle(), "請選擇一個年月");
    EXPECT_EQ(Child<QComboBox>(&dlg, "cboYear")->currentText(), "113");
    QTest::mouseClick(Child<QPushButton>(&dlg, "cmdNEXT_STEP"), Qt::LeftButton);
    EXPECT_EQ(gPickDate, "202403");

    frmCalendarYMSelect dlg2(nullptr, QDate(2024, 3, 7));
    // The last entries of both boxes are ROC 114 and December, hence 202512.
    Child<QComboBox>(&dlg2, "cboYear")->setCurrentIndex(2);
    Child<QComboBox>(&dlg2, "cboMONTH")->setCurrentIndex(11);
    QTest::mouseClick(Child<QPushButton>(&dlg2, "cmdNEXT_STEP"), Qt::LeftButton);
    EXPECT_EQ(gPickDate, "202512");

    // gPickDate still holds 202512 from the dialog before, so the cancel has something to empty.
    frmCalendarYMSelect dlg3(nullptr, QDate(2024, 3, 7));
    QTest::mouseClick(Child<QPushButton>(&dlg3, "cmdCANCEL"), Qt::LeftButton);
    EXPECT_EQ(gPickDate, "");
}

// August of ROC 115 (2026) begins on a Saturday: six weeks, every one of them in sight.
TEST(frmCalendarSelect, TheSixthWeekIsInSight)
{
    gPickDate.clear();
    frmCalendarSelect dlg(nullptr, QDate(2026, 8, 1));
    dlg.show();
    // Cell positions are measured below, so the window has to be on the screen and laid out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    auto* grid = Child<QTableWidget>(&dlg, "grdDATE");
    for (int day : {30, 31}) {
        const auto cell = CellOf(grid, day);
        // The 1st is in column 6, so the 30th falls at 6 + 29 = 35 and the 31st at 36, both in row
        // 5. A wrong row ends the test, as the rectangle would then say nothing about the sixth
        // week.
        ASSERT_EQ(cell.first, 5) << day;
        const QRect r = grid->visualRect(grid->model()->index(cell.first, cell.second));
        // The whole cell must lie inside the viewport; a row cut off at the bottom edge fails.
        EXPECT_TRUE(grid->viewport()->rect().contains(r)) << day;
    }
    ClickCell(grid, CellOf(grid, 31).first, CellOf(grid, 31).second);
    QTest::mouseClick(Child<QPushButton>(&dlg, "cmdNEXT_STEP"), Qt::LeftButton);
    EXPECT_EQ(gPickDate, QStringLiteral("20260831"));
}

// The "..." of three date boxes: a picked day fills them in ROC form, a cancel leaves them.
TEST(PickDateIntoBoxes, FillsThreeBoxesOrLeavesThemOnCancel)
{
    MsgPort::ScopedRecorder rec;
    QLineEdit yy, mm, dd;
    // Takes the place of a user at the modal dialog: it sets the picked date and returns 1 for
    // accepted.
    rec.onModal = [](QDialog*) {
        gPickDate = QStringLiteral("20240905");
        return 1;
    };
    EXPECT_TRUE(PickDateIntoBoxes(nullptr, &yy, &mm, &dd));
    // 2024 less 1911 gives 113, and month and day keep their leading zero.
    EXPECT_EQ(QStringList({yy.text(), mm.text(), dd.text()}), QStringList({"113", "09", "05"}));
    // Returning 0 is the cancel; the boxes must still hold the values of the first pick.
    rec.onModal = [](QDialog*) { return 0; };
    EXPECT_FALSE(PickDateIntoBoxes(nullptr, &yy, &mm, &dd));
    EXPECT_EQ(QStringList({yy.text(), mm.text(), dd.text()}), QStringList({"113", "09", "05"}));
}
