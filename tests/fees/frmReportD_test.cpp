// The monthly fee-calculation analysis window driven as a person uses it, over the hand-made class.
#include "AnalysisSchool.h"

#include "ColumnTable.h"
#include "DetailData.h"
#include "DetailGrid.h"
#include "FeeCalcWindows.h"
#include "ProgramDispatch.h"
#include "WindowConventions.h"
#include "WorkbookReadBack.h"
#include "frmReportD.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace feeanalysis;

namespace {
// Runs frmReportD over a test school: boxes are filled, buttons, menu actions and toolbar names
// are fired, and the results are read from the row store, the window's state, the database and the
// recorded messages. Each test calls open() or openD1October() first, since that creates the
// window the other helpers use. Year, month and class number together decide which rows are
// loaded, and leaving one of these boxes is what loads or empties them. Messages pile up in rec,
// so tests clear it before a step whose exact messages they compare.
class ReportDWindow : public AnalysisSchool {
public:
    // Waits for activation because the focus and key tests need an active window, then drops
    // whatever opening recorded. A failed ASSERT here ends only this helper, and the test body
    // goes on.
    void open()
    {
        w = std::make_unique<frmReportD>();
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        rec.clear();
    }
    QLineEdit* box(const char* name) { return w->box(QString::fromLatin1(name)); }
    // Types into a box and leaves it.
    void enter(const char* name, const QString& text)
    {
        // setText moves no focus, so the handler for leaving the box is called by hand. A name
        // other than the class or year box runs the month's handler.
        box(name)->setText(text);
        const QString n = QString::fromLatin1(name);
        if (n == "txtCLASS_NO")
            w->txtCLASS_NO_LostFocus();
        else if (n == "txtFEE_YM_YY")
            w->txtFEE_YM_YY_LostFocus();
        else
            w->txtFEE_YM_MM_LostFocus();
    }
    // The window on D1's calculation for 113/10.
    void openD1October()
    {
        open();
        enter("txtFEE_YM_YY", "113");
        enter("txtFEE_YM_MM", "10");
        // The class goes in last, when year and month are already there, so leaving it loads the
        // rows.
        enter("txtCLASS_NO", "D1");
        // The 13 rows are the fee lines of five students, as the preview test shows: 2 for T01, 3
        // for T02, 4 for T03, 2 for T04 and 2 for T05.
        ASSERT_EQ(storeRows().size(), 13) << rec.texts().join('|').toStdString();
        rec.clear();
    }
    QPushButton* button(const char* name) { return w->findChild<QPushButton*>(QString::fromLatin1(name)); }
    void menu(const char* name) { w->findChild<QAction*>(QString::fromLatin1(name))->trigger(); }
    std::unique_ptr<frmReportD> w;
};
}  // namespace

