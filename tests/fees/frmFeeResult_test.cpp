// The fee window driven as a person uses it, over the hand-made school.
#include "FeeCalcSchool.h"

#include "ColumnTable.h"
#include "DesktopPlay.h"
#include "DetailData.h"
#include "DetailGrid.h"
#include "LayoutCheck.h"
#include "LookupGrid.h"
#include "WindowConventions.h"
#include "Settings.h"
#include "frmFeeResult.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QColor>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace feecalc;

namespace {
class FeeWindow : public FeeSchool {
public:
    void SetUp() override
    {
        FeeSchool::SetUp();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, tmp.path());
        openSchool({"INSERT INTO UserProgFunc (USER_ID, PROG_ID, FUNC_ID) VALUES ('CLERK','FeeResult','A'),"
                    "('CLERK','FeeResult','U'),('CLERK','FeeResult','D'),('CLERK','FeeResult','Q'),"
                    "('CLERK','FeeResult','P'),('VIEWER','FeeResult','Q')"});
    }
    void open()
    {
        w = std::make_unique<frmFeeResult>();
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        rec.clear();
    }
    // The window opened on K1's calculation for 113/09.
    void openK1September()
    {
        open();
        enter("txtFEE_YM_YY", "113");
        enter("txtFEE_YM_MM", "9");
        enter("txtCLASS_NO", "K1");
    }
    QLineEdit* box(const char* name) { return w->box(QString::fromLatin1(name)); }
    // Types into a box and leaves it.
    void enter(const char* name, const QString& text)
    {
        box(name)->setText(text);
        const QString n = QString::fromLatin1(name);
        if (n == "txtCLASS_NO")
            w->txtCLASS_NO_LostFocus();
        else if (n == "txtFEE_YM_YY")
            w->txtFEE_YM_YY_LostFocus();
        else
            w->txtFEE_YM_MM_LostFocus();
    }
    // Types into a grid cell and leaves it, through the grid's editor.
    void typeCell(int row, const QString& field, const QString& text)
    {
        DetailGrid* g = w->detailGrid();
        g->setCurrentCell(row, FieldIndex(field));
        if (!g->isEditing())
            g->edit(g->currentIndex());
        ASSERT_NE(g->editor(), nullptr) << field.toStdString();
        g->editor()->selectAll();
        QTest::keyClicks(g->editor(), text);
        g->commitEdit();
        ASSERT_EQ(Cell(row, field).isEmpty(), false) << field.toStdString() << " " << rec.texts().join('|').toStdString();
    }
    std::unique_ptr<frmFeeResult> w;
};
}  // namespace

TEST_F(FeeWindow, OpensWithTheFeeColumnsAfterAnotherGridWindow)
{
    AddGridColumn(20);
    ColumnTable[3].name = "OTHER";
    open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("學費計算資料"));
    EXPECT_EQ(gCurrentProgId, "FeeResult");
    ASSERT_EQ(ColumnTable.count(), 16);
    QStringList names, captions;
    for (int k = 1; k <= 16; ++k) {
        names << ColumnTable[k].name;
        captions << ColumnTable[k].caption + ":" + QString::number(ColumnTable[k].length) + ColumnTable[k].type +
                        (ColumnTable[k].locked() ? "L" : "") + (ColumnTable[k].required ? "R" : "");
    }
    EXPECT_EQ(names, FeeFieldNames());
    EXPECT_EQ(captions, (QStringList{"能否修改:1TL", "學號:20TR", "姓名:50TL", "身分證編號:20TL", "收費項目:10TR",
                                     "收費項目名稱:20TL", "原設定金額:10CL", "調整金額:10C", "本期金額:10CL",
                                     "調整原因:10T", "調整原因名稱:20TL", "備註:250T", "上傳日期:10TL",
                                     "上傳檔案名稱:250TL", "收費年月:10TL", "已存檔否:1TL"}));
    QStringList shown;
    for (int k = 1; k <= 16; ++k)
        if (!w->detailGrid()->isColumnHidden(k - 1))
            shown << ColumnTable[k].caption;
    EXPECT_EQ(shown, (QStringList{"學號", "姓名", "收費項目", "收費項目名稱", "原設定金額", "調整金額", "本期金額",
                                  "調整原因", "調整原因名稱", "備註"}));
    EXPECT_EQ(gDetailData.rows(), 1000);
    EXPECT_FALSE(w->keyChanged());
    EXPECT_FALSE(w->saveStatusVisible());
}

