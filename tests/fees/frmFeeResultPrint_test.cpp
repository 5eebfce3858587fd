// The fee slip window over a hand-made month: query, marks, the signer block and the print.
#include "../platform/print/PrintFixture.h"
#include "FeeCalcSchool.h"
#include "ListGrid.h"
#include "RunState.h"
#include "SlipPrintFixture.h"
#include "WindowConventions.h"
#include "frmFeeResultPrint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using PrintFixture::pdfPages;
using PrintFixture::squash;

namespace {

// Adds a hand-made month to the shared slip fixture, and access to the window's widgets by object
// name, so that tests type and click as a user would.
class FeeSlipWindow : public SlipPrintFixture {
protected:
    // Month 202409 holds S001 with 500 + 2500 - 500 = 2500 over two classes, S002 with a single
    // line of 0, and S003 with 1200 + 100 = 1300. The line in 202408 must stay out of every sum.
    // The last statement grants ADMIN the print right that mnuPrint_Click needs.
    void openMonth()
    {
        // The three-text arg fills %1 to %3 in one pass; the second arg then fills the remaining
        // %4.
        auto fee = [](const char* stud, const char* cls, const char* code, int amount) {
            return QString("INSERT INTO FeeResult (FEE_YM, STUD_NO, CLASS_NO, FEE_CODE, FEE_AMT) "
                           "VALUES ('202409', '%1', '%2', '%3', %4)")
                .arg(stud, cls, code)
                .arg(amount);
        };
        openSchool({fee("S001", "C02", "02", 500), fee("S001", "C01", "01", 2500), fee("S001", "C01", "00", -500),
                    fee("S002", "C01", "01", 0), fee("S003", "C02", "01", 1200),
                    fee("S003", "C02", "02", 100),
                    "INSERT INTO FeeResult (FEE_YM, STUD_NO, CLASS_NO, FEE_CODE, FEE_AMT) VALUES ('202408', 'S001', 'C01', '01', 9)",
                    "UPDATE CorpMaster SET PDF_VOCA_DESC_1 = '園長', PDF_NAME_CHI_1 = '林園長', PDF_REMK = '謝謝'",
                    "INSERT INTO UserProgFunc (USER_ID, PROG_ID, FUNC_ID) VALUES ('ADMIN', 'FeeResultPrint', 'P')"});
    }
    // A wrong name is reported but does not stop the test, and null is returned, so the names must
    // match the window's object names exactly.
    template <typename T>
    T* child(QWidget& w, const QString& name)
    {
        T* c = w.findChild<T*>(name);
        EXPECT_TRUE(c) << name.toStdString();
        return c;
    }
    void click(QWidget& w, const char* name) { child<QPushButton>(w, name)->click(); }
};

}  // namespace

