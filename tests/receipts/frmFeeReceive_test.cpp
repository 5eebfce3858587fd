/*
 * Drives the window that books a payment for one student, together with the student and class
 * pickers it opens. A search loads the account, the boxes take date and amount, and saving divides
 * the amount among the student's classes and empties the window. Dialogs do not wait for a user:
 * the fixture records each one and a test's onModal function plays the user's part. Handlers are
 * called directly, and results are read from the boxes, the grid and the FeeReceive table. The
 * last tests show the window, since they depend on visibility and layout.
 */
#include "LayoutCheck.h"
#include "ListGrid.h"
#include "ReceiptsFixture.h"
#include "StudentReceiptWindow.h"
#include "WindowConventions.h"
#include "frmClassMasterSelect.h"
#include "frmStudentMasterBrowse.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>

namespace {
using MsgPort::Answer;

// Holds the window under test and the helpers that search, answer the picker and read back the
// grid and the booked rows.
class ReceiptWindow : public ReceiptsFixture {
protected:
    // The right is stored before the window is built, because building it reads the rights into
    // gUserRights.
    void start(const QStringList& extra = {}, const QString& rights = QStringLiteral("A"))
    {
        openStandardSchool(extra);
        grant(QStringLiteral("FeeReceive"), rights);
        window = std::make_unique<frmFeeReceive>();
    }
    QLineEdit* box(const char* name) { return window->box(QString::fromLatin1(name)); }
    QString text(const char* name) { return box(name)->text(); }
    // Types into the search box and leaves it.
    void search(const QString& typed)
    {
        box("txtSTUD")->setText(typed);
        window->txtSTUD_LostFocus();
    }
    // The picker chooses the row holding the student (or is cancelled for "").
    void pickerChooses(const QString& studNo, QStringList* listed = nullptr)
    {
        // The function outlives this call, so it copies the student number. The list behind
        // "listed" must still exist when the picker opens.
        rec.onModal = [studNo, listed](QDialog* d) {
            auto* pick = qobject_cast<frmStudentMasterBrowse*>(d);
            // A dialog of another kind counts as cancelled, so an unexpected one cannot load a
            // student.
            if (!pick)
                return int(QDialog::Rejected);
            // The picker is not really shown here, so its activation is called by hand; this fills
            // its grid before the rows are read.
            pick->Form_Activate();
            if (listed)
                *listed = pick->gridColumn(1);
            if (studNo.isEmpty()) {
                pick->cmdCANCEL_Click();
                return int(QDialog::Rejected);
            }
            // Row 0 holds the captions. The row must be current before OK is pressed, since OK
            // takes the student from it.
            for (int r = 1; r < pick->grid()->rows(); ++r)
                if (pick->grid()->textMatrix(r, 1) == studNo)
                    pick->grid()->setRow(r);
            pick->cmdOK_Click();
            return int(QDialog::Accepted);
        };
    }
    // Leaves out the caption row and joins each row's cells with bars, hidden columns included.
    QStringList gridRows()
    {
        QStringList out;
        ListGrid* g = window->grid();
        for (int r = 1; r < g->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < g->cols(); ++c)
                cells << g->textMatrix(r, c);
            out << cells.join(u'|');
        }
        return out;
    }
    // Reads only receipts entered by CLERK, the user of these tests, so the receipts of the
    // standard school do not mix with the new ones.
    QStringList booked()
    {
        return values("Select CLASS_NO || '|' || RECE_AMT || '|' || RECE_DATE From FeeReceive Where ENTRY_ID = 'CLERK' "
                      "Order By CLASS_NO");
    }
    std::unique_ptr<frmFeeReceive> window;
};
}  // namespace