TEST_F(FeeWindow, CarryOverChoiceIsRemembered)
{
    const struct {
        const char* stored;
        bool ticked;
    } cases[] = {{nullptr, true}, {"0", false}, {"1", true}};
    for (const auto& c : cases) {
        QSettings(tmp.path() + "/Dovura/Dovura.conf", QSettings::IniFormat).clear();
        if (c.stored)
            SaveRemembered("frmFeeResult", "chkLAST_FEE", c.stored);
        open();
        EXPECT_EQ(w->carryOverBox()->isChecked(), c.ticked) << (c.stored ? c.stored : "none");
    }
    // A click recalculates and remembers.
    enter("txtFEE_YM_YY", "113");
    enter("txtFEE_YM_MM", "9");
    enter("txtCLASS_NO", "K1");
    w->carryOverBox()->click();
    EXPECT_EQ(GetRemembered("frmFeeResult", "chkLAST_FEE"), "0");
    EXPECT_EQ(GridLines().size(), 12);
}

TEST_F(FeeWindow, LeavingTheBoxes)
{
    exec("INSERT INTO ClassMaster (CLASS_NO, CLASS_NAME_CHI) VALUES ('K9','甲'),('K9','乙')");
    open();
    enter("txtFEE_YM_MM", "7");
    EXPECT_EQ(box("txtFEE_YM_MM")->text(), "07");
    EXPECT_TRUE(rec.shown.isEmpty());  // the year is blank: nothing more
    EXPECT_TRUE(w->keyChanged());

    // One class: its boxes, then the calculation (113/09 of K1).
    enter("txtFEE_YM_YY", "113");
    enter("txtFEE_YM_MM", "9");
    enter("txtCLASS_NO", "K1");
    EXPECT_EQ(box("txtCLASS_NAME_CHI")->text(), "大班");
    EXPECT_EQ(box("txtCLASS_TYPE_DESC")->text(), "幼兒班");
    EXPECT_EQ(box("txtST_DATE")->text(), "113/08/01");
    EXPECT_EQ(box("txtEND_DATE")->text(), "114/07/31");
    EXPECT_EQ(box("txtEND_YN_DESC")->text(), "否");
    EXPECT_EQ(GridLines().size(), 12);
    EXPECT_TRUE(w->saveStatusVisible());
    EXPECT_EQ(w->saveStatusBox()->text(), kStatusUnsaved);

    // Several classes of the number: nothing changes.
    enter("txtCLASS_NO", "K9");
    EXPECT_EQ(box("txtCLASS_NAME_CHI")->text(), "大班");
    EXPECT_EQ(GridLines().size(), 12);

    // A bad month: the message and an empty grid.
    enter("txtCLASS_NO", "K1");
    enter("txtFEE_YM_MM", "13");
    EXPECT_EQ(rec.texts(), QStringList{"年月輸入錯誤，請更正！"});
    EXPECT_TRUE(GridLines().isEmpty());
    box("txtFEE_YM_MM")->setText("05");
    rec.clear();
    enter("txtFEE_YM_YY", "1");
    EXPECT_EQ(rec.texts(), QStringList{"年月輸入錯誤，請更正！"});

    // No such class: the class boxes and the grid are emptied, without a message.
    rec.clear();
    enter("txtFEE_YM_YY", "113");
    enter("txtFEE_YM_MM", "9");
    enter("txtCLASS_NO", "  ");
    EXPECT_TRUE(rec.shown.isEmpty());
    EXPECT_EQ(box("txtCLASS_NAME_CHI")->text(), "");
    EXPECT_TRUE(GridLines().isEmpty());
}

