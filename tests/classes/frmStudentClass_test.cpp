// The class enrolment window driven as a user drives it.
#include "ClassesDb.h"
#include "ClassesWindows.h"
#include "ColumnTable.h"
#include "DetailData.h"
#include "DetailGrid.h"
#include "Enrolment.h"
#include "LookupGrid.h"
#include "ProgramDispatch.h"
#include "frmClassMasterSelect.h"
#include "frmStudentClass.h"
#include "ListGrid.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using MsgPort::Answer;

namespace {
// Fixture that fills the database with two classes and three students before each test, then
// drives a real frmStudentClass through its widgets. Tests call open() first, load a class with
// leaveClassBox(), and compare both the grid text and the stored rows.
class EnrolmentWindow : public ClassesDb {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the inserts below go into the database it
        // prepares.
        ClassesDb::SetUp();
        exec("Insert Into CodeClassType (CLASS_TYPE, CLASS_TYPE_DESC) Values ('01', '幼幼班')");
        exec("Insert Into CodeSexType (SEX_TYPE, SEX_TYPE_DESC) Values ('F', '女')");
        addClass("K1", "小班", "01", "20240901", "", "N");
        // K2 differs from K1 on purpose: it has an end date, no students, and the flag x, for
        // which the window shows an empty description where K1's N shows 否.
        addClass("K2", "中班", "01", "20240901", "20250630", "x");
        student("S001", "王小明", "");
        student("S002", "李小華", "F");
        student("S003", "陳大同", "");
        // S002 goes in before S001, so a grid that lists S001 first must have sorted by number and
        // not by insertion. S999 has no StudentMaster row and is enrolled only to show how the
        // window treats such an orphan.
        exec("Insert Into StudentClass (STUD_NO, CLASS_NO, ST_DATE, END_DATE, REMK) Values ('S002', 'K1', '20240901', '', '甲')");
        exec("Insert Into StudentClass (STUD_NO, CLASS_NO, ST_DATE, END_DATE) Values ('S001', 'K1', '20240902', '20250131')");
        exec("Insert Into StudentClass (STUD_NO, CLASS_NO, ST_DATE) Values ('S999', 'K1', '20240901')");
    }
    void student(const QString& no, const QString& name, const QString& sex)
    {
        // Static, so numbering runs on across the tests of one process: the first set-up uses 1 to
        // 3, the next 4 to 6. Each student gets a different VRTL_ACCT_NO.
        static int seq = 0;
        exec(QString("Insert Into StudentMaster (STUD_NO, NAME_CHI, ID_NO, SEX_TYPE, BIRTH_DATE, CONT_TEL, VRTL_ACCT_NO) "
                     "Values ('%1', '%2', 'A1', '%3', '20200105', '04-228', %4)")
                 .arg(no, name, sex)
                 .arg(++seq));
    }
    // Rights are granted before the window is constructed. Clearing the recorder at the end means
    // later checks see only messages raised after opening.
    void open(const QString& rights = "AUDQP")
    {
        grant("StudentClass", rights);
        win = std::make_unique<frmStudentClass>();
        win->show();
        rec.clear();
    }
    QLineEdit* box(const char* name) { return win->findChild<QLineEdit*>(name); }
    // Triggers the action directly, so "Save" fires mnuSave. Unlike a mouse click, this moves no
    // focus by itself, and a cell editor can still be open when the action runs.
    void press(const char* key) { win->findChild<QAction*>(QString("mnu") + key)->trigger(); }
    // setText alone does not load a class; the focus-out event does. sendEvent delivers it before
    // returning, so the caller can check the result straight away.
    void leaveClassBox(const QString& text)
    {
        box("txtCLASS_NO")->setText(text);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(box("txtCLASS_NO"), &out);
    }
    // Joins nine fields with bars, so an empty row reads as eight bars. Rows count from 1.
    QString rowText(int row)
    {
        QStringList c;
        for (const char* f : {"STUD_NO", "NAME_CHI", "ID_NO", "ST_DATE", "END_DATE", "SEX_TYPE_DESC", "BIRTH_DATE", "CONT_TEL", "REMK"})
            c << FieldCell(row, f);
        return c.join('|');
    }
    // Types into a cell as key presses, so the grid's own editing code runs. With commit false the
    // editor is left open with its text not yet taken over.
    void typeInto(int row, const QString& field, const QString& text, bool commit = true)
    {
        DetailGrid* grid = win->detailGrid();
        grid->setFocus();
        grid->setCurrentCell(row, FieldIndex(field));
        // Making the cell current may already have opened the editor; edit() is called only if it
        // has not.
        if (!grid->editor())
            grid->edit(grid->currentIndex());
        QLineEdit* e = grid->editor();
        // A failed assertion here ends only this helper; the calling test carries on.
        ASSERT_NE(e, nullptr);
        e->selectAll();
        // The selected old text is replaced by the first key typed. Empty text sends no key, so
        // Backspace has to delete the selection instead.
        if (text.isEmpty())
            QTest::keyClick(e, Qt::Key_Backspace);
        for (QChar ch : text) {
            QKeyEvent k(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(e, &k);
        }
        if (commit)
            QTest::keyClick(e, Qt::Key_Return);
    }
    // Reads the stored rows, not the grid, so dates appear as 20240901 and not 113/09/01. ifnull
    // is needed because joining a NULL with || would make the whole line NULL.
    QStringList enrolled(const QString& cls = "K1")
    {
        return values("Select STUD_NO || '|' || ST_DATE || '|' || ifnull(END_DATE, '') || '|' || ifnull(REMK, '') From StudentClass Where CLASS_NO = '" +
                      cls + "' Order By rowid");
    }
    // Null until open() runs, so box(), press() and typeInto() must not be called before it.
    std::unique_ptr<frmStudentClass> win;
};
}  // namespace

