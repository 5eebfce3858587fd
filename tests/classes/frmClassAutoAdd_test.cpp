// The class promotion window driven as a user drives it.
#include "ClassesDb.h"
#include "ClassesWindows.h"
#include "ListGrid.h"
#include "ProgramDispatch.h"
#include "Promotion.h"
#include "frmClassAutoAdd.h"
#include "frmClassMasterSelect.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <sqlite3.h>
#include <thread>

using MsgPort::Answer;

namespace {
// Sets up classes around the edges of the allowed end dates. A test opens the window, loads A1
// directly or through the pick list, moves students into the new list, fills the boxes of the new
// class and presses Save, then reads the messages from rec and the rows from the tables.
class Promotion : public ClassesDb {
protected:
    void SetUp() override
    {
        ClassesDb::SetUp();
        exec("Insert Into CodeClassType (CLASS_TYPE, CLASS_TYPE_DESC) Values ('01', '幼幼班')");
        exec("Insert Into CodeClassType (CLASS_TYPE, CLASS_TYPE_DESC) Values ('02', '小班')");
        exec("Insert Into CodeClassGrade (CLASS_GRD, CLASS_GRD_DESC) Values ('1131', '113上')");
        exec("Insert Into CodeClassGrade (CLASS_GRD, CLASS_GRD_DESC) Values ('1132', '113下')");
        // the clock: 15 March 2024; allowed end dates 1 to 29 March 2024
        addClass("A1", "蘋果班", "01", "20230901", "20240301", "N");
        // A0 ends one day before the range and A3 one day after it. A2 ends on its last day and is
        // already marked as ended, A4 has no end date, and A5 ends within the range but gets no
        // student.
        addClass("A0", "太早班", "01", "20230901", "20240229", "N");
        addClass("A2", "香蕉班", "01", "20230901", "20240329", "Y");
        addClass("A3", "太晚班", "01", "20230901", "20240330", "N");
        addClass("A4", "無結束", "01", "20230901", "", "N");
        addClass("A5", "空班", "01", "20230901", "20240315", "N");
        int seq = 0;
        // %1 stands twice in the text and both places are filled, so S001 is named 生S001. The
        // counter gives the accounts 1 to 5.
        for (const char* s : {"S001", "S002", "S003", "S004", "S005"})
            exec(QString("Insert Into StudentMaster (STUD_NO, NAME_CHI, VRTL_ACCT_NO) Values ('%1', '生%1', %2)").arg(s).arg(++seq));
        // The classes outside the range get a student too, so that only their dates can keep them
        // out of the pick list.
        for (const char* c : {"A0", "A2", "A3", "A4"})
            enrol("S005", c);
        for (const char* s : {"S001", "S002", "S003"})
            enrol(s, "A1");
    }
    void enrol(const QString& s, const QString& c)
    {
        exec(QString("Insert Into StudentClass (STUD_NO, CLASS_NO, ST_DATE) Values ('%1', '%2', '20230901')").arg(s, c));
    }
    void open(const QString& rights = "AUDQP")
    {
        // The rights must be stored before the window is built. Whatever opening it reported is
        // cleared, so a test sees its own messages alone.
        grant("ClassMaster", rights);
        win = std::make_unique<frmClassAutoAdd>();
        win->show();
        rec.clear();
    }
    // Finds a box by its object name; a name that does not exist gives null, and the test would
    // crash on using it.
    QLineEdit* box(const char* name) { return win->findChild<QLineEdit*>(name); }
    QComboBox* combo(const char* name) { return win->findChild<QComboBox*>(name); }
    // The actions are named mnu plus the key, so Save triggers mnuSave.
    void press(const char* key) { win->findChild<QAction*>(QString("mnu") + key)->trigger(); }
    // Rows count from 1 here. A list without students still has one blank row, which reads as //
    // in a list not yet used and as 1// in one emptied by a move.
    static QStringList rowsOf(ListGrid* l)
    {
        QStringList out;
        for (int r = 1; r <= l->rowCount(); ++r)
            out << l->textMatrix(r, 0) + "/" + l->textMatrix(r, 1) + "/" + l->textMatrix(r, 2);
        return out;
    }
    // The pick list: records what it offers and picks the class given ("" cancels).
    void pickNext(const QString& no)
    {
        // The handler runs later, when the window opens its pick list, so the number is captured
        // by copy. It stays in place until another one is set. Rows of this grid count from 0, and
        // column 1 holds the class number.
        rec.onModal = [this, no](QDialog* d) {
            auto* pick = static_cast<frmClassMasterSelect*>(d);
            offered.clear();
            for (int r = 0; r < pick->grid()->rowCount(); ++r)
                offered << pick->grid()->item(r, 1)->text();
            for (int r = 0; r < pick->grid()->rowCount(); ++r)
                if (pick->grid()->item(r, 1)->text() == no)
                    pick->grid()->setCurrentCell(r, 1);
            // With an empty number OK is not pressed, so the window gets no choice.
            if (!no.isEmpty())
                pick->cmdOK_Click();
            return 0;
        };
    }
    void newClass(const QString& no, const QStringList& st, const QStringList& end = {"", "", ""})
    {
        // Dates are given as year, month and day, year 113 being 2024. Leaving out the end date
        // clears its three boxes.
        box("txtCLASS_NO_NEW")->setText(no);
        box("txtST_DATE_YY")->setText(st[0]);
        box("txtST_DATE_MM")->setText(st[1]);
        box("txtST_DATE_DD")->setText(st[2]);
        box("txtEND_DATE_YY")->setText(end[0]);
        box("txtEND_DATE_MM")->setText(end[1]);
        box("txtEND_DATE_DD")->setText(end[2]);
    }
    QStringList offered;
    std::unique_ptr<frmClassAutoAdd> win;
};
}  // namespace