TEST_F(FeeWindow, CalculateEditAndSave)
{
    openK1September();
    const int r = rowOf("S002", "01");
    typeCell(r, "ADJ_AMT", "-500");
    typeCell(r, "ADJ_CODE", "A1");
    EXPECT_EQ(Cell(r, "FEE_AMT"), "4,500");
    EXPECT_EQ(Cell(r, "ADJ_DESC"), "兄弟姊妹優惠");
    // A line added by hand below S003's last line, filled in the grid.
    w->detailGrid()->setCurrentCell(rowOf("S003", "03"), 1);
    w->cmdADD_LINE_Click();
    const int added = rowOf("S003", "03") + 1;
    typeCell(added, "FEE_CODE", "05");
    typeCell(added, "ADJ_AMT", "800");
    typeCell(added, "ADJ_CODE", "A2");
    EXPECT_EQ(LineAt(added).feeDesc, "才藝費");
    rec.clear();
    w->tbrList_ButtonClick("Save");
    EXPECT_EQ(rec.texts().value(0), "存檔完畢");
    EXPECT_EQ(saved("K1", "202409").size(), 13);
    EXPECT_TRUE(saved("K1", "202409").contains("S002|01|5000|-500|4500|A1|"));
    EXPECT_TRUE(saved("K1", "202409").contains("S003|05|0|800|800|A2|"));
    EXPECT_EQ(w->saveStatusBox()->text(), kStatusSaved);
    EXPECT_EQ(Cell(added, "SAVE_YN"), "Y");
    EXPECT_EQ(w->findChild<QLabel*>("stbStatusPanel1")->text(), "【K1】113/09 已存檔");

    // The class box typed over after the calculation and never left: the save refuses.
    box("txtCLASS_NO")->setText("K2");
    rec.clear();
    w->tbrList_ButtonClick("Save");
    EXPECT_EQ(rec.texts(), QStringList{"畫面上的資料為班級【K1】113/09的計算結果，請重新計算後再存檔！"});
    EXPECT_TRUE(saved("K2", "202409").isEmpty());

    // Clear: class boxes and grid emptied, status hidden, the month kept.
    w->mnuClear_Click();
    EXPECT_EQ(box("txtCLASS_NO")->text(), "");
    EXPECT_EQ(box("txtCLASS_NAME_CHI")->text(), "");
    EXPECT_EQ(box("txtFEE_YM_YY")->text(), "113");
    EXPECT_TRUE(GridLines().isEmpty());
    EXPECT_FALSE(w->saveStatusVisible());
}

// The next class number typed just after Save, as a desktop brings the keys (to the window that has
// the activation) and as its window manager gives the fee window back its activation (a moment
// after each box is gone, no window active in between): the keys typed while the save runs, and
// those typed while its boxes are up that the boxes have no use for, reach the class box in order,
// whether the boxes are answered with Enter or with the mouse.
struct SaveTyping {
    const char* name;
    QString before;       // typed while the save is busy
    QStringList inBoxes;  // typed while each box is up
    bool byMouse;
    QString expected;
};

void PrintTo(const SaveTyping& c, std::ostream* os) { *os << c.name; }

class FeeWindowTypeAhead : public FeeWindow, public ::testing::WithParamInterface<SaveTyping> {};

TEST_P(FeeWindowTypeAhead, KeysTypedDuringTheSaveReachTheClassBox)
{
    const SaveTyping& c = GetParam();
    openK1September();
    QLineEdit* classBox = box("txtCLASS_NO");
    classBox->setFocus();
    classBox->selectAll();
    QApplication::processEvents();
    ASSERT_TRUE(classBox->hasFocus());

    desk::WindowManager wm(w.get(), 60);
    QStringList boxes;
    QPointer<QMessageBox> last;
    QTimer typist;
    QObject::connect(&typist, &QTimer::timeout, [&] {
        auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!shown || shown == last || QGuiApplication::focusWindow() != shown->windowHandle())
            return;
        last = shown;
        desk::type(nullptr, c.inBoxes.value(boxes.size()));
        boxes << shown->text();
        if (c.byMouse)
            desk::click(shown->defaultButton() ? shown->defaultButton() : shown->buttons().value(0));
        else
            desk::type(nullptr, QStringLiteral("\r"));
    });
    typist.start(10);
    QTimer safety;  // not to hang should a box miss its answer
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->done(QMessageBox::Ok);
    });
    safety.start(10000);
    MsgPort::QtPort boxesShown;
    MsgPort::Port* recorder = MsgPort::setPort(&boxesShown);
    desk::type(w->windowHandle(), c.before, false);  // read once the save lets the program look
    w->tbrList_ButtonClick("Save");
    MsgPort::setPort(recorder);
    typist.stop();
    EXPECT_EQ(boxes, (QStringList{"存檔完畢", "收費資料有異動，請到【產生虛擬帳號繳款帳單】執行【重新載入】的功能！"}));
    EXPECT_EQ(saved("K1", "202409").size(), 12);
    EXPECT_TRUE(QTest::qWaitFor([&] { return classBox->text() == c.expected; }, 5000)) << classBox->text().toStdString();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
    EXPECT_EQ(classBox->text(), c.expected);
    EXPECT_TRUE(classBox->hasFocus());
}