TEST_F(ReceiptWindow, OpensWithTodayAndAnEmptyGrid)
{
    start();
    EXPECT_EQ(window->windowTitle(), "學校自收學費資料（依學生銷帳）");
    // The fixture's clock stands at 2024-05-20, and 2024 - 1911 = 113.
    EXPECT_EQ(text("txtRECE_DATE_YY"), "113");
    EXPECT_EQ(text("txtRECE_DATE_MM"), "05");
    EXPECT_EQ(text("txtRECE_DATE_DD"), "20");
    ListGrid* g = window->grid();
    // An empty grid keeps one blank row under its captions.
    EXPECT_EQ(g->rows(), 2);
    EXPECT_EQ(g->cols(), 11);
    EXPECT_EQ(g->textMatrix(0, 5), "收費項目　");
    // Columns 4 and 9 hold the codes of the fee item and of the adjustment reason. They are hidden
    // because the text of each stands in the column after it.
    EXPECT_EQ(g->colWidth(4), 0);
    EXPECT_EQ(g->colWidth(9), 0);
    EXPECT_GT(g->colWidth(8), 0);
    // The first entry is empty and the rights follow it.
    EXPECT_EQ(gUserRights, (QStringList{"", "A"}));
    QStringList keys;
    for (QAction* a : window->actions()->toolbar()->actions())
        keys << (a->isSeparator() ? QStringLiteral("-") : a->data().toString());
    EXPECT_EQ(keys, (QStringList{"End", "-", "Save", "-", "Clear", "-", "Help"}));
}

TEST_F(ReceiptWindow, OneMatchLoadsTheStudent)
{
    start();
    // The spaces around the text are dropped, and a part of the name is enough. A single match
    // loads without the picker.
    search(QStringLiteral(" 王小 "));
    EXPECT_TRUE(rec.shown.isEmpty()) << rec.texts().join(u'|').toStdString();
    EXPECT_EQ(text("txtSTUD"), "");  // the load empties the search box too
    EXPECT_EQ(text("txtSTUD_NO"), "S001");
    EXPECT_EQ(text("txtNAME_CHI"), "王小明");
    EXPECT_EQ(text("txtSEX_TYPE_DESC"), "男");
    EXPECT_EQ(text("txtBIRTH_DATE_YY") + "/" + text("txtBIRTH_DATE_MM") + "/" + text("txtBIRTH_DATE_DD"), "106/04/11");
    EXPECT_EQ(text("txtCONT_TEL_1") + "|" + text("txtCONT_TEL_2") + "|" + text("txtCONT_TEL_3"), "07|331|18");
    EXPECT_EQ(text("txtCARD_NO"), "1234");
    EXPECT_EQ(gridRows(), (QStringList{"1|113/05|A01|大班|01|學費|1,800|-300|1,500|A|兄弟姊妹優待",
                                       "2|113/05|A01|大班|02|餐費|500||500||", "3|113/05|B02|小班|01|學費|2,000||2,000||"}));
    EXPECT_EQ(text("txtDB_RECE_AMT"), "1,500");
    EXPECT_EQ(text("txtDB_RECE_DESC"), "現場繳費");
    EXPECT_EQ(text("txtDB_RECE_DATE"), "113/05/03");
    // The amount still due, 4,000 - 1,500, is offered as the payment, so a full payment needs no
    // typing.
    EXPECT_EQ(text("txtRECE_AMT"), "2,500");
    EXPECT_EQ(text("txtTTL_FEE_AMT"), "2,500");

    // The virtual-account sequence and a part of the number find a student too.
    search(QStringLiteral("23"));
    EXPECT_EQ(text("txtSTUD_NO"), "S001");
    // The student number is found in small letters too.
    search(QStringLiteral("s003"));
    EXPECT_EQ(text("txtSTUD_NO"), "S003");
    // S003 has no fee lines: the total is "0", the payment box is empty, and the grid falls back
    // to one blank row of eleven cells.
    EXPECT_EQ(text("txtTTL_FEE_AMT"), "0");
    EXPECT_EQ(text("txtRECE_AMT"), "");
    EXPECT_EQ(gridRows(), QStringList{"||||||||||"});
}

