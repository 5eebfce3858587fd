// The bill window driven as the office uses it, over the hand-made school.
#include "BillDialogs.h"
#include "BillFixture.h"
#include "BillWindows.h"
#include "ColumnTable.h"
#include "DetailData.h"
#include "DetailGrid.h"
#include "GridTyping.h"
#include "LayoutCheck.h"
#include "ProgramDispatch.h"
#include "RunState.h"
#include "TempDir.h"
#include "WindowConventions.h"
#include "basRights.h"
#include "frmFeeResultVirtualAcct.h"
#include "frmStudentMasterBrowse.h"
#include "ListGrid.h"
#include "LookupGrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QToolBar>
#include <memory>

namespace {

class BillWindow : public BillFixture {
protected:
    void SetUp() override
    {
        BillFixture::SetUp();
        grant("AUDQP");
    }
    void TearDown() override
    {
        win.reset();
        RegisterWindow("frmFeeResultVirtualPrint", {});
        BillFixture::TearDown();
    }
    void grant(const QString& letters)
    {
        exec("Delete From UserProgFunc");
        for (QChar l : letters)
            exec(QStringLiteral("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('TESTER', "
                                "'FeeResultVirtualAcct', '%1')")
                     .arg(l));
    }
    void open()
    {
        win = std::make_unique<frmFeeResultVirtualAcct>();
        win->show();
        QApplication::processEvents();
        rec.clear();
    }
    QLineEdit* box(const char* name) { return win->findChild<QLineEdit*>(name); }
    void type(const char* name, const QString& text)
    {
        QLineEdit* e = box(name);
        e->setFocus();
        e->setText(text);
    }
    // Leaves a box as the user does: the focus moves to the next box.
    void leave(const char* name)
    {
        QLineEdit* e = box(name);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(e, &out);
    }
    void click(const char* name) { QTest::mouseClick(win->findChild<QPushButton*>(name), Qt::LeftButton); }
    void menu(const char* name) { win->findChild<QAction*>(name)->trigger(); }
    void toolbar(const char* key) { win->tbrList_ButtonClick(key); }
    void month(const QString& yy, const QString& mm)
    {
        box("txtFEE_YM_YY")->setText(yy);
        box("txtFEE_YM_MM")->setText(mm);
    }
    // Types into a cell as a keyboard does, then Enter commits it.
    void typeInto(int row, const QString& field, const QString& text)
    {
        TypeIntoCell(win->detailGrid(), row, FieldIndex(field), text);
    }
    bool shown(const char* name) { return box(name)->isVisible(); }
    // Enters a box, types and leaves it, as the user does.
    void enterAndLeave(const char* name, const QString& text)
    {
        QLineEdit* e = box(name);
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(e, &in);
        e->setText(text);
        leave(name);
    }
    // Answers the student picker: picks the row whose number is studNo ("" cancels); records
    // the numbers it listed.
    void pickStudent(const QString& studNo, QStringList* listed = nullptr)
    {
        rec.onModal = [=](QDialog* d) {
            auto* picker = qobject_cast<frmStudentMasterBrowse*>(d);
            EXPECT_NE(picker, nullptr);
            if (!picker)
                return 0;
            picker->Form_Activate();
            QStringList numbers;
            for (int r = 1; r < picker->grid()->rows(); ++r)
                numbers << picker->grid()->textMatrix(r, 1);
            if (listed)
                *listed = numbers;
            if (studNo.isEmpty()) {
                picker->cmdCANCEL_Click();
                return 0;
            }
            const int at = int(numbers.indexOf(studNo));
            EXPECT_GE(at, 0) << numbers.join(',').toStdString();
            picker->grid()->setRow(at + 1);
            picker->cmdOK_Click();
            return 1;
        };
    }

    std::unique_ptr<frmFeeResultVirtualAcct> win;
};

}  // namespace

