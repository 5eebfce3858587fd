#include "ColumnTable.h"
#include "DetailData.h"
#include "DetailGrid.h"
#include "ReceiptsFixture.h"
#include "StudentReceiptWindow.h"
#include "frmFeeReceiveClass.h"

#include <QApplication>
#include <QColor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace {
class ClassWindow : public ReceiptsFixture {
protected:
    void start(const QString& rights = QStringLiteral("AUD"), const QStringList& extra = {})
    {
        openStandardSchool(extra);
        grant(QStringLiteral("FeeReceiveClass"), rights);
        window = std::make_unique<frmFeeReceiveClass>();
    }
    void leaveClassBox(const QString& text)
    {
        window->box("txtCLASS_NO")->setText(text);
        window->txtCLASS_NO_LostFocus();
    }
    static void set(int row, const char* field, const QString& text) { SetFieldCell(row, QString::fromLatin1(field), text); }
    static QString get(int row, const char* field) { return FieldCell(row, QString::fromLatin1(field)); }
    QStringList booked()
    {
        return values("Select STUD_NO || '|' || CLASS_NO || '|' || RECE_AMT || '|' || typeof(RECE_AMT) || '|' || RECE_DATE "
                      "From FeeReceive Where ENTRY_ID = 'CLERK' Order By STUD_NO");
    }
    // Types into a cell through the grid's editor and leaves it with Enter (an empty text clears
    // the cell with Delete).
    void type(int row, const char* field, const QString& text)
    {
        DetailGrid* g = window->grid();
        g->setCurrentCell(row, FieldIndex(QString::fromLatin1(field)));
        if (!g->isEditing())
            g->edit(g->currentIndex());
        ASSERT_NE(g->editor(), nullptr) << field;
        g->editor()->selectAll();
        if (text.isEmpty())
            QTest::keyClick(g->editor(), Qt::Key_Delete);
        for (const QChar ch : text) {
            if (ch.unicode() < 128) {
                QTest::keyClick(g->editor(), char(ch.unicode()));
                continue;
            }
            // A character beyond ASCII comes as a key with its text, as the input method gives it.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(g->editor(), &press);
        }
        QTest::keyClick(g->editor(), Qt::Key_Return);
    }
    void show()
    {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    std::unique_ptr<frmFeeReceiveClass> window;
};
}  // namespace

TEST_F(ClassWindow, OpensEmptyWithItsTitleAndColumns)
{
    start();
    EXPECT_EQ(window->windowTitle(), "學校自收學費資料（依班級整批銷帳）");
    EXPECT_EQ(gCurrentProgId, "FeeReceiveClass");
    EXPECT_EQ(gCurrentProgTitle, "學校自收學費資料（依班級整批銷帳）");
    EXPECT_EQ(window->findChild<QTabWidget*>("tabList")->tabText(0), "　　　學校自收學費資料（依班級整批銷帳）　　　");
    EXPECT_TRUE(window->grid()->isColumnHidden(FieldIndex("FEE_YM") - 1));
    EXPECT_EQ(gDetailData.rows(), 1000);
    EXPECT_EQ(gDetailData.cell(1000, 1), "1000");
    EXPECT_EQ(get(1, "STUD_NO"), "");
}

TEST_F(ClassWindow, LeavingTheClassBoxLoadsTheClassOnce)
{
    start();
    leaveClassBox(QStringLiteral(" A01 "));
    EXPECT_EQ(window->box("txtCLASS_NAME_CHI")->text(), "大班");
    EXPECT_EQ(window->box("txtEND_YN_DESC")->text(), "否");
    EXPECT_EQ(get(1, "STUD_NO"), "S001");
    EXPECT_EQ(get(1, "TTL_FEE_AMT"), "2,000");
    EXPECT_EQ(get(1, "DB_RECE_AMT"), "1,000");
    EXPECT_EQ(get(2, "STUD_NO"), "S002");
    EXPECT_EQ(window->rememberedClassNo(), "A01");

    // An unknown class empties the window without a message.
    leaveClassBox(QStringLiteral("Z9"));
    EXPECT_TRUE(rec.shown.isEmpty());
    EXPECT_EQ(get(1, "STUD_NO"), "");
    EXPECT_EQ(window->box("txtCLASS_NAME_CHI")->text(), "");

    // After Clear the remembered class stays: the same number typed again does not load.
    leaveClassBox(QStringLiteral("B02"));
    window->mnuClear_Click();
    leaveClassBox(QStringLiteral("B02"));
    EXPECT_EQ(get(1, "STUD_NO"), "");
}

