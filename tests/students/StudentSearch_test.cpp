/*
 * Drives the student window in its two uses: as a search window with criteria boxes, and as a
 * picker opened by PickStudent or FindTypedStudent. Boxes are found by object name, handlers are
 * called directly and the result is read from the grid. The window and its callers share globals:
 * gStudPickAutoQuery selects the use and is set before the window is built, gStudPickWhere holds
 * the opener's condition and gPickStudNo the chosen student. In the picker tests rec.onModal acts
 * as the user while the dialog is open, and its return value serves as the dialog's result.
 */
#include "StudentFixture.h"

#include "ClassPick.h"
#include "ListGrid.h"
#include "ProgramDispatch.h"
#include "StudentSearch.h"
#include "frmStudentMasterBrowse.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Each part is wrapped in "%" and so matches anywhere within its section. The dash is in the
// pattern even when the area is empty, but "#" appears only with an extension; otherwise numbers
// stored without one could not match.
TEST(StudentTelPattern, PartsBecomeOnePattern)
{
    const struct {
        const char *area, *number, *ext, *pattern;
    } cases[] = {
        {"02", "2345", "", "%02%-%2345%"},
        {"02", "", "", "%02%-%"},
        {"", "", "12", "%-%#%12%"},
        {"02", "2345", "12", "%02%-%2345%#%12%"},
        {"", "2345", "", "%-%2345%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StudentTelPattern(c.area, c.number, c.ext), QString::fromLatin1(c.pattern)) << c.pattern;
}

TEST(StudentCriteriaDates, MessagesAndFocus)
{
    // For incomplete dates the focus names the missing box. ROC 90 is 2001, not a leap year, and a
    // complete but impossible date such as 90/02/30 names no box.
    const struct {
        const char *yy, *mm, *dd;
        bool ok;
        const char* message;
        const char* focus;
    } cases[] = {
        {"90", "3", "", false, "【生日（起）】輸入不完整，請更正！", "BIRTH_DATE_ST_DD"},
        {"90", "", "5", false, "【生日（起）】輸入不完整，請更正！", "BIRTH_DATE_ST_MM"},
        {"", "3", "5", false, "【生日（起）】輸入不完整，請更正！", "BIRTH_DATE_ST_YY"},
        {"90", "02", "30", false, "【生日（起）】輸入錯誤，請更正！", ""},
        {"90", "02", "28", true, "", ""},
        {"", "", "", true, "", ""},
    };
    for (const auto& c : cases) {
        StudentCriteria k;
        k.birthSt = {QString::fromUtf8(c.yy), QString::fromUtf8(c.mm), QString::fromUtf8(c.dd)};
        const CriteriaDateCheck r = CheckCriteriaDates(k);
        EXPECT_EQ(r.ok, c.ok) << c.yy << "/" << c.mm << "/" << c.dd;
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        EXPECT_EQ(r.focus, QString::fromLatin1(c.focus));
    }
    // The later dates are named in their own messages, in order.
    StudentCriteria k;
    // The end date is wrong and the start date incomplete at the same time. The start is reported
    // first, and the end only once the start has been emptied, which is allowed.
    k.firstEnd = {"100", "13", "01"};
    k.firstSt = {"100", "", ""};
    EXPECT_EQ(CheckCriteriaDates(k).message, QStringLiteral("【到校日期（起）】輸入不完整，請更正！"));
    k.firstSt = {};
    EXPECT_EQ(CheckCriteriaDates(k).message, QStringLiteral("【到校日期（迄）】輸入錯誤，請更正！"));
    // Converts to the stored form by adding 1911 to the year and padding the month: 90/2/28 gives
    // 20010228.
    EXPECT_EQ(AdDateOfBoxes({"90", "2", "28"}), QStringLiteral("20010228"));
}

// The four students differ so that nearly every criterion picks out a different group. Changing
// one of their values shifts the expected lists of several tests.
class StudentSearchWindow : public StudentFixture {
protected:
    void SetUp() override
    {
        StudentFixture::SetUp();
        addClass("C01", "向日葵班", "A", "20230801", "20240731");
        addClass("C02", "玫瑰班", "A", "20230801", "", "Y");
        addStudent({"S001", "王小明", "A123456789", "M", "20010305", "100", "台北市中正路1號", "02-2345#12", "王大明",
                    "0911", "20110901", "N", "", "", "125"});
        addStudent({"S002", "李小華", "B223456789", "F", "20110305", "300", "新竹市東區", "03-5555", "", "", "20120101",
                    "Y", "CARD9", "轉學"});
        // This student covers the odd values: a sex code without a description, no birth date and
        // an empty leaving flag.
        addStudent({"S003", "王小美", "A223456780", "X", "", "100", "台北市信義路", "02-8888#7", "", "", "20120901", ""});
        addStudent({"S004", "陳大同", "C123", "M", "20100101", "", "", "", "", "", "", "N"});
        enrol("S001", "C01");
        enrol("S003", "C02");
    }

    // Gives the student numbers in grid order. A query without a match leaves one blank row, so
    // the list then holds a single empty text and is not empty itself.
    QStringList listed(frmStudentMasterBrowse& w) { return w.gridColumn(StudCol::STUD_NO); }
    void type(frmStudentMasterBrowse& w, const char* box, const QString& text)
    {
        QLineEdit* e = w.findChild<QLineEdit*>(QString::fromLatin1(box));
        // A fatal assertion in a helper leaves only the helper; the calling test carries on, with
        // the failure recorded.
        ASSERT_TRUE(e) << box;
        e->setText(text);
    }
};

TEST_F(StudentSearchWindow, EveryCriterionSelectsItsStudents)
{
    // Date limits include the day itself: an end of 99/1/1 is 20100101 and still lists S004, born
    // on that day. A student without a date sorts below every date, so S003 passes an upper limit
    // but never a lower one. Name, identity number and address match anywhere in the text, the
    // class number only as a whole. The last case shows that quotes in a name are searched for as
    // ordinary characters.
    const struct {
        std::vector<std::pair<const char*, const char*>> boxes;
        int sex;     // entry of the sex list, -1 none
        int endYn;   // entry of the leaving list, -1 none
        const char* expected;
    } cases[] = {
        {{}, -1, -1, "S001,S002,S003,S004"},
        {{{"txtSTUD_NO_ST", "S002"}}, -1, -1, "S002,S003,S004"},
        {{{"txtSTUD_NO_ST", "S002"}, {"txtSTUD_NO_END", "S003"}}, -1, -1, "S002,S003"},
        {{{"txtNAME_CHI", "小"}}, -1, -1, "S001,S002,S003"},
        {{{"txtID_NO", "23456"}}, -1, -1, "S001,S002,S003"},
        {{}, 0, -1, "S002"},             // 女
        {{}, 2, -1, "S001,S002,S003,S004"},  // the blank entry
        {{{"txtCLASS_NO", "C0"}}, -1, -1, ""},  // exact class number only
        {{{"txtCLASS_NO", "C02"}}, -1, -1, "S003"},
        {{{"txtBIRTH_DATE_ST_YY", "90"}, {"txtBIRTH_DATE_ST_MM", "03"}, {"txtBIRTH_DATE_ST_DD", "06"}}, -1, -1,
         "S002,S004"},
        {{{"txtBIRTH_DATE_END_YY", "99"}, {"txtBIRTH_DATE_END_MM", "1"}, {"txtBIRTH_DATE_END_DD", "1"}}, -1, -1,
         "S001,S003,S004"},
        {{{"txtCONT_ZIP", "10"}}, -1, -1, "S001,S003"},
        {{{"txtCONT_ADDR", "台北"}}, -1, -1, "S001,S003"},
        {{{"txtCONT_TEL_1", "02"}}, -1, -1, "S001,S003"},
        {{{"txtCONT_TEL_2", "5555"}}, -1, -1, "S002"},
        {{{"txtCONT_TEL_3", "7"}}, -1, -1, "S003"},
        {{{"txtCONT_TEL_1", "02"}, {"txtCONT_TEL_2", "2345"}, {"txtCONT_TEL_3", "12"}}, -1, -1, "S001"},
        {{{"txtFIRST_DATE_ST_YY", "101"}, {"txtFIRST_DATE_ST_MM", "01"}, {"txtFIRST_DATE_ST_DD", "01"}}, -1, -1,
         "S002,S003"},
        {{{"txtFIRST_DATE_END_YY", "101"}, {"txtFIRST_DATE_END_MM", "01"}, {"txtFIRST_DATE_END_DD", "01"}}, -1, -1,
         "S001,S002,S004"},
        {{}, -1, 0, "S002"},
        {{}, -1, 1, "S001,S004"},
        {{{"txtNAME_CHI", "' Or 1=1 Or NAME_CHI='"}}, -1, -1, ""},
    };
    for (const auto& c : cases) {
        // The flag may still be set from another test, so it is cleared before the window is
        // created.
        gStudPickAutoQuery = false;
        frmStudentMasterBrowse w;
        for (const auto& [box, text] : c.boxes)
            type(w, box, QString::fromUtf8(text));
        // Index -1 leaves the list without a choice, which restricts nothing, just like its blank
        // entry.
        w.findChild<QComboBox*>("cboSEX_TYPE")->setCurrentIndex(c.sex);
        w.findChild<QComboBox*>("cboEND_YN")->setCurrentIndex(c.endYn);
        rec.clear();
        w.mnuQuery_Click();
        const QString expected = QString::fromLatin1(c.expected);
        if (expected.isEmpty()) {
            EXPECT_EQ(listed(w), QStringList{QString()});
            EXPECT_EQ(messages(), QStringList{QStringLiteral("無符合條件之資料！")});
        } else {
            EXPECT_EQ(listed(w).join(','), expected) << (c.boxes.empty() ? "" : c.boxes[0].second);
            EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
        }
    }
}

TEST_F(StudentSearchWindow, GridShowsTheStoredValuesInTheirDisplayForms)
{
    gStudPickAutoQuery = false;
    frmStudentMasterBrowse w;
    w.mnuQuery_Click();
    ListGrid* g = w.grid();
    // Row 0 is the heading, so four students make five rows, and column 0 numbers them from 1.
    ASSERT_EQ(g->rows(), 5);
    EXPECT_EQ(g->cols(), 18);
    EXPECT_EQ(g->textMatrix(1, 0), "1");
    EXPECT_EQ(g->textMatrix(4, 0), "4");
    EXPECT_EQ(g->textMatrix(1, StudCol::BIRTH_DATE), "90/03/05");
    EXPECT_EQ(g->textMatrix(2, StudCol::BIRTH_DATE), "100/03/05");
    EXPECT_EQ(g->textMatrix(3, StudCol::BIRTH_DATE), "");
    EXPECT_EQ(g->textMatrix(1, StudCol::FIRST_DATE), "100/09/01");
    EXPECT_EQ(g->textMatrix(1, StudCol::SEX_TYPE_DESC), "男");
    // A code without a description shows as blank, and the student still stays in the list.
    EXPECT_EQ(g->textMatrix(3, StudCol::SEX_TYPE_DESC), "");  // no CodeSexType row for X
    EXPECT_EQ(g->textMatrix(1, StudCol::END_YN_DESC), "否");
    EXPECT_EQ(g->textMatrix(2, StudCol::END_YN_DESC), "是");
    EXPECT_EQ(g->textMatrix(3, StudCol::END_YN_DESC), "");
    EXPECT_EQ(g->textMatrix(1, StudCol::VRTL_ACCT_NO), "125");
    EXPECT_EQ(g->textMatrix(2, StudCol::CARD_NO), "CARD9");
    EXPECT_EQ(g->textMatrix(1, StudCol::CONT_TEL), "02-2345#12");
    // The code columns are hidden by zero width rather than left out, so their values can still be
    // read from the grid, as with CARD9 above.
    EXPECT_EQ(g->colWidth(StudCol::SEX_TYPE), 0);
    EXPECT_EQ(g->colWidth(StudCol::END_YN), 0);
    EXPECT_EQ(g->colWidth(StudCol::CARD_NO), 0);
    EXPECT_GT(g->colWidth(StudCol::REMK), 0);
    EXPECT_EQ(g->textMatrix(0, StudCol::STUD_NO), QStringLiteral("學號　　　　"));
    EXPECT_EQ(g->textMatrix(0, 0), QStringLiteral("　序號　"));
}

TEST_F(StudentSearchWindow, APickerReturnsTheChosenStudentByOkOrDoubleClick)
{
    // Both ways of choosing must give the same result: pass 0 uses the OK button, pass 1 a double
    // click.
    for (int way = 0; way < 2; ++way) {
        rec.onModal = [&](QDialog* d) {
            auto* w = qobject_cast<frmStudentMasterBrowse*>(d);
            EXPECT_TRUE(w && w->pickerMode());
            // The handler is called by hand and, in a picker, runs the query at once; a search
            // window waits until it is asked.
            w->Form_Activate();
            EXPECT_EQ(w->gridColumn(StudCol::STUD_NO), (QStringList{"S001", "S003"}));
            // Row 2 is the second student, because row 0 holds the headings.
            w->grid()->setRow(2);
            if (way == 0)
                w->cmdOK_Click();
            else
                emit w->grid()->cellDoubleClicked(1, 1);
            return int(d->result());
        };
        // An old value is put in so that a choice left over from an earlier pick cannot pass for
        // the new one.
        gPickStudNo = QStringLiteral("OLD");
        EXPECT_EQ(PickStudent(nullptr, StudentPickFragment(QStringLiteral("王"))), "S003");
        EXPECT_EQ(gPickStudNo, "S003");
    }
}

// Both ways out return no student. They differ in what remains in gStudPickWhere: Cancel empties
// it, while "Back" keeps the condition of the opener.
TEST_F(StudentSearchWindow, CancelEmptiesTheConditionAndBackKeepsIt)
{
    const QString fragment = StudentPickFragment(QStringLiteral("王"));
    rec.onModal = [&](QDialog* d) {
        auto* w = qobject_cast<frmStudentMasterBrowse*>(d);
        w->Form_Activate();
        w->cmdCANCEL_Click();
        return 0;
    };
    EXPECT_EQ(PickStudent(nullptr, fragment), "");
    EXPECT_EQ(gStudPickWhere, "");

    rec.onModal = [&](QDialog* d) {
        auto* w = qobject_cast<frmStudentMasterBrowse*>(d);
        w->Form_Activate();
        w->tbrList_ButtonClick(QStringLiteral("Back"));
        return 0;
    };
    EXPECT_EQ(PickStudent(nullptr, fragment), "");
    EXPECT_EQ(gStudPickWhere, fragment);
}

TEST_F(StudentSearchWindow, APickerWithNoMatchShowsOneEmptyRowAndOkStaysOpen)
{
    rec.onModal = [&](QDialog* d) {
        auto* w = qobject_cast<frmStudentMasterBrowse*>(d);
        w->Form_Activate();
        EXPECT_EQ(messages(), QStringList{QStringLiteral("無符合條件之資料！")});
        // The heading and one blank row remain when nothing matches.
        EXPECT_EQ(w->grid()->rows(), 2);
        w->cmdOK_Click();
        // OK on the blank row neither accepts the dialog nor sets a number, so the user has to
        // leave through Cancel.
        EXPECT_FALSE(w->result() == QDialog::Accepted);
        EXPECT_EQ(gPickStudNo, "");
        w->cmdCANCEL_Click();
        return 0;
    };
    EXPECT_EQ(PickStudent(nullptr, StudentPickFragment(QStringLiteral("無人"))), "");
    EXPECT_EQ(messages().size(), 1);  // queried once: the message did not start another query
}

TEST_F(StudentSearchWindow, TheSameNamePickerListsEveryStudentWhoseNameContainsTheText)
{
    rec.onModal = [&](QDialog* d) {
        auto* w = qobject_cast<frmStudentMasterBrowse*>(d);
        // The name text given to PickStudent is already in the box before activation, so the first
        // query applies it.
        EXPECT_EQ(w->nameBox()->text(), "王小");
        w->Form_Activate();
        EXPECT_EQ(w->gridColumn(StudCol::STUD_NO), (QStringList{"S001", "S003"}));
        // Clear empties the hidden name too: the next query uses only the opener's condition.
        w->mnuClear_Click();
        EXPECT_EQ(w->nameBox()->text(), "");
        w->mnuQuery_Click();
        // The opener passed no condition of its own, so all four students are listed once the name
        // is gone.
        EXPECT_EQ(w->gridColumn(StudCol::STUD_NO).size(), 4);
        w->cmdCANCEL_Click();
        return 0;
    };
    PickStudent(nullptr, QString(), true, QStringLiteral("王小"));
}

// The matches are counted before any window opens. Exactly one is returned directly, several open
// the picker, and none gives a message and an empty result.
TEST_F(StudentSearchWindow, FindTypedStudentCountsFirst)
{
    int opened = 0;
    rec.onModal = [&](QDialog* d) {
        ++opened;
        auto* w = qobject_cast<frmStudentMasterBrowse*>(d);
        w->Form_Activate();
        w->cmdOK_Click();
        return 1;
    };
    EXPECT_EQ(FindTypedStudent(nullptr, QStringLiteral("S002")), "S002");
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(FindTypedStudent(nullptr, QStringLiteral("125")), "S001");  // by sequence number
    EXPECT_EQ(FindTypedStudent(nullptr, QStringLiteral("CARD9"), QString(), true), "S002");
    // "S00" alone fits all four students, but the class C02 leaves only S003, so no picker is
    // needed.
    EXPECT_EQ(FindTypedStudent(nullptr, QStringLiteral("S00"), QStringLiteral("C02")), "S003");
    // Two names contain this text, so the picker opens for the first time; OK without moving the
    // row takes the first student.
    EXPECT_EQ(FindTypedStudent(nullptr, QStringLiteral("王")), "S001");
    EXPECT_EQ(opened, 1);
    rec.clear();
    EXPECT_EQ(FindTypedStudent(nullptr, QStringLiteral("ZZZ")), "");
    EXPECT_EQ(messages(), QStringList{QStringLiteral("無此資料")});
}

TEST_F(StudentSearchWindow, SearchModeBoxesAndActivation)
{
    gStudPickAutoQuery = false;
    frmStudentMasterBrowse w;
    auto* endYn = w.findChild<QComboBox*>("cboEND_YN");
    EXPECT_EQ(endYn->currentIndex(), -1);
    w.Form_Activate();
    EXPECT_EQ(endYn->currentText(), QStringLiteral("N-否"));
    EXPECT_TRUE(messages().isEmpty());  // search mode queries only when asked

    // A name with no start number and a blank leaving list selects "N-否" on leaving the box.
    activate(&w);
    endYn->setCurrentIndex(2);
    auto* name = w.findChild<QLineEdit*>("txtNAME_CHI");
    name->setFocus();
    name->setText(QStringLiteral("王"));
    w.findChild<QLineEdit*>("txtID_NO")->setFocus();
    EXPECT_EQ(endYn->currentText(), QStringLiteral("N-否"));
    endYn->setCurrentIndex(2);
    // With a start number present, leaving the name box no longer changes the list, and the blank
    // entry stays.
    w.findChild<QLineEdit*>("txtSTUD_NO_ST")->setText("S");
    name->setFocus();
    w.findChild<QLineEdit*>("txtID_NO")->setFocus();
    EXPECT_EQ(endYn->currentText(), QString());

    // Month and day boxes get two digits; years stay.
    auto* mm = w.findChild<QLineEdit*>("txtBIRTH_DATE_ST_MM");
    auto* yy = w.findChild<QLineEdit*>("txtBIRTH_DATE_ST_YY");
    yy->setFocus();
    yy->setText("090");
    mm->setFocus();
    mm->setText("3");
    w.findChild<QLineEdit*>("txtBIRTH_DATE_ST_DD")->setFocus();
    EXPECT_EQ(mm->text(), "03");
    EXPECT_EQ(yy->text(), "090");

    // The date check stops the query, the grid keeps its rows, the focus goes to the day box.
    w.findChild<QLineEdit*>("txtBIRTH_DATE_ST_DD")->clear();
    // The focus is moved away first, so finding it in the day box afterwards proves that the query
    // put it there.
    w.findChild<QLineEdit*>("txtCONT_ZIP")->setFocus();
    rec.clear();
    w.mnuQuery_Click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("【生日（起）】輸入不完整，請更正！")});
    EXPECT_EQ(QApplication::focusWidget(), w.findChild<QLineEdit*>("txtBIRTH_DATE_ST_DD"));
}

