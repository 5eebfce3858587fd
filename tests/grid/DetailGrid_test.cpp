// The editable grid driven as a user drives it, over a host window and a real database.
#include "GridFixture.h"
#include "TestHost.h"
#include "WindowConventions.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QSignalSpy>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <set>

namespace {

// The shared end of the check and fill expressions. [STUD_NO] stands for the row's own cell, and
// the last parenthesis closes the "(Select" that the front part opens.
const QString kByStudNo = "Where 1=1 $And STUD_NO='[STUD_NO]'$ )";

// The columns of an enrolment grid: a student number with its lookup, check and fills.
void describeEnrolment()
{
    // The order fixes the entry numbers used below, from STUD_NO as 1 to REMK as 5. The name is
    // not stored and the birthday is read-only, so neither can be edited and the cursor passes
    // from 1 to 4. The seventh value gives STUD_NO its cell button.
    DescribeColumns({
        {"STUD_NO", "學號", 20, "T", true, false, true},
        {"NAME_CHI", "姓名", 50, "T", false},
        {"BIRTH_DATE", "生日", 10, "D", true, true},
        {"FEE_AMT", "金額", 10, "C"},
        {"REMK", "備註", 40},
    });
    GridColumn& c = ColumnTable[1];
    c.lookupTable = "StudentMaster";
    // The fields searched and shown by the pop-up; a typed part of a name therefore finds a
    // student too.
    c.lookupCols[1] = "STUD_NO";
    c.lookupCols[2] = "NAME_CHI";
    c.checkExpr = "(Select Count(*) From StudentMaster " + kByStudNo;
    // A number the check does not find empties the whole row except its row number, not just the
    // cell typed in.
    c.clearRow = true;
    c.fillFields[1] = "NAME_CHI";
    // Max makes the query return a single value, null when no student matches.
    c.fillExprs[1] = "(Select Max(NAME_CHI) From StudentMaster " + kByStudNo;
    c.fillFlags[1] = true;
    c.fillFields[2] = "BIRTH_DATE";
    c.fillExprs[2] = "(Select Max(BIRTH_DATE) From StudentMaster " + kByStudNo;
}

// Opens a host window over a database of three students, with the grid built from the enrolment
// columns and cell (1, 1) current. The helpers type() and enter() send to whatever has the focus,
// so a test steers them by moving the current cell or the focus.
class GridWindow : public GridDatabase {
protected:
    void SetUp() override
    {
        GridDatabase::SetUp();
        run({"Create Table TPM01 (X TEXT)", "Insert Into TPM01 Values ('1')",
             "Create Table StudentMaster (STUD_NO TEXT COLLATE NOCASE, NAME_CHI TEXT COLLATE NOCASE, "
             "BIRTH_DATE TEXT)",
             "Insert Into StudentMaster Values ('S001', '王小明', '20200105')",
             "Insert Into StudentMaster Values ('S002', '李小華', '20191231')",
             "Insert Into StudentMaster Values ('S010', 'O''Neil', NULL)"});
        // The columns must be described before BuildDetailGrid, which lays the grid out from the
        // column table.
        describeEnrolment();
        host = std::make_unique<TestHost>();
        grid = host->trg_Detl_grid;
        BuildDetailGrid(grid);
        host->show();
        host->activateWindow();
        // Keyboard focus needs an active window; without it focusWidget() may be null and type()
        // would have no receiver.
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        grid->setFocus();
        grid->setCurrentCell(1, 1);
    }
    void TearDown() override
    {
        // The window and its grid go first, before the base class takes down what they were built
        // over.
        host.reset();
        GridDatabase::TearDown();
    }

    QLineEdit* editor() const { return grid->editor(); }
    // Types each character into whatever has the focus, as a keyboard does.
    void type(const QString& text)
    {
        for (QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            // The focus is looked up again for each event, because the first character may open an
            // editor that takes it over.
            QApplication::sendEvent(QApplication::focusWidget(), &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(QApplication::focusWidget(), &release);
        }
    }
    void enter() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }
    QString cell(int row, const QString& field) const { return gDetailData.cell(row, FieldIndex(field) + 1); }
    void clickButton(int row, int entry)
    {
        // Where the button is drawn; while the cell is edited its editor shows the button there.
        const QRect b = grid->cellButtonRect(row, entry);
        // A failed ASSERT leaves this helper but not the calling test, so a test that needs the
        // pop-up asserts that it is visible.
        ASSERT_FALSE(b.isEmpty());
        QWidget* target = grid->viewport();
        QPoint at = b.center();
        if (QLineEdit* e = editor()) {
            auto* button = e->findChild<QToolButton*>();
            ASSERT_NE(button, nullptr);
            target = button;
            at = button->rect().center();
        }
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
    }

    std::unique_ptr<TestHost> host;
    DetailGrid* grid = nullptr;
};

}  // namespace

