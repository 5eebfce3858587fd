// The analysis report window as a user works it: set-up per id, the class and student boxes,
// the date boxes, the print right and the input check.
#include "AnalysisFixture.h"

#include "ProgramDispatch.h"
#include "ReportBDispatch.h"
#include "ReportBInput.h"
#include "RunState.h"
#include "basDate.h"
#include "frmReportB.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Delivers a focus-out event straight to the widget and returns once it is handled, so the checks
// can follow at once. The real keyboard focus does not move, and the window need not be shown or
// active.
void Leave(QWidget* w)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

// Counterpart of Leave for focus-in. The student box needs it before each search: a Leave without
// a preceding Enter opens no picker and keeps the name as it is.
void Enter(QWidget* w)
{
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w, &in);
}

}  // namespace

// Gives each test the same day, print rights, classes and fee months, so the expected dates and
// list sizes below follow from SetUp. Changing a row here can shift the counts in several tests.
class ReportBWindow : public AnalysisFixture {
protected:
    void SetUp() override
    {
        AnalysisFixture::SetUp();
        // The fixed day is 20 May 2024, which is year 113 of the ROC calendar (2024 - 1911). The
        // date presets come out as 113/05/01 to 113/05/20.
        SetDateClock([] { return QDateTime(QDate(2024, 5, 20), QTime(9, 30, 0)); });
        // Only Report_04 and Report_05 get the print function 'P'. The refusal test relies on
        // Report_09 having no such row.
        exec("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('CLERK', 'Report_05', 'P')");
        exec("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('CLERK', 'Report_04', 'P')");
        // A01 and A02 share type A and both names contain 象, while B01 is the only class of type
        // B. The class search test needs exactly this split between one match, two matches and
        // none.
        addClass("A01", "大象班", "A", "20240201", "20240731", "N");
        addClass("A02", "小象班", "A");
        addClass("B01", "美術班", "B");
        // The two fee months 202404 and 202405 fill the month box. The receipt below carries
        // 202403, which does not appear there, so the box holds two entries and not three.
        fee("S1", "A01", "202404", "01", "100");
        fee("S1", "A01", "202405", "01", "100");
        receipt("S1", "A01", "202403", "20240301", "1", "100");
    }
    void TearDown() override
    {
        // The clock is set for the whole process, so the fixed day must not outlive the test.
        SetDateClock({});
        AnalysisFixture::TearDown();
    }
    std::unique_ptr<frmReportB> open(const char* id, const char* title)
    {
        // The window takes no constructor arguments; id and title reach it through these globals.
        // They must be set before it is made.
        gRptID = id;
        gRptTitle = title;
        return std::make_unique<frmReportB>();
    }
    static QLineEdit* box(QWidget* w, const char* name) { return w->findChild<QLineEdit*>(name); }
    // Uses isHidden and not isVisible, because the children of a window that was never shown all
    // count as not visible. An unknown name gives a null pointer here and crashes the test.
    static bool shown(QWidget* w, const char* name) { return !w->findChild<QWidget*>(name)->isHidden(); }
    static QStringList boxes(QWidget* w, std::initializer_list<const char*> names)
    {
        QStringList out;
        for (const char* n : names)
            out << box(w, n)->text();
        return out;
    }
};