TEST_F(FeeSlipWindow, QueryMarksAndPrint)
{
    openMonth();
    frmFeeResultPrint w;
    // Years are shown in the Republic of China calendar: 2024 - 1911 = 113.
    EXPECT_EQ(child<QLineEdit>(w, "txtFEE_YM_YY")->text(), "113");
    EXPECT_EQ(child<QLineEdit>(w, "txtFEE_YM_MM")->text(), "09");
    // Print has two refusals in turn: first no query has been run, later a list is there but no
    // row is marked.
    w.mnuPrint_Click();
    EXPECT_EQ(rec.lastText(), "請先查詢欲列印的資料");

    click(w, "cmdQUERY");
    ListGrid* g = w.grid();
    // Row 0 is the header, so three students make four rows. Column 1 holds the mark, 2 the
    // number, 3 the name and 4 the month's sum.
    ASSERT_EQ(g->rows(), 4);
    EXPECT_EQ(g->textMatrix(1, 2), "S001");
    EXPECT_EQ(g->textMatrix(1, 3), "王小明");
    // All classes are summed: 2500 - 500 from C01 and 500 from C02.
    EXPECT_EQ(g->textMatrix(1, 4), "2500");
    EXPECT_EQ(g->textMatrix(2, 4), "0");
    EXPECT_EQ(g->textMatrix(3, 0), "3");
    w.mnuPrint_Click();
    EXPECT_EQ(rec.lastText(), "請先選擇欲列印的資料");

    // Mark all, then a click on the third row unmarks it.
    click(w, "cmdALL");
    // The mouse click is imitated: set the current row, select it as a range of one, then call the
    // mouse-up handler. A range of one toggles the mark.
    g->setRow(3);
    g->selectRows(3, 3);
    w.grdStudent_MouseUp();
    EXPECT_EQ(g->textMatrix(3, 1), "");
    EXPECT_EQ(g->textMatrix(1, 1), "v");

    // Messages from the refusals above are dropped, so a box recorded after this comes from the
    // print itself.
    rec.clear();
    w.mnuPrint_Click();
    EXPECT_TRUE(rec.shown.isEmpty()) << rec.texts().join('|').toStdString();
    // The print fills WorkFeeResult in the work database, and the report draws from it. Reading
    // the table back checks the exact fields before the PDF text is looked at.
    WorkTable t;
    QString error;
    ASSERT_TRUE(t.read(workDb(), "WorkFeeResult", QString(), &error)) << error.toStdString();
    ASSERT_EQ(t.size(), 2);
    ASSERT_EQ(t.columns().size(), 45);
    const WorkRow& a = t.row(0);
    EXPECT_EQ(a.text("CORP_TITLE"), "名稱：快樂幼兒園");
    EXPECT_EQ(a.text("CLASS_TERM_TITLE"), "113　學年度　9　月");
    EXPECT_EQ(a.text("LIST_TITLE"), "學習項目");
    EXPECT_EQ(a.text("DATA_SEQ"), "1");
    EXPECT_EQ(a.text("CLASS_NAME"), "大象班");
    EXPECT_EQ(a.text("RECE_DUE_DATE"), "2024/10/15");
    // The stored -500 under code 00 is printed without its sign, yet it still lowers the total:
    // 2500 + 500 - 500 = 2500.
    EXPECT_EQ(a.text("FEE_CODE_01"), "前期溢繳");
    EXPECT_EQ(a.text("FEE_AMT_01"), "500");
    EXPECT_EQ(a.text("FEE_CODE_02"), "學費");
    EXPECT_EQ(a.text("FEE_AMT_02"), "2,500");
    EXPECT_EQ(a.text("FEE_CODE_03"), "餐點費");
    EXPECT_TRUE(a.isNull("FEE_CODE_04"));
    EXPECT_EQ(a.text("TTL_AMT"), "合計新台幣：貳仟伍佰零拾零元整");
    EXPECT_EQ(a.text("SIGN_TITLE_01"), "園長");
    EXPECT_EQ(a.text("PRN_MARK"), "謝謝");
    EXPECT_EQ(a.text("LIST_MARK_02"), "第二聯：收執聯");
    const WorkRow& b = t.row(1);
    // DATA_SEQ counts fee lines, not slips: S001 took 1 to 3, so the slip of S002 starts at 4.
    EXPECT_EQ(b.text("DATA_SEQ"), "4");
    EXPECT_EQ(b.text("FEE_AMT_01"), "0");
    // A student whose lines add up to 0 still gets a slip when marked.
    EXPECT_EQ(b.text("TTL_AMT"), "合計新台幣：零元整");

    // Looking for the other student's name as well shows that the slips do not share a page.
    const QStringList pages = pdfPages(pdf("WorkFeeResult"));
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(squash("王小明")));
    EXPECT_TRUE(pages[0].contains(squash("2024/10/15")));
    EXPECT_FALSE(pages[0].contains(squash("陳美麗")));
    EXPECT_TRUE(pages[1].contains(squash("陳美麗")));
}