TEST_F(GridWindow, LayoutFollowsTheColumnTable)
{
    EXPECT_EQ(gDetailData.rows(), 1000);
    // Five fields and the row number in column 1. The model leaves the number out of its columns
    // and counts from 0, so its row 999 is headed "1000".
    EXPECT_EQ(gDetailData.cols(), 6);
    EXPECT_EQ(grid->model()->rowCount(), 1000);
    EXPECT_EQ(grid->model()->headerData(0, Qt::Vertical).toString(), "0001");
    EXPECT_EQ(grid->model()->headerData(999, Qt::Vertical).toString(), "1000");
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(), QColor(128, 0, 0));
    EXPECT_FALSE(grid->model()->headerData(1, Qt::Horizontal, Qt::ForegroundRole).isValid());
    const QModelIndex name = grid->model()->index(0, 1);
    // The name column is locked because it is not stored, and the grey background shows it.
    EXPECT_FALSE(grid->model()->flags(name) & Qt::ItemIsEditable);
    EXPECT_EQ(grid->model()->data(name, Qt::BackgroundRole).value<QColor>(), QColor(0xE0, 0xE0, 0xE0));
    EXPECT_TRUE(grid->model()->data(grid->model()->index(0, 3), Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
    // Widths in twips / 15: text 20 -> 1800, name 50 -> 1800, date -> 1155, amount -> 1335, REMK 40 -> 3000.
    EXPECT_EQ(grid->fieldWidth(1), 120);
    EXPECT_EQ(grid->fieldWidth(2), 120);
    EXPECT_EQ(grid->fieldWidth(3), 77);
    EXPECT_EQ(grid->fieldWidth(4), 89);
    EXPECT_EQ(grid->fieldWidth(5), 200);
    EXPECT_FALSE(grid->cellButtonRect(1, 1).isEmpty());
    EXPECT_TRUE(grid->cellButtonRect(1, 2).isEmpty());
}

TEST(DetailLayout, NoColumnsLeavesTheRowNumbersAlone)
{
    AddGridColumn(0);
    DetailGrid grid;
    // A row count of 0 still gives the default 1000 rows. With no field to stand on, the current
    // row is 0.
    BuildDetailGrid(&grid, 0);
    EXPECT_EQ(gDetailData.cols(), 1);
    EXPECT_EQ(gDetailData.rows(), 1000);
    EXPECT_EQ(gDetailData.cell(1000, 1), "1000");
    EXPECT_EQ(grid.model()->columnCount(), 0);
    EXPECT_EQ(grid.currentRow(), 0);
}

TEST(ColumnWidths, Table)
{
    struct Case {
        ColumnInfo column;
        int twips;
    };
    // The uncapped widths fit 90 twips per byte plus 255: 15 bytes give 1605, and a caption of
    // eight two-byte characters gives 16 * 90 + 255 = 1695. An ordinary text of 30 would need 2955
    // and is held at 1800, REMK at 3000. Short columns have a floor: the number of width 2 gets
    // the 1335 of 12 bytes.
    const QList<Case> cases = {
        {{"A", "甲", 30}, 1800},
        {{"REMK", "備註", 40}, 3000},
        {{"REMK", "備註", 15}, 1605},
        {{"D", "開始日期", 8, "D"}, 1155},  // caption 8 bytes, basis 10
        {{"C", "八個中文字的標題", 10, "C"}, 1695},
        {{"S", "代碼", 4}, 795},
        {{"N", "序", 2, "N"}, 1335},
    };
    for (const Case& c : cases) {
        // The width function reads the global column table, so the column under test is made its
        // sole entry.
        DescribeColumns({c.column});
        EXPECT_EQ(DetailColumnWidthTwips(1), c.twips) << c.column.name.toStdString();
    }
}

TEST_F(GridWindow, TypedCodeFillsTheRowAndEnterMovesOn)
{
    type("S001");
    enter();
    EXPECT_EQ(cell(1, "STUD_NO"), "S001");
    EXPECT_EQ(cell(1, "NAME_CHI"), "王小明");
    // The database holds 20200105, and 2020 less 1911 gives the year 109.
    EXPECT_EQ(cell(1, "BIRTH_DATE"), "109/01/05");
    // A commit is noted as row, entry and previous value. The filled name and birthday add none of
    // their own.
    EXPECT_EQ(host->commits, QStringList{"1:1:"});
    // The locked name and date are skipped: the amount cell is in edit mode.
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentEntry(), 4);
    ASSERT_NE(editor(), nullptr);
    EXPECT_TRUE(editor()->hasFocus());
    type("1500");
    enter();
    EXPECT_EQ(cell(1, "FEE_AMT"), "1,500");
    // Enter has moved on and opened REMK, so the text lands there without a call to select the
    // cell.
    type("note");
    enter();
    // Past the last cell of the row the cursor goes on to the next row.
    EXPECT_EQ(grid->currentRow(), 2);
    EXPECT_EQ(grid->currentEntry(), 1);
    EXPECT_TRUE(rec.shown.isEmpty()) << rec.texts().join('|').toStdString();
}

TEST_F(GridWindow, KeysAndClicksInTheEditedCellCountAsInput)
{
    int inputs = 0;
    grid->setCurrentCell(1, 5);
    // Connected after the move to the cell, so the count starts with the typing. One character
    // counts once although it sends a press and a release.
    QObject::connect(grid, &DetailGrid::userInput, [&inputs] { ++inputs; });
    ASSERT_NE(editor(), nullptr);
    type("S");
    EXPECT_EQ(inputs, 1);
    QTest::mouseClick(editor(), Qt::LeftButton);
    EXPECT_EQ(inputs, 2);
}

TEST_F(GridWindow, AWidenedColumnWidensItsPopupColumn)
{
    // The table view counts its columns from 0, so section 0 is field 1. The pop-up keeps its
    // first field in column 1.
    grid->setColumnWidth(0, 150);
    EXPECT_EQ(grid->fieldWidth(1), 150);
    clickButton(1, 1);
    ASSERT_TRUE(host->trg_Brng_grid->isVisible());
    EXPECT_EQ(host->trg_Brng_grid->columnWidth(1), 150);
}

TEST_F(GridWindow, ANewCellOpensWithItsTextSelected)
{
    gDetailData.setCell(3, FieldIndex("REMK") + 1, "kept text");
    // The store was written behind the model's back; ReBind makes the grid read it again.
    grid->ReBind();
    grid->setCurrentCell(3, 5);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->text(), "kept text");
    EXPECT_EQ(editor()->selectedText(), "kept text");
    // Typing replaces the selected text.
    type("new");
    enter();
    EXPECT_EQ(cell(3, "REMK"), "new");
    EXPECT_EQ(host->commits, QStringList{"3:5:kept text"});
}

TEST_F(GridWindow, UnknownCodeClearsTheRowWithoutAMessage)
{
    gDetailData.setCell(1, FieldIndex("REMK") + 1, "old remark");
    type("S999");
    enter();
    // The check counts no student S999, so clearRow empties the number and the remark, and nothing
    // is reported.
    EXPECT_EQ(cell(1, "STUD_NO"), "");
    EXPECT_EQ(cell(1, "REMK"), "");
    EXPECT_EQ(gDetailData.cell(1, 1), "0001");
    EXPECT_TRUE(rec.shown.isEmpty());
}