TEST_F(BillWindow, TheMenuOpensItWithItsStateAndGrid)
{
    RegisterBillWindows();
    EXPECT_TRUE(IsWindowBuilt("frmFeeResultVirtualAcct"));
    EXPECT_EQ(ProgramEntryOf("FeeResultVirtualAcct").window, "frmFeeResultVirtualAcct");
    QString opened;
    rec.onModal = [&](QDialog* d) {
        opened = d->objectName() + "|" + d->windowTitle();
        auto* bill = static_cast<frmFeeResultVirtualAcct*>(d);
        EXPECT_EQ(bill->lastFeeYm(), "202405");
        EXPECT_TRUE(HasRight("Query", false) && HasRight("Print", false) && HasRight("Add", false));
        return 0;
    };
    DispatchProgram("FeeResultVirtualAcct", nullptr);
    EXPECT_EQ(opened, QStringLiteral("frmFeeResultVirtualAcct|產生虛擬帳號繳款帳單"));

    open();
    EXPECT_FALSE(shown("txtSAVE_STATUS"));
    EXPECT_FALSE(shown("txtSAVE_CHANGED"));
    EXPECT_EQ(gDetailData.rows(), 5000);
    EXPECT_EQ(gDetailData.cell(5000, 1), "5000");
    EXPECT_TRUE(cell(1, "ORI_SEQ").isEmpty());
    EXPECT_EQ(ColumnTable.count(), 25);
    EXPECT_EQ(FieldIndex("LIST_SEQ"), 5);
    EXPECT_EQ(FieldIndex("DATA_SOUR"), 22);
    EXPECT_EQ(FieldIndex("CHANGE_YN"), 25);
    DetailGrid* grid = win->detailGrid();
    // Row number, student number, name and class name stay in place at the left.
    EXPECT_EQ(grid->frozenFields(), 4);
    for (const char* hidden : {"CLASS_NO", "FEE_CODE", "FEE_YM", "DATA_SOUR", "LIST_CLASS_AMT", "ORI_SEQ", "CHANGE_YN"})
        EXPECT_TRUE(grid->fieldHidden(FieldIndex(hidden))) << hidden;
    for (const char* visible : {"STUD_NO", "NAME_CHI", "CLASS_NAME_CHI", "LIST_SEQ", "FEE_DESC", "BANK_NO", "PDF_REMK"})
        EXPECT_FALSE(grid->fieldHidden(FieldIndex(visible))) << visible;
    EXPECT_EQ(grid->fieldWidth(FieldIndex("PDF_REMK")), Twips(3600));
    EXPECT_EQ(ColumnTable[FieldIndex("BANK_NO")].lookupTable, "CodeBank");
}

TEST_F(BillWindow, AUserWithOnlyPrintRightMayPrintAndNothingElse)
{
    grant("P");
    open();
    month("99", "5");
    for (const char* key : {"Query", "ReLoad"}) {
        toolbar(key);
        EXPECT_EQ(rec.lastText(), QStringLiteral("無查詢權限！")) << key;
    }
    for (const char* b : {"cmdQUERY", "cmdReLoad", "cmdReLoadChangedData"}) {
        rec.clear();
        click(b);
        EXPECT_EQ(rec.texts(), QStringList({"無查詢權限！"})) << b;
    }
    for (const char* m : {"mnuQuery", "mnuReLoad"}) {
        rec.clear();
        menu(m);
        EXPECT_EQ(rec.texts(), QStringList({"無查詢權限！"})) << m;
    }
    rec.clear();
    toolbar("Save");
    EXPECT_EQ(rec.texts(), QStringList({"無存檔權限！"}));
    EXPECT_TRUE(cell(1, "STUD_NO").isEmpty());

    // The slip printing is not there yet: the dispatch says so.
    rec.clear();
    menu("mnuPrint");
    EXPECT_EQ(rec.texts(), QStringList({"【列印代收繳款單據】此功能尚未完成，無法開啟！"}));
    // Once it is, it opens for the month typed, without a loaded grid.
    QString printed;
    RegisterWindow("frmFeeResultVirtualPrint", [&](QWidget*) {
        auto* d = new QDialog;
        d->setObjectName("frmFeeResultVirtualPrint");
        return d;
    });
    rec.clear();
    rec.onModal = [&](QDialog* d) {
        printed = d->objectName() + "|" + gPrintFeeYm;
        return 0;
    };
    toolbar("Print");
    EXPECT_EQ(printed, "frmFeeResultVirtualPrint|201005");
    EXPECT_EQ(rec.texts(), QStringList({"frmFeeResultVirtualPrint"}));  // the window only, no message
}