TEST_F(EnrolmentWindow, OpensFromTheMenu)
{
    RegisterClassesWindows();
    QString name, title;
    QSize size;
    // The values are copied out while the dialog is at hand, since the checks run after
    // DispatchProgram has returned.
    rec.onModal = [&](QDialog* d) {
        name = d->objectName();
        title = d->windowTitle();
        size = d->size();
        return 0;
    };
    DispatchProgram("StudentClass", nullptr);
    EXPECT_EQ(name, "frmStudentClass");
    EXPECT_EQ(title, "學生編班資料");
    EXPECT_EQ(size, QSize(800, 600));
    EXPECT_EQ(gCurrentProgId, "StudentClass");
}

TEST_F(EnrolmentWindow, LoadsTheClassTypedIntoTheClassBox)
{
    open();
    leaveClassBox("K1");
    EXPECT_EQ(box("txtCLASS_NAME_CHI")->text(), "小班");
    EXPECT_EQ(box("txtCLASS_TYPE_DESC")->text(), "幼幼班");
    // ROC years are the western year less 1911: 20240901 gives 2024 - 1911 = 113, hence 113/09/01.
    EXPECT_EQ(box("txtST_DATE")->text(), "113/09/01");
    EXPECT_EQ(box("txtEND_DATE")->text(), "");
    EXPECT_EQ(box("txtEND_YN_DESC")->text(), "否");
    // by number, the student without a row left out, dates shown the ROC way
    EXPECT_EQ(rowText(1), "S001|王小明|A1|113/09/02|114/01/31||109/01/05|04-228|");
    EXPECT_EQ(rowText(2), "S002|李小華|A1|113/09/01||女|109/01/05|04-228|甲");
    EXPECT_EQ(rowText(3), "||||||||");
    // The view counts columns from 0, so it takes one less than FieldIndex. setCurrentCell and
    // cellStyle take FieldIndex unchanged, and gDetailData takes one more.
    EXPECT_TRUE(win->detailGrid()->isColumnHidden(FieldIndex("SEX_TYPE") - 1));
    leaveClassBox("K2");
    EXPECT_EQ(box("txtEND_YN_DESC")->text(), "");
    EXPECT_EQ(rowText(1), "||||||||");
    // a number no class has empties the window silently, keeping the text
    leaveClassBox("K1");
    // K is the beginning of both K1 and K2, yet leaving the box accepts only a whole number. The
    // search button below does treat it as a partial one.
    leaveClassBox("K");
    EXPECT_EQ(box("txtCLASS_NO")->text(), "K");
    EXPECT_EQ(box("txtCLASS_NAME_CHI")->text(), "");
    EXPECT_EQ(rowText(1), "||||||||");
    EXPECT_TRUE(rec.shown.isEmpty());
}