TEST_F(ReceiptWindow, NoMatchClearsTheWindow)
{
    start();
    // A student is loaded first, so the checks below prove that a failed search removes the old
    // data.
    search(QStringLiteral("王"));
    box("txtCLASS_NO")->setText(QStringLiteral("A01"));
    search(QStringLiteral("陳"));  // 陳大同 is not in A01
    EXPECT_EQ(rec.texts(), QStringList{"無此資料"});
    EXPECT_EQ(rec.shown[0].title, "檢查");
    EXPECT_EQ(text("txtSTUD"), "");
    EXPECT_EQ(text("txtCLASS_NO"), "");
    EXPECT_EQ(text("txtSTUD_NO"), "");
    // Clearing does not empty the date; it goes back to today.
    EXPECT_EQ(text("txtRECE_DATE_YY"), "113");
    EXPECT_EQ(window->grid()->rows(), 2);

    // Leaving the box empty clears the window without a message.
    rec.clear();
    search(QStringLiteral("王"));
    box("txtCLASS_NO")->setText(QStringLiteral("B02"));
    // Spaces alone count as an empty box.
    search(QStringLiteral("  "));
    EXPECT_TRUE(rec.shown.isEmpty());
    EXPECT_EQ(text("txtSTUD_NO"), "");
    EXPECT_EQ(text("txtCLASS_NO"), "");
}

TEST_F(ReceiptWindow, ClassConditionLimitsTheSearchAndTheLoad)
{
    start();
    box("txtCLASS_NO")->setText(QStringLiteral("B02"));
    search(QStringLiteral("小"));  // 王小明 and 李小華, only 王小明 in B02
    EXPECT_TRUE(rec.shown.isEmpty()) << rec.texts().join(u'|').toStdString();
    EXPECT_EQ(text("txtSTUD_NO"), "S001");
    // The class limits the loaded lines as well as the search. S001's two lines of A01 are
    // missing.
    EXPECT_EQ(gridRows(), QStringList{"1|113/05|B02|小班|01|學費|2,000||2,000||"});
    // With A01's on-site receipt filtered out, only the bank's is left to describe. The payment
    // offered is 2,000 - 500 = 1,500.
    EXPECT_EQ(text("txtDB_RECE_DESC"), "Velmont代收");
    EXPECT_EQ(text("txtRECE_AMT"), "1,500");
    // The class box has done its work once the student is loaded and is emptied with the search
    // box.
    EXPECT_EQ(text("txtCLASS_NO"), "");
}

TEST_F(ReceiptWindow, SeveralMatchesOpenThePicker)
{
    start();
    QStringList listed;
    pickerChooses(QStringLiteral("S002"), &listed);
    // The text fits both 王小明 and 李小華, and no class narrows it.
    search(QStringLiteral("小"));
    EXPECT_EQ(rec.texts(), QStringList{"frmStudentMasterBrowse"});
    EXPECT_EQ(listed, (QStringList{"S001", "S002"}));
    EXPECT_TRUE(gStudPickAutoQuery);
    EXPECT_EQ(text("txtSTUD_NO"), "S002");

    // Cancelled: the window stays as it was.
    rec.clear();
    pickerChooses(QString());
    search(QStringLiteral("小"));
    EXPECT_EQ(rec.texts(), QStringList{"frmStudentMasterBrowse"});
    EXPECT_EQ(text("txtSTUD_NO"), "S002");
    // After a cancel the typed text stays in the search box, while S002 from the first choice
    // stays loaded.
    EXPECT_EQ(text("txtSTUD"), "小");

    // The button with an empty box offers every student of the class.
    rec.clear();
    // Clearing removes S002 and the leftover search text; otherwise the button would search for
    // that text within B02.
    window->mnuClear_Click();
    box("txtCLASS_NO")->setText(QStringLiteral("B02"));
    pickerChooses(QStringLiteral("S003"), &listed);
    window->cmdSTUD_NO_Click();
    EXPECT_EQ(listed, (QStringList{"S001", "S003"}));
    EXPECT_EQ(text("txtSTUD_NO"), "S003");

    // One student of the class loads at once.
    rec.clear();
    // These three statements leave S003 as the only student of A01, so the button has nothing to
    // ask.
    exec("DELETE FROM StudentClass WHERE STUD_NO = 'S002'");
    exec("INSERT INTO StudentClass (STUD_NO, CLASS_NO) VALUES ('S003', 'A01')");
    exec("DELETE FROM StudentClass WHERE STUD_NO = 'S001' AND CLASS_NO = 'A01'");
    box("txtCLASS_NO")->setText(QStringLiteral("A01"));
    window->cmdSTUD_NO_Click();
    EXPECT_TRUE(rec.shown.isEmpty());
    EXPECT_EQ(text("txtSTUD_NO"), "S003");
}