TEST_F(StudentSearchWindow, ClassBoxAndClassSearch)
{
    gStudPickAutoQuery = false;
    frmStudentMasterBrowse w;
    activate(&w);
    auto* cls = w.findChild<QLineEdit*>("txtCLASS_NO");
    auto* name = w.findChild<QLineEdit*>("txtCLASS_NAME_CHI");
    cls->setFocus();
    cls->setText("C01");
    // Leaving the box triggers the lookup. The exact number C01 fills in name, type and dates, the
    // dates converted to ROC form: 20230801 becomes 112/08/01.
    w.findChild<QLineEdit*>("txtCONT_ZIP")->setFocus();
    EXPECT_EQ(name->text(), QStringLiteral("向日葵班"));
    EXPECT_EQ(w.findChild<QLineEdit*>("txtCLASS_TYPE_DESC")->text(), QStringLiteral("幼幼班"));
    EXPECT_EQ(w.findChild<QLineEdit*>("txtST_DATE")->text(), "112/08/01");
    EXPECT_EQ(w.findChild<QLineEdit*>("txtEND_DATE")->text(), "113/07/31");
    cls->setFocus();
    // No class has the number "C0", so the name is cleared, while the typed text stays for the
    // class search.
    cls->setText("C0");
    w.findChild<QLineEdit*>("txtCONT_ZIP")->setFocus();
    EXPECT_EQ(name->text(), "");
    EXPECT_EQ(cls->text(), "C0");

    QStringList wheres;
    // Notes the condition each class picker was opened with and chooses C02 in its place.
    rec.onModal = [&](QDialog* d) {
        EXPECT_EQ(d->objectName(), "frmClassMasterSelect");
        wheres << gClassPickWhere;
        gPickClassNo = QStringLiteral("C02");
        return 1;
    };
    cls->setText(QStringLiteral("玫瑰"));  // one match: every class is offered
    w.cmdCLASS_NO_Click();
    cls->setText("C0");  // several: only the matches
    w.cmdCLASS_NO_Click();
    ASSERT_EQ(wheres.size(), 2);
    EXPECT_EQ(wheres[0], classes::ClassPickClause());
    EXPECT_EQ(wheres[1], classes::ClassPickClause(classes::ClassTextCondition("C0")));
    // The chosen number returns to the box and its name is looked up without the box having to
    // lose the focus.
    EXPECT_EQ(cls->text(), "C02");
    EXPECT_EQ(name->text(), QStringLiteral("玫瑰班"));
    rec.clear();
    cls->setText("ZZ");
    w.cmdCLASS_NO_Click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("無符合條件的班級資料！")});
    // Without a match only the message appears; the count is unchanged, so no picker was opened.
    EXPECT_EQ(wheres.size(), 2);
}

