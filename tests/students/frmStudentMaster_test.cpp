/*
 * Drives the student window through its own boxes, grid and menu handlers, then checks the boxes,
 * the recorded messages and the database rows. Each test starts from two stored students, two
 * classes and three enrolments, with the window built and activated after those rows exist.
 * Questions are answered by answers queued before the click, and modal dialogs by an onModal
 * handler that acts as the user would. Messages pile up in the recorder, so a test clears it
 * before a step whose messages it compares exactly.
 */
#include "StudentFixture.h"

#include "ColumnTable.h"
#include "DetailData.h"
#include "DetailGrid.h"
#include "ListGrid.h"
#include "StudentSearch.h"
#include "frmStudentEnd.h"
#include "frmStudentMaster.h"
#include "frmStudentMasterBrowse.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// Adds the window under test and its rows to StudentFixture. The rows are chosen for their edge
// cases: S001 has a lower-case "y" as its leave flag and an emergency phone without an area code,
// while S002 has a card number and no classes.
class StudentWindow : public StudentFixture {
protected:
    void SetUp() override
    {
        StudentFixture::SetUp();
        exec("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('CLERK', 'StudentMaster', 'A')");
        exec("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('CLERK', 'StudentMaster', 'U')");
        exec("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('CLERK', 'StudentMaster', 'D')");
        exec("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('CLERK', 'StudentMaster', 'Q')");
        addClass("C01", "向日葵班", "A", "20230801", "20240731");
        addClass("C02", "玫瑰班", "A", "20230901", "", "Y");
        addStudent({"S001", "王小明", "A1", "f", "20100315", "100", "台北市", "07-336#25", "王大明", "336", "20110101",
                    "y", "", "備註", "15"});
        addStudent({"S002", "李小華", "B2", "M", "", "300", "新竹市", "03-5555", "", "", "20120101", "Y", "CARD9"});
        // Entered out of display order, and GONE has no class row, so the loading test can see
        // both the sorting and the handling of a missing class.
        enrol("S001", "C02", "20230901");
        enrol("S001", "GONE", "20230901");
        enrol("S001", "C01", "20230801", "20240731");
        w = std::make_unique<frmStudentMaster>();
        activate(w.get());
        rec.clear();
    }
    void TearDown() override
    {
        // The window goes first, while the database and the other things the base fixture set up
        // are still there.
        w.reset();
        StudentFixture::TearDown();
    }
    QLineEdit* box(const char* name) const { return w->findChild<QLineEdit*>(name); }
    QString cell(int row, const char* field) const { return FieldCell(row, field); }
    // Enters text through the grid's real editor, so the grid's own reaction to a committed cell
    // runs as well. A missing editor ends only this helper, not the calling test, because
    // ASSERT_TRUE merely returns from the function it stands in.
    void typeCell(int row, const char* field, const QString& text)
    {
        DetailGrid* g = w->grid();
        g->setFocus();
        g->setCurrentCell(row, FieldIndex(field));
        g->edit(g->currentIndex());
        QLineEdit* e = g->editor();
        ASSERT_TRUE(e) << field;
        e->selectAll();
        // insert replaces the selected text, so an empty string empties the cell.
        e->insert(text);
        g->commitEdit();
    }
    std::unique_ptr<frmStudentMaster> w;
};