TEST_F(GridWindow, AQuoteTypedInACellCannotChangeTheStatement)
{
    // Pasted into the statement as typed, this would count every student and be accepted.
    type("x' Or '1'='1");
    enter();
    EXPECT_EQ(cell(1, "STUD_NO"), "");
    EXPECT_EQ(cell(1, "NAME_CHI"), "");
    // A quote that broke the statement would show up here as a message.
    EXPECT_TRUE(rec.shown.isEmpty()) << rec.texts().join('|').toStdString();
    // A stored name with a quote comes back whole.
    grid->setCurrentCell(2, 1);
    type("S010");
    enter();
    EXPECT_EQ(cell(2, "NAME_CHI"), "O'Neil");
    // The null birthday in the database reaches the cell as an empty text.
    EXPECT_EQ(cell(2, "BIRTH_DATE"), "");
}

TEST_F(GridWindow, AmountCheckRefusesLetters)
{
    grid->setCurrentCell(1, 4);
    type("12a");
    enter();
    // A malformed amount is emptied, not put back to an earlier value.
    EXPECT_EQ(cell(1, "FEE_AMT"), "");
    EXPECT_EQ(rec.texts(), QStringList{"數字輸入錯誤，請更正"});
}

TEST_F(GridWindow, LeavingTheGridCommitsWithTheOldValue)
{
    gDetailData.setCell(2, FieldIndex("REMK") + 1, "before");
    grid->ReBind();
    grid->setCurrentCell(2, 5);
    type("after");
    // Taking the focus elsewhere ends the edit just as Enter does, and the commit carries the text
    // the cell had before typing.
    host->txtOTHER->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(cell(2, "REMK"), "after");
    EXPECT_EQ(host->commits, QStringList{"2:5:before"});
    // Moving through cells without typing reports nothing.
    grid->setFocus();
    grid->setCurrentCell(3, 5);
    grid->setCurrentCell(4, 5);
    host->txtOTHER->setFocus();
    EXPECT_EQ(host->commits.size(), 1);
}

TEST_F(GridWindow, AChineseCharacterFromTheInputMethodStartsEditing)
{
    grid->setCurrentCell(1, 5);
    // Selecting the cell opened an editor. Escape closes it, so that the input method event meets
    // the grid itself.
    QTest::keyClick(editor(), Qt::Key_Escape);
    ASSERT_FALSE(grid->isEditing());
    grid->setFocus();
    QInputMethodEvent ime(QString(), {});
    ime.setCommitString("中文");
    // The grid has to open the editor and hand the composed text over, or the first characters
    // would be lost.
    QApplication::sendEvent(grid, &ime);
    ASSERT_TRUE(grid->isEditing());
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->text(), "中文");
    enter();
    EXPECT_EQ(cell(1, "REMK"), "中文");
}

TEST_F(GridWindow, CellButtonListsAllRowsAndAPickFillsTheRow)
{
    clickButton(1, 1);
    LookupGrid* popup = host->trg_Brng_grid;
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(gLookupRows, 4);  // three students and the empty row
    EXPECT_EQ(gLookupCol, 1);
    EXPECT_EQ(gLookupData.cell(1, 2), "S001");
    EXPECT_EQ(gLookupData.cell(3, 3), "O'Neil");
    EXPECT_EQ(gLookupData.cell(4, 2), "");
    // The search notice must be taken away again once the list is there.
    EXPECT_EQ(host->statuses, (QStringList{"資料搜尋中 ...", ""}));
    // Placed under the current cell, as wide as the two detail columns it fills.
    const QRect cellRect = grid->visualRect(grid->model()->index(0, 0));
    const QPoint cellBottom = grid->viewport()->mapTo(host.get(), cellRect.bottomLeft());
    EXPECT_GE(popup->y(), cellBottom.y());
    EXPECT_FALSE(popup->isColumnHidden(1));
    EXPECT_FALSE(popup->isColumnHidden(2));
    // Just two lookup fields are set, so the columns after them stay hidden.
    EXPECT_TRUE(popup->isColumnHidden(3));
    EXPECT_EQ(popup->columnWidth(1), grid->fieldWidth(1));
    EXPECT_EQ(popup->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // Model indexes count from 0: row 1, column 1 is the number of the second student, S002.
    const QRect second = popup->visualRect(popup->model()->index(1, 1));
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(cell(1, "STUD_NO"), "S002");
    EXPECT_EQ(cell(1, "NAME_CHI"), "李小華");
    // The Tab after the pick moved the cursor on.
    EXPECT_EQ(grid->currentEntry(), 4);
    EXPECT_TRUE(grid->hasFocus() || (editor() && editor()->hasFocus()));
}

TEST_F(GridWindow, OnlyALeftClickOnAPopupRowPicksIt)
{
    clickButton(1, 1);
    LookupGrid* popup = host->trg_Brng_grid;
    ASSERT_TRUE(popup->isVisible());
    const QRect second = popup->visualRect(popup->model()->index(1, 1));
    // A right click must neither choose the row nor close the pop-up.
    QTest::mouseClick(popup->viewport(), Qt::RightButton, {}, second.center());
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(cell(1, "STUD_NO"), "");
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(cell(1, "STUD_NO"), "S002");
}

TEST_F(GridWindow, AClickWhereAnotherRowWouldHaveItsButtonOnlyMovesThere)
{
    grid->setCurrentCell(1, 5);
    const QRect b = grid->cellButtonRect(3, 1);
    ASSERT_FALSE(b.isEmpty());
    // The button works in the current row alone. Here the click makes row 3 current, and the empty
    // status list shows that no search began.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, b.center());
    EXPECT_FALSE(host->trg_Brng_grid->isVisible());
    EXPECT_EQ(grid->currentRow(), 3);
    EXPECT_EQ(grid->currentEntry(), 1);
    EXPECT_TRUE(host->statuses.isEmpty());
}

TEST_F(GridWindow, PickingTheEmptyRowEmptiesTheCells)
{
    gDetailData.setCell(1, 2, "S001");
    gDetailData.setCell(1, 3, "王小明");
    grid->ReBind();
    clickButton(1, 1);  // a complete key lists every row
    ASSERT_TRUE(host->trg_Brng_grid->isVisible());
    EXPECT_EQ(gLookupRows, 4);
    // Pop-up rows count from 1, so 4 is the empty row after the three students.
    host->trg_Brng_grid->pick(4);
    EXPECT_EQ(cell(1, "STUD_NO"), "");
    EXPECT_EQ(cell(1, "NAME_CHI"), "");
}

TEST_F(GridWindow, PartialTextWithOneMatchFillsWithoutPopup)
{
    // The text is typed into the number cell but matches the end of a name, so the search covers
    // both lookup fields and also finds text inside a value.
    type("小明");
    clickButton(1, 1);
    EXPECT_FALSE(host->trg_Brng_grid->isVisible());
    EXPECT_EQ(cell(1, "STUD_NO"), "S001");
    EXPECT_EQ(cell(1, "NAME_CHI"), "王小明");
    EXPECT_EQ(grid->currentEntry(), 4);
    // The typed text went to the lookup, not through the cell check.
    EXPECT_TRUE(host->commits.isEmpty());
}

TEST_F(GridWindow, PartialTextWithSeveralMatchesListsThem)
{
    type("S00");
    clickButton(1, 1);
    ASSERT_TRUE(host->trg_Brng_grid->isVisible());
    // S001 and S002 match, S010 does not; the empty row makes three.
    EXPECT_EQ(gLookupRows, 3);
    EXPECT_EQ(gLookupData.cell(2, 2), "S002");
}

TEST_F(GridWindow, NoMatchEmptiesTheLookupFieldsAndAsks)
{
    gDetailData.setCell(1, 3, "王小明");
    grid->ReBind();
    type("zzz");
    // The answer must be queued before the click, because the question is asked and answered while
    // the click is being handled.
    rec.answers.enqueue(MsgPort::Answer::No);
    clickButton(1, 1);
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.shown[0].text, "無符合條件之資料,是否要全部顯示？");
    EXPECT_EQ(rec.shown[0].title, "檢查");
    EXPECT_EQ(rec.shown[0].buttons, MsgPort::Buttons::YesNo);
    EXPECT_FALSE(host->trg_Brng_grid->isVisible());
    // The search without a match has already emptied the typed number and the name, even though
    // the answer is No.
    EXPECT_EQ(cell(1, "STUD_NO"), "");
    EXPECT_EQ(cell(1, "NAME_CHI"), "");
    EXPECT_EQ(host->statuses.last(), "");
    // Yes lists everything.
    rec.answers.enqueue(MsgPort::Answer::Yes);
    type("zzz");
    clickButton(1, 1);
    EXPECT_TRUE(host->trg_Brng_grid->isVisible());
    EXPECT_EQ(gLookupRows, 4);
}

