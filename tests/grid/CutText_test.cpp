// Texts longer than their place: read-only boxes show their beginning, list and grid cells cut
// by their column end in "…" and show whole as a tip where the pointer rests.
#include "CutText.h"
#include "GridFixture.h"
#include "LayoutCheck.h"
#include "ListGrid.h"
#include "TestHost.h"
#include "WindowConventions.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QToolTip>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

const QString kLong = QStringLiteral("幼幼班（長頸鹿與小斑馬探索組）");
const QString kEight = QStringLiteral("幼幼班（長頸鹿）");
const QString kSeven = QStringLiteral("小班（向日葵）");

// Closes a tip at once (QToolTip::hideText lets it fade out a moment later).
void closeTip()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel"))
            w->hide();
}

// The tip the window shows when the pointer rests on the point of the widget, asked through the
// widget under the pointer as the window system asks; empty when none shows.
QString tipAt(QWidget* widget, const QPoint& at)
{
    QWidget* window = widget->window();
    const QPoint inWindow = widget->mapTo(window, at);
    QWidget* under = window->childAt(inWindow);
    if (!under)
        under = window;
    const QPoint global = window->mapToGlobal(inWindow);
    closeTip();
    QHelpEvent help(QEvent::ToolTip, under->mapFromGlobal(global), global);
    QApplication::sendEvent(under, &help);
    const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
    closeTip();
    return tip;
}

}  // namespace

// A box made read-only at once, one added after the window was shown and one made read-only
// later each show the start of a text wider than they are; a box the user types in keeps its
// cursor where the typing left it.
TEST(CutText, ReadOnlyBoxesShowTheBeginningOfTheirText)
{
    QDialog w;
    w.setObjectName("frmTest");
    auto* layout = new QVBoxLayout(&w);
    auto* readOnly = new QLineEdit(&w);
    readOnly->setReadOnly(true);
    auto* typed = new QLineEdit(&w);
    auto* later = new QLineEdit(&w);
    for (QLineEdit* e : {readOnly, typed, later}) {
        e->setFixedWidth(60);
        layout->addWidget(e);
    }
    readOnly->setObjectName("txtCLASS_NAME_CHI");
    typed->setObjectName("txtTYPED");
    later->setObjectName("txtLATER");
    InstallFieldConventions(&w);
    w.show();
    QApplication::processEvents();
    auto* added = new QLineEdit(&w);
    added->setObjectName("txtADDED");
    added->setReadOnly(true);
    added->setFixedWidth(60);
    layout->addWidget(added);
    added->show();
    QApplication::processEvents();

    readOnly->setText(kLong);
    added->setText(kLong);
    typed->setText(kLong);
    later->setText(kLong);
    EXPECT_EQ(readOnly->cursorPosition(), 0);
    EXPECT_EQ(added->cursorPosition(), 0);
    EXPECT_EQ(typed->cursorPosition(), kLong.size());
    later->setReadOnly(true);
    EXPECT_EQ(later->cursorPosition(), 0);
    // A second text, and the same text again, still from the start.
    readOnly->setText(kEight + kLong);
    EXPECT_EQ(readOnly->cursorPosition(), 0);
    EXPECT_EQ(CutTextProblems(&w), QStringList{});
    // The check sees a read-only box that shows its tail.
    readOnly->setCursorPosition(kLong.size());
    EXPECT_EQ(CutTextProblems(&w).size(), 1);
}