TEST_F(EnrolmentWindow, TheClassSearchButton)
{
    open();
    leaveClassBox("沒有");

    win->cmdCLASS_NO_Click();
    // Exactly one message: leaving the box with the unknown text stayed silent, and only the
    // button reports that nothing matches.
    EXPECT_EQ(rec.texts(), QStringList{"無符合條件的班級資料！"});
    rec.clear();
    QStringList offered;
    // Stands in for the user at the selection window: notes the class numbers offered, then picks
    // the first row. This grid counts its rows from 0.
    rec.onModal = [&](QDialog* d) {
        auto* pick = static_cast<frmClassMasterSelect*>(d);
        offered.clear();
        for (int r = 0; r < pick->grid()->rowCount(); ++r)
            offered << pick->grid()->item(r, 1)->text();
        pick->grid()->setCurrentCell(0, 1);
        pick->cmdOK_Click();
        return 0;
    };
    box("txtCLASS_NO")->setText("K");
    win->cmdCLASS_NO_Click();
    EXPECT_EQ(offered, (QStringList{"K1", "K2"}));
    EXPECT_EQ(box("txtCLASS_NO")->text(), "K1");
    // The pick loads the students as well, without the class box being left.
    EXPECT_EQ(rowText(1).left(4), "S001");
}

TEST_F(EnrolmentWindow, TypingStudentsAndDates)
{
    open();
    leaveClassBox("K1");
    typeInto(1, "STUD_NO", "S003");
    // Row 1 held S001 with both dates; a new student number refills the personal fields and drops
    // the old enrolment's dates.
    EXPECT_EQ(rowText(1), "S003|陳大同|A1||||109/01/05|04-228|");
    typeInto(2, "STUD_NO", "S404");
    EXPECT_EQ(rowText(2), "||||||||");
    typeInto(1, "ST_DATE", "1130901");
    EXPECT_EQ(FieldCell(1, "ST_DATE"), "113/09/01");
    // Six digits are read as a two-digit ROC year, so 990901 becomes 99/09/01.
    typeInto(1, "END_DATE", "990901");
    EXPECT_EQ(FieldCell(1, "END_DATE"), "99/09/01");
    EXPECT_TRUE(rec.shown.isEmpty());
    // With slashes but unpadded month and day the date is refused: a message appears and the cell
    // is emptied.
    typeInto(1, "END_DATE", "113/9/1");
    EXPECT_EQ(rec.texts(), QStringList{"日期輸入錯誤，請更正！"});
    EXPECT_EQ(FieldCell(1, "END_DATE"), "");
    typeInto(1, "STUD_NO", "");
    EXPECT_EQ(rowText(1), "||||||||");
}

TEST_F(EnrolmentWindow, SaveCommitsTheCellBeingEditedAndReplacesTheClass)
{
    open();
    leaveClassBox("K1");
    typeInto(3, "STUD_NO", "S003");
    typeInto(3, "ST_DATE", "1130915", false);  // still being edited when Save is pressed
    press("Save");
    EXPECT_EQ(rec.texts(), QStringList{"存檔完畢"});
    // Saving replaces all rows of the class with those in the grid. S999 was never shown there, so
    // its row disappears, while the uncommitted 1130915 is stored as 20240915.
    EXPECT_EQ(enrolled(), (QStringList{"S001|20240902|20250131|", "S002|20240901||甲", "S003|20240915||"}));
}

TEST_F(EnrolmentWindow, SaveActsOnTheLoadedClassOnly)
{
    open();
    leaveClassBox("K1");
    // No focus-out is sent, so the grid still holds K1's students while the box says K2. Saving
    // now would put them in the wrong class, which is why it must be refused.
    box("txtCLASS_NO")->setText("K2");  // typed after loading, not yet left
    const QStringList before = classTables();
    press("Save");
    EXPECT_EQ(rec.texts(), QStringList{"【班級編號】已變更，請先重新查詢此班級！"});
    EXPECT_EQ(classTables(), before);
    box("txtCLASS_NO")->setText("");
    rec.clear();
    press("Save");
    EXPECT_EQ(rec.texts(), QStringList{"請先輸入【班級編號】！"});
}