TEST_F(BillWindow, PrintChecksTheMonth)
{
    open();
    RegisterWindow("frmFeeResultVirtualPrint", [](QWidget*) { return new QDialog; });
    int opened = 0;
    rec.onModal = [&](QDialog*) {
        ++opened;
        return 0;
    };
    month("113", "13");
    menu("mnuPrint");
    EXPECT_EQ(rec.texts(), QStringList({"【年月】錯誤，請更正！"}));
    rec.clear();
    month("", "");
    menu("mnuPrint");
    EXPECT_EQ(rec.texts(), QStringList({"請先輸入【年月】！"}));
    EXPECT_TRUE(box("txtFEE_YM_MM")->hasFocus());
    EXPECT_EQ(opened, 0);

    // Without the right P the toolbar key does nothing, the menu says why.
    grant("Q");
    win.reset();
    open();
    RegisterWindow("frmFeeResultVirtualPrint", [](QWidget*) { return new QDialog; });
    month("113", "5");
    toolbar("Print");
    EXPECT_TRUE(rec.texts().isEmpty());
    menu("mnuPrint");
    EXPECT_EQ(rec.texts(), QStringList({"無列印權限！"}));
    EXPECT_EQ(opened, 0);
}

TEST_F(BillWindow, ReloadSetUpSaveAndClear)
{
    open();
    type("txtFEE_YM_YY", "113");
    type("txtFEE_YM_MM", "5");
    leave("txtFEE_YM_MM");
    EXPECT_EQ(box("txtFEE_YM_MM")->text(), "05");
    click("cmdReLoad");
    EXPECT_TRUE(shown("txtSAVE_STATUS"));
    EXPECT_EQ(box("txtSAVE_STATUS")->text(), QStringLiteral("尚未存檔"));
    EXPECT_EQ(cell(11, "STUD_NO"), "S004");
    // Nothing saved yet: every row of a changed student in red, the row numbers as the grid draws them.
    const QColor red(255, 0, 0), darkBlue(0, 0, 128);
    EXPECT_EQ(win->detailGrid()->cellStyle(1, FieldIndex("LIST_SEQ")).text, red);
    EXPECT_NE(win->detailGrid()->cellStyle(1, 0).text, red);

    // The due date for every row, then the bank of every class.
    rec.onModal = [](QDialog* d) {
        auto* due = qobject_cast<frmDueDateInput*>(d);
        due->dateBox()->setText(" 1130531 ");
        due->cmdNEXT_STEP_Click();
        return int(QDialog::Accepted);
    };
    click("cmdDUE_DATE");
    EXPECT_EQ(column("DUE_DATE", 12), QStringList(11, "113/05/31") << "");
    rec.onModal = [](QDialog* d) {
        auto* bank = qobject_cast<frmFeeResultVirtualBank*>(d);
        bank->bankBox(0)->setCurrentIndex(0);
        bank->cmdNEXT_STEP_Click();
        return int(QDialog::Accepted);
    };
    click("cmdBANK");
    EXPECT_EQ(column("BANK_NO", 12), QStringList(11, "950") << "");
    rec.onModal = {};

    answer({MsgPort::Answer::Yes, MsgPort::Answer::Yes});
    toolbar("Save");
    EXPECT_EQ(rec.lastText(), QStringLiteral("存檔完畢！"));
    EXPECT_EQ(box("txtSAVE_STATUS")->text(), QStringLiteral("已存檔"));
    EXPECT_FALSE(shown("txtSAVE_CHANGED"));
    EXPECT_EQ(fetch("Select Count(*) From FeeResultVirtualAcct Where BANK_NO = '950' And DUE_DATE = '20240531'"), "11");

    // A query shows the saved bills.
    rec.clear();
    click("cmdQUERY");
    EXPECT_EQ(box("txtSAVE_STATUS")->text(), QStringLiteral("已存檔"));
    EXPECT_EQ(cell(1, "BANK_NICK"), QStringLiteral("維蒙"));
    EXPECT_EQ(cell(1, "DUE_DATE"), "113/05/31");
    EXPECT_EQ(cell(3, "FEE_DESC"), QStringLiteral("代收繳費"));
    EXPECT_EQ(cell(3, "FEE_AMT"), "-2,000");
    EXPECT_EQ(cell(1, "REMK"), QStringLiteral("五月學費"));
    EXPECT_EQ(win->detailGrid()->cellStyle(1, FieldIndex("FEE_DESC")).text, darkBlue);

    // A fee changed elsewhere: the query raises the banner and hides the save state.
    runDirect({"Update FeeResult Set FEE_AMT = 21000 Where STUD_NO = 'S003' And FEE_YM = '202405'"});
    rec.clear();
    click("cmdQUERY");
    EXPECT_EQ(rec.texts(), QStringList({"113/05 收費資料有異動，請執行【重新載入】的功能！"}));
    EXPECT_TRUE(shown("txtSAVE_CHANGED"));
    EXPECT_FALSE(shown("txtSAVE_STATUS"));

    menu("mnuClear");
    for (const char* b : {"txtFEE_YM_YY", "txtFEE_YM_MM", "txtCLASS_NO", "txtSTUD_NO", "txtNAME_CHI"})
        EXPECT_TRUE(box(b)->text().isEmpty()) << b;
    EXPECT_FALSE(shown("txtSAVE_STATUS"));
    EXPECT_FALSE(shown("txtSAVE_CHANGED"));
    EXPECT_TRUE(cell(1, "STUD_NO").isEmpty());
    EXPECT_EQ(gDetailData.cell(5000, 1), "5000");
    EXPECT_EQ(win->lastFeeYm(), "202405");
}