TEST_F(StudentSearchWindow, CalendarPickFillsTheBoxesAndActivatesAgain)
{
    gStudPickAutoQuery = false;
    frmStudentMasterBrowse w;
    auto* endYn = w.findChild<QComboBox*>("cboEND_YN");
    // Starts on the entry for students who have left. Its change to "N-否" after the pick shows
    // that activation ran again.
    endYn->setCurrentIndex(0);
    rec.onModal = [](QDialog*) {
        gPickDate = QStringLiteral("20110305");
        return 1;
    };
    // The argument is the common part of three box names: 20110305 is spread over year 100, month
    // 03 and day 05.
    w.cmdDateSel_Click("BIRTH_DATE_ST");
    EXPECT_EQ(w.findChild<QLineEdit*>("txtBIRTH_DATE_ST_YY")->text(), "100");
    EXPECT_EQ(w.findChild<QLineEdit*>("txtBIRTH_DATE_ST_MM")->text(), "03");
    EXPECT_EQ(w.findChild<QLineEdit*>("txtBIRTH_DATE_ST_DD")->text(), "05");
    EXPECT_EQ(endYn->currentText(), QStringLiteral("N-否"));
    rec.onModal = [](QDialog*) {
        gPickDate = QStringLiteral("20010305");
        return 1;
    };
    w.cmdDateSel_Click("FIRST_DATE_END");
    EXPECT_EQ(w.findChild<QLineEdit*>("txtFIRST_DATE_END_YY")->text(), "90");
    // A result of 0 means that nothing was picked, and the boxes keep their date.
    rec.onModal = [](QDialog*) { return 0; };
    w.cmdDateSel_Click("FIRST_DATE_END");
    EXPECT_EQ(w.findChild<QLineEdit*>("txtFIRST_DATE_END_YY")->text(), "90");
}