TEST_F(EnrolmentWindow, AFailedSaveChangesNothing)
{
    open();
    leaveClassBox("K1");
    typeInto(3, "STUD_NO", "S003");
    typeInto(3, "ST_DATE", "1130915");
    // Only the insert of S003 fails. Since a save replaces the class's rows, unchanged tables show
    // that everything done before the failure was undone too.
    failOn("StudentClass", "INSERT", "NEW.STUD_NO = 'S003'");
    const QStringList before = classTables();
    press("Save");
    EXPECT_EQ(classTables(), before);
    EXPECT_TRUE(rec.texts().filter("存檔完畢").isEmpty());
    // The typed row stays in the grid, so the user can try again.
    EXPECT_EQ(rowText(3).left(4), "S003");
}

TEST_F(EnrolmentWindow, RemovingAStudent)
{
    open();
    leaveClassBox("K1");
    win->detailGrid()->setCurrentCell(2, 1);
    // Queued before the click, because the question is answered while the click is being handled.
    answer({Answer::Yes});
    win->findChild<QPushButton*>("cmdDEL_CLASS")->click();
    EXPECT_EQ(rec.texts(), QStringList{"請確定是否要刪除下列學生的編班資料？\r\r學　　號：S002\r姓　　名：李小華\r"});
    // Removal deletes just the chosen student's row, so S999 survives here, unlike after a save.
    EXPECT_EQ(enrolled(), (QStringList{"S001|20240902|20250131|", "S999|20240901||"}));
    EXPECT_EQ(rowText(2), "||||||||");
    EXPECT_EQ(win->statusText(), "刪除完成！");
    // an empty line goes without a question
    rec.clear();
    win->detailGrid()->setCurrentCell(5, 1);
    win->findChild<QPushButton*>("cmdDEL_CLASS")->click();
    EXPECT_TRUE(rec.shown.isEmpty());
}

TEST_F(EnrolmentWindow, AThousandAndOneEnrolmentsLoadAndSaveWhole)
{
    for (int i = 1; i <= 1001; ++i) {
        // Padded to four digits so that text order equals numeric order, which puts X1001 in row
        // 1001.
        const QString no = QString("X%1").arg(i, 4, 10, QChar('0'));
        exec(QString("Insert Into StudentMaster (STUD_NO, NAME_CHI, VRTL_ACCT_NO) Values ('%1', '學生', %2)").arg(no).arg(100 + i));
        exec(QString("Insert Into StudentClass (STUD_NO, CLASS_NO, ST_DATE) Values ('%1', 'K2', '20240901')").arg(no));
    }
    open();
    leaveClassBox("K2");
    EXPECT_EQ(FieldCell(1001, "STUD_NO"), "X1001");
    press("Save");
    EXPECT_EQ(rec.texts(), QStringList{"存檔完畢"});
    EXPECT_EQ(count("Select Count(*) From StudentClass Where CLASS_NO = 'K2'"), 1001);
}

TEST_F(EnrolmentWindow, RowNumbersAreRedBesideAStudentAndDarkBlueElsewhere)
{
    open();
    leaveClassBox("K1");
    DetailGrid* grid = win->detailGrid();
    const QColor red(255, 0, 0), darkBlue(0, 0, 128);
    // The header model counts from 0, so grid row 1 is section 0.
    auto colour = [&](int row) {
        // what the row-number column is painted with
        return grid->model()->headerData(row - 1, Qt::Vertical, Qt::ForegroundRole).value<QColor>();
    };
    EXPECT_EQ(colour(1), red);
    EXPECT_EQ(colour(2), red);
    EXPECT_EQ(colour(3), darkBlue);
    EXPECT_EQ(colour(1000), darkBlue);
    EXPECT_EQ(grid->cellStyle(1, 0).text, red);
    EXPECT_FALSE(grid->cellStyle(1, FieldIndex("STUD_NO")).text.isValid());  // only the row numbers
    typeInto(3, "STUD_NO", "S003");
    EXPECT_EQ(colour(3), red);
    typeInto(1, "STUD_NO", "");
    EXPECT_EQ(colour(1), darkBlue);
    typeInto(4, "STUD_NO", "S404");  // no such student: the row is emptied
    EXPECT_EQ(colour(4), darkBlue);
    // a name without a number (as a save refuses it) keeps the dark blue
    gDetailData.setCell(5, FieldIndex("NAME_CHI") + 1, "某人");
    // The cell was written straight into gDetailData, so the grid has to be told to show the data
    // again.
    grid->ReBind();
    EXPECT_EQ(colour(5), darkBlue);
    win->mnuClear_Click();
    EXPECT_EQ(colour(2), darkBlue);
}