// A list column as wide as its caption "班級名稱　　" (six full-width characters): a seven-
// character name is cut and shows whole as its tip, a short one fits and shows no tip; the width
// a column needs for a text shows that text whole.
TEST(CutText, AListCellCutByItsColumnShowsWholeAsItsTip)
{
    QDialog w;
    w.setObjectName("frmTest");
    auto* layout = new QVBoxLayout(&w);
    auto* grid = new ListGrid(&w);
    grid->setObjectName("grdFEE");
    layout->addWidget(grid);
    grid->setFormatString(QStringLiteral("^　序號　|<班級名稱　　|<備註"));
    grid->addRow({"1", kSeven, ""});
    grid->addRow({"2", QStringLiteral("大班"), ""});
    grid->addRow({"3", kLong, ""});
    w.resize(500, 300);
    w.show();
    QApplication::processEvents();

    EXPECT_EQ(grid->textElideMode(), Qt::ElideRight);
    EXPECT_FALSE(grid->wordWrap());
    const auto middle = [grid](int row, int col) { return grid->visualRect(grid->model()->index(row, col)).center(); };
    EXPECT_TRUE(IsCellTextCut(grid, grid->model()->index(0, 1)));
    EXPECT_EQ(tipAt(grid->viewport(), middle(0, 1)), kSeven);
    EXPECT_EQ(tipAt(grid->viewport(), middle(2, 1)), kLong);
    EXPECT_FALSE(IsCellTextCut(grid, grid->model()->index(1, 1)));
    EXPECT_EQ(tipAt(grid->viewport(), middle(1, 1)), QString());
    EXPECT_EQ(tipAt(grid->viewport(), middle(1, 0)), QString());
    EXPECT_EQ(CutTextProblems(&w), QStringList{});

    // Widened to what the seven characters need, the name fits: no tip, and the strict check
    // finds only the long name cut.
    grid->setColWidth(1, CellWidthForText(grid, kSeven));
    QApplication::processEvents();
    EXPECT_FALSE(IsCellTextCut(grid, grid->model()->index(0, 1)));
    EXPECT_EQ(tipAt(grid->viewport(), middle(0, 1)), QString());
    const QStringList problems = LayoutProblems(&w);
    ASSERT_EQ(problems.size(), 1) << problems.join('\n').toStdString();
    EXPECT_TRUE(problems[0].contains(kLong)) << problems[0].toStdString();
    EXPECT_EQ(CutTextProblems(&w), QStringList{});
}

namespace {
class CutGrid : public GridDatabase {
protected:
    void SetUp() override
    {
        GridDatabase::SetUp();
        DescribeColumns({{"CLASS_NO", "班級編號", 10}, {"CLASS_NAME_CHI", "班級名稱", 20}, {"REMK", "備註", 40}});
        host = std::make_unique<TestHost>();
        host->setObjectName("frmHost");
        grid = host->trg_Detl_grid;
        BuildDetailGrid(grid, 5);
        for (int r = 1; r <= 3; ++r)
            gDetailData.setCell(r, 2, "K" + QString::number(r));
        gDetailData.setCell(1, 3, kLong);
        gDetailData.setCell(2, 3, QStringLiteral("大班"));
        gDetailData.setCell(3, 3, kEight);
        grid->ReBind();
        host->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        host.reset();
        GridDatabase::TearDown();
    }
    // The middle of a cell of the grid, in the grid's viewport.
    QPoint middle(int row, int entry) const { return grid->cellRect(row, entry).center(); }

    std::unique_ptr<TestHost> host;
    DetailGrid* grid = nullptr;
};
}  // namespace

// In the editable grid's scrolling part and in its frozen part alike, the long class name shows
// whole as its tip, the short one none; the editor of the current cell is passed over.
TEST_F(CutGrid, AGridCellCutByItsColumnShowsWholeAsItsTip)
{
    grid->setCurrentCell(3, 3);
    QApplication::processEvents();
    EXPECT_EQ(grid->textElideMode(), Qt::ElideRight);
    EXPECT_EQ(tipAt(grid->viewport(), middle(1, 2)), kLong);
    EXPECT_EQ(tipAt(grid->viewport(), middle(2, 2)), QString());
    EXPECT_EQ(tipAt(grid->viewport(), middle(2, 1)), QString());
    EXPECT_EQ(CutTextProblems(host.get()), QStringList{});

    grid->setFrozenFields(2);
    QApplication::processEvents();
    ASSERT_NE(grid->frozenView(), nullptr);
    EXPECT_EQ(tipAt(grid->viewport(), middle(1, 2)), kLong);
    EXPECT_EQ(tipAt(grid->viewport(), middle(2, 2)), QString());
    EXPECT_EQ(CutTextProblems(host.get()), QStringList{});

    // Wide enough for eight full-width characters, the eight-character name shows whole.
    grid->setFieldWidth(2, CellWidthForText(grid, QString(8, QChar(0x3000))));
    QApplication::processEvents();
    EXPECT_EQ(tipAt(grid->viewport(), middle(3, 2)), QString());
    EXPECT_EQ(tipAt(grid->viewport(), middle(1, 2)), kLong);
    for (const QString& p : LayoutProblems(host.get()))
        EXPECT_TRUE(p.contains(kLong)) << p.toStdString();
}