TEST_F(Promotion, OpensFromTheMenuWithTheClassRights)
{
    RegisterClassesWindows();
    grant("ClassMaster", "Q");
    // The handler runs inside DispatchProgram while the window is open, so the refusal of Save is
    // recorded before the call returns. The right Q alone does not allow saving.
    rec.onModal = [](QDialog* d) {
        EXPECT_EQ(d->objectName(), "frmClassAutoAdd");
        EXPECT_EQ(d->windowTitle(), "升班作業");
        static_cast<frmClassAutoAdd*>(d)->tbrList_ButtonClick("Save");
        return 0;
    };
    DispatchProgram("ClassAutoAdd", nullptr);
    // The first text is the record of the window being shown, the second the answer to Save.
    EXPECT_EQ(rec.texts(), (QStringList{"frmClassAutoAdd", "無存檔權限！"}));
}

TEST_F(Promotion, CandidatesByTheEndDateRangeAndNotYetPromoted)
{
    open();
    EXPECT_EQ(win->banner(), " 升班條件：原班級的結束日期必須於（113/03/01 ～ 113/03/29）之間");
    pickNext("A1");
    win->cmdCLASS_NO_Click();
    EXPECT_EQ(offered, (QStringList{"A1", "A2"}));  // boundaries included; ended classes too; no empty class
    EXPECT_EQ(box("txtCLASS_NAME_CHI")->text(), "蘋果班");
    EXPECT_EQ(box("txtEND_DATE")->text(), "113/03/01");
    EXPECT_EQ(box("txtCLASS_NAME_CHI_NEW")->text(), "蘋果班");
    EXPECT_EQ(combo("cboCLASS_TYPE")->currentText(), "幼幼班");
    EXPECT_EQ(combo("cboCLASS_GRD")->currentText(), "113上");
    EXPECT_EQ(rowsOf(win->sourceList()), (QStringList{"1/生S001/S001", "2/生S002/S002", "3/生S003/S003"}));
    EXPECT_EQ(rowsOf(win->newList()), QStringList{"//"});
    // a typed text matching one candidate still offers every candidate; none: the message
    box("txtCLASS_NO")->setText("香蕉");
    win->cmdCLASS_NO_Click();
    EXPECT_EQ(offered, (QStringList{"A1", "A2"}));
    rec.clear();
    box("txtCLASS_NO")->setText("太晚");
    win->cmdCLASS_NO_Click();
    EXPECT_EQ(rec.texts(), QStringList{"無符合條件的班級資料！"});
}