TEST_F(ReceiptWindow, ClassPick)
{
    start();
    QString clause;
    // Plays the class picker. The clause is copied while the dialog is open, and gPickClassNo
    // carries the choice back to the window.
    rec.onModal = [&clause](QDialog* d) {
        auto* pick = qobject_cast<frmClassMasterSelect*>(d);
        clause = gClassPickWhere;
        if (!pick)
            return int(QDialog::Rejected);
        gPickClassNo = QStringLiteral("B02");
        return int(QDialog::Accepted);
    };
    // A single match is not taken over directly as it is for students; the picker opens without a
    // condition on the class.
    box("txtCLASS_NO")->setText(QStringLiteral("A0"));  // one class matches: every class is offered
    window->cmdCLASS_NO_Click();
    EXPECT_EQ(rec.texts(), QStringList{"frmClassMasterSelect"});
    EXPECT_TRUE(clause.contains("1=1")) << clause.toStdString();
    EXPECT_TRUE(clause.contains("Order By END_YN, CLASS_NO"));
    EXPECT_EQ(text("txtCLASS_NO"), "B02");
    // The other class boxes are filled from the chosen class. Its dates are shown with the year
    // lowered by 1911, so 111/08/01 is 2022-08-01.
    EXPECT_EQ(text("txtCLASS_NAME_CHI"), "小班");
    EXPECT_EQ(text("txtCLASS_TYPE_DESC"), "全日班");
    EXPECT_EQ(text("txtST_DATE"), "111/08/01");
    EXPECT_EQ(text("txtEND_DATE"), "113/01/31");
    EXPECT_EQ(text("txtEND_YN_DESC"), "是");

    rec.clear();
    // Both class names contain this text, so it becomes the condition of the picker's list.
    box("txtCLASS_NO")->setText(QStringLiteral("班"));  // two classes: only they are offered
    window->cmdCLASS_NO_Click();
    EXPECT_TRUE(clause.contains("CLASS_NAME_CHI Like '%班%'")) << clause.toStdString();

    rec.clear();
    box("txtCLASS_NO")->setText(QStringLiteral("zz"));
    // Without a match the picker does not open; the message is the only thing recorded.
    window->cmdCLASS_NO_Click();
    EXPECT_EQ(rec.texts(), QStringList{"無符合條件的班級資料！"});
}

TEST_F(ReceiptWindow, DateAndAmountBoxes)
{
    start();
    // Leaving a date box pads one digit to two, but an empty box stays empty and does not become
    // "00".
    box("txtRECE_DATE_MM")->setText(QStringLiteral("3"));
    window->txtRECE_DATE_LostFocus(box("txtRECE_DATE_MM"));
    EXPECT_EQ(text("txtRECE_DATE_MM"), "03");
    box("txtRECE_DATE_DD")->setText(QString());
    window->txtRECE_DATE_LostFocus(box("txtRECE_DATE_DD"));
    EXPECT_EQ(text("txtRECE_DATE_DD"), "");

    // Stands in for the calendar, which hands its date back through gPickDate as eight digits.
    rec.onModal = [](QDialog*) {
        gPickDate = QStringLiteral("20050301");
        return int(QDialog::Accepted);
    };
    window->cmdDATE_SEL_ST_Click();
    EXPECT_EQ(rec.texts(), QStringList{"frmCalendarSelect"});
    // 2005 - 1911 = 94: the year gets no leading zero, while month and day keep theirs.
    EXPECT_EQ(text("txtRECE_DATE_YY") + "/" + text("txtRECE_DATE_MM") + "/" + text("txtRECE_DATE_DD"), "94/03/01");

    // Leaving the amount box trims and groups the number; entering it takes the comma out again
    // for typing.
    box("txtRECE_AMT")->setText(QStringLiteral(" 1500 "));
    window->txtRECE_AMT_LostFocus();
    EXPECT_EQ(text("txtRECE_AMT"), "1,500");
    window->txtRECE_AMT_GotFocus();
    EXPECT_EQ(text("txtRECE_AMT"), "1500");
    // Zero means no payment and leaves the box empty, without a message.
    box("txtRECE_AMT")->setText(QStringLiteral("0"));
    window->txtRECE_AMT_LostFocus();
    EXPECT_EQ(text("txtRECE_AMT"), "");
    rec.clear();
    // Unlike zero, text that is no number brings a message before the box is emptied.
    box("txtRECE_AMT")->setText(QStringLiteral("1,2a"));
    window->txtRECE_AMT_LostFocus();
    EXPECT_EQ(rec.texts(), QStringList{"數字輸入錯誤，請更正"});
    EXPECT_EQ(text("txtRECE_AMT"), "");
}