// The signer panel has two ways out. cmdNEXT_STEP writes its texts to CorpMaster; cmdCANCEL leaves
// the table alone, but the typed texts still go on the next print.
TEST_F(FeeSlipWindow, SignerBlockSavesOrKeepsForThisPrint)
{
    openMonth();
    frmFeeResultPrint w;
    click(w, "cmdREMK");
    auto* title = child<QLineEdit>(w, "txtVOCA_DESC_1");
    title->setText(" 主任 ");
    click(w, "cmdNEXT_STEP");
    // The box suffix is one lower than the column's: txtVOCA_DESC_1 is saved in PDF_VOCA_DESC_2,
    // and PDF_VOCA_DESC_1 keeps its title. The spaces around the typed text are trimmed.
    EXPECT_EQ(FetchSingleValue("Select PDF_VOCA_DESC_2 From CorpMaster"), "主任");
    EXPECT_EQ(FetchSingleValue("Select PDF_VOCA_DESC_1 From CorpMaster"), "園長");

    click(w, "cmdREMK");
    child<QPlainTextEdit>(w, "txtREMK")->setPlainText("只這一次");
    click(w, "cmdCANCEL");
    EXPECT_EQ(FetchSingleValue("Select PDF_REMK From CorpMaster"), "謝謝");
    click(w, "cmdQUERY");
    click(w, "cmdALL");
    w.mnuPrint_Click();
    WorkTable t;
    ASSERT_TRUE(t.read(workDb(), "WorkFeeResult"));
    ASSERT_EQ(t.size(), 3);
    // The slip takes the remark from the cancelled panel, although CorpMaster still holds 謝謝.
    EXPECT_EQ(t.row(0).text("PRN_MARK"), "只這一次");
    // Opening the panel again shows what is saved.
    click(w, "cmdREMK");
    EXPECT_EQ(child<QPlainTextEdit>(w, "txtREMK")->toPlainText(), "謝謝");
}

// Leaving the month box pads and checks it, and the class filter narrows the list and its sums but
// not the slip that is printed.
TEST_F(FeeSlipWindow, MonthChecksAndClassNarrowsTheList)
{
    openMonth();
    frmFeeResultPrint w;
    auto* yy = child<QLineEdit>(w, "txtFEE_YM_YY");
    auto* mm = child<QLineEdit>(w, "txtFEE_YM_MM");
    mm->setText("9");
    // Setting text from code moves no focus, so the handlers for leaving a box are called
    // directly.
    w.txtFEE_YM_MM_LostFocus();
    EXPECT_EQ(mm->text(), "09");
    mm->setText("13");
    w.txtFEE_YM_MM_LostFocus();
    EXPECT_EQ(rec.lastText(), "年月輸入錯誤，請更正！");
    yy->clear();
    mm->clear();
    click(w, "cmdQUERY");
    EXPECT_EQ(rec.lastText(), "請先輸入【年月】！");
    yy->setText("113");
    mm->setText("09");
    child<QLineEdit>(w, "txtCLASS_NO")->setText("C02");
    w.txtCLASS_NO_LostFocus();
    EXPECT_EQ(child<QLineEdit>(w, "txtCLASS_NAME_CHI")->text(), "長頸鹿班");
    click(w, "cmdQUERY");
    ListGrid* g = w.grid();
    // C02 has lines for S001 and S003, which with the header makes three rows.
    ASSERT_EQ(g->rows(), 3);
    EXPECT_EQ(g->textMatrix(1, 4), "500");  // only the class's lines in the sum
    // The slip still holds every class of the student.
    g->setRow(1);
    g->selectRows(1, 1);
    w.grdStudent_MouseUp();
    w.mnuPrint_Click();
    WorkTable t;
    ASSERT_TRUE(t.read(workDb(), "WorkFeeResult"));
    ASSERT_EQ(t.size(), 1);
    // 餐點費 is S001's line in C02. It can stand third only if both C01 lines are on the slip before
    // it, which shows the class filter did not reach the print.
    EXPECT_EQ(t.row(0).text("FEE_CODE_03"), "餐點費");
    // A student number without lines in the month.
    child<QLineEdit>(w, "txtCLASS_NO")->clear();
    child<QLineEdit>(w, "txtSTUD")->setText("S004");
    click(w, "cmdQUERY");
    EXPECT_EQ(rec.lastText(), "無符合條件之資料");
    // A query without a hit shrinks the list from three rows to two, so no rows of the earlier
    // query linger.
    EXPECT_EQ(g->rows(), 2);
}