TEST_F(StudentWindow, LoadingShowsEveryBox)
{
    w->LoadStudent("S001");
    EXPECT_EQ(box("txtSTUD_NO")->text(), "S001");
    // The stored "07-336#25" is split at the dash and the hash into area code, number and
    // extension.
    EXPECT_EQ(box("txtCONT_TEL_1")->text(), "07");
    EXPECT_EQ(box("txtCONT_TEL_2")->text(), "336");
    EXPECT_EQ(box("txtCONT_TEL_3")->text(), "25");
    EXPECT_EQ(box("txtEMER_TEL_1")->text(), "");
    // "336" has neither dash nor hash, so it goes whole into the middle box and the area code
    // stays empty.
    EXPECT_EQ(box("txtEMER_TEL_2")->text(), "336");
    // Years are shown in the Republic of China calendar, the western year less 1911: 2010 gives
    // 99, and 2011 below gives 100.
    EXPECT_EQ(box("txtBIRTH_DATE_YY")->text(), "99");
    EXPECT_EQ(box("txtBIRTH_DATE_MM")->text(), "03");
    EXPECT_EQ(box("txtBIRTH_DATE_DD")->text(), "15");
    EXPECT_EQ(box("txtFIRST_DATE_YY")->text(), "100");
    EXPECT_EQ(box("txtVRTL_ACCT_NO")->text(), "15");
    EXPECT_EQ(w->findChild<QComboBox*>("cboSEX_TYPE")->currentText(), QStringLiteral("女"));
    EXPECT_EQ(w->findChild<QComboBox*>("cboEND_YN")->currentText(), QStringLiteral("N-否"));  // "y" is no "Y"
    EXPECT_EQ(w->findChild<QPlainTextEdit*>("txtREMK")->toPlainText(), QStringLiteral("備註"));
    // Class rows by start date, then number; a class that no longer exists keeps its own values.
    EXPECT_EQ(cell(1, "CLASS_NO"), "C01");
    EXPECT_EQ(cell(1, "ST_DATE"), "112/08/01");
    EXPECT_EQ(cell(1, "END_DATE"), "113/07/31");
    EXPECT_EQ(cell(1, "CLASS_END_YN_DESC"), QStringLiteral("否"));
    // C02 and GONE both start on 20230901, so the class number decides between them.
    EXPECT_EQ(cell(2, "CLASS_NO"), "C02");
    EXPECT_EQ(cell(2, "CLASS_END_YN_DESC"), QStringLiteral("是"));
    EXPECT_EQ(cell(3, "CLASS_NO"), "GONE");
    EXPECT_EQ(cell(3, "CLASS_NAME_CHI"), "");
    EXPECT_EQ(cell(3, "ST_DATE"), "112/09/01");
    w->LoadStudent("S002");
    EXPECT_EQ(w->findChild<QComboBox*>("cboEND_YN")->currentText(), QStringLiteral("Y-是"));
    EXPECT_EQ(box("txtCARD_NO")->text(), "CARD9");
    // S002 has no enrolments; an empty first row shows that the classes of S001 did not stay
    // behind.
    EXPECT_EQ(cell(1, "CLASS_NO"), "");
    w->mnuClear_Click();
    EXPECT_EQ(box("txtCARD_NO")->text(), "");
    EXPECT_EQ(box("txtSTUD_NO")->text(), "");
    // Clearing leaves the sex without a choice, but sets the leave flag back to N.
    EXPECT_EQ(w->findChild<QComboBox*>("cboSEX_TYPE")->currentIndex(), -1);
    EXPECT_EQ(w->findChild<QComboBox*>("cboEND_YN")->currentText(), QStringLiteral("N-否"));
}

TEST_F(StudentWindow, TheClassGridFillsFromTheClass)
{
    // Seven digits without slashes, meaning 100/01/01; the class number typed below overwrites
    // this date.
    typeCell(1, "ST_DATE", "1000101");
    typeCell(1, "REMK", QStringLiteral("備註一"));
    typeCell(1, "CLASS_NO", "C01");
    EXPECT_EQ(cell(1, "CLASS_NAME_CHI"), QStringLiteral("向日葵班"));
    EXPECT_EQ(cell(1, "ST_DATE"), "112/08/01");  // the class dates replace what was typed
    EXPECT_EQ(cell(1, "END_DATE"), "113/07/31");
    EXPECT_EQ(cell(1, "CLASS_TYPE_DESC"), QStringLiteral("幼幼班"));
    // Emptying the number clears what came from the class but leaves the typed remark, whereas the
    // unknown number NOPE below clears the remark too, without a message.
    typeCell(1, "CLASS_NO", "");
    EXPECT_EQ(cell(1, "CLASS_NAME_CHI"), "");
    EXPECT_EQ(cell(1, "ST_DATE"), "");
    EXPECT_EQ(cell(1, "CLASS_TYPE"), "");
    EXPECT_EQ(cell(1, "REMK"), QStringLiteral("備註一"));
    typeCell(1, "CLASS_NO", "NOPE");
    EXPECT_EQ(cell(1, "REMK"), "");
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    typeCell(2, "ST_DATE", "99/12/31");
    EXPECT_EQ(cell(2, "ST_DATE"), "99/12/31");
    // Month 13 does not exist: the cell is emptied and one message appears, while the two-digit
    // year 99 above is accepted.
    typeCell(2, "END_DATE", "113/13/01");
    EXPECT_EQ(cell(2, "END_DATE"), "");
    EXPECT_EQ(messages(), QStringList{QStringLiteral("日期輸入錯誤，請更正！")});
}