TEST_F(ReceiptWindow, SaveSplitsThePaymentAndClears)
{
    start();
    search(QStringLiteral("S001"));
    // Only the day is changed, to tell the typed date from today's. The offered amount of 2,500 is
    // saved as it stands.
    box("txtRECE_DATE_DD")->setText(QStringLiteral("18"));
    window->mnuSave_Click();
    EXPECT_EQ(rec.texts(), QStringList{"存檔完畢！"});
    // Each class gets what it still owes: A01 2,000 - 1,000 = 1,000 and B02 2,000 - 500 = 1,500.
    EXPECT_EQ(booked(), (QStringList{"A01|1000|20240518", "B02|1500|20240518"}));
    EXPECT_EQ(text("txtSTUD_NO"), "");
    // The window is cleared after the save, so the date is today's again.
    EXPECT_EQ(text("txtRECE_DATE_DD"), "20");
}

TEST_F(ReceiptWindow, QuestionAnsweredNoWritesNothing)
{
    start();
    search(QStringLiteral("S001"));
    // 500 more than the 2,500 due, so the save must ask before it writes.
    box("txtRECE_AMT")->setText(QStringLiteral("3,000"));
    answer({Answer::No});
    window->mnuSave_Click();
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.shown[0].buttons, MsgPort::Buttons::YesNo);
    EXPECT_TRUE(rec.shown[0].text.contains("大於【應收金額合計（2,500）】"));
    EXPECT_TRUE(booked().isEmpty());
    // A refusal keeps the typed amount, so the same payment can be saved again below.
    EXPECT_EQ(text("txtRECE_AMT"), "3,000");

    rec.clear();
    answer({Answer::Yes});
    window->mnuSave_Click();
    // The question comes first in the record, so the success message is the second text.
    EXPECT_EQ(rec.texts().value(1), "存檔完畢！");
    // A01 gets the 1,000 it owes. The surplus goes to the last class: B02 gets its 1,500 and the
    // extra 500.
    EXPECT_EQ(booked(), (QStringList{"A01|1000|20240520", "B02|2000|20240520"}));
}

TEST_F(ReceiptWindow, FailedSaveKeepsTheBoxesAndSaysNoSuccess)
{
    start();
    // Only the row for B02 fails. That A01 is not booked either shows that a payment is written
    // whole or not at all.
    failOn("FeeReceive", "INSERT", "NEW.CLASS_NO = 'B02'");
    search(QStringLiteral("S001"));
    box("txtRECE_AMT")->setText(QStringLiteral("2,500"));
    window->mnuSave_Click();
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_TRUE(rec.shown[0].text.contains("Insert Into FeeReceive"));
    EXPECT_FALSE(rec.texts().contains("存檔完畢！"));
    EXPECT_TRUE(booked().isEmpty());
    EXPECT_EQ(text("txtSTUD_NO"), "S001");
    EXPECT_EQ(text("txtRECE_AMT"), "2,500");
}