TEST_F(EnrolmentWindow, APickFromTheLookupListAndASingleMatchFillTheRow)
{
    open();
    leaveClassBox("K1");
    DetailGrid* grid = win->detailGrid();
    const int no = FieldIndex("STUD_NO");
    // several students: the list, then a pick
    grid->setCurrentCell(3, no);
    // 小 occurs in both 王小明 and 李小華, so the list opens. 陳, further down, fits only 陳大同 and is taken
    // without a list.
    gDetailData.setCell(3, no + 1, "小");
    grid->pressCellButton(3, no);
    ASSERT_TRUE(win->lookupGrid()->isVisible());
    int li = 0;
    for (int r = 1; r <= gLookupRows; ++r)
        if (gLookupData.cell(r, 2) == "S002")
            li = r;
    // li stays 0 when S002 is not in the list; stopping here keeps pick() from getting a row that
    // does not exist.
    ASSERT_GT(li, 0);
    win->lookupGrid()->pick(li);
    EXPECT_FALSE(win->lookupGrid()->isVisible());
    EXPECT_EQ(rowText(3), "S002|李小華|A1|||女|109/01/05|04-228|");
    // one student: taken at once; the dates and the remark of the row's old student go
    grid->setCurrentCell(1, no);
    gDetailData.setCell(1, no + 1, "陳");
    grid->pressCellButton(1, no);
    EXPECT_FALSE(win->lookupGrid()->isVisible());
    EXPECT_EQ(rowText(1), "S003|陳大同|A1||||109/01/05|04-228|");
    EXPECT_TRUE(rec.shown.isEmpty());
}

TEST_F(EnrolmentWindow, ASaveAfterAnotherSeatChangedTheClassWritesNothing)
{
    open();
    leaveClassBox("K1");
    // another seat enrols a student in the class meanwhile
    exec("Insert Into StudentClass (STUD_NO, CLASS_NO, ST_DATE) Values ('S003', 'K1', '20241001')");
    // Taken after the other seat's insert, so the comparison shows that S003's new row survives
    // the refused save.
    const QStringList before = classTables();
    press("Save");
    EXPECT_EQ(rec.texts(), QStringList{"資料已被其他使用者異動，請重新查詢後再存檔！"});
    EXPECT_EQ(classTables(), before);
    // loaded again, the class saves; and saves again without a new load
    leaveClassBox("K1");
    rec.clear();
    press("Save");
    // The second save passes only if the window takes its own first save as the new state to
    // compare with.
    press("Save");
    EXPECT_EQ(rec.texts(), (QStringList{"存檔完畢", "存檔完畢"}));
    // a removal of the window's own keeps the next save going
    win->detailGrid()->setCurrentCell(1, 1);
    answer({Answer::Yes});
    rec.clear();
    win->findChild<QPushButton*>("cmdDEL_CLASS")->click();
    press("Save");
    EXPECT_EQ(rec.texts().last(), "存檔完畢");
    EXPECT_EQ(enrolled(), (QStringList{"S002|20240901||甲", "S003|20241001||"}));
    // another seat's change before a removal still stops the save after it
    exec("Update StudentClass Set REMK = '乙' Where CLASS_NO = 'K1' And STUD_NO = 'S003'");
    // Row 1 now holds S002, because S001 was removed above; the last check shows S002 gone as
    // well.
    win->detailGrid()->setCurrentCell(1, 1);
    answer({Answer::Yes});
    win->findChild<QPushButton*>("cmdDEL_CLASS")->click();
    // Drops the removal's question, leaving only what the save reports.
    rec.clear();
    press("Save");
    EXPECT_EQ(rec.texts(), QStringList{"資料已被其他使用者異動，請重新查詢後再存檔！"});
    // The removal itself went through, but the refused save left the other seat's remark 乙 in
    // place.
    EXPECT_EQ(enrolled(), QStringList{"S003|20241001||乙"});
}