TEST_F(GridWindow, ALookupConditionThatCannotBeExpandedEndsTheLookup)
{
    ColumnTable[1].lookupCond = " $And STUD_NO<>'[REMK]'$ ";
    clickButton(1, 1);
    // The condition needs the remark of the current row, which is blank: first the missing field
    // is named, then the lookup gives up with a parameter error.
    EXPECT_EQ(rec.texts(), (QStringList{"備註不可空白", "系統參數錯誤"}));
    EXPECT_FALSE(host->trg_Brng_grid->isVisible());
    EXPECT_EQ(host->statuses.last(), "");
    // Ending early must also undo the status text and the wait cursor, or the window would look
    // busy from then on.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // With the remark filled the condition narrows the list.
    gDetailData.setCell(1, FieldIndex("REMK") + 1, "S001");
    clickButton(1, 1);
    // The remark excludes S001, leaving two students and the empty row.
    EXPECT_EQ(gLookupRows, 3);
    EXPECT_EQ(gLookupData.cell(1, 2), "S002");
}

TEST_F(GridWindow, APopupOfMoreRowsThanItShowsScrolls)
{
    QStringList more;
    // The loop runs from 3 to 9 and adds seven students to the three; both %1 in the text take the
    // same number.
    for (int i = 3; i <= 9; ++i)
        more << QStringLiteral("Insert Into StudentMaster Values ('T%1', 'N%1', NULL)").arg(i);
    run(more);  // 10 students: 11 pop-up rows
    clickButton(1, 1);
    LookupGrid* popup = host->trg_Brng_grid;
    ASSERT_EQ(gLookupRows, 11);
    const int rh = grid->verticalHeader()->defaultSectionSize();
    EXPECT_EQ(popup->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Eleven rows exceed the ten that fit, so a scroll bar appears and the height is 45 twips
    // short of ten whole rows. With exactly ten rows, further down, that deduction is gone.
    EXPECT_EQ(popup->height(), 10 * rh - Twips(45) + 2 * popup->frameWidth());
    popup->hide();

    run({"Delete From StudentMaster Where STUD_NO='T9'"});  // 9 students: 10 rows, no scrolling
    clickButton(1, 1);
    ASSERT_EQ(gLookupRows, 10);
    EXPECT_EQ(popup->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(popup->height(), 10 * rh + 2 * popup->frameWidth());
}

TEST_F(GridWindow, ShortPopupScrollsPastFiveRows)
{
    host.reset();
    host = std::make_unique<TestHost>(TestHost::Engine::Short);
    // The old grid died with its window, so the fixture's pointer must be taken again before any
    // helper uses it.
    grid = host->trg_Detl_grid;
    BuildDetailGrid(grid);
    host->show();
    grid->setFocus();
    grid->setCurrentCell(1, 1);
    run({"Insert Into StudentMaster Values ('T3', 'N3', NULL)", "Insert Into StudentMaster Values ('T4', 'N4', NULL)"});
    clickButton(1, 1);  // 5 students: 6 rows
    EXPECT_EQ(host->trg_Brng_grid->rowsShown(), 5);
    // Five students and the empty row make six rows, one more than this pop-up shows.
    EXPECT_EQ(host->trg_Brng_grid->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(GridWindow, TheColumnEngineDropsThePopupLower)
{
    QFont small = host->trg_Brng_grid->font();
    small.setPointSize(9);
    // Both pop-ups get the same font, so that a difference in their positions cannot come from the
    // text size.
    host->trg_Brng_grid->setFont(small);
    clickButton(1, 1);
    ASSERT_TRUE(host->trg_Brng_grid->isVisible());
    const QPoint full = host->trg_Brng_grid->pos();
    host->trg_Brng_grid->hide();

    auto other = std::make_unique<TestHost>(TestHost::Engine::AtColumn);
    other->trg_Brng_grid->setFont(small);
    DetailGrid* g = other->trg_Detl_grid;
    BuildDetailGrid(g);
    other->show();
    g->setFocus();
    g->setCurrentCell(1, 1);
    // clickButton works on the fixture's own grid, so the button of the second window is pressed
    // directly.
    g->pressCellButton(1, 1);
    ASSERT_TRUE(other->trg_Brng_grid->isVisible());
    // Same layout on both windows: only the extra drop differs.
    EXPECT_EQ(other->trg_Brng_grid->x(), full.x());
    EXPECT_EQ(other->trg_Brng_grid->y(), full.y() + Twips(30));
    // This is the engine's limit, not the length of the list, which has four rows here.
    EXPECT_EQ(other->trg_Brng_grid->rowsShown(), 5);
}

TEST_F(GridWindow, InsertAndDeleteLinesAtTheCurrentRow)
{
    // Filling all 1000 rows leaves no blank last line, so the insert below has to enlarge the
    // store.
    for (int r = 1; r <= 1000; ++r)
        gDetailData.setCell(r, FieldIndex("REMK") + 1, QString::number(r));
    grid->ReBind();
    grid->setCurrentCell(2, 5);
    // Both line functions act on the grid's current row, here row 2, and the model must follow the
    // new size of the store.
    InsertGridLine(grid);
    EXPECT_EQ(gDetailData.rows(), 1001);
    EXPECT_EQ(grid->model()->rowCount(), 1001);
    EXPECT_EQ(grid->model()->headerData(1000, Qt::Vertical).toString(), "1001");
    EXPECT_EQ(cell(2, "REMK"), "");
    EXPECT_EQ(cell(1001, "REMK"), "1000");
    DeleteGridLine(grid);
    EXPECT_EQ(cell(2, "REMK"), "2");
    EXPECT_EQ(cell(1000, "REMK"), "1000");
    EXPECT_EQ(cell(1001, "REMK"), "");
}

TEST_F(GridWindow, BillWindowSizeHasFiveThousandRows)
{
    // Building again on a visible grid replaces its rows and puts the cursor back on the first
    // cell.
    BuildDetailGrid(grid, 5000);
    EXPECT_EQ(gDetailData.rows(), 5000);
    EXPECT_EQ(gDetailData.cell(5000, 1), "5000");
    EXPECT_EQ(grid->model()->rowCount(), 5000);
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentEntry(), 1);
}

// ---- cell styles and locks

namespace {
const QColor kRed(255, 0, 0);
const QColor kDarkBlue(0, 0, 128);
// The same grey as the grid's own colour for locked columns, 0xE0 being 224.
const QColor kGrey(224, 224, 224);

// A window's rule: row 2 is a locked grey line in every column; rows with a student have red
// row numbers, the others dark blue; REMK "X" rows have red text.
class StyledGrid : public GridWindow {
protected:
    void SetUp() override
    {
        GridWindow::SetUp();
        grid->setCellStyle([this](int row, int entry, CellStyle& style) {
            asked.insert(row);
            // Entry 0 asks for the row number, not a cell. The early return keeps the rules for
            // cells, such as the lock of row 2, away from it.
            if (entry == 0) {
                // Store column 2 is the student number, and column 6, used below, is REMK; both
                // are one more than their entry.
                style.text = gDetailData.cell(row, 2).isEmpty() ? kDarkBlue : kRed;
                return;
            }
            if (row == 2) {
                style.background = kGrey;
                style.locked = true;
            } else {
                style.background = Qt::white;
            }
            if (gDetailData.cell(row, 6) == "X")
                style.text = kRed;
        });
        gDetailData.setCell(2, 2, "S001");
        gDetailData.setCell(2, 6, "前期餘額");
        grid->ReBind();
    }
    // The rows the rule was called for. The set is ordered, so its ends are the lowest and the
    // highest row.
    std::set<int> asked;
};
}  // namespace

TEST_F(StyledGrid, ALockedCellRefusesEveryWayOfEditing)
{
    QSignalSpy buttons(grid, &DetailGrid::cellButtonClicked);
    // Arriving in it opens no editor; typing does nothing.
    grid->setCurrentCell(2, 5);
    EXPECT_EQ(editor(), nullptr);
    // With no editor open the characters go to the grid, which must not start an edit for them.
    type("abc");
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(cell(2, "REMK"), "前期餘額");
    // F2, a double click, a paste and a character from the input method.
    QTest::keyClick(grid, Qt::Key_F2);
    EXPECT_EQ(editor(), nullptr);
    // Indexes count from 0, so this is row 2, entry 5, the locked remark.
    const QRect r = grid->visualRect(grid->model()->index(1, 4));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(editor(), nullptr);
    QApplication::clipboard()->setText("貼上");
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor(), nullptr);
    QInputMethodEvent ime;
    ime.setCommitString("中");
    QApplication::sendEvent(grid, &ime);
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(cell(2, "REMK"), "前期餘額");
    // The cell button of a lookup column is neither drawn nor pressable.
    EXPECT_TRUE(grid->cellButtonRect(2, 1).isEmpty());
    grid->setCurrentCell(2, 1);
    // No button is drawn to click on, so the press is made in code to show that the lock holds
    // there too.
    grid->pressCellButton(2, 1);
    EXPECT_EQ(buttons.count(), 0);
    EXPECT_FALSE(host->trg_Brng_grid->isVisible());
    EXPECT_EQ(cell(2, "STUD_NO"), "S001");
    EXPECT_TRUE(host->commits.isEmpty());
    EXPECT_TRUE(rec.shown.isEmpty());
    EXPECT_TRUE(grid->cellLocked(2, 3));

    // The row below is open as before: the same cell edits and its button works.
    grid->setCurrentCell(3, 5);
    ASSERT_NE(editor(), nullptr);
    type("ok");
    enter();
    EXPECT_EQ(cell(3, "REMK"), "ok");
    EXPECT_FALSE(grid->cellButtonRect(3, 1).isEmpty());
    grid->pressCellButton(3, 1);
    // The count is still one, which proves that the press in the locked row sent no signal.
    EXPECT_EQ(buttons.count(), 1);
}

TEST_F(StyledGrid, ColoursReachTheCellsAndTheRowNumbers)
{
    gDetailData.setCell(3, 6, "X");
    grid->ReBind();
    QAbstractItemModel* m = grid->model();
    // Header 1 is row 2, which has a student and turns red; row 1 has none and is dark blue.
    EXPECT_EQ(m->headerData(1, Qt::Vertical, Qt::ForegroundRole).value<QColor>(), kRed);
    EXPECT_EQ(m->headerData(0, Qt::Vertical, Qt::ForegroundRole).value<QColor>(), kDarkBlue);
    EXPECT_EQ(m->data(m->index(1, 4), Qt::BackgroundRole).value<QColor>(), kGrey);
    EXPECT_EQ(m->data(m->index(0, 4), Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(m->data(m->index(2, 0), Qt::ForegroundRole).value<QColor>(), kRed);
    // The rule sets no text colour for an ordinary row, and the model then returns an invalid
    // value so that the view's default applies.
    EXPECT_FALSE(m->data(m->index(0, 0), Qt::ForegroundRole).isValid());
    // A column the column table locks stays locked, whatever the window says.
    EXPECT_TRUE(grid->cellLocked(1, 2));
    EXPECT_FALSE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
    // Without the window's rule the grid's own colours come back.
    grid->setCellStyle({});
    // The rule had made row 1 white. Once it is removed, the name column shows the grey of a
    // locked column again, the remark has no colour, and row 2 can be edited.
    EXPECT_EQ(m->data(m->index(0, 1), Qt::BackgroundRole).value<QColor>(), kGrey);
    EXPECT_FALSE(m->data(m->index(0, 4), Qt::BackgroundRole).isValid());
    EXPECT_FALSE(grid->cellLocked(2, 5));
}

TEST_F(StyledGrid, OnlyShownRowsAreAsked)
{
    BuildDetailGrid(grid, 13000);
    asked.clear();
    // repaint() paints at once, so the rule has been called by the time the set is read. The row
    // numbers are a widget of their own and need a second call.
    grid->viewport()->repaint();
    grid->verticalHeader()->viewport()->repaint();
    ASSERT_FALSE(asked.empty());
    // With 13000 rows, one pass over the whole table, for instance to measure or to look for
    // locks, would put a far higher row into the set.
    EXPECT_LT(*asked.rbegin(), 60);
    asked.clear();
    grid->scrollToBottom();
    grid->viewport()->repaint();
    ASSERT_FALSE(asked.empty());
    // After the jump to the bottom the lowest row asked is near the end, so the rows scrolled past
    // were not asked.
    EXPECT_GT(*asked.begin(), 12900);
    EXPECT_LT(asked.size(), 100u);
}

// ---- a refused edit

TEST_F(GridWindow, ARefusedEditPutsThePreviousValueBack)
{
    gDetailData.setCell(1, 6, "舊備註");
    grid->ReBind();
    // The signal comes after the new text is in the store, so the handler reads that text from the
    // cell and gets the earlier one as an argument.
    QObject::connect(grid, &DetailGrid::cellCommitted, grid, [this](int row, int entry, const QString& old) {
        if (entry == 5 && cell(row, "REMK") == "壞")
            grid->refuseEdit(row, entry, old, "此筆資料不可修改【備註】！");
        if (entry == 5 && cell(row, "REMK") == "靜")
            grid->refuseEdit(row, entry, old);
    });
    grid->setCurrentCell(1, 5);
    type("壞");
    enter();
    EXPECT_EQ(cell(1, "REMK"), "舊備註");
    // The model is checked as well as the store, because the grid must show the restored value and
    // not the refused one.
    EXPECT_EQ(grid->model()->data(grid->model()->index(0, 4)).toString(), "舊備註");
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.shown[0].text, "此筆資料不可修改【備註】！");
    EXPECT_EQ(rec.shown[0].title, "檢查");
    EXPECT_EQ(rec.shown[0].icon, MsgPort::Icon::Information);

    // Without a message; the editor still open shows the old text again.
    rec.clear();
    grid->setCurrentCell(1, 5);
    type("靜");
    // Commits without leaving the cell. The editor stays open, so refuseEdit has to reset its text
    // too; otherwise leaving would commit the refused text a second time.
    grid->commitEdit();
    EXPECT_EQ(cell(1, "REMK"), "舊備註");
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->text(), "舊備註");
    EXPECT_TRUE(rec.shown.isEmpty());
    // Leaving the cell now commits nothing more.
    const int commits = host->commits.size();
    grid->setCurrentCell(2, 5);
    EXPECT_EQ(host->commits.size(), commits);
    EXPECT_EQ(cell(1, "REMK"), "舊備註");
}

// ---- a single match is a pick

TEST_F(GridWindow, ASingleMatchIsReportedAsAPick)
{
    // A search with one match opens no pop-up but still sends lookupPicked, so a window needs one
    // handler for both ways.
    QSignalSpy picks(grid, &DetailGrid::lookupPicked);
    type("小明");
    clickButton(1, 1);
    ASSERT_EQ(picks.count(), 1);
    EXPECT_EQ(picks[0][0].toInt(), 1);
    EXPECT_EQ(picks[0][1].toInt(), 1);
    EXPECT_EQ(gLookupCol, 1);
    // The match stays in the lookup data, where a handler can read the rest of its row.
    EXPECT_EQ(gLookupData.cell(1, 2), "S001");
    // The same row picked from the pop-up leaves the row and the cursor as the single match did.
    const QStringList single{cell(1, "STUD_NO"), cell(1, "NAME_CHI")};
    const int singleEntry = grid->currentEntry();
    grid->setCurrentCell(2, 1);
    clickButton(2, 1);
    ASSERT_TRUE(host->trg_Brng_grid->isVisible());
    host->trg_Brng_grid->pick(1);
    ASSERT_EQ(picks.count(), 2);
    // The first argument is the row of the list, not of the grid: the detail row is 2 here and the
    // value is 1.
    EXPECT_EQ(picks[1][0].toInt(), 1);
    EXPECT_EQ((QStringList{cell(2, "STUD_NO"), cell(2, "NAME_CHI")}), single);
    EXPECT_EQ(grid->currentEntry(), singleEntry);
}

// ---- the frozen left part

namespace {
class FrozenGrid : public GridWindow {
protected:
    void SetUp() override
    {
        GridWindow::SetUp();
        // The five fields are 120 + 120 + 77 + 89 + 200 = 606 pixels wide, more than this window,
        // so the grid has something to scroll.
        host->resize(560, 400);
        grid->setFrozenFields(3);
        QApplication::processEvents();
    }
    // The frozen part is a table view of its own over the same fields, with its own viewport for
    // clicks and editors.
    QTableView* frozen() const { return grid->frozenView(); }
};
}  // namespace

TEST_F(FrozenGrid, TheFrozenPartHoldsItsFieldsWhileTheRestScrolls)
{
    ASSERT_NE(frozen(), nullptr);
    EXPECT_TRUE(frozen()->isVisible());
    EXPECT_EQ(grid->frozenFields(), 3);
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(frozen()->isColumnHidden(c), c >= 3) << c;
    // Widths stay those of the layout, in both parts.
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(frozen()->columnWidth(k - 1), grid->fieldWidth(k));
    // 120 + 120 + 77 pixels: the part is exactly as wide as the fields it holds.
    EXPECT_EQ(frozen()->width(), grid->fieldWidth(1) + grid->fieldWidth(2) + grid->fieldWidth(3));
    const int x1 = grid->fieldViewportX(1);
    const int x5 = grid->fieldViewportX(5);
    EXPECT_EQ(x1, 0);
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    // Without a scroll range the comparison of positions would say nothing about scrolling.
    ASSERT_GT(grid->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(grid->fieldViewportX(1), x1);
    EXPECT_LT(grid->fieldViewportX(5), x5);
    // A field hidden in the frozen part narrows it; the scrolling fields keep theirs.
    grid->setFieldHidden(2, true);
    EXPECT_TRUE(frozen()->isColumnHidden(1));
    EXPECT_TRUE(grid->fieldHidden(2));
    // Hiding the name leaves 120 + 77 pixels.
    EXPECT_EQ(frozen()->width(), grid->fieldWidth(1) + grid->fieldWidth(3));
    grid->setFieldHidden(4, true);
    EXPECT_TRUE(grid->isColumnHidden(3));
    // Field 4 belongs to the scrolling part; its column was hidden in the frozen part from the
    // start and must stay so.
    EXPECT_TRUE(frozen()->isColumnHidden(3));
    // A new width reaches the frozen part.
    grid->setFieldWidth(1, 150);
    EXPECT_EQ(frozen()->columnWidth(0), 150);
    EXPECT_EQ(grid->fieldWidth(1), 150);
    EXPECT_EQ(frozen()->width(), 150 + grid->fieldWidth(3));
}

TEST_F(FrozenGrid, TabAndEnterMoveAcrossTheParts)
{
    grid->setCurrentCell(2, 1);
    ASSERT_NE(editor(), nullptr);
    // Edited on top of the frozen part.
    EXPECT_EQ(editor()->parentWidget(), frozen()->viewport());
    type("S001");
    // Tab passes the locked name and birthday and goes on into the scrolling part.
    QTest::keyClick(editor(), Qt::Key_Tab);
    EXPECT_EQ(grid->currentEntry(), 4);
    EXPECT_EQ(cell(2, "NAME_CHI"), "王小明");
    // The scrolled field is not under the frozen part.
    EXPECT_GE(grid->fieldViewportX(4), frozen()->width());
    ASSERT_NE(editor(), nullptr);
    // The editor belongs to the part that shows the cell, so moving on with Tab changes its
    // parent.
    EXPECT_EQ(editor()->parentWidget(), grid->viewport());
    // Going back passes over the locked birthday and name as well.
    QTest::keyClick(editor(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid->currentEntry(), 1);
    // Enter from the last field wraps to the first of the next row, in the frozen part.
    grid->setCurrentCell(2, 5);
    // The grid is scrolled when Enter wraps, so the step leads from a scrolled field to one that
    // does not scroll.
    EXPECT_GT(grid->horizontalScrollBar()->value(), 0);
    enter();
    EXPECT_EQ(grid->currentRow(), 3);
    EXPECT_EQ(grid->currentEntry(), 1);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->parentWidget(), frozen()->viewport());
    EXPECT_EQ(grid->fieldViewportX(1), 0);
}

TEST_F(FrozenGrid, ClicksAndTheCellButtonWorkInTheFrozenPart)
{
    grid->setCurrentCell(1, 5);
    const QRect r = frozen()->visualRect(frozen()->model()->index(2, 0));
    // The click goes to the frozen view's own viewport, and the grid must take over row and entry
    // from it.
    QTest::mouseClick(frozen()->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(grid->currentRow(), 3);
    EXPECT_EQ(grid->currentEntry(), 1);
    ASSERT_NE(editor(), nullptr);
    // The editor has to cover its cell exactly, or the text beneath would show beside it.
    EXPECT_EQ(editor()->geometry(), r);
    // The button is on the current frozen cell; its pop-up opens under the row, at the column.
    EXPECT_EQ(grid->cellButtonRect(3, 1).right(), r.right());
    type("S00");
    clickButton(3, 1);
    LookupGrid* popup = host->trg_Brng_grid;
    ASSERT_TRUE(popup->isVisible());
    // The cell is mapped from the frozen viewport, because positions in the scrolling part are
    // shifted by the scroll bar.
    const QPoint cellBottom = frozen()->viewport()->mapTo(host.get(), r.bottomLeft());
    EXPECT_GE(popup->y(), cellBottom.y());
    EXPECT_GE(popup->x(), cellBottom.x());
    popup->pick(2);
    EXPECT_EQ(cell(3, "STUD_NO"), "S002");
}

// ---- a text typed before the cell button

namespace {
// The student number of each commit as the handler saw it.
class TypedThenButton : public GridWindow {
protected:
    void SetUp() override
    {
        GridWindow::SetUp();
        // Heard before the window's rules run.
        QObject::disconnect(grid, &DetailGrid::cellCommitted, host.get(), nullptr);
        QObject::connect(grid, &DetailGrid::cellCommitted, grid, [this](int row, int entry, const QString& old) {
            // Notes row, entry, previous value and present text, as in "1:1:S001>S00". Passing the
            // last two to one arg() call keeps a percent sign in the first from being taken for a
            // placeholder.
            seen << QStringLiteral("%1:%2:%3>%4").arg(row).arg(entry).arg(old, gDetailData.cell(row, entry + 1));
        });
        // Qt calls slots in the order of their connection. The host is connected again after the
        // recorder, so the typed text is noted before the rules can clear the row.
        QObject::connect(grid, &DetailGrid::cellCommitted, host.get(), &TestHost::trg_Detl_grid_AfterColUpdate);
    }
    // Types a partial number into the row's key cell and presses its button: the pop-up opens.
    void typeAndPress(int row, const QString& text)
    {
        grid->setCurrentCell(row, 1);
        type(text);
        clickButton(row, 1);
        ASSERT_TRUE(host->trg_Brng_grid->isVisible());
        // The press writes the typed text into the store but holds its commit back until the
        // pop-up closes.
        EXPECT_TRUE(seen.isEmpty());
        // The pop-up filters by the typed text, which the press did not clear.
        EXPECT_EQ(cell(row, "STUD_NO"), text);
    }
    QStringList seen;
};
}  // namespace

TEST_F(TypedThenButton, ThePopupClosedWithoutAPickCommitsTheTypedText)
{
    struct Case {
        const char* how;
        std::function<void(TestHost*)> close;
        // Whether the grid gets the focus back: it does after Escape, but not when the user has
        // gone elsewhere or a save asks for the commit.
        bool focusBack;
    };
    const Case cases[] = {
        {"Escape", [](TestHost* h) { QTest::keyClick(h->trg_Brng_grid, Qt::Key_Escape); }, true},
        {"focus elsewhere", [](TestHost* h) { h->txtOTHER->setFocus(); }, false},
        {"commit before a save", [](TestHost* h) { h->trg_Detl_grid->commitEdit(); }, false},
    };
    // Each way of closing gets a row of its own, so nothing left by one case can satisfy the next.
    int row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        seen.clear();
        host->commits.clear();
        gDetailData.setCell(row, 2, "S001");
        gDetailData.setCell(row, 3, "王小明");
        grid->ReBind();
        grid->setFocus();
        typeAndPress(row, "S00");
        c.close(host.get());
        QApplication::processEvents();
        EXPECT_FALSE(host->trg_Brng_grid->isVisible());
        // Once, with the typed text and the value before the typing; the rules then ran
        // (no student "S00": the row is cleared as after typing it and leaving the cell).
        EXPECT_EQ(seen, QStringList{QStringLiteral("%1:1:S001>S00").arg(row)});
        EXPECT_EQ(cell(row, "STUD_NO"), "");
        EXPECT_EQ(cell(row, "NAME_CHI"), "");
        if (c.focusBack) {
            EXPECT_TRUE(grid->hasFocus() || (editor() && editor()->hasFocus()));
            EXPECT_EQ(grid->currentRow(), row);
            EXPECT_EQ(grid->currentEntry(), 1);
        }
        // Nothing more is committed later.
        grid->setFocus();
        grid->setCurrentCell(row + 1, 5);
        // Changing the row and then leaving the grid would each commit an open edit; the count of
        // one shows that none is left.
        host->txtOTHER->setFocus();
        EXPECT_EQ(seen.size(), 1);
        ++row;
    }
}

TEST_F(TypedThenButton, ARefusedTextGetsThePreviousValueBack)
{
    // This window's rule for the key only refuses "S0".
    QObject::disconnect(grid, &DetailGrid::cellCommitted, host.get(), nullptr);
    // The host's rules are cut off, but the recorder stays connected because its receiver is the
    // grid and not the host.
    QObject::connect(grid, &DetailGrid::cellCommitted, grid, [this](int row, int entry, const QString& old) {
        if (entry == 1 && cell(row, "STUD_NO") == "S0")
            grid->refuseEdit(row, entry, old, "查無此學號！");
    });
    gDetailData.setCell(2, 2, "S010");
    gDetailData.setCell(2, 3, "O'Neil");
    grid->ReBind();
    typeAndPress(2, "S0");
    QTest::keyClick(host->trg_Brng_grid, Qt::Key_Escape);
    // The previous value in the commit is the one from before the typing, although the store
    // already held "S0" while the list was open.
    EXPECT_EQ(seen, QStringList{"2:1:S010>S0"});
    EXPECT_EQ(rec.texts(), QStringList{"查無此學號！"});
    EXPECT_EQ(cell(2, "STUD_NO"), "S010");
    // The name is untouched because the refusal restores one cell and no rule has cleared the row.
    EXPECT_EQ(cell(2, "NAME_CHI"), "O'Neil");
    EXPECT_EQ(grid->model()->data(grid->model()->index(1, 0)).toString(), "S010");
}

TEST_F(TypedThenButton, APickStandsWithoutACommitOfTheTypedText)
{
    gDetailData.setCell(1, 2, "S010");
    grid->ReBind();
    typeAndPress(1, "S00");
    // The list for "S00" is S001, S002 and the empty row, so 2 picks S002.
    host->trg_Brng_grid->pick(2);
    EXPECT_EQ(cell(1, "STUD_NO"), "S002");
    EXPECT_EQ(cell(1, "NAME_CHI"), "李小華");
    EXPECT_FALSE(host->trg_Brng_grid->isVisible());
    // Neither the pick's own closing nor leaving the grid afterwards commits the typed text.
    host->txtOTHER->setFocus();
    QApplication::processEvents();
    // The pick replaces the held text. A late commit of "S00" would find no such student and clear
    // the row just filled.
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(cell(1, "STUD_NO"), "S002");
}

TEST_F(TypedThenButton, ALookupEndedWithoutAPopupCommitsTheTypedText)
{
    // The condition cannot be expanded: no search, the typed text goes through the rules.
    ColumnTable[1].lookupCond = " $And STUD_NO<>'[REMK]'$ ";
    gDetailData.setCell(1, 2, "S001");
    grid->ReBind();
    type("S00");
    clickButton(1, 1);
    EXPECT_EQ(rec.texts(), (QStringList{"備註不可空白", "系統參數錯誤"}));
    // With no pop-up to wait for, the commit follows within the press itself, after the messages
    // of the failed lookup.
    EXPECT_EQ(seen, QStringList{"1:1:S001>S00"});
    EXPECT_EQ(cell(1, "STUD_NO"), "");
    // Pressed without typing: nothing to commit.
    seen.clear();
    grid->setFocus();
    grid->setCurrentCell(1, 1);
    // The lookup fails as before, but no typed text is pending, so the rules do not run on the
    // cell.
    clickButton(1, 1);
    EXPECT_TRUE(seen.isEmpty());
}