TEST_F(ReportBWindow, SetUpForAnUnpaidAnalysisWithDates)
{
    // The signature row must exist before the window is made, since the text is expected in the
    // box without any further action.
    exec("Insert Into UserSign (USER_ID, PROG_ID, REPT_ID, SIGN_TEXT) Values ('CLERK', 'Report_04', 'Report_04', '園長,主任')");
    auto w = open("Report_04", "未銷帳（依學生）分析");
    EXPECT_EQ(w->windowTitle(), "未銷帳（依學生）分析列印");
    EXPECT_EQ(box(w.get(), "txtRPT_SIGN")->text(), "園長,主任");
    EXPECT_EQ(boxes(w.get(), {"txtST_DATE_YY", "txtST_DATE_MM", "txtST_DATE_DD", "txtEND_DATE_YY", "txtEND_DATE_MM",
                              "txtEND_DATE_DD"}),
              QStringList({"113", "05", "01", "113", "05", "20"}));
    EXPECT_EQ(w->findChild<QLabel*>("lblCAPT1")->text(), "(例如：民國113/05/20)");
    for (const char* n : {"txtSTUD_NO", "cmdSTUD_NO", "txtST_DATE_YY", "txtEND_DATE_DD", "cmdDATE_SEL_ST", "cboFEE_YM",
                          "txtRPT_SIGN", "txtCLASS_NO"})
        EXPECT_TRUE(shown(w.get(), n)) << n;
    EXPECT_FALSE(shown(w.get(), "cboCLASS_TYPE"));
    auto* months = w->findChild<QComboBox*>("cboFEE_YM");
    ASSERT_EQ(months->count(), 2);
    // Newest month first and preselected. The list shows ROC months while inputs() returns the
    // Gregorian form: 113/05 becomes 202405.
    EXPECT_EQ(months->itemText(0), "113/05");
    EXPECT_EQ(months->currentIndex(), 0);
    EXPECT_EQ(w->inputs().feeYm, "202405");
    months->setCurrentIndex(1);
    EXPECT_EQ(w->inputs().feeYm, "202404");
    EXPECT_TRUE(w->findChild<QLabel*>("lblST_DATE_YY")->styleSheet().contains("red"));
    EXPECT_TRUE(w->findChild<QLabel*>("lblEND_SLASH1")->styleSheet().contains("black"));
}

TEST_F(ReportBWindow, SetUpOfTheClassWorkbookAndTheClassTypeAnalysis)
{
    auto w = open("Report_18", "班級學費已銷未銷總表");
    // This report starts with blank date boxes although the clock is fixed, and its date label is
    // black where Report_04 has it red.
    EXPECT_EQ(boxes(w.get(), {"txtST_DATE_YY", "txtST_DATE_MM", "txtST_DATE_DD", "txtEND_DATE_YY"}),
              QStringList({"", "", "", ""}));
    for (const char* n : {"cboFEE_YM", "lblFEE_YM", "txtRPT_SIGN", "lblCAPT2", "txtSTUD_NO", "cboCLASS_TYPE"})
        EXPECT_FALSE(shown(w.get(), n)) << n;
    EXPECT_TRUE(shown(w.get(), "cmdDATE_SEL_END"));
    EXPECT_TRUE(w->findChild<QLabel*>("lblST_DATE_YY")->styleSheet().contains("black"));
    EXPECT_FALSE(w->inputs().feeMonthShown);

    auto t = open("Report_06", "未銷帳（依班別）分析");
    EXPECT_TRUE(shown(t.get(), "cboCLASS_TYPE"));
    EXPECT_FALSE(shown(t.get(), "txtST_DATE_YY"));
    auto* types = t->findChild<QComboBox*>("cboCLASS_TYPE");
    EXPECT_EQ(types->count(), 2);
    // No class type is preselected, so nothing is chosen until the user picks. Index 1 then yields
    // both the code and its text.
    EXPECT_EQ(types->currentIndex(), -1);
    types->setCurrentIndex(1);
    EXPECT_EQ(t->inputs().classType, "B");
    EXPECT_EQ(t->inputs().classTypeText, "才藝班");
}

TEST_F(ReportBWindow, RocYearOfTheDatePresets)
{
    // 2010 - 1911 = 99 and 2011 - 1911 = 100: the year goes from two to three digits without a
    // leading zero, while day and month keep two.
    SetDateClock([] { return QDateTime(QDate(2010, 12, 31), QTime(9, 0)); });
    EXPECT_EQ(box(open("Report_10", "依學校整體分析").get(), "txtST_DATE_YY")->text(), "99");
    SetDateClock([] { return QDateTime(QDate(2011, 1, 5), QTime(9, 0)); });
    auto w = open("Report_10", "依學校整體分析");
    EXPECT_EQ(boxes(w.get(), {"txtST_DATE_YY", "txtEND_DATE_DD"}), QStringList({"100", "05"}));
    EXPECT_EQ(w->findChild<QLabel*>("lblCAPT0")->text(), "(例如：民國100/01/05)");
}