// The bank pop-up of a bill line keeps its cursor in the key column, and a pick fills the line.
TEST_F(BillWindow, BankPopUpKeepsToTheKeyColumn)
{
    open();
    month("113", "5");
    click("cmdReLoad");
    rec.clear();
    DetailGrid* g = win->findChild<DetailGrid*>("trg_Detl_grid");
    LookupGrid* popup = win->findChild<LookupGrid*>("trg_Brng_grid");
    ASSERT_TRUE(g && popup);
    g->pressCellButton(1, FieldIndex("BANK_NO"));
    ASSERT_TRUE(popup->isVisible()) << rec.texts().join('|').toStdString();
    popup->setCurrentIndex(popup->model()->index(0, 2));
    EXPECT_EQ(popup->currentIndex().column(), 1);
    EXPECT_EQ(popup->currentIndex().row(), 0);
    const QString key = gLookupData.cell(1, 2);
    popup->pick(1);
    EXPECT_EQ(cell(1, "BANK_NO"), key);
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(BillWindow, CellEditsOfBankDueDateAndBillNumber)
{
    open();
    month("113", "5");
    click("cmdReLoad");
    rec.clear();
    typeInto(1, "BANK_NO", " 951 ");
    EXPECT_EQ(cell(1, "BANK_NO"), "951");
    EXPECT_EQ(cell(1, "BANK_NICK"), QStringLiteral("歐拉"));
    // No institution code at the post office or for the school itself: emptied without a word.
    typeInto(1, "BANK_NO", "700");
    EXPECT_EQ(cell(1, "BANK_NO"), "");
    EXPECT_EQ(cell(1, "BANK_NICK"), "");
    typeInto(2, "BANK_NO", "SCH");
    EXPECT_EQ(cell(2, "BANK_NO"), "");
    typeInto(2, "BANK_NO", "9'5");
    EXPECT_EQ(cell(2, "BANK_NO"), "");
    EXPECT_TRUE(rec.shown.isEmpty()) << rec.texts().join('|').toStdString();

    typeInto(1, "DUE_DATE", "1401231");
    EXPECT_EQ(cell(1, "DUE_DATE"), "140/12/31");
    typeInto(1, "DUE_DATE", "991231");
    EXPECT_EQ(cell(1, "DUE_DATE"), "99/12/31");
    typeInto(1, "DUE_DATE", "1130230");
    EXPECT_EQ(rec.texts(), QStringList({"日期輸入錯誤，請更正！"}));
    EXPECT_EQ(cell(1, "DUE_DATE"), "");

    rec.clear();
    typeInto(1, "LIST_SEQ", " 2 ");
    EXPECT_EQ(cell(1, "LIST_SEQ"), "2");
    typeInto(1, "LIST_SEQ", "a");
    EXPECT_EQ(rec.texts(), QStringList({"【單據序號】必須為 1 以上的整數！"}));
    EXPECT_EQ(cell(1, "LIST_SEQ"), "2");
    typeInto(1, "LIST_SEQ", "");
    EXPECT_EQ(cell(1, "LIST_SEQ"), "");
    typeInto(1, "LIST_TITLE", "  標題  ");
    EXPECT_EQ(cell(1, "LIST_TITLE"), QStringLiteral("標題"));
}

TEST_F(BillWindow, TheStudentBoxFindsOneStudentOrOpensThePicker)
{
    open();
    month("113", "5");
    enterAndLeave("txtSTUD_NO", "zzz");
    EXPECT_EQ(rec.texts(), QStringList({"無此資料"}));
    EXPECT_TRUE(box("txtNAME_CHI")->text().isEmpty());

    // One match: taken at once, and the month (never saved) is loaded for that student.
    rec.clear();
    enterAndLeave("txtSTUD_NO", " S003 ");
    EXPECT_EQ(box("txtSTUD_NO")->text(), "S003");
    EXPECT_EQ(box("txtNAME_CHI")->text(), QStringLiteral("陳大同"));
    EXPECT_EQ(column("STUD_NO", 2), QStringList({"S003", ""}));
    EXPECT_EQ(box("txtSAVE_STATUS")->text(), QStringLiteral("尚未存檔"));
    // A part of the virtual-account sequence finds the student too.
    enterAndLeave("txtSTUD_NO", "104");
    EXPECT_EQ(box("txtSTUD_NO")->text(), "S004");

    // Several: the picker lists them; the chosen one is queried.
    QStringList listed;
    pickStudent("S002", &listed);
    enterAndLeave("txtSTUD_NO", QStringLiteral("小"));
    EXPECT_EQ(listed, QStringList({"S001", "S002"}));
    EXPECT_EQ(box("txtSTUD_NO")->text(), "S002");
    EXPECT_EQ(box("txtNAME_CHI")->text(), QStringLiteral("李小華"));
    EXPECT_EQ(column("STUD_NO", 6), QStringList({"S002", "S002", "S002", "S002", "S002", ""}));

    // Cancelled: the name of the student whose number is exactly the text, or nothing.
    pickStudent("");
    enterAndLeave("txtSTUD_NO", "S00");
    EXPECT_EQ(box("txtNAME_CHI")->text(), "");
    // Leaving again without having entered the box opens no picker.
    int modals = 0;
    rec.onModal = [&](QDialog*) { return ++modals, 0; };
    box("txtSTUD_NO")->setText(QStringLiteral("小"));
    box("txtNAME_CHI")->setText("keep");
    leave("txtSTUD_NO");
    EXPECT_EQ(modals, 0);
    EXPECT_EQ(box("txtNAME_CHI")->text(), "keep");

    // With a class given only its students count: 王小明 is the one of C02.
    box("txtCLASS_NO")->setText("C02");
    enterAndLeave("txtSTUD_NO", QStringLiteral("小"));
    EXPECT_EQ(box("txtSTUD_NO")->text(), "S001");
    EXPECT_EQ(modals, 0);

    // "..." with both boxes empty offers every student; a name with a quote keeps the statement whole.
    box("txtCLASS_NO")->clear();
    box("txtSTUD_NO")->clear();
    pickStudent("S004", &listed);
    click("cmdSTUD_NO");
    EXPECT_EQ(listed, QStringList({"S001", "S002", "S003", "S004"}));
    EXPECT_EQ(box("txtSTUD_NO")->text(), "S004");
    rec.clear();
    box("txtSTUD_NO")->setText("O'Neil");
    click("cmdSTUD_NO");
    EXPECT_EQ(rec.texts(), QStringList({"無此資料"}));
}

TEST_F(BillWindow, TheClassBoxShowsTheClassAndKeepsOnlyItsStudent)
{
    open();
    month("113", "5");
    box("txtSTUD_NO")->setText("S002");
    box("txtNAME_CHI")->setText(QStringLiteral("李小華"));
    enterAndLeave("txtCLASS_NO", "C01");
    EXPECT_EQ(box("txtCLASS_NAME_CHI")->text(), QStringLiteral("大班甲"));
    EXPECT_EQ(box("txtST_DATE")->text(), "112/08/01");
    EXPECT_EQ(box("txtEND_DATE")->text(), "113/07/31");
    EXPECT_EQ(box("txtEND_YN_DESC")->text(), QStringLiteral("否"));
    EXPECT_EQ(box("txtSTUD_NO")->text(), "S002");
    EXPECT_TRUE(cell(1, "STUD_NO").isEmpty());  // leaving a box loads nothing

    // S002 is not in C02: the student boxes are emptied, without a message.
    enterAndLeave("txtCLASS_NO", "C02");
    EXPECT_EQ(box("txtCLASS_NAME_CHI")->text(), QStringLiteral("才藝班"));
    EXPECT_TRUE(box("txtSTUD_NO")->text().isEmpty());
    EXPECT_TRUE(box("txtNAME_CHI")->text().isEmpty());
    enterAndLeave("txtCLASS_NO", "C09");
    EXPECT_TRUE(box("txtCLASS_NAME_CHI")->text().isEmpty());
    EXPECT_EQ(box("txtCLASS_NO")->text(), "C09");
    EXPECT_TRUE(rec.shown.isEmpty()) << rec.texts().join('|').toStdString();

    // "..." with an empty box lists every class; the pick is shown and queried.
    box("txtCLASS_NO")->clear();
    QString where;
    rec.onModal = [&](QDialog*) {
        where = gClassPickWhere;
        gPickClassNo = "C02";
        return 1;
    };
    click("cmdCLASS_NO");
    EXPECT_TRUE(where.contains("Order By END_YN, CLASS_NO")) << where.toStdString();
    EXPECT_EQ(box("txtCLASS_NO")->text(), "C02");
    EXPECT_EQ(box("txtCLASS_NAME_CHI")->text(), QStringLiteral("才藝班"));
    EXPECT_EQ(column("STUD_NO", 6), QStringList({"S001", "S001", "S001", "S001", "S004", ""}));
    // No class matches: the message and no list.
    rec.clear();
    rec.onModal = {};
    box("txtCLASS_NO")->setText(QStringLiteral("夜"));
    click("cmdCLASS_NO");
    EXPECT_EQ(rec.texts(), QStringList({"無符合條件的班級資料！"}));
}

TEST_F(BillWindow, TheBillToolsRenumberTheRows)
{
    open();
    month("113", "5");
    click("cmdReLoad");
    click("cmdComb_All");
    menu("mnuDepr_All_1");
    EXPECT_EQ(column("LIST_SEQ", 4), QStringList({"1", "1", "1", "2"}));
    rec.onModal = [](QDialog* d) {
        auto* c = qobject_cast<frmFeeResultVirtualCombineCond*>(d);
        c->grid()->setRow(5);
        c->grid()->selectRows(5, 5);
        ToggleGridCheck(c->grid(), 1);
        c->listSeqBox()->setText("3");
        c->cmdNEXT_STEP_Click();
        return 1;
    };
    menu("mnuDerpr_All_2");
    // "00": the previous balance of S002 and both on-site payments move to bill 3.
    EXPECT_EQ(column("LIST_SEQ", 9), QStringList({"1", "1", "1", "2", "3", "3", "3", "1", "1"}));
    // Cancelled: nothing changes.
    rec.onModal = [](QDialog* d) {
        qobject_cast<frmFeeResultVirtualCombineCond*>(d)->cmdCANCEL_Click();
        return 0;
    };
    menu("mnuComb_All");
    menu("mnuDerpr_All_2");
    EXPECT_EQ(column("LIST_SEQ", 9), QStringList(9, "1"));
}

// Run by TheSaveStateStandsClearOfTheWindowsEdgeOnSmallAndLargeScreens on a screen of the size
// DOVURA_BILL_SCREEN gives: at the window's opening size the save state, once a month is loaded,
// lies inside the window at least 8 pixels from its right edge, and its text fits in it.
TEST_F(BillWindow, SaveStateOnTheScreenGiven)
{
    const QString screen = qEnvironmentVariable("DOVURA_BILL_SCREEN");
    if (screen.isEmpty())
        GTEST_SKIP() << "run by BillWindowScreens.TheSaveStateStandsClearOfTheWindowsEdgeOnSmallAndLargeScreens";
    const QSize size = QGuiApplication::primaryScreen()->size();
    ASSERT_EQ(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), screen);
    open();
    type("txtFEE_YM_YY", "113");
    type("txtFEE_YM_MM", "5");
    leave("txtFEE_YM_MM");
    click("cmdReLoad");
    QApplication::processEvents();
    QLineEdit* state = box("txtSAVE_STATUS");
    ASSERT_TRUE(state->isVisible());
    ASSERT_EQ(state->text(), QStringLiteral("尚未存檔"));
    const QRect at(state->mapTo(win.get(), QPoint(0, 0)), state->size());
    EXPECT_TRUE(win->rect().contains(at)) << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
    EXPECT_GE(win->width() - (at.x() + at.width()), 8);
    QStyleOptionFrame frame;
    frame.initFrom(state);
    frame.rect = state->rect();
    frame.lineWidth = state->hasFrame() ? state->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, state) : 0;
    const QRect text = state->style()->subElementRect(QStyle::SE_LineEditContents, &frame, state);
    EXPECT_LE(state->fontMetrics().horizontalAdvance(state->text()), text.width());
}