INSTANTIATE_TEST_SUITE_P(
    FeeWindow, FeeWindowTypeAhead,
    ::testing::Values(SaveTyping{"ThroughBothBoxesByEnter", "1234", {"56", "789"}, false, "123456789"},
                      SaveTyping{"ThroughBothBoxesByMouse", "1234", {"56", "789"}, true, "123456789"},
                      SaveTyping{"InTheSecondBoxByEnter", "", {"", "K2"}, false, "K2"},
                      SaveTyping{"InTheSecondBoxByMouse", "", {"", "K2"}, true, "K2"}),
    [](const ::testing::TestParamInfo<SaveTyping>& info) { return std::string(info.param.name); });

// The previous-balance line is grey and locked in every column, whatever way an edit is tried;
// rows take their colour from their saved mark, the row number from the student.
TEST_F(FeeWindow, ThePreviousBalanceLineIsGreyAndLocked)
{
    openK1September();
    rec.clear();
    w->tbrList_ButtonClick("Save");
    ASSERT_EQ(rec.texts().value(0), "存檔完畢");
    exec("INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_AMT) VALUES ('S002','202409','K1',5000)");
    enter("txtFEE_YM_MM", "10");
    DetailGrid* g = w->detailGrid();
    const int bal = rowOf("S002", "00");
    ASSERT_GT(bal, 0);
    for (const char* field : {"FEE_CODE", "ADJ_AMT", "ADJ_CODE", "REMK"}) {
        const int entry = FieldIndex(QString::fromLatin1(field));
        EXPECT_TRUE(g->cellLocked(bal, entry)) << field;
        EXPECT_EQ(g->cellStyle(bal, entry).background, QColor(224, 224, 224)) << field;
        g->setCurrentCell(bal, entry);
        g->edit(g->currentIndex());
        EXPECT_FALSE(g->isEditing()) << field;
    }
    const int fee = rowOf("S002", "01");
    EXPECT_FALSE(g->cellLocked(fee, FieldIndex("ADJ_AMT")));
    EXPECT_EQ(g->cellStyle(fee, FieldIndex("ADJ_AMT")).text, QColor(255, 0, 0));  // not saved yet
    EXPECT_EQ(g->cellStyle(fee, 0).text, QColor(255, 0, 0));
}

TEST_F(FeeWindow, SaveNeedsARight)
{
    gUserID = "VIEWER";
    openK1September();
    rec.clear();
    w->tbrList_ButtonClick("Save");
    EXPECT_EQ(rec.texts(), QStringList{"無存檔權限！"});
    rec.clear();
    w->mnuSave_Click();
    EXPECT_EQ(rec.texts(), QStringList{"無存檔權限！"});
    EXPECT_TRUE(saved("K1", "202409").isEmpty());
    rec.clear();
    w->mnuPrint_Click();
    EXPECT_EQ(rec.texts(), QStringList{"無列印權限！"});
}