TEST_F(ReportBWindow, DateBoxesAndCalendar)
{
    auto w = open("Report_04", "未銷帳（依學生）分析");
    // On leaving, a one-digit month gains a zero (7 to 07) and letters in a day box turn into 00,
    // but the year stays as typed.
    box(w.get(), "txtST_DATE_MM")->setText("7");
    Leave(box(w.get(), "txtST_DATE_MM"));
    box(w.get(), "txtEND_DATE_DD")->setText("ab");
    Leave(box(w.get(), "txtEND_DATE_DD"));
    box(w.get(), "txtST_DATE_YY")->setText("7");
    Leave(box(w.get(), "txtST_DATE_YY"));
    EXPECT_EQ(boxes(w.get(), {"txtST_DATE_YY", "txtST_DATE_MM", "txtEND_DATE_DD"}), QStringList({"7", "07", "00"}));
    // Takes the place of the calendar dialog: it stores a Gregorian day in the global and returns
    // 1 for accepted. 20240309 must arrive as 113, 03 and 09 in the three end boxes.
    rec.onModal = [](QDialog*) {
        gPickDate = "20240309";
        return 1;
    };
    w->cmdDATE_SEL_END_Click();
    EXPECT_EQ(boxes(w.get(), {"txtEND_DATE_YY", "txtEND_DATE_MM", "txtEND_DATE_DD"}), QStringList({"113", "03", "09"}));
}

TEST_F(ReportBWindow, ClassBoxLookupAndSearch)
{
    auto w = open("Report_06", "未銷帳（依班別）分析");
    QLineEdit* cls = box(w.get(), "txtCLASS_NO");
    cls->setText("A01");
    Leave(cls);
    EXPECT_EQ(boxes(w.get(), {"txtCLASS_NAME_CHI", "txtCLASS_TYPE_DESC", "txtST_DATE", "txtEND_DATE", "txtEND_YN_DESC"}),
              QStringList({"大象班", "幼幼班", "113/02/01", "113/07/31", "否"}));
    cls->setText("A0");  // a part of a number is no class: the boxes are emptied, nothing is said
    Leave(cls);
    EXPECT_EQ(box(w.get(), "txtCLASS_NAME_CHI")->text(), "");
    EXPECT_TRUE(messages().isEmpty());

    // "...": with class type 幼幼班 "象" matches A01 and A02; "美術" of type 才藝班 none
    w->findChild<QComboBox*>("cboCLASS_TYPE")->setCurrentIndex(0);
    // Collects one clause per opened picker, so its size also tells how often the dialog came up.
    // It stays at 2 after the search without a match.
    QStringList clauses;
    rec.onModal = [&](QDialog*) {
        clauses << gClassPickWhere;
        gPickClassNo = "A02";
        return 1;
    };
    cls->setText("象");
    w->cmdCLASS_NO_Click();
    EXPECT_EQ(cls->text(), "A02");
    EXPECT_EQ(box(w.get(), "txtCLASS_NAME_CHI")->text(), "小象班");
    // one match of the type still lists every class
    cls->setText("大象");
    w->cmdCLASS_NO_Click();
    ASSERT_EQ(clauses.size(), 2);
    EXPECT_TRUE(clauses[0].contains("CLASS_TYPE = 'A'")) << clauses[0].toStdString();
    EXPECT_EQ(clauses[1], " Where 1=1  Order By END_YN, CLASS_NO ");
    cls->setText("美術");
    w->cmdCLASS_NO_Click();
    EXPECT_EQ(messages(), QStringList({"無符合條件的班級資料！"}));
    EXPECT_EQ(clauses.size(), 2);
}