TEST_F(Promotion, MovesBetweenTheLists)
{
    open();
    win->LoadPromotionClass("A1");
    ListGrid* from = win->sourceList();
    ListGrid* to = win->newList();
    from->setRow(3);
    // The selection runs upwards from row 3 to row 2, yet the students must arrive in list order,
    // S002 before S003.
    from->selectRows(3, 2);
    win->cmdMove_Out_Click();
    EXPECT_EQ(rowsOf(to), (QStringList{"1/生S002/S002", "2/生S003/S003"}));
    EXPECT_EQ(rowsOf(from), QStringList{"1/生S001/S001"});
    win->cmdMove_Out_All_Click();
    // Moved students go to the end of the other list and are numbered on from there, so S001
    // becomes number 3.
    EXPECT_EQ(rowsOf(to), (QStringList{"1/生S002/S002", "2/生S003/S003", "3/生S001/S001"}));
    EXPECT_EQ(rowsOf(from), QStringList{"1//"});
    win->cmdMove_Out_All_Click();  // an empty list moves nothing
    EXPECT_EQ(to->rowCount(), 3);
    to->setRow(1);
    to->selectRows(1, 1);
    win->cmdMove_In_Click();
    // The blank row of the emptied list gives way to the first student moved back; it must not
    // stay above S002.
    EXPECT_EQ(rowsOf(from), QStringList{"1/生S002/S002"});
    // Taking out the first row closes the gap: S003 and S001 are numbered 1 and 2 again.
    EXPECT_EQ(rowsOf(to), (QStringList{"1/生S003/S003", "2/生S001/S001"}));
}