TEST_F(FeeWindow, ClassSearch)
{
    open();
    enter("txtFEE_YM_YY", "113");
    enter("txtFEE_YM_MM", "9");
    QString where;
    rec.onModal = [&where](QDialog*) {
        where = gClassPickWhere;
        gPickClassNo = "K2";
        return int(QDialog::Accepted);
    };
    box("txtCLASS_NO")->setText("中");
    w->cmdCLASS_NO_Click();
    EXPECT_EQ(box("txtCLASS_NO")->text(), "K2");
    EXPECT_EQ(box("txtCLASS_NAME_CHI")->text(), "中班");
    EXPECT_EQ(GridLines().size(), 3);
    EXPECT_TRUE(where.contains("END_DATE >= '20240901'")) << where.toStdString();

    // A class without an end date is found once year and month are typed; an ended one is not.
    exec("INSERT INTO ClassMaster (CLASS_NO, CLASS_NAME_CHI, CLASS_TYPE, ST_DATE, END_DATE, END_YN) VALUES "
            "('P1','長青班','1','20240801','','N'),('P2','長春班','1','20240801',NULL,'N'),"
            "('P3','長壽班','1','20230801','20240731','Y')");
    for (const char* text : {"長青", "長春"}) {
        rec.clear();
        rec.onModal = [](QDialog*) { return int(QDialog::Rejected); };
        box("txtCLASS_NO")->setText(QString::fromUtf8(text));
        w->cmdCLASS_NO_Click();
        EXPECT_FALSE(rec.texts().contains("無符合條件的班級資料！")) << text;
    }
    rec.clear();
    box("txtCLASS_NO")->setText("長壽");
    w->cmdCLASS_NO_Click();
    EXPECT_EQ(rec.texts(), QStringList{"無符合條件的班級資料！"});

    rec.onModal = [](QDialog*) { return int(QDialog::Rejected); };
    box("txtCLASS_NO")->setText("K");
    w->cmdCLASS_NO_Click();
    EXPECT_EQ(box("txtCLASS_NO")->text(), "K");
    rec.clear();
    box("txtCLASS_NO")->setText("無此班");
    w->cmdCLASS_NO_Click();
    EXPECT_EQ(rec.texts(), QStringList{"無符合條件的班級資料！"});
}

// The pop-ups opened through the cell buttons: they show their rows from the key column; a pick
// fills key and name (a student then gets his data) and marks the row changed; a student who
// has paid in the month cannot be picked into a hand-added line, as he cannot be typed there.
TEST_F(FeeWindow, PopUpPicks)
{
    openK1September();
    DetailGrid* g = w->detailGrid();
    LookupGrid* popup = w->lookupGrid();
    auto lookupRowOf = [](const QString& key) {
        for (int i = 1; i <= gLookupRows; ++i)
            if (gLookupData.cell(i, 2) == key)
                return i;
        return 0;
    };
    const int r = rowOf("S002", "01");
    typeCell(r, "ADJ_AMT", "-500");
    typeCell(r, "ADJ_CODE", "A1");
    w->tbrList_ButtonClick("Save");
    ASSERT_EQ(w->saveStatusBox()->text(), kStatusSaved) << rec.texts().join('|').toStdString();

    // The reason of a saved line, picked.
    g->pressCellButton(r, FieldIndex("ADJ_CODE"));
    ASSERT_TRUE(popup->isVisible());
    ASSERT_EQ(gLookupRows, 3);  // A1, A2 and the empty row
    popup->resize(Twips(900), popup->height());
    QApplication::processEvents();
    ASSERT_GT(popup->horizontalScrollBar()->maximum(), 0);
    popup->horizontalScrollBar()->setValue(popup->horizontalScrollBar()->maximum());
    popup->setCurrentIndex(popup->model()->index(1, 2));
    EXPECT_EQ(popup->currentIndex().row(), 1);
    EXPECT_EQ(popup->currentIndex().column(), 1);
    EXPECT_EQ(popup->horizontalScrollBar()->value(), popup->horizontalScrollBar()->minimum());
    EXPECT_EQ(popup->columnViewportPosition(1), 0);
    popup->pick(lookupRowOf("A2"));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(Cell(r, "ADJ_CODE"), "A2");
    EXPECT_EQ(Cell(r, "ADJ_DESC"), "才藝加收");
    EXPECT_EQ(Cell(r, "SAVE_YN"), "");
    EXPECT_EQ(w->saveStatusBox()->text(), kStatusChanged);

    // Students picked into a line added by hand below S001.
    exec("INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_AMT) VALUES ('S002','202409','K1',5000)");
    g->setCurrentCell(rowOf("S001", "03"), 1);
    w->cmdADD_LINE_Click();
    const int added = rowOf("S001", "03") + 1;
    ASSERT_EQ(Cell(added, "STUD_NO"), "S001");
    rec.clear();
    g->pressCellButton(added, FieldIndex("STUD_NO"));
    ASSERT_TRUE(popup->isVisible());
    popup->pick(lookupRowOf("S002"));
    EXPECT_EQ(rec.texts(), QStringList{"此學生在此月份已有收款資料，不可輸入！"});
    EXPECT_EQ(Cell(added, "STUD_NO"), "S001");
    EXPECT_EQ(Cell(added, "NAME_CHI"), "王小明");

    g->pressCellButton(added, FieldIndex("STUD_NO"));
    popup->pick(lookupRowOf("S011"));
    EXPECT_EQ(Cell(added, "STUD_NO"), "S011");
    EXPECT_EQ(Cell(added, "NAME_CHI"), "吳丁");
    EXPECT_EQ(Cell(added, "ID_NO"), "A100000011");
    // The empty last row empties the line.
    g->pressCellButton(added, FieldIndex("STUD_NO"));
    popup->pick(gLookupRows);
    EXPECT_TRUE(gDetailData.lineEmpty(added));
}