TEST_F(ClassWindow, SaveWritesTheRowsAndReloads)
{
    start();
    leaveClassBox(QStringLiteral("A01"));
    window->cmdRECE_AMT_Click();
    EXPECT_EQ(get(1, "RECE_AMT"), "1,000");
    EXPECT_EQ(get(2, "RECE_AMT"), "1,500");
    rec.inputs.enqueue(QStringLiteral("1130521"));
    window->cmdRECE_DATE_Click();
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.shown[0].kind, "input");
    EXPECT_EQ(rec.shown[0].title, "輸入繳費日期");
    EXPECT_EQ(get(1, "RECE_DATE"), "113/05/21");
    set(2, "RECE_AMT", "");  // S002 pays another day
    rec.clear();
    window->mnuSave_Click();
    EXPECT_EQ(rec.texts(), QStringList{"存檔完畢"});
    EXPECT_EQ(booked(), QStringList{"S001|A01|1000|integer|20240521"});
    EXPECT_EQ(get(1, "DB_RECE_AMT"), "2,000");
    EXPECT_EQ(get(1, "RECE_AMT"), "");
    EXPECT_EQ(get(1, "RECE_DATE"), "");
}

TEST_F(ClassWindow, AmountWithoutDateAndFailedSaveWriteNothing)
{
    start();
    leaveClassBox(QStringLiteral("A01"));
    set(2, "RECE_AMT", "1,500");
    window->mnuSave_Click();
    EXPECT_EQ(rec.texts(), QStringList{"第 2 筆資料有繳費金額但是沒有繳費日期，請輸入！"});
    EXPECT_TRUE(booked().isEmpty());

    rec.clear();
    set(1, "RECE_AMT", "1,000");
    set(1, "RECE_DATE", "113/05/20");
    set(2, "RECE_DATE", "113/05/20");
    failOn("FeeReceive", "INSERT", "NEW.STUD_NO = 'S002'");
    window->mnuSave_Click();
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_TRUE(rec.shown[0].text.contains("Insert Into FeeReceive"));
    EXPECT_TRUE(booked().isEmpty());
    EXPECT_EQ(get(1, "RECE_AMT"), "1,000");  // kept as typed

    // A class number typed over the loaded class is not taken for its rows.
    rec.clear();
    window->box("txtCLASS_NO")->setText(QStringLiteral("B02"));
    window->mnuSave_Click();
    EXPECT_EQ(rec.texts(), QStringList{"【班級編號】與畫面上的學生資料不符，請重新查詢班級資料！"});
    window->box("txtCLASS_NO")->clear();
    rec.clear();
    window->mnuSave_Click();
    EXPECT_EQ(rec.texts(), QStringList{"請先輸入【班級編號】！"});
}

TEST_F(ClassWindow, RightsBeforeTheSave)
{
    start(QStringLiteral("A"));
    leaveClassBox(QStringLiteral("A01"));
    window->mnuSave_Click();
    EXPECT_EQ(rec.texts(), (QStringList{"無刪除權限！", "無修改權限！", "存檔完畢"}));
    window.reset();
    exec("DELETE FROM UserProgFunc");
    rec.clear();
    window = std::make_unique<frmFeeReceiveClass>();
    window->tbrList_ButtonClick(QStringLiteral("Save"));
    EXPECT_EQ(rec.texts(), QStringList{"無存檔權限！"});
}

TEST_F(ClassWindow, ShowsOneStudentsAccountViewOnly)
{
    start();
    leaveClassBox(QStringLiteral("A01"));
    window->grid()->setCurrentCell(2, FieldIndex("RECE_AMT"));
    QString caller, shownStudent;
    rec.onModal = [&](QDialog* d) {
        caller = gFeeReceiveCaller;
        if (auto* viewer = qobject_cast<frmFeeReceive*>(d)) {
            viewer->Form_Activate();
            shownStudent = viewer->box("txtSTUD_NO")->text();
        }
        return int(QDialog::Accepted);
    };
    window->cmdRece_Data_Click();
    EXPECT_EQ(rec.texts(), QStringList{"frmFeeReceive"});
    EXPECT_EQ(caller, "frmFeeReceiveClass");
    EXPECT_EQ(shownStudent, "S002");
    EXPECT_EQ(gFeeReceiveCaller, "");
    EXPECT_EQ(gPickStudNo, "S002");
    EXPECT_EQ(gCurrentProgId, "FeeReceiveClass");
}