// One form goes through all the steps in turn, so what is typed at the start must survive both
// refusals to be saved by the later Yes.
TEST_F(StudentWindow, SaveAsAUserDoesIt)
{
    box("txtNAME_CHI")->setText(QStringLiteral("林小安"));
    w->findChild<QComboBox*>("cboSEX_TYPE")->setCurrentIndex(1);
    box("txtCONT_ZIP")->setText("100");
    box("txtCONT_ADDR")->setText(QStringLiteral("台北市"));
    box("txtCONT_TEL_1")->setText("02");
    box("txtCONT_TEL_2")->setText("2345");
    box("txtFIRST_DATE_YY")->setText("112");
    box("txtFIRST_DATE_MM")->setText("09");
    box("txtFIRST_DATE_DD")->setText("01");
    typeCell(1, "CLASS_NO", "C01");
    // No number: the question; No writes nothing.
    answer({MsgPort::Answer::No});
    w->mnuSave_Click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("您未輸入【學號】，是否要由系統自動編號？")});
    // Still the two students from SetUp.
    EXPECT_EQ(count("Select Count(*) From StudentMaster"), 2);
    // The number of another stored student, not loaded here: asked before overwriting.
    box("txtSTUD_NO")->setText("S002");
    rec.clear();
    answer({MsgPort::Answer::No});
    w->mnuSave_Click();
    // ASSERT, because the next line reads the first message and must not run on an empty list.
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("李小華"))) << messages()[0].toStdString();
    EXPECT_EQ(values("Select NAME_CHI From StudentMaster Where STUD_NO = 'S002'"), QStringList{QStringLiteral("李小華")});
    EXPECT_EQ(box("txtNAME_CHI")->text(), QStringLiteral("林小安"));
    // Blanks only count as no number.
    box("txtSTUD_NO")->setText("   ");
    rec.clear();
    answer({MsgPort::Answer::Yes});
    w->mnuSave_Click();
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("您未輸入【學號】，是否要由系統自動編號？"), QStringLiteral("存檔完畢")}));
    // The number given by the save is put back into the box, and is used below to find the new
    // student's class row.
    const QString no = box("txtSTUD_NO")->text();
    EXPECT_EQ(no.size(), 9);
    // The highest account number so far is the 15 of S001, so the new student gets 16.
    EXPECT_EQ(box("txtVRTL_ACCT_NO")->text(), "16");
    EXPECT_EQ(values("Select CLASS_NO From StudentClass Where STUD_NO = '" + no + "'"), QStringList{"C01"});
    // Saving the saved student again asks nothing more.
    rec.clear();
    // The box now holds the number of the student just saved, so neither the numbering question
    // nor the overwrite question applies.
    w->mnuSave_Click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("存檔完畢")});
    EXPECT_EQ(count("Select Count(*) From StudentMaster"), 3);
    // Without a right to save.
    gUserRights = QStringList{"Q"};
    rec.clear();
    // The rights were reduced after the window was built, so the check has to happen at the click.
    // This time the save is asked for through the toolbar.
    w->tbrList_ButtonClick("Save");
    EXPECT_EQ(messages(), QStringList{QStringLiteral("無存檔權限！")});
}

TEST_F(StudentWindow, DeletionReadsTheCardOfTheTypedNumber)
{
    // Without any class rows, the card is what separates the refused S002 from the deletable S001.
    exec("Delete From StudentClass");
    w->LoadStudent("S001");
    // The window still shows S001, which has no card, while the typed S002 has CARD9. The refusal
    // therefore comes from the stored row of the typed number, not from the boxes.
    box("txtSTUD_NO")->setText("S002");
    w->mnuDelete_Click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("已有【Velmont銀行學生帳卡號】資料，不可刪除！")});
    EXPECT_EQ(count("Select Count(*) From StudentMaster Where STUD_NO = 'S002'"), 1);
    box("txtSTUD_NO")->setText("S001");
    rec.clear();
    answer({MsgPort::Answer::Yes});
    w->mnuDelete_Click();
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("是否確定要刪除資料？"), QStringLiteral("刪除完畢！")}));
    EXPECT_EQ(count("Select Count(*) From StudentMaster Where STUD_NO = 'S001'"), 0);
    // A deletion empties the form, which is why the next click finds no student and only asks for
    // one to be chosen.
    EXPECT_EQ(box("txtSTUD_NO")->text(), "");
    rec.clear();
    w->mnuDelete_Click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("請先選擇欲刪除的學生資料")});
}