TEST_F(ReceiptWindow, NothingOwedAndNegativePaymentWritesNothing)
{
    // This receipt settles S002's 1,500 in full, so no class is left with a debt.
    start({"INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT) VALUES "
           "('S002', '202405', 'A01', '20240502', '00', 1500)"});
    search(QStringLiteral("S002"));
    box("txtRECE_AMT")->setText(QStringLiteral("-500"));
    // Agreeing to the question is not enough: with nothing owed, the negative amount finds no
    // class to go to, and the second message says that nothing was saved.
    answer({Answer::Yes});
    window->mnuSave_Click();
    ASSERT_EQ(rec.texts().size(), 2);
    EXPECT_TRUE(rec.texts()[0].contains("【應收金額合計】為 0"));
    EXPECT_EQ(rec.texts()[1], "無可沖銷的班級，本次收費未存檔！");
    EXPECT_TRUE(booked().isEmpty());
    // The student stays loaded because nothing was booked.
    EXPECT_EQ(text("txtSTUD_NO"), "S002");
}

TEST_F(ReceiptWindow, ChecksStopTheSave)
{
    start();
    // The checks are met one after another: no student loaded, then a student without fee lines,
    // then a date that does not exist.
    window->mnuSave_Click();
    EXPECT_EQ(rec.texts(), QStringList{"請先查詢欲存檔的【學生資料】"});
    rec.clear();
    search(QStringLiteral("S003"));
    window->mnuSave_Click();
    EXPECT_EQ(rec.texts(), QStringList{"此學生無本期的【學費資料】，請先去【學費計算資料】中產生！"});
    rec.clear();
    search(QStringLiteral("S001"));
    // February 113 is February 2024, which has 29 days, so the 30th is refused even in a leap
    // year.
    box("txtRECE_DATE_MM")->setText(QStringLiteral("2"));
    box("txtRECE_DATE_DD")->setText(QStringLiteral("30"));
    window->mnuSave_Click();
    EXPECT_EQ(rec.texts(), QStringList{"【本次收費日期】輸入錯誤，請更正！"});
    EXPECT_TRUE(booked().isEmpty());
}

TEST_F(ReceiptWindow, ToolbarSaveNeedsARight)
{
    // The right "Q" does not permit saving. The toolbar button and the menu entry both check it,
    // hence the same message twice.
    start({}, QStringLiteral("Q"));
    search(QStringLiteral("S001"));
    window->tbrList_ButtonClick(QStringLiteral("Save"));
    window->mnuSave_Click();
    EXPECT_EQ(rec.texts(), (QStringList{"無存檔權限！", "無存檔權限！"}));
    EXPECT_TRUE(booked().isEmpty());
}

TEST_F(ReceiptWindow, ViewOnlyShowsTheStudentAndKeepsTheCallersRights)
{
    openStandardSchool();
    grant(QStringLiteral("FeeReceive"), QStringLiteral("AUD"));
    // These values must be set before the window is built, since they tell it who opened it and
    // which student to show. The rights differ from the "AUD" granted above, so loading the
    // window's own rights would be noticed.
    gUserRights = QStringList{QStringLiteral("U")};  // the class receipt window's
    gFeeReceiveCaller = QStringLiteral("frmFeeReceiveClass");
    gPickStudNo = QStringLiteral("S001");
    window = std::make_unique<frmFeeReceive>();
    window->show();
    EXPECT_EQ(gUserRights, QStringList{"U"});
    EXPECT_EQ(text("txtSTUD_NO"), "S001");
    // The captions and S001's three fee lines.
    EXPECT_EQ(window->grid()->rows(), 4);
    EXPECT_EQ(text("txtRECE_AMT"), "2,500");
    EXPECT_EQ(text("txtDB_RECE_AMT"), "1,500");
    EXPECT_FALSE(box("txtRECE_AMT")->isEnabled());
    EXPECT_FALSE(box("txtRECE_DATE_YY")->isEnabled());
    EXPECT_FALSE(window->findChild<QPushButton*>("cmdDATE_SEL_ST")->isEnabled());
    EXPECT_FALSE(box("txtSTUD")->isVisible());
    EXPECT_FALSE(box("txtCLASS_NO")->isVisible());
    // Separators would add empty texts to this list, so the check also proves that they are hidden
    // with their buttons.
    QStringList visibleKeys;
    for (QAction* a : window->actions()->toolbar()->actions())
        if (a->isVisible())
            visibleKeys << a->data().toString();
    EXPECT_EQ(visibleKeys, QStringList{"End"});
    QStringList menus;
    for (QAction* a : window->actions()->menuBar()->actions())
        if (a->isVisible())
            menus << a->text();
    EXPECT_EQ(menus, QStringList{"檔案"});
    // Nothing to clear or save here.
    window->mnuClear_Click();
    window->mnuSave_Click();
    // Both handlers do nothing in this mode, even when called directly: the student stays and no
    // receipt is written.
    EXPECT_EQ(text("txtSTUD_NO"), "S001");
    EXPECT_TRUE(booked().isEmpty());
    // The window leaves the caller's name and the student number as they were; clearing them is
    // not its task.
    EXPECT_EQ(gFeeReceiveCaller, "frmFeeReceiveClass");
    EXPECT_EQ(gPickStudNo, "S001");
    window->close();
}