// The cell rules as the office meets them: typed into the grid's own editor and left with Enter.
// Class A01: S001 owes 2,000 and has paid 1,000; S002 owes 1,500 and has paid nothing.
TEST_F(ClassWindow, TypingIntoTheGrid)
{
    start();
    show();
    leaveClassBox(QStringLiteral("A01"));
    const struct Case {
        int row;
        const char* field;
        QString typed;
        QString shown;
        QStringList messages;
    } cases[] = {
        {1, "RECE_AMT", "1000", "1,000", {}},
        {1, "RECE_AMT", "1001", "", {"金額超出本期應繳金額：1,000，不可溢繳！"}},
        {2, "RECE_AMT", "1,499.6", "1,500", {}},  // rounded, then equal to what is owed
        {2, "RECE_AMT", "-5", "", {"繳費金額不可為負數！"}},
        {2, "RECE_AMT", "0", "", {}},
        {2, "RECE_AMT", "12a", "", {"數字輸入錯誤，請更正"}},
        {2, "RECE_AMT", "1500", "1,500", {}},
        {2, "RECE_AMT", "", "", {}},  // clearing is always allowed
        {1, "RECE_DATE", "1130521", "113/05/21", {}},
        {1, "RECE_DATE", "1131341", "", {"日期輸入錯誤，請更正！"}},
        {1, "REMK", " 現金 ", "現金", {}},
    };
    for (const Case& c : cases) {
        rec.clear();
        type(c.row, c.field, c.typed);
        EXPECT_EQ(get(c.row, c.field), c.shown) << c.field << " " << c.typed.toStdString();
        EXPECT_EQ(rec.texts(), c.messages) << c.field << " " << c.typed.toStdString();
        EXPECT_EQ(window->grid()->model()->index(c.row - 1, FieldIndex(c.field) - 1).data().toString(), c.shown);
    }
    // Enter moved on like Tab: from the amount to the date.
    type(1, "RECE_AMT", "500");
    EXPECT_EQ(window->grid()->currentEntry(), FieldIndex("RECE_DATE"));
    // The locked columns take no typing.
    for (const char* field : {"STUD_NO", "NAME_CHI", "TTL_FEE_AMT", "DB_RECE_AMT"}) {
        window->grid()->setCurrentCell(1, FieldIndex(field));
        window->grid()->edit(window->grid()->currentIndex());
        EXPECT_FALSE(window->grid()->isEditing()) << field;
    }
    EXPECT_EQ(get(1, "STUD_NO"), "S001");
}

// The row numbers and the payment cells are red on a student's row and dark blue on an empty
// one; the other columns keep the grid's own colours.
TEST_F(ClassWindow, CellColoursFollowTheStudent)
{
    start();
    leaveClassBox(QStringLiteral("A01"));
    const QColor red(255, 0, 0), darkBlue(0, 0, 128);
    DetailGrid* g = window->grid();
    for (const int entry : {0, FieldIndex("RECE_AMT"), FieldIndex("RECE_DATE")}) {
        EXPECT_EQ(g->cellStyle(2, entry).text, red) << entry;
        EXPECT_EQ(g->cellStyle(3, entry).text, darkBlue) << entry;
    }
    for (const char* field : {"STUD_NO", "NAME_CHI", "TTL_FEE_AMT", "DB_RECE_AMT", "REMK"})
        EXPECT_FALSE(g->cellStyle(2, FieldIndex(field)).text.isValid()) << field;
    // What the grid draws.
    EXPECT_EQ(g->model()->index(1, FieldIndex("RECE_AMT") - 1).data(Qt::ForegroundRole).value<QColor>(), red);
    EXPECT_EQ(g->model()->headerData(2, Qt::Vertical, Qt::ForegroundRole).value<QColor>(), darkBlue);
    // Emptied by Clear, the rows turn dark blue.
    window->mnuClear_Click();
    EXPECT_EQ(g->cellStyle(2, 0).text, darkBlue);
}