// Class names of seven, eight and fifteen characters: the grid's class name column shows the
// first two whole, the long one ends in "…" and shows whole as its tip, the class box shows the
// long name from its start; the window with a frame of 14 x 48 pixels (title bar and borders)
// fits a 1024 x 768 screen, and everything in it still shows whole at that size.
TEST_F(BillWindow, LongClassNamesAreReadWholeAndTheWindowFitsASmallScreen)
{
    const QString seven = QStringLiteral("小班（向日葵）"), eight = QStringLiteral("幼幼班（長頸鹿）"),
                  longName = QStringLiteral("幼幼班（長頸鹿與小斑馬探索組）");
    exec(QStringLiteral("Update ClassMaster Set CLASS_NAME_CHI = '%1' Where CLASS_NO = 'C01'").arg(eight));
    exec(QStringLiteral("Update ClassMaster Set CLASS_NAME_CHI = '%1' Where CLASS_NO = 'C02'").arg(longName));
    exec(QStringLiteral("Insert Into ClassMaster (CLASS_NO, CLASS_NAME_CHI, CLASS_TYPE, ST_DATE, END_DATE, END_YN) "
                        "Values ('C03', '%1', '1', '20230801', '20240731', 'N')")
             .arg(seven));
    exec("Insert Into StudentMaster (STUD_NO, NAME_CHI, VRTL_ACCT_NO) Values ('S005', '周小芬', 105)");
    exec("Insert Into StudentClass (STUD_NO, CLASS_NO) Values ('S005', 'C03')");
    exec("Insert Into FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, ORI_FEE_AMT, ADJ_AMT, FEE_AMT, REMK) Values "
         "('202405', 'C03', 'S005', '01', 12000, 0, 12000, '')");
    open();
    EXPECT_LE(win->width() + 14, 1024);
    EXPECT_LE(win->height() + 48, 768);
    type("txtFEE_YM_YY", "113");
    type("txtFEE_YM_MM", "5");
    leave("txtFEE_YM_MM");
    click("cmdReLoad");
    QApplication::processEvents();
    const QStringList names = column("CLASS_NAME_CHI", 13);
    ASSERT_TRUE(names.contains(seven) && names.contains(eight) && names.contains(longName)) << names.join(',').toStdString();

    // Only the long name's cells are cut, and they show whole as their tip.
    const QStringList problems = LayoutProblems(win.get());
    EXPECT_FALSE(problems.isEmpty());
    for (const QString& p : problems)
        EXPECT_TRUE(p.contains(QStringLiteral("「%1」 under 「班級名稱」").arg(longName))) << p.toStdString();
    EXPECT_EQ(CutTextProblems(win.get()), QStringList{});

    // The class box shows the long name from its first character.
    enterAndLeave("txtCLASS_NO", "C02");
    QLineEdit* name = box("txtCLASS_NAME_CHI");
    ASSERT_EQ(name->text(), longName);
    ASSERT_LT(name->width(), name->fontMetrics().horizontalAdvance(longName));
    EXPECT_EQ(name->cursorPosition(), 0);
    EXPECT_EQ(CutTextProblems(win.get()), QStringList{});
}

// The bill window on a 1024 x 768 screen and on a larger one, each in a child of this program whose
// offscreen screen has that size: SaveStateOnTheScreenGiven passes on both.
TEST(BillWindowScreens, TheSaveStateStandsClearOfTheWindowsEdgeOnSmallAndLargeScreens)
{
    TempDir tmp;
    for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
        const QString name = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        SCOPED_TRACE(name.toStdString());
        const QString config = tmp.file(name + ".json");
        QFile f(config);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": %1, "height": %2}]})")
                    .arg(size.width())
                    .arg(size.height())
                    .toUtf8());
        f.close();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
        env.insert("DOVURA_BILL_SCREEN", name);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=BillWindow.SaveStateOnTheScreenGiven"});
        ASSERT_TRUE(child.waitForFinished(120000));
        const QString out = QString::fromUtf8(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains("[       OK ] BillWindow.SaveStateOnTheScreenGiven")) << out.toStdString();
    }
}