// Class names longer than their places: the grid's cut texts end in "…" and show whole as their
// tip, and the class box shows the long name from its start.
TEST_F(ReceiptWindow, LongClassNamesAreReadWhole)
{
    const QString seven = QStringLiteral("小班（向日葵）"), longName = QStringLiteral("幼幼班（長頸鹿與小斑馬探索組）");
    start({QStringLiteral("UPDATE ClassMaster SET CLASS_NAME_CHI = '%1' WHERE CLASS_NO = 'A01'").arg(longName),
           QStringLiteral("UPDATE ClassMaster SET CLASS_NAME_CHI = '%1' WHERE CLASS_NO = 'B02'").arg(seven)});
    // The layout checks need real sizes, so the window is shown and its pending events are handled
    // before anything is measured.
    window->show();
    QApplication::processEvents();
    search(QStringLiteral("王小"));
    ASSERT_EQ(gridRows().size(), 3);
    // The grid keeps the full name in its cell; only the drawing is shortened.
    EXPECT_EQ(window->grid()->textMatrix(1, 3), longName);
    EXPECT_EQ(window->grid()->textMatrix(3, 3), seven);
    QApplication::processEvents();
    // The columns as wide as their captions cut the names longer than six characters and the
    // six-character reason under the five-character 調整原因; each shows whole as its tip.
    QStringList cut;
    // Each problem text quotes the cut text first and its column caption second, both in 「」. The
    // two are taken out and joined with a bar.
    for (const QString& p : LayoutProblems(window.get()))
        cut << p.section(u'「', 1, 1).section(u'」', 0, 0) + "|" + p.section(u'「', 2, 2).section(u'」', 0, 0);
    // The long name appears twice because A01 has two fee lines, and the reason belongs to the
    // first of them.
    EXPECT_EQ(cut, (QStringList{longName + "|班級名稱", longName + "|班級名稱", seven + "|班級名稱",
                                QStringLiteral("兄弟姊妹優待|調整原因")}));
    // The cuts listed above are allowed, since the whole text can be read as a tip; this check
    // must therefore find nothing.
    EXPECT_EQ(CutTextProblems(window.get()), QStringList{});

    rec.onModal = [](QDialog*) {
        gPickClassNo = QStringLiteral("A01");
        return int(QDialog::Accepted);
    };
    box("txtCLASS_NO")->setText(QStringLiteral("A0"));
    window->cmdCLASS_NO_Click();
    ASSERT_EQ(text("txtCLASS_NAME_CHI"), longName);
    // With the cursor at 0 the box shows the beginning of a name too long for it, not its end.
    EXPECT_EQ(box("txtCLASS_NAME_CHI")->cursorPosition(), 0);
    EXPECT_EQ(CutTextProblems(window.get()), QStringList{});
}