TEST_F(Promotion, SaveChecksThenCreatesTheClassEnrolsAndLinks)
{
    open();
    press("Save");
    EXPECT_EQ(rec.texts(), QStringList{"【班級名稱】不可空白！"});
    win->LoadPromotionClass("A1");
    rec.clear();
    // A year without month and day counts as an incomplete date, not as a missing one.
    newClass("", {"113", "", ""});
    press("Save");
    EXPECT_EQ(rec.texts(), QStringList{"【起始日期】輸入不完整，請更正！"});
    // a typed number that exists is refused before the list is looked at
    rec.clear();
    // 29 February 113 exists, since 2024 is a leap year, so the date raises no objection and the
    // taken number can speak.
    newClass("A2", {"113", "02", "29"});
    press("Save");
    EXPECT_EQ(rec.texts(), QStringList{"已有此【班級編號】，請重編！"});
    // no number, empty list: the question first, then the list
    rec.clear();
    newClass("", {"113", "08", "01"});
    answer({Answer::Yes});
    press("Save");
    EXPECT_EQ(rec.texts(), (QStringList{"您未輸入【班級編號】，是否要由系統自動編號？", "請至少選一位【新班級學生】！"}));
    // Answering Yes must not claim a number while a later check can still refuse the save, so no
    // row of month 11303 may be left.
    EXPECT_EQ(count("Select Count(*) From ClassMaster Where CLASS_NO Like '11303%'"), 0);

    win->sourceList()->setRow(1);
    // S001 and S002 go first; S003 stays behind for the second promotion further down.
    win->sourceList()->selectRows(1, 2);
    win->cmdMove_Out_Click();
    rec.clear();
    answer({Answer::Yes});
    press("Save");
    EXPECT_EQ(rec.texts(), (QStringList{"您未輸入【班級編號】，是否要由系統自動編號？",
                                        "升班作業存檔完畢！\r\n\r\n新班級的收費項目資料，請去【開班資料】作業中設定！\r\n"}));
    // The number follows the clock's month, 113 and 03, although the class starts in August. The
    // end date must be stored as empty text, since a NULL would make the whole joined line NULL.
    EXPECT_EQ(values("Select CLASS_NO || '|' || CLASS_NAME_CHI || '|' || CLASS_TYPE || '|' || CLASS_GRD || '|' || ST_DATE || '|' || "
                     "END_DATE || '|' || END_YN || '|' || ENTRY_ID From ClassMaster Where CLASS_NO = '113030001'"),
              QStringList{"113030001|蘋果班|01|1131|20240801||N|ADMIN"});
    // The enrolments start with the new class on 20240801, not on the old date 20230901, and keep
    // the order of the new list.
    EXPECT_EQ(values("Select STUD_NO || '|' || ST_DATE || '|' || END_DATE || '|' || REMK From StudentClass Where CLASS_NO = "
                     "'113030001' Order By rowid"),
              (QStringList{"S001|20240801||升班", "S002|20240801||升班"}));
    EXPECT_EQ(values("Select CLASS_NO_ORI || '>' || CLASS_NO_UPG From ClassUpgrade"), QStringList{"A1>113030001"});
    // A successful save empties the window, so the next promotion has to load its class again.
    EXPECT_EQ(box("txtCLASS_NO_NEW")->text(), "");
    EXPECT_EQ(win->banner(), "");
    EXPECT_EQ(count("Select Count(*) From ClassFee"), 0);

    // a second promotion of the same class offers only S003
    win->LoadPromotionClass("A1");
    EXPECT_EQ(rowsOf(win->sourceList()), QStringList{"1/生S003/S003"});
    win->cmdMove_Out_All_Click();
    newClass("B2", {"113", "08", "01"}, {"114", "01", "31"});
    rec.clear();
    press("Save");
    // A typed number needs no question, so the success message stands alone.
    EXPECT_EQ(rec.texts().size(), 1);
    // The second save adds a link beside the first one; a source class may lead to more than one
    // new class.
    EXPECT_EQ(values("Select CLASS_NO_ORI || '>' || CLASS_NO_UPG From ClassUpgrade Order By rowid"),
              (QStringList{"A1>113030001", "A1>B2"}));
    EXPECT_EQ(values("Select END_DATE From StudentClass Where CLASS_NO = 'B2'"), QStringList{"20250131"});
    // every student promoted: the class is no candidate any more
    rec.clear();
    // Picks nothing, because only the offered classes matter here. A2 stays in the list through
    // S005, who has not been promoted.
    pickNext("");
    win->cmdCLASS_NO_Click();
    EXPECT_EQ(offered, QStringList{"A2"});
}

TEST_F(Promotion, AFailedEnrolmentWritesNoLinkAndKeepsTheWindow)
{
    open();
    win->LoadPromotionClass("A1");
    win->cmdMove_Out_All_Click();
    newClass("N1", {"113", "08", "01"});
    // S001 comes before S002 in the list, so the refusal strikes midway. Equal tables afterwards
    // prove that the new class row and the first enrolment were undone.
    failOn("StudentClass", "INSERT", "NEW.STUD_NO = 'S002'");
    const QStringList before = classTables();
    press("Save");
    EXPECT_EQ(classTables(), before);
    EXPECT_TRUE(rec.texts().filter("升班作業存檔完畢").isEmpty());
    EXPECT_EQ(box("txtCLASS_NO_NEW")->text(), "N1");
    EXPECT_EQ(win->newList()->rowCount(), 3);
    // with an automatic number the placeholder goes too
    box("txtCLASS_NO_NEW")->clear();
    // The trigger still stands, so this save fails at the same student, now after a number has
    // been claimed.
    answer({Answer::Yes});
    press("Save");
    EXPECT_EQ(classTables(), before);
}