// A partial student number typed before the cell button and left by Escape in the pop-up goes
// through the student rules: no line with a number that names nobody is saved.
TEST_F(FeeWindow, APartialStudentNumberLeftByEscapeIsRefused)
{
    openK1September();
    DetailGrid* g = w->detailGrid();
    LookupGrid* popup = w->lookupGrid();
    g->setCurrentCell(rowOf("S003", "03"), 1);
    w->cmdADD_LINE_Click();
    const int added = rowOf("S003", "03") + 1;
    ASSERT_EQ(Cell(added, "STUD_NO"), "S003");
    const int stud = FieldIndex("STUD_NO");
    g->setFocus();
    g->setCurrentCell(added, stud);
    if (!g->isEditing())
        g->edit(g->currentIndex());
    ASSERT_NE(g->editor(), nullptr);
    g->editor()->selectAll();
    QTest::keyClicks(g->editor(), "S0");
    g->pressCellButton(added, stud);
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(Cell(added, "STUD_NO"), "S0");
    QTest::keyClick(popup, Qt::Key_Escape);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(g->hasFocus() || (g->editor() && g->editor()->hasFocus()));
    EXPECT_EQ(g->currentRow(), added);
    EXPECT_EQ(g->currentEntry(), stud);
    // No student "S0": the line is emptied as when the number is typed and the cell left.
    EXPECT_TRUE(gDetailData.lineEmpty(added));
    w->cmdDEL_LINE_Click();
    rec.clear();
    w->tbrList_ButtonClick("Save");
    EXPECT_EQ(rec.texts().value(0), "存檔完畢");
    for (const QString& line : saved("K1", "202409"))
        EXPECT_FALSE(line.startsWith("S0|")) << line.toStdString();
}

TEST_F(FeeWindow, TabbingOutOfTheClassBoxCalculates)
{
    open();
    box("txtFEE_YM_YY")->setText("113");
    box("txtFEE_YM_MM")->setText("09");
    box("txtCLASS_NO")->setFocus();
    ASSERT_TRUE(box("txtCLASS_NO")->hasFocus());
    QTest::keyClicks(box("txtCLASS_NO"), "K2");
    QTest::keyClick(box("txtCLASS_NO"), Qt::Key_Tab);
    EXPECT_FALSE(box("txtCLASS_NO")->hasFocus());
    EXPECT_EQ(box("txtCLASS_NAME_CHI")->text(), "中班");
    EXPECT_EQ(GridLines().size(), 3);
    EXPECT_EQ(w->state().loadedClass, "K2");
}

// A class name longer than the class box shows from its first character, each time a class is
// chosen.
TEST_F(FeeWindow, TheClassBoxShowsTheBeginningOfALongName)
{
    const QString longName = QStringLiteral("幼幼班（長頸鹿與小斑馬探索組）");
    exec(QStringLiteral("UPDATE ClassMaster SET CLASS_NAME_CHI = '%1' WHERE CLASS_NO IN ('K1', 'K2')").arg(longName));
    openK1September();
    QLineEdit* name = box("txtCLASS_NAME_CHI");
    ASSERT_EQ(name->text(), longName);
    ASSERT_LT(name->width(), name->fontMetrics().horizontalAdvance(longName));
    EXPECT_EQ(name->cursorPosition(), 0);
    EXPECT_EQ(CutTextProblems(w.get()), QStringList{});
    enter("txtCLASS_NO", "K3");
    enter("txtCLASS_NO", "K2");
    EXPECT_EQ(name->cursorPosition(), 0);
    EXPECT_EQ(CutTextProblems(w.get()), QStringList{});
}