TEST_F(StudentWindow, BrowseSameNameAndTheLeaveAndReturnDialogs)
{
    // Browse: the picker in search mode; a pick loads the student, a cancel changes nothing.
    rec.onModal = [](QDialog* d) {
        auto* p = qobject_cast<frmStudentMasterBrowse*>(d);
        EXPECT_FALSE(p->pickerMode());
        // The query has to fill the grid before a row can be picked; S001 is its first row.
        p->mnuQuery_Click();
        p->grid()->setRow(1);
        p->cmdOK_Click();
        // The returned value is the dialog's result: 1 is QDialog::Accepted and 0 is Rejected.
        return 1;
    };
    w->mnuBrowse_Click();
    EXPECT_EQ(box("txtSTUD_NO")->text(), "S001");
    rec.onModal = [](QDialog* d) {
        qobject_cast<frmStudentMasterBrowse*>(d)->cmdCANCEL_Click();
        return 0;
    };
    w->mnuBrowse_Click();
    EXPECT_EQ(box("txtSTUD_NO")->text(), "S001");

    // Return for a student still at school ("y" would count as left).
    exec("Update StudentMaster Set END_YN = 'N' Where STUD_NO = 'S001'");
    rec.clear();
    // The form was loaded while the row still held "y" and has not been loaded again since the
    // update.
    w->mnuRebackStud_Click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("此學生仍就學中！")});
    // The leave dialog gets the student and, after a written leave, the student is loaded again.
    rec.onModal = [](QDialog* d) {
        EXPECT_EQ(d->objectName(), "frmStudentEnd");
        // The window hands the student over in these globals, so they must be set before the
        // dialog opens.
        EXPECT_EQ(gEndStudNo, "S001");
        EXPECT_EQ(gEndStudName, QStringLiteral("王小明"));
        // Does the work of the real dialog: writes the leave, then raises gStudEndDone to report
        // that it was written.
        ExecWrite("Update StudentMaster Set END_YN = 'Y' Where STUD_NO = 'S001'");
        gStudEndDone = true;
        return 1;
    };
    w->mnuEndStud_Click();
    // The handler changed only the table and the flag, so a Y in this box proves the reload.
    EXPECT_EQ(w->findChild<QComboBox*>("cboEND_YN")->currentText(), QStringLiteral("Y-是"));
    rec.onModal = [](QDialog* d) {
        EXPECT_EQ(d->objectName(), "frmStudentReback");
        return 0;
    };
    rec.clear();
    // The student now counts as having left, so the same menu item opens the return dialog instead
    // of giving the message.
    w->mnuRebackStud_Click();
    EXPECT_TRUE(messages().isEmpty());

    // The same-name question while a new student's name is typed.
    w->mnuClear_Click();
    rec.onModal = [](QDialog* d) {
        auto* p = qobject_cast<frmStudentMasterBrowse*>(d);
        EXPECT_TRUE(p->pickerMode());
        EXPECT_EQ(p->nameBox()->text(), QStringLiteral("李小華"));
        // No query is clicked here: the name is already in the picker's box, and Form_Activate is
        // called by hand before OK takes the pick.
        p->Form_Activate();
        p->cmdOK_Click();
        return 1;
    };
    answer({MsgPort::Answer::Yes});
    box("txtNAME_CHI")->setFocus();
    box("txtNAME_CHI")->setText(QStringLiteral("李小華"));
    // Moving the focus away from the name box sets off the same-name check; setting the text alone
    // is not enough. The queued Yes accepts the question, and the pick loads S002.
    box("txtID_NO")->setFocus();
    EXPECT_EQ(box("txtSTUD_NO")->text(), "S002");

    // Without the update right no dialog opens.
    gUserRights = QStringList{"Q"};
    rec.clear();
    w->mnuEndStud_Click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("無修改權限！")});
}

}  // namespace