TEST_F(FeeSlipWindow, PrintNeedsTheRightAndARangeOnlyMarks)
{
    openMonth();
    // Takes away the right that openMonth granted, before the window is built.
    runDirect({"DELETE FROM UserProgFunc"});
    frmFeeResultPrint w;
    click(w, "cmdQUERY");
    ListGrid* g = w.grid();
    g->setRow(1);
    // Over several rows the mouse-up handler sets marks and does not toggle them, so repeating the
    // same range keeps all three.
    g->selectRows(1, 3);
    w.grdStudent_MouseUp();
    g->selectRows(1, 3);
    w.grdStudent_MouseUp();  // a range never unmarks
    EXPECT_EQ(g->textMatrix(1, 1), "v");
    EXPECT_EQ(g->textMatrix(3, 1), "v");
    click(w, "cmdNO");
    EXPECT_EQ(g->textMatrix(2, 1), "");
    // With every row marked after a query, the missing right is the one reason left to refuse the
    // print.
    click(w, "cmdALL");
    rec.clear();
    w.tbrList_ButtonClick("Print");
    EXPECT_EQ(rec.lastText(), "無列印權限！");
    EXPECT_FALSE(QFile::exists(pdf("WorkFeeResult")));
}

// Thirteen fee lines for one student: the slip has twelve places, so the twelfth carries lines
// 12 and 13 as one sum named "其他費用" (100 + 400); the total counts every line.
TEST_F(FeeSlipWindow, TheTwelfthLineCarriesTheRest)
{
    // S001 gets one line of its own, so the long slip is the second one and its DATA_SEQ must be
    // 2.
    QStringList month{"INSERT INTO UserProgFunc (USER_ID, PROG_ID, FUNC_ID) VALUES ('ADMIN', 'FeeResultPrint', 'P')",
                      "INSERT INTO FeeResult (FEE_YM, STUD_NO, CLASS_NO, FEE_CODE, FEE_AMT) "
                      "VALUES ('202409', 'S001', 'C01', '01', 2500)"};
    for (int k = 1; k <= 13; ++k) {
        // Padding to two digits gives F01 to F13, so the codes sort as text in the same order as
        // their numbers.
        const QString code = QString("F%1").arg(k, 2, 10, QChar('0'));
        month << QString("INSERT INTO CodeFee (FEE_CODE, FEE_DESC) VALUES ('%1', '項目%1')").arg(code)
              << QString("INSERT INTO FeeResult (FEE_YM, STUD_NO, CLASS_NO, FEE_CODE, FEE_AMT) "
                         "VALUES ('202409', 'S004', 'C01', '%1', %2)")
                     .arg(code)
                     .arg(k == 13 ? 400 : 100);
    }
    openSchool(month);
    frmFeeResultPrint w;
    click(w, "cmdQUERY");
    // Twelve lines of 100 and one of 400 make 1600.
    ASSERT_EQ(w.grid()->textMatrix(2, 4), "1600");
    click(w, "cmdALL");
    w.mnuPrint_Click();
    WorkTable t;
    ASSERT_TRUE(t.read(workDb(), "WorkFeeResult"));
    ASSERT_EQ(t.size(), 2);
    const WorkRow& r = t.row(1);
    EXPECT_EQ(r.text("STUD_NO"), "S004");
    EXPECT_EQ(r.text("DATA_SEQ"), "2");
    EXPECT_EQ(r.text("FEE_CODE_11"), "項目F11");
    EXPECT_EQ(r.text("FEE_AMT_11"), "100");
    EXPECT_EQ(r.text("FEE_CODE_12"), "其他費用");
    EXPECT_EQ(r.text("FEE_AMT_12"), "500");
    EXPECT_EQ(r.text("TTL_AMT"), "合計新台幣：壹仟陸佰零拾零元整");
    const QStringList pages = pdfPages(pdf("WorkFeeResult"));
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[1].contains(squash("其他費用")));
    EXPECT_TRUE(pages[1].contains(squash("張小華")));
    EXPECT_FALSE(pages[1].contains(squash("項目F13")));
    EXPECT_FALSE(pages[1].contains(squash("王小明")));
    // The merged line belongs to the long slip and must not show up on the short one before it.
    EXPECT_FALSE(pages[0].contains(squash("其他費用")));
}