TEST_F(Promotion, ANumberTakenBetweenTheCheckAndTheWritingWritesNothing)
{
    // Calls the two halves of a save without the window, to get in between them. PreparePromotion
    // finds N1 free; WritePromotion must look again within its own work, because that answer may
    // be out of date by then.
    classes::PromotionInput in;
    in.sourceClassNo = "A1";
    // The spaces must be trimmed, or N1 would not be recognised as taken below.
    in.newClassNo = " N1 ";
    in.name = "新蘋果班";
    in.typeIndex = 0;
    in.typeText = "幼幼班";
    in.grdIndex = 0;
    in.grdText = "113上";
    in.st = {"113", "08", "01"};
    in.students = QStringList{"S001", "S002"};
    ASSERT_TRUE(classes::PreparePromotion(in));
    EXPECT_TRUE(rec.shown.isEmpty());
    // another seat saves a class under the same number now
    addClass("N1", "別人的班", "02", "20240801", "", "N");
    exec("Insert Into StudentClass (STUD_NO, CLASS_NO, ST_DATE) Values ('S004', 'N1', '20240801')");
    const QStringList before = classTables();
    const classes::PromotionOutcome out = classes::WritePromotion(in);
    EXPECT_FALSE(out.saved);
    EXPECT_EQ(rec.texts(), QStringList{"已有此【班級編號】，請重編！"});
    EXPECT_EQ(classTables(), before);  // the other class and its student untouched, no link
    EXPECT_EQ(values("Select CLASS_NAME_CHI From ClassMaster Where CLASS_NO = 'N1'"), QStringList{"別人的班"});
    EXPECT_EQ(count("Select Count(*) From ClassUpgrade"), 0);
}

TEST_F(Promotion, ANumberAnotherSeatIsSavingIsRefusedAndTheWindowKeepsItsInput)
{
    open();
    win->LoadPromotionClass("A1");
    win->cmdMove_Out_All_Click();
    newClass("N1", {"113", "08", "01"});
    // Another seat is saving the class N1: its transaction holds the write lock until after
    // this window's first look-up, which therefore finds the number free.
    sqlite3* other = nullptr;
    // A separate SQLite connection plays the other workstation; its row stays invisible to the
    // application until it commits.
    ASSERT_EQ(sqlite3_open(dbFile().toUtf8().constData(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once but still lets others read. The window's first
    // look-up therefore finds no N1, while its own write has to wait for the commit.
    ASSERT_EQ(sqlite3_exec(other,
                           "BEGIN IMMEDIATE; Insert Into ClassMaster (CLASS_NO, CLASS_NAME_CHI) Values ('N1', '別人的班');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    std::thread seat([other] {
        // The delay must outlast the window's first look-up but end before the window gives up
        // waiting for the lock, so shortening or stretching it can change what is tested.
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    press("Save");
    // The thread still uses the connection, so it must have ended before the connection is closed.
    seat.join();
    sqlite3_close(other);
    EXPECT_EQ(rec.texts(), QStringList{"已有此【班級編號】，請重編！"});
    // The other seat wrote no ENTRY_ID, so the empty second part shows that its row was not
    // overwritten by this window.
    EXPECT_EQ(values("Select CLASS_NAME_CHI || '|' || ifnull(ENTRY_ID, '') From ClassMaster Where CLASS_NO = 'N1'"),
              QStringList{"別人的班|"});
    EXPECT_EQ(count("Select Count(*) From StudentClass Where CLASS_NO = 'N1'"), 0);
    EXPECT_EQ(count("Select Count(*) From ClassUpgrade"), 0);
    // The refusal must leave the input as it was, so that the user has only the number to change.
    EXPECT_EQ(box("txtCLASS_NO_NEW")->text(), "N1");
    EXPECT_EQ(box("txtCLASS_NAME_CHI_NEW")->text(), "蘋果班");
    EXPECT_EQ(box("txtST_DATE_MM")->text(), "08");
    EXPECT_EQ(rowsOf(win->newList()), (QStringList{"1/生S001/S001", "2/生S002/S002", "3/生S003/S003"}));
    EXPECT_EQ(box("txtCLASS_NO_ORI")->text(), "A1");
}