TEST_F(ReportDWindow, Opens)
{
    // With 20 columns left over, the count of 13 below proves that opening replaces the table and
    // does not add to it.
    AddGridColumn(20);  // another grid window's table before
    open();
    EXPECT_EQ(w->windowTitle(), "每月學費計算資料分析列印");
    EXPECT_EQ(w->size(), QSize(Twips(11805), Twips(3720)));
    // The size must stay as it was: the window cannot be resized.
    w->resize(1200, 800);
    EXPECT_EQ(w->size(), QSize(Twips(11805), Twips(3720)));
    // The program id stays FeeResult although the title and the rights are those of the report.
    EXPECT_EQ(gCurrentProgId, "FeeResult");
    EXPECT_EQ(gCurrentProgTitle, "每月學費計算資料分析列印");
    EXPECT_EQ(gUserRights.mid(1), (QStringList{"A", "D", "U"}));  // those of Report_11
    EXPECT_EQ(ColumnTable.count(), 13);
    EXPECT_EQ(gDetailData.rows(), 1000);
    // One more than the 13 entries of ColumnTable, because column 1 holds the four-digit row
    // number.
    EXPECT_EQ(gDetailData.cols(), 14);
    EXPECT_EQ(gDetailData.cell(1, 1), "0001");
    auto* tab = w->findChild<QTabWidget*>("tabList");
    EXPECT_EQ(tab->tabText(0), "　　　每月學費計算資料分析列印　　　");
    EXPECT_EQ(button("cmdADD_LINE")->text(), "增加空行");
    EXPECT_EQ(button("cmdDEL_LINE")->text(), "刪行");
    EXPECT_EQ(button("cmdPreview")->text(), "學費列印預覽");
    // The grid is never on view here, so the tests read rows from the store instead.
    EXPECT_FALSE(w->detailGrid()->isVisible());
    EXPECT_TRUE(w->detailGrid()->fieldHidden(FieldIndex("ID_NO")));
    EXPECT_FALSE(w->saveStatusVisible());
    EXPECT_EQ(QApplication::focusWidget(), box("txtFEE_YM_YY"));
    EXPECT_FALSE(w->windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
    // The window is reached from the menu's program id.
    RegisterFeeCalcWindows();
    EXPECT_TRUE(IsWindowBuilt("frmReportD"));
    EXPECT_EQ(ProgramEntryOf("Report_11").window, "frmReportD");
}

TEST_F(ReportDWindow, FocusOrderEnterAndYellow)
{
    open();
    QWidget* tabBar = w->findChild<QTabWidget*>("tabList")->tabBar();
    // The year box has the focus after opening and closes the list, so 13 Tabs make one full
    // round. The tab control takes the focus through its tab bar.
    const QList<QWidget*> order{box("txtFEE_YM_MM"),      box("txtCLASS_NO"), box("txtCLASS_NAME_CHI"),
                                box("txtCLASS_TYPE_DESC"), box("txtST_DATE"),  box("txtEND_DATE"),
                                box("txtEND_YN_DESC"),     tabBar,             button("cmdADD_LINE"),
                                button("cmdDEL_LINE"),     button("cmdCLASS_NO"), button("cmdPreview"),
                                box("txtFEE_YM_YY")};
    for (QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    // Enter moves on like Tab in the three typed boxes; the box with the focus is yellow.
    const QColor yellow(255, 255, 0);
    EXPECT_EQ(box("txtFEE_YM_YY")->palette().color(QPalette::Base), yellow);
    QTest::keyClick(box("txtFEE_YM_YY"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), box("txtFEE_YM_MM"));
    EXPECT_NE(box("txtFEE_YM_YY")->palette().color(QPalette::Base), yellow);
    QTest::keyClick(box("txtFEE_YM_MM"), Qt::Key_Return);
    box("txtCLASS_NO")->setText("D1");
    // A real key press moves the focus here, so the class is looked up by the window's own focus
    // handling and not by a direct call as in enter().
    QTest::keyClick(box("txtCLASS_NO"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), box("txtCLASS_NAME_CHI"));
    // This box has the focus now but is not one of the three typed ones, so it does not turn
    // yellow.
    EXPECT_NE(box("txtCLASS_NAME_CHI")->palette().color(QPalette::Base), yellow);
    // The class is shown; without a month there are no rows.
    EXPECT_EQ(box("txtCLASS_NAME_CHI")->text(), "大象班");
    EXPECT_EQ(box("txtST_DATE")->text(), "113/08/01");
    EXPECT_EQ(box("txtEND_YN_DESC")->text(), "否");
    EXPECT_TRUE(storeRows().isEmpty());
    EXPECT_TRUE(rec.shown.isEmpty());
}

TEST_F(ReportDWindow, LeavingTheBoxes)
{
    open();
    enter("txtFEE_YM_MM", "5");
    // The month is padded to two digits even while the year is still blank.
    EXPECT_EQ(box("txtFEE_YM_MM")->text(), "05");
    EXPECT_TRUE(rec.shown.isEmpty());  // no year yet
    enter("txtFEE_YM_YY", "113");
    enter("txtFEE_YM_MM", "10");
    enter("txtCLASS_NO", "D1");
    EXPECT_EQ(storeRows().size(), 13);
    EXPECT_TRUE(w->saveStatusVisible());
    EXPECT_EQ(w->saveStatusText(), "已上傳");
    // The loaded month is kept as a Western year and month: 113 + 1911 = 2024, then 10.
    EXPECT_EQ(w->state().loadedYm, "202410");
    // Month 13: the message, the rows emptied and the box hidden.
    enter("txtFEE_YM_MM", "13");
    EXPECT_EQ(rec.texts(), QStringList{"年月輸入錯誤，請更正！"});
    EXPECT_TRUE(storeRows().isEmpty());
    EXPECT_FALSE(w->saveStatusVisible());
    // The loaded month is emptied together with the rows, so the state does not claim a
    // calculation that is gone.
    EXPECT_TRUE(w->state().loadedYm.isEmpty());
    // A number that is no class empties the class and the rows, without a message.
    rec.clear();
    // D1 is still in the class box, so correcting the month alone brings its rows back.
    enter("txtFEE_YM_MM", "10");
    ASSERT_EQ(storeRows().size(), 13);
    enter("txtCLASS_NO", "D9");
    EXPECT_TRUE(rec.shown.isEmpty());
    EXPECT_TRUE(box("txtCLASS_NAME_CHI")->text().isEmpty());
    EXPECT_TRUE(storeRows().isEmpty());
    // A class without type description or dates, ended neither "Y" nor "N" (113/01: no gap).
    enter("txtFEE_YM_MM", "01");
    rec.clear();
    enter("txtCLASS_NO", "D2");
    EXPECT_TRUE(rec.shown.isEmpty()) << rec.texts().join('|').toStdString();
    EXPECT_EQ(box("txtCLASS_NAME_CHI")->text(), "小象班");
    for (const char* empty : {"txtCLASS_TYPE_DESC", "txtST_DATE", "txtEND_DATE", "txtEND_YN_DESC"})
        EXPECT_TRUE(box(empty)->text().isEmpty()) << empty;
    EXPECT_EQ(w->saveStatusText(), "尚未存檔");
}

TEST_F(ReportDWindow, SaveUnderTheCalculatedClassAndMonthOnly)
{
    // Blanking the upload file of one student is enough to turn the status of the whole class from
    // 已上傳 to 已存檔.
    exec("UPDATE FeeResult SET UPLOAD_FILE='' WHERE STUD_NO='T05'");
    openD1October();
    EXPECT_EQ(w->saveStatusText(), "已存檔");
    const QStringList before = monthRows("D1", "202410");
    // The month changed in its box, the box not left: the rows are October's.
    box("txtFEE_YM_MM")->setText("11");
    // The box was set without running its leave handler, which would have loaded November. The
    // store thus still holds October while the box says 11, and the save must refuse.
    menu("mnuSave");
    EXPECT_EQ(rec.texts(), QStringList{kStaleGridMessage});
    // The refusal must neither touch October's saved rows nor write them under November.
    EXPECT_EQ(monthRows("D1", "202410"), before);
    EXPECT_TRUE(monthRows("D1", "202411").isEmpty());
    // Back to 10: the save goes through, the status bar empty again.
    box("txtFEE_YM_MM")->setText("10");
    rec.clear();
    menu("mnuSave");
    EXPECT_EQ(rec.texts(), QStringList{"存檔完畢"});
    EXPECT_EQ(monthRows("D1", "202410").size(), 13);
    EXPECT_EQ(w->saveStatusText(), "已存檔");
    EXPECT_TRUE(w->statusText().isEmpty());
    // 資料/刪除 does nothing.
    rec.clear();
    menu("mnuDelete");
    EXPECT_TRUE(rec.shown.isEmpty());
}

TEST_F(ReportDWindow, LineButtons)
{
    openD1October();
    const QStringList loaded = storeRows();
    // A blank line at row 1: the save stops at it; Del Line takes it away again.
    button("cmdADD_LINE")->click();
    // The line is inserted at the current row, which pushes T01 from row 1 to row 2, and the row
    // numbers follow.
    EXPECT_TRUE(gDetailData.lineEmpty(1));
    EXPECT_EQ(feecalc::Cell(2, "STUD_NO"), "T01");
    EXPECT_EQ(gDetailData.cell(2, 1), "0002");
    menu("mnuSave");
    EXPECT_EQ(rec.texts(), QStringList{"資料間有空行"});
    button("cmdDEL_LINE")->click();
    // Deleting a blank line needs no check and restores the loaded rows exactly.
    EXPECT_EQ(storeRows(), loaded);
    // Row 1 has an amount; then an upload date without an amount.
    rec.clear();
    button("cmdDEL_LINE")->click();
    // With the amount at 0 the first refusal no longer applies, so the next click reaches the
    // check on the upload date.
    feecalc::SetCell(1, "ORI_FEE_AMT", "0");
    feecalc::SetCell(1, "UPLOAD_DATE", "113/10/03");
    button("cmdDEL_LINE")->click();
    EXPECT_EQ(rec.texts(), (QStringList{"此筆資料有設定應收金額，不可刪除！", "此筆資料已上傳，不可刪除！"}));
    EXPECT_EQ(storeRows().size(), 13);
    feecalc::SetCell(1, "UPLOAD_DATE", "");
    // With neither amount nor upload date the line goes, and the other 12 move up.
    button("cmdDEL_LINE")->click();
    EXPECT_EQ(storeRows(), loaded.mid(1));
    // A full store grows rather than lose its last line.
    for (int r = 1; r <= 1000; ++r)
        feecalc::SetCell(r, "STUD_NO", QStringLiteral("X%1").arg(r));
    // All 1000 rows are taken, so inserting at row 1 moves X1000 to a new row 1001.
    button("cmdADD_LINE")->click();
    EXPECT_EQ(gDetailData.rows(), 1001);
    EXPECT_EQ(feecalc::Cell(1001, "STUD_NO"), "X1000");
}

TEST_F(ReportDWindow, ClearHelpAndPreview)
{
    openD1October();
    // The folders have to exist before the preview is asked for, as it writes a workbook.
    ASSERT_TRUE(MakePreviewFolders(root));
    button("cmdPreview")->click();
    ASSERT_EQ(rec.openedPaths().size(), 1) << rec.openedPaths().join('|').toStdString();
    const QString path = rec.openedPaths()[0];
    // 1131005 is the print date 113/10/05, also checked in the sheet below, and not the fee month
    // 113/10.
    EXPECT_TRUE(path.endsWith("/學費預覽表_1131005_001.xlsx")) << path.toStdString();
    const QJsonObject wb = ReadWorkbook(path);
    EXPECT_EQ(Value(wb, 1, 1), "快樂幼兒園");
    EXPECT_TRUE(wb["merged"].toArray().contains("A1:H1"));
    EXPECT_EQ(Value(wb, 3, 1), "年月：113/10");
    EXPECT_EQ(Value(wb, 4, 1), "班級：大象班");
    EXPECT_EQ(Value(wb, 3, 8), "列印日期：113/10/05");
    QStringList heads;
    // Columns 1 to 3 hold the running number, student number and name. The fee items start at
    // column 4 and the total comes last.
    for (int c = 4; c <= 8; ++c)
        heads << Value(wb, 6, c);
    EXPECT_EQ(heads, (QStringList{"學費", "餐費", "前期餘額", "才藝費", "總計"}));
    QStringList rows;
    for (int r = 7; r <= 11; ++r) {
        QStringList cells;
        for (int c = 1; c <= 8; ++c)
            cells << Value(wb, r, c);
        rows << cells.join('|');
    }
    // A fee the student does not have stays blank, and a negative balance lowers the total: for
    // T03, 5000 + 1000 - 500 + 300 = 5800.
    EXPECT_EQ(rows, (QStringList{"1|T01|甲一|4500|1000|||5500", "2|T02|甲二|5000|1000|1200||7200",
                                 "3|T03|甲三|5000|1000|-500|300|5800", "4|T04|甲四|5000|1000|||6000",
                                 "5|T05|甲五|5000|1000|||6000"}));

    // Clear keeps the month; the preview then has nothing.
    rec.clear();
    menu("mnuClear");
    EXPECT_TRUE(box("txtCLASS_NO")->text().isEmpty());
    EXPECT_TRUE(box("txtCLASS_NAME_CHI")->text().isEmpty());
    EXPECT_EQ(box("txtFEE_YM_YY")->text() + "/" + box("txtFEE_YM_MM")->text(), "113/10");
    EXPECT_FALSE(w->saveStatusVisible());
    EXPECT_EQ(QApplication::focusWidget(), box("txtCLASS_NO"));
    w->tbrList_ButtonClick("Preview");
    EXPECT_EQ(rec.texts(), QStringList{"無資料!!!!"});
    rec.clear();
    // The help document does not exist yet, so the message comes instead. An empty file is enough
    // afterwards, since only the opened path is checked.
    w->tbrList_ButtonClick("Help");
    EXPECT_EQ(rec.texts(), QStringList{"輔助說明檔遺失！"});
    QDir().mkpath(root + "/說明");
    QFile doc(root + "/說明/分析報表.doc");
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.close();
    rec.clear();
    menu("mnuHelp");
    // rec.clear() has run since the preview, yet its path still counts: clearing drops the
    // messages but keeps the opened paths.
    ASSERT_EQ(rec.openedPaths().size(), 2);  // the preview's workbook, then the help document
    EXPECT_TRUE(rec.openedPaths()[1].endsWith("/說明/分析報表.doc")) << rec.openedPaths()[1].toStdString();
}