// The student "..." searches number, name and card number with the typed text: none says so,
// one is taken at once, several open the picker searching at once with that condition.
TEST_F(FeeSlipWindow, StudentSearch)
{
    openMonth();
    runDirect({"UPDATE StudentMaster SET CARD_NO = 'K777' WHERE STUD_NO = 'S003'"});
    frmFeeResultPrint w;
    auto* stud = child<QLineEdit>(w, "txtSTUD");
    auto* name = child<QLineEdit>(w, "txtSTUD_NAME");
    QString where;
    bool autoQuery = false;
    // Plays the user in the picker: notes the condition and the auto-query flag that the window
    // handed over in globals, then chooses S002 and accepts. S002 is not the first match for S00,
    // so the result shows the choice was used.
    rec.onModal = [&](QDialog*) {
        where = gStudPickWhere;
        autoQuery = gStudPickAutoQuery;
        gPickStudNo = "S002";
        return int(QDialog::Accepted);
    };
    // An opened dialog is recorded by its name. An empty list in the last field therefore means
    // that neither a picker nor a message came up.
    const struct Case {
        QString typed;
        QString studNo;
        QString nameChi;
        QStringList shown;
    } cases[] = {
        {"張", "S004", "張小華", {}},
        {" K777 ", "S003", "林大同", {}},                         // the card number
        {"S00", "S002", "陳美麗", {"frmStudentMasterBrowse"}},   // several: the picker's choice
        {" 無此人 ", "無此人", "", {"無此資料"}},
    };
    for (const Case& c : cases) {
        rec.clear();
        stud->setText(c.typed);
        name->clear();
        click(w, "cmdSTUD_NO");
        EXPECT_EQ(stud->text(), c.studNo) << c.typed.toStdString();
        EXPECT_EQ(name->text(), c.nameChi) << c.typed.toStdString();
        EXPECT_EQ(rec.texts(), c.shown) << c.typed.toStdString();
    }
    // S00 is the one case that opens the picker, so both captured values come from it.
    EXPECT_TRUE(autoQuery);
    EXPECT_TRUE(where.contains("STUD_NO Like '%S00%'")) << where.toStdString();
    EXPECT_TRUE(where.contains("CARD_NO Like '%S00%'")) << where.toStdString();

    // An empty box matches everyone; the picker cancelled leaves the box as it was.
    rec.onModal = [](QDialog*) { return int(QDialog::Rejected); };
    stud->clear();
    rec.clear();
    click(w, "cmdSTUD_NO");
    EXPECT_EQ(rec.texts(), QStringList{"frmStudentMasterBrowse"});
    EXPECT_EQ(stud->text(), "");
    // Leaving the empty box empties the name.
    name->setText("陳美麗");
    w.txtSTUD_LostFocus();
    EXPECT_EQ(name->text(), "");
}

// Looks for the help document in HelpFolder: a missing file gives a message, an existing one is
// handed over for opening.
TEST_F(FeeSlipWindow, HelpOpensItsDocument)
{
    openMonth();
    frmFeeResultPrint w;
    w.tbrList_ButtonClick("Help");
    EXPECT_EQ(rec.lastText(), "輔助說明檔遺失！");
    QDir().mkpath(HelpFolder());
    QFile doc(QDir(HelpFolder()).filePath("收費單列印.doc"));
    // An empty file is enough, as the test checks which path is opened and not what the document
    // holds.
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.close();
    rec.clear();
    w.mnuHelp_Click();
    EXPECT_FALSE(rec.texts().contains("輔助說明檔遺失！"));
    EXPECT_EQ(rec.openedPaths(), QStringList{QFileInfo(doc).absoluteFilePath()});
}