TEST_F(ReportBWindow, StudentBoxLookupPickerAndCancelledPick)
{
    // "S1" is part of both S1 and S12 and so has two matches, 大同 has one, and 王 has two until a
    // class narrows it.
    student("S1", "王小明");
    student("S2", "王小華");
    student("S12", "李大同");
    enrol("S2", "A02");
    auto w = open("Report_07", "已銷帳（依學生）分析");
    QLineEdit* stud = box(w.get(), "txtSTUD_NO");
    QLineEdit* name = box(w.get(), "txtNAME_CHI");
    int pickers = 0;
    rec.onModal = [&](QDialog* d) {
        EXPECT_EQ(d->objectName(), "frmStudentMasterBrowse");
        ++pickers;
        return 0;  // cancelled
    };
    // one match: number and name, no dialog
    Enter(stud);
    stud->setText(" 大同 ");
    Leave(stud);
    EXPECT_EQ(stud->text(), "S12");
    EXPECT_EQ(name->text(), "李大同");
    // several matches: the picker; cancelled, the name of the typed number shows
    Enter(stud);
    stud->setText("S1");
    Leave(stud);
    EXPECT_EQ(pickers, 1);
    EXPECT_TRUE(gStudPickAutoQuery);
    EXPECT_TRUE(gStudPickWhere.startsWith(" And (STUD_NO Like '%S1%'")) << gStudPickWhere.toStdString();
    EXPECT_EQ(stud->text(), "S1");
    EXPECT_EQ(name->text(), "王小明");
    // leaving again without having entered the box: no picker, the name stays
    name->setText("keep");
    Leave(stud);
    EXPECT_EQ(pickers, 1);
    EXPECT_EQ(name->text(), "keep");
    // a class limits the students: 王 in A02 is S2 alone
    box(w.get(), "txtCLASS_NO")->setText("A02");
    Enter(stud);
    stud->setText("王");
    Leave(stud);
    EXPECT_EQ(stud->text(), "S2");
    // no match
    Enter(stud);
    // Class A02 is still in its box, so S1, who is not enrolled there, is not found although the
    // number exists.
    stud->setText("S1");
    Leave(stud);
    EXPECT_EQ(messages(), QStringList({"無此資料"}));
    EXPECT_EQ(name->text(), "");
    // "..." with an empty box and no class: every student, the picker always
    box(w.get(), "txtCLASS_NO")->clear();
    stud->clear();
    w->cmdSTUD_NO_Click();
    EXPECT_EQ(pickers, 2);
    EXPECT_FALSE(w->studBoxEntered());
    rec.onModal = [&](QDialog*) {
        gPickStudNo = "S2";
        return 1;
    };
    w->cmdSTUD_NO_Click();
    EXPECT_EQ(boxes(w.get(), {"txtSTUD_NO", "txtNAME_CHI"}), QStringList({"S2", "王小華"}));
}

TEST_F(ReportBWindow, PrintNeedsTheRightAndPassingInputs)
{
    auto w = open("Report_09", "已銷帳（依班別）分析");  // the user has no print right here
    w->tbrPrint_Click();
    EXPECT_EQ(messages(), QStringList({"無列印權限！"}));
    rec.clear();
    w->mnuPrint_Click();
    EXPECT_EQ(messages(), QStringList({"無列印權限！"}));

    rec.clear();
    auto u = open("Report_04", "未銷帳（依學生）分析");
    // Qt reports a focus widget only for the active window, so the last check would fail without
    // this.
    activate(u.get());
    box(u.get(), "txtST_DATE_DD")->clear();
    box(u.get(), "txtST_DATE_MM")->clear();
    // Focus starts on another box, so the final check proves that the refused print moved it to
    // the incomplete date.
    box(u.get(), "txtRPT_SIGN")->setFocus();
    u->mnuPrint_Click();
    EXPECT_EQ(messages(), QStringList({"【起始日期】輸入不完整，請更正！"}));
    EXPECT_EQ(QApplication::focusWidget(), box(u.get(), "txtST_DATE_DD"));
}

TEST_F(ReportBWindow, OpensOnlyForAnIdWithAWriter)
{
    RegisterReportBWindow();
    QStringList opened;
    rec.onModal = [&](QDialog* d) {
        opened << d->windowTitle();
        return 0;
    };
    DispatchProgram("Report_05", nullptr);
    EXPECT_EQ(opened, QStringList({"未銷帳（依班級）分析列印"}));
    DispatchProgram("Report_17", nullptr);
    EXPECT_EQ(opened, QStringList({"未銷帳（依班級）分析列印", "學校自收學費資料修改分析列印"}));
    // "Report_11" has a writer here, but the menu opens the fee-calculation analysis window.
    RegisterWindow("frmReportD", [](QWidget* parent) -> QDialog* {
        auto* d = new QDialog(parent);
        d->setWindowTitle("frmReportD");
        return d;
    });
    DispatchProgram("Report_11", nullptr);
    EXPECT_EQ(opened.value(2), "frmReportD");
    // The registered functions outlive the test, so both entries are replaced by empty ones.
    RegisterWindow("frmReportD", {});
    RegisterWindow("frmReportB", {});
}