TEST_F(StudentSearchWindow, PrintNeedsThePrintRight)
{
    gStudPickAutoQuery = false;
    // The user holds a single right that is not the one for printing, so the button ends in a
    // message.
    gUserRights = QStringList{QStringLiteral("Q")};
    frmStudentMasterBrowse w;
    w.tbrList_ButtonClick(QStringLiteral("Print"));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("無列印權限！")});
}

}  // namespace

TEST_F(StudentSearchWindow, TheWindowKeepsItsSizeAndThePickerGridTakesTheCriteriaPlace)
{
    // The design measures are in twips, 15 to a pixel at 96 dpi, which gives 800 by 600 pixels.
    const QSize designed(12000 / 15, 9000 / 15);
    QRect searchGrid, frame;
    // The search window must come first: its grid and criteria frame are remembered and serve as
    // the measure for the picker in the second pass.
    for (bool picker : {false, true}) {
        gStudPickAutoQuery = picker;
        frmStudentMasterBrowse w;
        activate(&w);
        EXPECT_EQ(w.size(), designed) << picker;
        EXPECT_EQ(w.minimumSize(), designed) << picker;
        EXPECT_EQ(w.maximumSize(), designed) << picker;
        // Minimum and maximum size are equal, so Qt holds the window at that size whatever is
        // asked for.
        w.resize(designed / 2);
        EXPECT_EQ(w.size(), designed) << picker;
        EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
        // everything the user needs lies inside the window
        for (const char* name : {"grdStudent", "cmdOK", "cmdCANCEL"}) {
            QWidget* c = w.findChild<QWidget*>(name);
            ASSERT_TRUE(c) << name;
            // The position is mapped to the window because geometry() is relative to the direct
            // parent, which may be a frame.
            EXPECT_TRUE(w.rect().contains(QRect(c->mapTo(&w, QPoint(0, 0)), c->size()))) << name << " " << picker;
        }
        QWidget* grid = w.findChild<QWidget*>("grdStudent");
        QWidget* cond = w.findChild<QWidget*>("fraCOND");
        if (!picker) {
            searchGrid = grid->geometry();
            frame = cond->geometry();
            EXPECT_TRUE(cond->isVisible());
            EXPECT_GT(searchGrid.top(), frame.bottom());
        } else {
            EXPECT_FALSE(cond->isVisible());
            // In the picker the criteria are hidden and the grid grows upwards into their place;
            // bottom edge, left edge and width stay the same.
            EXPECT_EQ(grid->geometry().top(), frame.top());
            EXPECT_EQ(grid->geometry().bottom(), searchGrid.bottom());
            EXPECT_EQ(grid->geometry().left(), searchGrid.left());
            EXPECT_EQ(grid->geometry().width(), searchGrid.width());
        }
    }
}
