// The collection-channel and fee-item report windows as a person uses them, offscreen: opening,
// the class box, the date boxes, the fee-item grid, the checks and the print right.
#include "ReportSchool.h"

#include "ListGrid.h"
#include "basDate.h"
#include "frmClassMasterSelect.h"
#include "frmReportC.h"
#include "frmReportE.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

// The title, the id, the print right and the signer texts are all in place before frmReportC is
// made, because the tests expect the window to open on them. The clock is held at 2 September
// 2011, which is year 100 in the boxes (2011 - 1911).
class ChannelWindow : public ReportSchool {
protected:
    void SetUp() override
    {
        ReportSchool::SetUp();
        // A fatal assertion in the base SetUp only leaves that function; without this check the
        // inserts below would run on a half-made fixture.
        if (HasFatalFailure())
            return;
        SetDateClock([] { return QDateTime(QDate(2011, 9, 2), QTime(10, 20, 30)); });
        gRptTitle = QStringLiteral("依繳費來源(便利超商、銀行、郵局、學校自收、總表)分析");
        gRptID = QStringLiteral("Report_12");
        exec("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('CLERK', 'Report_12', 'P')");
        exec("Insert Into UserSign (USER_ID, PROG_ID, REPT_ID, SIGN_TEXT) Values ('CLERK', 'Report_12', 'Report_12', '園長,主任')");
        // A second signer text under another report id, so that the opening test can tell which id
        // the window looked up.
        exec("Insert Into UserSign (USER_ID, PROG_ID, REPT_ID, SIGN_TEXT) Values ('CLERK', 'Report_13', 'Report_13', '經辦')");
        w = std::make_unique<frmReportC>();
        activate(w.get());
    }
    void TearDown() override
    {
        // The window goes first, while the clock and the database it was opened on are still
        // there.
        w.reset();
        SetDateClock({});
        ReportSchool::TearDown();
    }
    // The name must be that of a line edit in the window: findChild gives null for any other, and
    // the callers use the result unchecked.
    QLineEdit* box(const char* name) { return w->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QStringList classBoxes()
    {
        QStringList out;
        for (const char* b : {"txtCLASS_NAME_CHI", "txtCLASS_TYPE_DESC", "txtST_DATE", "txtEND_DATE", "txtEND_YN_DESC"})
            out << box(b)->text();
        return out;
    }
    // Types into a box and leaves it with Tab, as a person does.
    void typeAndLeave(const char* name, const QString& text)
    {
        QLineEdit* e = box(name);
        // The box needs the focus before Tab is sent, since it is losing the focus that starts the
        // padding or the class lookup; setText alone does not count as leaving.
        e->setFocus();
        e->setText(text);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    std::unique_ptr<frmReportC> w;
};

}  // namespace

TEST_F(ChannelWindow, OpensOnTheDefaultsOfTheDay)
{
    EXPECT_EQ(w->windowTitle(), gRptTitle + "列印");
    const QStringList dates = {box("txtST_DATE_YY")->text(), box("txtST_DATE_MM")->text(), box("txtST_DATE_DD")->text(),
                               box("txtEND_DATE_YY")->text(), box("txtEND_DATE_MM")->text(), box("txtEND_DATE_DD")->text()};
    // The range runs from the first of the clock's month to the clock's day: 2011-09-02 gives
    // 100/09/01 to 100/09/02.
    EXPECT_EQ(dates, (QStringList{"100", "09", "01", "100", "09", "02"}));
    for (const char* l : {"lblCAPT_0", "lblCAPT_1"})
        EXPECT_EQ(w->findChild<QLabel*>(l)->text(), "(例如：民國100/09/02)");
    auto* channel = w->findChild<QComboBox*>("cboRECE_CODE");
    EXPECT_EQ(channel->currentText(), "便利超商");
    EXPECT_EQ(channel->count(), 5);
    // the signer text of the opening id, not of a channel's
    EXPECT_EQ(box("txtRPT_SIGN")->text(), "園長,主任");
}

TEST_F(ChannelWindow, DateBoxesAndTheClassBox)
{
    typeAndLeave("txtST_DATE_MM", "3");
    EXPECT_EQ(box("txtST_DATE_MM")->text(), "03");
    // Text that is no number counts as 0 and is padded like any other day, hence "00".
    typeAndLeave("txtST_DATE_DD", "x");
    EXPECT_EQ(box("txtST_DATE_DD")->text(), "00");
    // Only month and day are padded to two digits; a year stays as typed.
    typeAndLeave("txtST_DATE_YY", "7");
    EXPECT_EQ(box("txtST_DATE_YY")->text(), "7");

    // Added after the window opened, so the lookup has to read the database when the box is left.
    // The stored values come back translated: type A as its description, 20120731 as 101/07/31 and
    // N as 否.
    addClass("C03", "蘋果班", "A", "20110801", "20120731", "N");
    typeAndLeave("txtCLASS_NO", "C03");
    EXPECT_EQ(classBoxes(), (QStringList{"蘋果班", "幼幼班", "100/08/01", "101/07/31", "否"}));
    // a number that names no class clears the boxes and stays
    typeAndLeave("txtCLASS_NO", "C99");
    EXPECT_EQ(box("txtCLASS_NO")->text(), "C99");
    EXPECT_EQ(classBoxes(), QStringList(5, QString()));
}

TEST_F(ChannelWindow, ClassSearchPicksAndCancels)
{
    // "向日" names one class: the pick list shows every class, ordered open first then by number
    addClass("C00", "已結束班", QString(), QString(), QString(), "Y");
    box("txtCLASS_NO")->setText("向日");
    QStringList listed;
    // The handler plays the person at the modal window, and its return value is the dialog's
    // result: 1 for accepted, 0 for cancelled.
    rec.onModal = [&listed](QDialog* d) {
        auto* pick = qobject_cast<frmClassMasterSelect*>(d);
        // Row 0 of the grid holds the headings, so the classes start at row 1 and the row set
        // below, 2, is the second class listed.
        for (int r = 1; r < pick->grid()->rows(); ++r)
            listed << pick->grid()->textMatrix(r, 1);
        pick->grid()->setRow(2);
        pick->cmdOK_Click();
        return 1;
    };
    w->cmdCLASS_NO_Click();
    // C00 has the lowest number but comes last because its end flag is Y.
    EXPECT_EQ(listed, (QStringList{"C01", "C02", "C00"}));
    EXPECT_EQ(box("txtCLASS_NO")->text(), "C02");
    EXPECT_EQ(box("txtCLASS_NAME_CHI")->text(), "玫瑰班");
    // cancelled: nothing changes and the focus is on "..."
    rec.onModal = [](QDialog* d) {
        qobject_cast<frmClassMasterSelect*>(d)->cmdCANCEL_Click();
        return 0;
    };
    w->cmdCLASS_NO_Click();
    EXPECT_EQ(box("txtCLASS_NO")->text(), "C02");
    EXPECT_EQ(box("txtCLASS_NAME_CHI")->text(), "玫瑰班");
    EXPECT_EQ(QApplication::focusWidget(), w->findChild<QPushButton*>("cmdCLASS_NO"));
    // no match
    rec.clear();
    box("txtCLASS_NO")->setText("ZZZ");
    w->cmdCLASS_NO_Click();
    EXPECT_EQ(messages(), QStringList{"無符合條件的班級資料！"});
    EXPECT_EQ(QApplication::focusWidget(), box("txtCLASS_NO"));
}

TEST_F(ChannelWindow, CheckRefusesAndTheReportIdComesBack)
{
    box("txtST_DATE_YY")->clear();
    box("txtST_DATE_DD")->clear();
    w->findChild<QComboBox*>("cboRECE_CODE")->setCurrentIndex(2);  // 郵局
    gRptID = "Report_13";   // whatever it was, a print leaves the opening id
    w->mnuPrint_Click();
    EXPECT_EQ(messages(), QStringList{"【起始日期】輸入不完整，請更正！"});
    // Year and day are both blank while the month still holds 09; the focus goes to the day, not
    // to the leftmost blank box.
    EXPECT_EQ(QApplication::focusWidget(), box("txtST_DATE_DD"));
    EXPECT_EQ(gRptID, "Report_12");
}

TEST_F(ChannelWindow, WithoutThePrintRightNothingRuns)
{
    exec("Delete From UserProgFunc");
    // Made anew so that the right is already gone when the window opens.
    w.reset();
    w = std::make_unique<frmReportC>();
    gRptID = "Report_14";
    box("txtST_DATE_YY")->clear();   // a check would complain: it must not run
    w->mnuPrint_Click();
    EXPECT_EQ(messages(), QStringList{"無列印權限！"});
    // A refused check puts the opening id back, but a missing right leaves the id untouched, so
    // the right is tested before either of those steps.
    EXPECT_EQ(gRptID, "Report_14");
}

namespace {

// SetUp makes no window: the month lists and the grid are filled on opening, so a test first
// changes the tables and then calls open().
class FeeItemWindow : public ReportSchool {
protected:
    void SetUp() override
    {
        ReportSchool::SetUp();
        if (HasFatalFailure())
            return;
        gRptTitle = QStringLiteral("依收費項目分析");
        gRptID = QStringLiteral("Report_21");
        exec("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('CLERK', 'Report_21', 'P')");
        exec("Insert Into UserSign (USER_ID, PROG_ID, REPT_ID, SIGN_TEXT) Values ('CLERK', 'Report_21', 'Report_21', '園長')");
    }
    void TearDown() override
    {
        w.reset();
        ReportSchool::TearDown();
    }
    void open()
    {
        w = std::make_unique<frmReportE>();
        activate(w.get());
    }
    ListGrid* grid() { return w->findChild<ListGrid*>("grdPROG"); }
    void click(int row, int col)
    {
        // Rows are counted as in textMatrix, with the headings as row 0, while item() starts at
        // the first data row: click(2, 1) hits item(1, 1). The rectangle is in viewport
        // coordinates, so the click must go to the viewport.
        const QRect cell = grid()->visualItemRect(grid()->item(row - 1, col));
        // A row scrolled out of view has its centre outside the viewport and cannot be clicked;
        // scroll to it first.
        ASSERT_TRUE(grid()->viewport()->rect().contains(cell.center()));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
    }
    QList<bool> chosen()
    {
        QList<bool> out;
        for (int r = 1; r < grid()->rows(); ++r)
            out << w->isChosen(r);
        return out;
    }
    std::unique_ptr<frmReportE> w;
};

}  // namespace

TEST_F(FeeItemWindow, OpensWithMonthsNewestFirstAndEveryItemNotChosen)
{
    open();
    EXPECT_EQ(w->windowTitle(), "依收費項目分析列印");
    for (const char* name : {"cboFEE_YM_St", "cboFEE_YM_End"}) {
        auto* list = w->findChild<QComboBox*>(name);
        ASSERT_EQ(list->count(), 4);
        EXPECT_EQ(list->itemText(0), "113/12");
        EXPECT_EQ(list->itemText(3), "113/09");
        EXPECT_EQ(list->currentIndex(), 0);
    }
    // The list shows 113/12, but the window hands out the month as stored: 113 + 1911 = 2024, so
    // 202412.
    EXPECT_EQ(w->startMonth(), "202412");
    ASSERT_EQ(grid()->rows(), 5);
    const QStringList row1 = {grid()->textMatrix(1, 0), grid()->textMatrix(1, 2), grid()->textMatrix(1, 3),
                              grid()->textMatrix(1, 4), grid()->textMatrix(1, 5)};
    EXPECT_EQ(row1, (QStringList{"1", "A", "學費", "月費", "每月收"}));
    EXPECT_EQ(grid()->textMatrix(2, 4), "期費");
    EXPECT_EQ(grid()->textMatrix(3, 4), "");   // stored as it is
    EXPECT_EQ(grid()->textMatrix(4, 4), "3");
    EXPECT_EQ(chosen(), (QList<bool>{false, false, false, false}));
    EXPECT_FALSE(w->findChild<QCheckBox*>("chkPRN")->isChecked());
    EXPECT_FALSE(w->findChild<QCheckBox*>("chkPRN")->isHidden());
    EXPECT_EQ(w->findChild<QLineEdit*>("txtRPT_SIGN")->text(), "園長");
}

TEST_F(FeeItemWindow, EveryClickOnTheChosenColumnFlipsAndTheTickAllBox)
{
    open();
    click(2, 1);   // the first click after opening counts
    EXPECT_EQ(chosen(), (QList<bool>{false, true, false, false}));
    click(2, 1);
    EXPECT_EQ(chosen(), (QList<bool>{false, false, false, false}));
    click(3, 3);   // another column changes nothing
    EXPECT_EQ(chosen(), (QList<bool>{false, false, false, false}));
    click(4, 1);
    click(2, 1);
    // The codes come in grid order, not in the order of the clicks: row 4 was clicked before row
    // 2.
    EXPECT_EQ(w->chosenCodes(), (QStringList{"B", "E"}));

    auto* all = w->findChild<QCheckBox*>("chkPRN");
    QTest::mouseClick(all, Qt::LeftButton);
    EXPECT_TRUE(all->isChecked());
    EXPECT_EQ(chosen(), (QList<bool>{true, true, true, true}));
    click(1, 1);
    EXPECT_TRUE(all->isChecked());   // the box is not updated by single rows
    EXPECT_EQ(w->chosenCodes(), (QStringList{"B", "D", "E"}));
    // The box is still ticked although row 1 is not chosen, so this click unticks it and clears
    // every row instead of choosing the missing one.
    QTest::mouseClick(all, Qt::LeftButton);
    EXPECT_EQ(chosen(), (QList<bool>{false, false, false, false}));
}

TEST_F(FeeItemWindow, ChecksMonthsAndTheItemLimit)
{
    // 200 chosen pass the check, 201 do not
    for (int i = 0; i < 197; ++i)
        exec(QStringLiteral("Insert Into CodeFee (FEE_CODE, FEE_DESC) Values ('Z%1', '項目%1')").arg(i, 3, 10, QChar('0')));
    open();
    ASSERT_EQ(grid()->rows(), 202);
    QTest::mouseClick(w->findChild<QCheckBox*>("chkPRN"), Qt::LeftButton);
    rec.clear();
    EXPECT_FALSE(w->CheckFeeItemInputs());
    EXPECT_EQ(messages(), QStringList{"要列印的【收費項目】不可超過 200 個！\r\n目前已選了 201 個！"});
    // click() needs row 1 in view. Taking that one item out leaves exactly 200.
    grid()->scrollToTop();
    click(1, 1);
    rec.clear();
    EXPECT_TRUE(w->CheckFeeItemInputs());
    EXPECT_TRUE(messages().isEmpty());
    QTest::mouseClick(w->findChild<QCheckBox*>("chkPRN"), Qt::LeftButton);  // unticked: none chosen
    rec.clear();
    EXPECT_FALSE(w->CheckFeeItemInputs());
    EXPECT_EQ(messages(), QStringList{"請至少選擇一個要列印的【收費項目】！"});
}

TEST_F(FeeItemWindow, NoFeeLinesLeavesTheMonthListsEmpty)
{
    exec("Delete From FeeResult");
    open();
    EXPECT_EQ(w->findChild<QComboBox*>("cboFEE_YM_St")->count(), 0);
    // The items do not depend on the fee lines, so one can still be chosen; that leaves the empty
    // month as the only thing to complain about.
    click(1, 1);
    rec.clear();
    w->mnuPrint_Click();
    EXPECT_EQ(messages(), QStringList{"【學費年月】不可空白！"});
    EXPECT_EQ(QApplication::focusWidget(), w->findChild<QComboBox*>("cboFEE_YM_St"));
    // without the print right nothing else is said
    exec("Delete From UserProgFunc");
    w.reset();
    // The months are still empty and no item is chosen now, so a check run before the right would
    // show its own message.
    open();
    rec.clear();
    w->mnuPrint_Click();
    EXPECT_EQ(messages(), QStringList{"無列印權限！"});
}
