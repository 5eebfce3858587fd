// The class window driven as a user drives it, over a fresh school database.
#include "ClassesDb.h"
#include "ClassesWindows.h"
#include "ColumnTable.h"
#include "DetailData.h"
#include "DetailGrid.h"
#include "ListGrid.h"
#include "LookupGrid.h"
#include "ProgramDispatch.h"
#include "frmClassMaster.h"
#include "frmClassMasterSelect.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using MsgPort::Answer;

namespace {
const QString kLock = "此班級已有\"收費計算\"或\"繳款記錄\"時，收費設定不可在此修改！\n\n請到【學費管理】的【學費計算】進行修改！";

// Provides the code tables and drives the class window. The fee grid lives in the global
// gDetailData, so tests can read and fill it directly, or go through the cell editor with typeInto
// when the reactions to typing are what counts.
class ClassWindow : public ClassesDb {
protected:
    void SetUp() override
    {
        ClassesDb::SetUp();
        // The period type decides the default months: items of type 1 get the class's first month
        // as start and end, items of type 2 run from the first to the last month. Code 09 has no
        // type, and 00 is a code that the lookup must leave out.
        for (const char* s : {"Insert Into CodeClassType (CLASS_TYPE, CLASS_TYPE_DESC) Values ('01', '幼幼班')",
                              "Insert Into CodeClassType (CLASS_TYPE, CLASS_TYPE_DESC) Values ('02', '中班')",
                              "Insert Into CodeClassGrade (CLASS_GRD, CLASS_GRD_DESC) Values ('1131', '113上')",
                              "Insert Into CodeClassGrade (CLASS_GRD, CLASS_GRD_DESC) Values ('1132', '113下')",
                              "Insert Into CodeFee (FEE_CODE, FEE_DESC, PERD_TYPE) Values ('00', '前期餘額', '1')",
                              "Insert Into CodeFee (FEE_CODE, FEE_DESC, PERD_TYPE) Values ('01', '註冊費', '1')",
                              "Insert Into CodeFee (FEE_CODE, FEE_DESC, PERD_TYPE) Values ('02', '月費', '2')",
                              "Insert Into CodeFee (FEE_CODE, FEE_DESC, PERD_TYPE) Values ('03', '餐點費', '2')",
                              "Insert Into CodeFee (FEE_CODE, FEE_DESC, PERD_TYPE) Values ('09', '雜項', '')"})
            exec(s);
    }
    void open(const QString& rights = "AUDQP")
    {
        // The window must find its rights when it is built. Clearing rec afterwards leaves only
        // the messages that a test causes itself.
        grant("ClassMaster", rights);
        win = std::make_unique<frmClassMaster>();
        win->show();
        rec.clear();
    }
    QLineEdit* box(const char* name) { return win->findChild<QLineEdit*>(name); }
    QComboBox* combo(const char* name) { return win->findChild<QComboBox*>(name); }
    void press(const char* key) { win->findChild<QAction*>(QString("mnu") + key)->trigger(); }
    // Sends a real mouse click to the button, unlike press, which triggers the menu action
    // directly.
    void click(const char* button) { QTest::mouseClick(win->findChild<QPushButton*>(button), Qt::LeftButton); }
    QString cell(int row, const QString& field) { return FieldCell(row, field); }
    // Joins the six fee columns as shown on the screen, so a blank row reads as five bars.
    QString rowText(int row)
    {
        QStringList c;
        for (const char* f : {"FEE_CODE", "FEE_DESC", "ST_YM", "END_YM", "FEE_AMT", "REMK"})
            c << cell(row, f);
        return c.join('|');
    }
    // Types into a cell as a keyboard does; Enter commits it.
    void typeInto(int row, const QString& field, const QString& text)
    {
        DetailGrid* grid = win->detailGrid();
        grid->setFocus();
        grid->setCurrentCell(row, FieldIndex(field));
        // Making the cell current may already have opened the editor; it is opened here only if it
        // has not.
        if (!grid->editor())
            grid->edit(grid->currentIndex());
        QLineEdit* e = grid->editor();
        // A failed ASSERT leaves this helper only, not the test that called it.
        ASSERT_NE(e, nullptr);
        e->selectAll();
        // With no text the loop below sends nothing, so the selected content has to be deleted by
        // a key of its own.
        if (text.isEmpty())
            QTest::keyClick(e, Qt::Key_Backspace);
        // Each character is sent as the text of a key event with an unknown key, so characters
        // that have no key of their own can be typed as well.
        for (QChar ch : text) {
            QKeyEvent k(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(e, &k);
        }
        QTest::keyClick(e, Qt::Key_Return);
    }
    void fillHeader(const QString& no, const QString& name, const QStringList& st, const QStringList& end = {"", "", ""})
    {
        // Writes the boxes directly. The fixed choices are type 01 and grade 1132, the first and
        // second entries of their lists, which the saved rows in the tests show again.
        box("txtCLASS_NO")->setText(no);
        box("txtCLASS_NAME_CHI")->setText(name);
        combo("cboCLASS_TYPE")->setCurrentIndex(0);
        combo("cboCLASS_GRD")->setCurrentIndex(1);
        box("txtST_DATE_YY")->setText(st[0]);
        box("txtST_DATE_MM")->setText(st[1]);
        box("txtST_DATE_DD")->setText(st[2]);
        box("txtEND_DATE_YY")->setText(end[0]);
        box("txtEND_DATE_MM")->setText(end[1]);
        box("txtEND_DATE_DD")->setText(end[2]);
    }
    // Column 1 holds the row number, so the six fee fields start at column 2. This writes past the
    // editor: no check runs and no name or month is filled in, so the caller must give the cells
    // in their final form.
    void putRow(int row, const QStringList& cells)
    {
        for (int c = 0; c < cells.size(); ++c)
            gDetailData.setCell(row, c + 2, cells[c]);
    }
    void classFee(const QString& no, const QString& code, const QString& st, const QString& end, int amt)
    {
        // The entry user OLD marks rows that were there before a save, so a test can tell a row
        // that was kept from one that was written anew.
        exec(QString("Insert Into ClassFee (CLASS_NO, FEE_CODE, ST_YM, END_YM, FEE_AMT, ENTRY_ID) Values ('%1', '%2', '%3', "
                     "'%4', %5, 'OLD')")
                 .arg(no, code, st, end)
                 .arg(amt));
    }
    void detail(const QString& no, const QString& code, const QString& ym, int amt)
    {
        // One month of the fee schedule; ClassFee holds the item with its range of months,
        // ClassFeeDetail one row for each month.
        exec(QString("Insert Into ClassFeeDetail (CLASS_NO, FEE_CODE, FEE_YM, FEE_AMT, ENTRY_ID) Values ('%1', '%2', '%3', "
                     "%4, 'OLD')")
                 .arg(no, code, ym)
                 .arg(amt));
    }
    QStringList details(const QString& no)
    {
        return values("Select FEE_CODE || ':' || FEE_YM || ':' || FEE_AMT From ClassFeeDetail Where CLASS_NO = '" + no +
                      "' Order By FEE_CODE, FEE_YM");
    }
    std::unique_ptr<frmClassMaster> win;
};
}  // namespace

TEST_F(ClassWindow, OpensFromTheMenuWithItsRights)
{
    RegisterClassesWindows();
    grant("ClassMaster", "Q");
    QString name, title;
    QSize size;
    // Runs while DispatchProgram has the window open. The window may be gone once that call
    // returns, so name, title and size are copied out here.
    rec.onModal = [&](QDialog* d) {
        name = d->objectName();
        title = d->windowTitle();
        size = d->size();
        static_cast<frmClassMaster*>(d)->tbrList_ButtonClick("Save");
        static_cast<frmClassMaster*>(d)->tbrList_ButtonClick("Delete");
        return 0;
    };
    DispatchProgram("ClassMaster", nullptr);
    EXPECT_EQ(name, "frmClassMaster");
    EXPECT_EQ(title, "開班資料");
    EXPECT_EQ(size, QSize(879, 546));  // wider than the window's layout measure: the class list shows its columns whole
    // Other recorded texts, such as that of the window itself, are filtered out.
    EXPECT_EQ(rec.texts().filter("權限"), (QStringList{"無存檔權限！", "無刪除權限！"}));
}

TEST_F(ClassWindow, SaveNeedsAnyOfAddUpdateDelete)
{
    // Only one of the three rights is granted. The complaint about the missing name shows that
    // Save got past the rights check.
    open("A");
    press("Save");  // the checks speak: the right was granted
    EXPECT_EQ(rec.texts(), QStringList{"【班級名稱】不可空白！"});
}

TEST_F(ClassWindow, ListsAndLoadsClasses)
{
    addClass("K1", "小班", "02", "20090901", "20100630", "N");
    addClass("K2", "舊班", "01", "20080901", "20090630", "Y");
    // The lower-case y is neither Y nor N. Such a class is missing from the first list, yet the
    // full list shows it as not ended.
    addClass("K3", "怪班", "", "", "", "y");
    exec("Update ClassMaster Set CLASS_GRD = '1132', REMK = '備註一' Where CLASS_NO = 'K1'");
    classFee("K1", "02", "200909", "201006", 1500);
    classFee("K1", "01", "200909", "200909", 0);
    open();
    ListGrid* list = win->classList();
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(list->item(0, 0)->text() + list->item(0, 2)->text(), "K1否");
    // The second entry brings in the classes left out before: K2 is shown as ended (是), K3 as not
    // ended (否).
    combo("cboEND_YN_DSP")->setCurrentIndex(1);
    ASSERT_EQ(list->rowCount(), 3);
    EXPECT_EQ(list->item(1, 2)->text() + list->item(2, 2)->text(), "是否");
    combo("cboEND_YN_DSP")->setCurrentIndex(0);

    list->setCurrentCell(0, 1);
    win->grdNOW_CLASS_DblClick();
    EXPECT_EQ(box("txtCLASS_NO")->text(), "K1");
    EXPECT_EQ(box("txtCLASS_NAME_CHI")->text(), "小班");
    EXPECT_EQ(combo("cboCLASS_TYPE")->currentText(), "中班");
    EXPECT_EQ(combo("cboCLASS_GRD")->currentText(), "113下");
    EXPECT_EQ(combo("cboEND_YN")->currentText(), "N-否");
    // 2009 - 1911 = 98, written without a leading zero in the year box.
    EXPECT_EQ(box("txtST_DATE_YY")->text() + "/" + box("txtST_DATE_MM")->text() + "/" + box("txtST_DATE_DD")->text(), "98/09/01");
    EXPECT_EQ(box("txtEND_DATE_YY")->text() + "/" + box("txtEND_DATE_MM")->text(), "99/06");
    EXPECT_EQ(win->findChild<QPlainTextEdit*>("txtREMK")->toPlainText(), "備註一");
    // The rows come by fee code, although 02 was inserted first. An amount of 0 is shown as an
    // empty cell, and 1500 gets its thousands separator.
    EXPECT_EQ(rowText(1), "01|註冊費|98/09|98/09||");
    EXPECT_EQ(rowText(2), "02|月費|98/09|99/06|1,500|");
    EXPECT_EQ(rowText(3), "|||||");

    // month and day boxes take two digits when they are left
    box("txtST_DATE_MM")->setText("9");
    // The event is sent directly because the reaction under test depends on losing the focus,
    // which setText alone does not cause.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(box("txtST_DATE_MM"), &out);
    EXPECT_EQ(box("txtST_DATE_MM")->text(), "09");

    press("Clear");
    EXPECT_EQ(box("txtCLASS_NO")->text(), "");
    EXPECT_EQ(combo("cboCLASS_TYPE")->currentIndex(), -1);
    EXPECT_EQ(rowText(1), "|||||");
    // Clearing leaves a grid of 1000 numbered rows, ready for typing.
    EXPECT_EQ(gDetailData.cell(1000, 1), "1000");
}

TEST_F(ClassWindow, AnEmptyListHasOneEmptyRow)
{
    open();
    ASSERT_EQ(win->classList()->rowCount(), 1);
    // The blank row carries no class number, so a double click on it must load nothing and raise
    // no message.
    win->grdNOW_CLASS_DblClick();
    EXPECT_EQ(box("txtCLASS_NO")->text(), "");
    EXPECT_TRUE(rec.shown.isEmpty());
}

TEST_F(ClassWindow, TypingFeeItems)
{
    open();
    fillHeader("", "新班", {"98", "03", "01"}, {"98", "07", "31"});
    // Type 1 puts the start month into both month cells, while type 2 below takes the class's end
    // month, 98/07, as its end.
    typeInto(1, "FEE_CODE", "01");
    EXPECT_EQ(rowText(1), "01|註冊費|98/03|98/03||");
    typeInto(2, "FEE_CODE", "02");
    EXPECT_EQ(rowText(2), "02|月費|98/03|98/07||");
    // The amount is rounded to a whole number and formatted when the cell is committed.
    typeInto(2, "FEE_AMT", "1500.4");
    EXPECT_EQ(cell(2, "FEE_AMT"), "1,500");
    // Zero is a valid entry but is shown as an empty cell, and no message appears.
    typeInto(2, "FEE_AMT", "0");
    EXPECT_EQ(cell(2, "FEE_AMT"), "");
    EXPECT_TRUE(rec.shown.isEmpty());
    // Text that is no number is reported and the cell is left empty.
    typeInto(2, "FEE_AMT", "12a");
    EXPECT_EQ(rec.texts(), QStringList{"數字輸入錯誤，請更正"});
    EXPECT_EQ(cell(2, "FEE_AMT"), "");
    rec.clear();
    // Four digits without a slash are accepted and split into year 98 and month 03.
    typeInto(2, "ST_YM", "9803");
    EXPECT_EQ(cell(2, "ST_YM"), "98/03");
    // Month 13 does not exist, so the cell is blanked and the message shown.
    typeInto(2, "END_YM", "9813");
    EXPECT_EQ(rec.texts(), QStringList{"年月輸入錯誤，請更正！"});
    EXPECT_EQ(cell(2, "END_YM"), "");
    rec.clear();
    // an unknown code over a filled row blanks it silently
    typeInto(2, "FEE_AMT", "800");
    // The whole row goes, amount and months included, because they belonged to the code that was
    // there before.
    typeInto(2, "FEE_CODE", "ZZ");
    EXPECT_EQ(rowText(2), "|||||");
    EXPECT_TRUE(rec.shown.isEmpty());
    // "00" by hand: accepted, no name, months by its period
    typeInto(3, "FEE_CODE", "00");
    EXPECT_EQ(rowText(3), "00||98/03|98/03||");
    // clearing a code blanks its name only
    typeInto(1, "FEE_AMT", "900");
    // Unlike an unknown code, an empty one keeps the months and the amount, so the user can type
    // another code into the row.
    typeInto(1, "FEE_CODE", "");
    EXPECT_EQ(rowText(1), "||98/03|98/03|900|");
}

TEST_F(ClassWindow, MonthDefaultsNeedTheClassMonths)
{
    open();
    // Month 13 makes the start date useless, so even the name alone is filled in and both months
    // stay empty.
    fillHeader("", "新班", {"98", "13", "01"}, {"98", "07", "31"});
    typeInto(1, "FEE_CODE", "02");
    EXPECT_EQ(rowText(1), "02|月費||||");
    // Without an end date a monthly item gets no months at all, not even the start, while the item
    // for a single month needs only the start. The month typed as 9 appears as 09.
    fillHeader("", "新班", {"100", "9", "01"}, {"", "", ""});
    typeInto(2, "FEE_CODE", "02");
    EXPECT_EQ(rowText(2), "02|月費||||");
    typeInto(3, "FEE_CODE", "01");
    EXPECT_EQ(rowText(3), "01|註冊費|100/09|100/09||");
}

TEST_F(ClassWindow, LookupPickAndSingleMatchFillTheMonths)
{
    open();
    fillHeader("", "新班", {"98", "03", "01"}, {"98", "07", "31"});
    DetailGrid* grid = win->detailGrid();
    // several matches: the pop-up, then a pick
    grid->pressCellButton(1, FieldIndex("FEE_CODE"));
    ASSERT_TRUE(win->lookupGrid()->isVisible());
    int monthlyRow = 0;
    // Data rows of the lookup start at 1 and its column 2 holds the fee code. The row is searched
    // for, so the test does not depend on the order of the list.
    for (int r = 1; r < gLookupRows; ++r) {
        EXPECT_NE(gLookupData.cell(r, 2), "00");  // the lookup never offers "00"
        if (gLookupData.cell(r, 2) == "02")
            monthlyRow = r;
    }
    // Row 0 is no pick; stop here if code 02 was not offered.
    ASSERT_GT(monthlyRow, 0);
    win->lookupGrid()->pick(monthlyRow);
    EXPECT_EQ(rowText(1), "02|月費|98/03|98/07||");
    // one match: taken at once, the same way
    grid->setCurrentCell(2, FieldIndex("FEE_CODE"));
    // Puts part of a name into the code cell without the editor, so that the lookup alone has to
    // turn it into a code. Only one fee name contains it, and no pop-up opens.
    gDetailData.setCell(2, 2, "註冊");
    grid->pressCellButton(2, FieldIndex("FEE_CODE"));
    EXPECT_FALSE(win->lookupGrid()->isVisible());
    EXPECT_EQ(rowText(2), "01|註冊費|98/03|98/03||");
}

TEST_F(ClassWindow, LockedClassRefusesEveryEdit)
{
    addClass("K1", "小班", "01", "20240301", "20240731", "N");
    classFee("K1", "02", "202403", "202407", 3000);
    // One receipt is enough to lock the fee items of the class.
    exec("Insert Into FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_AMT) Values ('S1', '202403', 'K1', 3000)");
    open();
    win->LoadClass("K1");
    EXPECT_TRUE(rec.shown.isEmpty());  // loading asks no lock
    // These two clicks, the typing and the lookup button are four attempts, each answered by the
    // same message and each leaving the grid as it was.
    click("cmdADD_LINE");
    click("cmdDEL_LINE");
    typeInto(1, "FEE_AMT", "5000");
    EXPECT_EQ(cell(1, "FEE_AMT"), "3,000");
    win->detailGrid()->pressCellButton(1, FieldIndex("FEE_CODE"));
    EXPECT_FALSE(win->lookupGrid()->isVisible());
    EXPECT_EQ(rec.texts(), QStringList(4, kLock));
    EXPECT_EQ(rowText(1), "02|月費|113/03|113/07|3,000|");
    // a new class is never locked
    rec.clear();
    // Clear removes the class number, so there are no fees to ask about and the same edits go
    // through silently.
    press("Clear");
    click("cmdADD_LINE");
    typeInto(1, "FEE_AMT", "5");
    EXPECT_TRUE(rec.shown.isEmpty());
}

TEST_F(ClassWindow, NewClassWithAutomaticNumber)
{
    open();
    fillHeader("", "大象班", {"101", "11", "01"}, {"102", "02", "28"});
    // The rows are given with month ranges already filled, since putRow runs none of the typing
    // defaults.
    putRow(1, {"02", "月費", "101/11", "102/02", "3,000", "按月"});
    putRow(2, {"01", "註冊費", "101/11", "101/11", "1,200", ""});
    // declined: nothing written
    answer({Answer::No});
    press("Save");
    EXPECT_EQ(rec.texts(), QStringList{"您未輸入【班級編號】，是否要由系統自動編號？"});
    EXPECT_EQ(count("Select Count(*) From ClassMaster"), 0);
    rec.clear();
    answer({Answer::Yes});
    press("Save");
    EXPECT_EQ(rec.texts(), (QStringList{"您未輸入【班級編號】，是否要由系統自動編號？", "存檔完畢"}));
    // The number is built from the clock, March 2024, and not from the start date in November
    // 2012. The box shows it, so a further save would update this class.
    EXPECT_EQ(box("txtCLASS_NO")->text(), "113030001");
    // 101/11/01 becomes 20121101 and 102/02/28 becomes 20130228. A new class gets the same stamp
    // in its modify columns as in its entry columns.
    EXPECT_EQ(values("Select CLASS_NO || '|' || CLASS_NAME_CHI || '|' || CLASS_TYPE || '|' || CLASS_GRD || '|' || ST_DATE || "
                     "'|' || END_DATE || '|' || END_YN || '|' || ENTRY_ID || ENTRY_DATE || ENTRY_TIME || '|' || MODIFY_ID || "
                     "MODIFY_DATE || MODIFY_TIME From ClassMaster"),
              QStringList{"113030001|大象班|01|1132|20121101|20130228|N|ADMIN20240315102030|ADMIN20240315102030"});
    // Items are stored in the order of the grid, 02 before 01, and the comma is taken out of the
    // amounts.
    EXPECT_EQ(values("Select FEE_CODE || '|' || ST_YM || '|' || END_YM || '|' || FEE_AMT || '|' || REMK From ClassFee Order By rowid"),
              (QStringList{"02|201211|201302|3000|按月", "01|201211|201211|1200|"}));
    // The monthly item spreads over 101/11 to 102/02 across the turn of the year, four rows of
    // 3000; the single-month item gives one row.
    EXPECT_EQ(details("113030001"), (QStringList{"01:201211:1200", "02:201211:3000", "02:201212:3000", "02:201301:3000",
                                                 "02:201302:3000"}));
    // the saved class is the selected row of the list
    const int r = win->classList()->currentRow();
    EXPECT_EQ(win->classList()->item(r, 0)->text(), "113030001");
}

TEST_F(ClassWindow, TypedNumberIsInsertedOnceThenUpdated)
{
    open();
    // The spaces around the number are trimmed before it is stored.
    fillHeader(" K9 ", "小熊班", {"113", "03", "01"});
    press("Save");
    EXPECT_EQ(rec.texts(), QStringList{"存檔完畢"});
    EXPECT_EQ(values("Select CLASS_NO || '|' || END_DATE || '|' || ENTRY_ID || ENTRY_DATE || ENTRY_TIME From ClassMaster"),
              QStringList{"K9||ADMIN20240315102030"});
    // The clock moves on one day, so the second save can be told from the first: the entry date
    // must stay at the 15th and the modify date become the 16th.
    setClock(QDateTime(QDate(2024, 3, 16), QTime(9, 0, 0)));
    box("txtCLASS_NAME_CHI")->setText("小熊二班");
    press("Save");
    EXPECT_EQ(values("Select CLASS_NAME_CHI || '|' || ENTRY_DATE || '|' || MODIFY_DATE From ClassMaster"),
              QStringList{"小熊二班|20240315|20240316"});
}

TEST_F(ClassWindow, AFailedSaveChangesNothingAndKeepsTheScreen)
{
    addClass("K1", "小班", "01", "20240301", "20240731", "N");
    classFee("K1", "02", "202403", "202407", 3000);
    for (const char* ym : {"202403", "202404", "202405", "202406", "202407"})
        detail("K1", "02", ym, 3000);
    open();
    win->LoadClass("K1");
    // The trigger lets the months before May through and stops the save in the middle of the
    // schedule, after other rows have been written.
    failOn("ClassFeeDetail", "INSERT", "NEW.FEE_YM = '202405'");
    const QStringList before = classTables();
    // Two changes, one in the grid and one in the header, show below that neither part of the
    // screen is read back from the database after the failure.
    typeInto(1, "FEE_AMT", "3500");
    box("txtCLASS_NAME_CHI")->setText("改名");
    press("Save");
    EXPECT_EQ(classTables(), before);
    EXPECT_TRUE(rec.texts().filter("存檔完畢").isEmpty());
    ASSERT_FALSE(rec.shown.isEmpty());
    EXPECT_TRUE(rec.shown.last().text.contains("SQL Command"));
    EXPECT_EQ(box("txtCLASS_NAME_CHI")->text(), "改名");
    EXPECT_EQ(cell(1, "FEE_AMT"), "3,500");

    // an automatic number is not left behind either
    rec.clear();
    press("Clear");
    fillHeader("", "新班", {"113", "05", "01"});
    // The single month must be May 113, the month that the trigger refuses; otherwise this save
    // would succeed.
    putRow(1, {"02", "月費", "113/05", "113/05", "100", ""});
    answer({Answer::Yes});
    press("Save");
    EXPECT_EQ(classTables(), before);
    // The claimed number must not stay in the box, or the next save would treat it as one typed by
    // the user.
    EXPECT_EQ(box("txtCLASS_NO")->text(), "");
    EXPECT_TRUE(rec.texts().filter("存檔完畢").isEmpty());
}

TEST_F(ClassWindow, EndMonthMayNotPassCalculatedMonths)
{
    addClass("K1", "小班", "01", "20110901", "20120630", "N");
    // The calculated month, 201203, is 101/03 on the screen and sets the earliest end month that
    // the class may have.
    exec("Insert Into FeeResult (STUD_NO, FEE_YM, CLASS_NO, FEE_CODE, FEE_AMT) Values ('S1', '201203', 'K1', '02', 1)");
    open();
    win->LoadClass("K1");
    box("txtEND_DATE_YY")->setText("101");
    box("txtEND_DATE_MM")->setText("02");
    box("txtEND_DATE_DD")->setText("28");
    const QStringList before = classTables();
    press("Save");
    EXPECT_EQ(rec.texts(), QStringList{"班級結束日期年月不得小於目前已有設定之收費年月101/03"});
    EXPECT_EQ(classTables(), before);
    rec.clear();
    // The comparison is by month: an end in 101/03 itself is accepted.
    box("txtEND_DATE_MM")->setText("03");
    box("txtEND_DATE_DD")->setText("31");
    press("Save");
    EXPECT_EQ(rec.texts(), QStringList{"存檔完畢"});
    EXPECT_EQ(values("Select END_DATE From ClassMaster"), QStringList{"20120331"});
}

TEST_F(ClassWindow, LockedClassExtendsOnlyItsMonthlyItemsAfterTheStoredEnd)
{
    addClass("K1", "小班", "01", "20240301", "20240630", "N");
    // The stored end, June 2024, is the line between months that are left alone and months that
    // may be added.
    classFee("K1", "02", "202403", "202406", 3000);
    classFee("K1", "01", "202403", "202403", 1200);
    detail("K1", "01", "202403", 1200);
    // the monthly item was changed from May on into code 03 (fee item change): earlier months keep 02
    for (const char* ym : {"202403", "202404"})
        detail("K1", "02", ym, 3000);
    for (const char* ym : {"202405", "202406"})
        detail("K1", "03", ym, 3200);
    // The fee result locks the class, so the save may not rebuild the schedule from the grid.
    exec("Insert Into FeeResult (STUD_NO, FEE_YM, CLASS_NO, FEE_CODE, FEE_AMT) Values ('S1', '202403', 'K1', '02', 3000)");
    // a receipt already in August: that month gets no new schedule row
    exec("Insert Into FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_AMT) Values ('S1', '202408', 'K1', 10)");
    open();
    win->LoadClass("K1");
    box("txtEND_DATE_MM")->setText("08");
    box("txtEND_DATE_DD")->setText("31");
    press("Save");
    EXPECT_EQ(rec.texts(), QStringList{"存檔完畢"});
    // The entry user is still OLD, so the rows were changed in place. The item for a single month
    // keeps its end, and the monthly one now ends in August.
    EXPECT_EQ(values("Select FEE_CODE || ':' || END_YM || ':' || ENTRY_ID From ClassFee Order By FEE_CODE"),
              (QStringList{"01:202403:OLD", "02:202408:OLD"}));
    // Only July is added. August is skipped because of its receipt, and May and June keep code 03,
    // since they do not come after the stored end.
    EXPECT_EQ(details("K1"), (QStringList{"01:202403:1200", "02:202403:3000", "02:202404:3000", "02:202407:3000",
                                          "03:202405:3200", "03:202406:3200"}));
    EXPECT_EQ(rowText(1), "01|註冊費|113/03|113/03|1,200|");
    EXPECT_EQ(rowText(2), "02|月費|113/03|113/08|3,000|");

    // moving the end earlier drops the later months for every item
    rec.clear();
    box("txtEND_DATE_MM")->setText("08");
    // The receipt of August would forbid an end in April. The fee result for March stays and keeps
    // the class locked.
    exec("Delete From FeeReceive");
    win->LoadClass("K1");
    box("txtEND_DATE_MM")->setText("04");
    box("txtEND_DATE_DD")->setText("30");
    press("Save");
    // Code 03 has no item in the grid, but its rows for May and June must go as well, because they
    // lie after the new end.
    EXPECT_EQ(details("K1"), (QStringList{"01:202403:1200", "02:202403:3000", "02:202404:3000"}));
    EXPECT_EQ(values("Select END_YM From ClassFee Where FEE_CODE = '02'"), QStringList{"202404"});
}

TEST_F(ClassWindow, AThousandAndOneFeeRowsLoadAndSaveWhole)
{
    addClass("K1", "大班", "01", "20240301", "", "N");
    // Type 1 and a single month give each item one schedule row, which makes the count of 1001
    // below exact.
    for (int i = 1; i <= 1001; ++i)
        exec(QString("Insert Into CodeFee (FEE_CODE, FEE_DESC, PERD_TYPE) Values ('X%1', '項%1', '1')").arg(i, 4, 10, QChar('0')));
    // Each amount equals its number, so the sum at the end shows a row that was lost or taken
    // twice.
    for (int i = 1; i <= 1001; ++i)
        classFee("K1", QString("X%1").arg(i, 4, 10, QChar('0')), "202403", "202403", i);
    open();
    win->LoadClass("K1");
    // Row 1001 lies beyond the usual 1000 rows, so loading must make the grid larger.
    EXPECT_EQ(cell(1001, "FEE_CODE"), "X1001");
    EXPECT_EQ(cell(1001, "FEE_AMT"), "1,001");
    exec("Update CodeClassGrade Set CLASS_GRD = CLASS_GRD");
    combo("cboCLASS_GRD")->setCurrentIndex(0);
    press("Save");
    EXPECT_EQ(rec.texts(), QStringList{"存檔完畢"});
    EXPECT_EQ(count("Select Count(*) From ClassFee Where CLASS_NO = 'K1'"), 1001);
    EXPECT_EQ(count("Select Count(*) From ClassFeeDetail Where CLASS_NO = 'K1'"), 1001);
    // The sum of 1 to 1001 is 501501.
    EXPECT_EQ(count("Select Sum(FEE_AMT) From ClassFeeDetail"), 1001 * 1002 / 2);
}

TEST_F(ClassWindow, ASaveAfterAnIncompleteLoadIsRefused)
{
    addClass("K1", "大班", "01", "20240301", "", "N");
    classFee("K1", "02", "202403", "202406", 3000);
    detail("K1", "02", "202403", 3000);
    // Reading the fee items fails while the table has another name, so the screen holds only part
    // of the class.
    exec("Alter Table CodeFee Rename To CodeFeeGone");
    open();
    win->LoadClass("K1");
    // The table is back before the save, so the refusal can come only from the remembered
    // incomplete load. Without it the save would replace the stored items with a grid that never
    // received them.
    exec("Alter Table CodeFeeGone Rename To CodeFee");
    rec.clear();
    const QStringList before = classTables();
    combo("cboCLASS_GRD")->setCurrentIndex(0);
    press("Save");
    EXPECT_EQ(rec.texts(), QStringList{"此班級的資料未能完整讀取，不可存檔！請重新查詢此班級。"});
    EXPECT_EQ(classTables(), before);
}

TEST_F(ClassWindow, DeletionChecksInOrderAndIsWhole)
{
    addClass("K1", "小班", "01", "20240301", "", "N");
    classFee("K1", "02", "202403", "202406", 3000);
    detail("K1", "02", "202403", 3000);
    // This link from an earlier promotion is not among the rows that a deletion removes; it is
    // counted again at the end.
    exec("Insert Into ClassUpgrade (CLASS_NO_ORI, CLASS_NO_UPG) Values ('K0', 'K1')");
    open();
    // The class exists, but none is loaded in the window, so there is nothing to delete yet.
    press("Delete");
    EXPECT_EQ(rec.texts(), QStringList{"請先查詢欲刪除的班級！"});

    struct Block {
        const char* insert;
        const char* message;
    };
    const Block blocks[] = {
        {"Insert Into StudentClass (STUD_NO, CLASS_NO) Values ('S1', 'K1')", "此班級已有編入學生，不可刪除！"},
        {"Insert Into FeeResult (STUD_NO, FEE_YM, CLASS_NO, FEE_CODE, FEE_AMT) Values ('S1', '202403', 'K1', '02', 1)",
         "此班級已有應收學費計算結果，不可刪除！"},
        {"Insert Into FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_AMT) Values ('S1', '202403', 'K1', 1)", "此班級已有學費入帳，不可刪除！"},
    };
    // with every blocker present the first one speaks; each removed in turn lets the next speak
    for (const Block& b : blocks)
        exec(b.insert);
    // Loaded after the blockers are in place and kept through the attempts below, so the counts
    // must be taken anew at each press.
    win->LoadClass("K1");
    for (const char* table : {"StudentClass", "FeeResult", "FeeReceive"}) {
        rec.clear();
        press("Delete");
        // One message means that the checks stop at the first blocker and that the question is not
        // asked.
        ASSERT_EQ(rec.shown.size(), 1);
        exec(QString("Delete From %1").arg(table));
    }
    // a count that cannot be read never lets the class go
    exec("Alter Table FeeReceive Rename To FeeReceiveGone");
    rec.clear();
    press("Delete");
    EXPECT_EQ(count("Select Count(*) From ClassMaster"), 1);
    // The question must not follow a failed count, because a Yes would then delete a class that
    // may have receipts.
    EXPECT_TRUE(rec.texts().filter("是否確定").isEmpty());
    exec("Alter Table FeeReceiveGone Rename To FeeReceive");

    // No keeps everything
    rec.clear();
    answer({Answer::No});
    press("Delete");
    EXPECT_EQ(rec.texts(), QStringList{"是否確定要刪除此班級資料？"});
    EXPECT_EQ(count("Select Count(*) From ClassMaster"), 1);

    // a failing statement midway: nothing deleted, no success message
    const QString trig = failOn("ClassFeeDetail", "DELETE", "1");
    // The trigger refuses the delete of the schedule rows, so the picture taken here must still
    // hold after the attempt.
    const QStringList before = classTables();
    rec.clear();
    press("Delete");
    EXPECT_EQ(classTables(), before);
    EXPECT_TRUE(rec.texts().filter("刪除完畢！").isEmpty());
    exec("Drop Trigger " + trig);

    rec.clear();
    // No answer is prepared here, and the question still counts as accepted, as the messages below
    // show.
    press("Delete");
    EXPECT_EQ(rec.texts(), (QStringList{"是否確定要刪除此班級資料？", "刪除完畢！"}));
    // Counts cannot be negative, so a sum of zero means that all three tables are empty.
    EXPECT_EQ(count("Select Count(*) From ClassMaster") + count("Select Count(*) From ClassFee") +
                  count("Select Count(*) From ClassFeeDetail"),
              0);
    EXPECT_EQ(count("Select Count(*) From ClassUpgrade"), 1);
    EXPECT_EQ(box("txtCLASS_NO")->text(), "");
    // The list is read again after the deletion and is back to its one blank row.
    EXPECT_EQ(win->classList()->item(0, 0)->text(), "");
}

TEST_F(ClassWindow, CopyFeeItemsFromARunningClass)
{
    addClass("S1", "來源班", "01", "20240301", "", "N");
    addClass("S2", "結束班", "01", "20230301", "20230630", "Y");
    addClass("S3", "空班", "01", "20240301", "", "N");
    classFee("S1", "01", "202403", "202403", 1200);
    classFee("S1", "02", "202403", "202406", 3000);
    classFee("S1", "77", "202403", "202406", 500);  // no longer a fee code
    open();
    auto pickNext = [this](const QString& no) {
        // The number is captured by copy because the handler outlives this call. It also checks
        // that the pick list is restricted to running classes, in a fixed order.
        rec.onModal = [no](QDialog* d) {
            auto* pick = static_cast<frmClassMasterSelect*>(d);
            EXPECT_EQ(gClassPickWhere, " Where (END_YN = 'N')  Order By END_YN, CLASS_NO ");
            for (int r = 0; r < pick->grid()->rowCount(); ++r)
                if (pick->grid()->item(r, 1)->text() == no)
                    pick->grid()->setCurrentCell(r, 1);
            if (!no.isEmpty())
                pick->cmdOK_Click();
            return 0;
        };
    };
    // Marks the grid: this row must still be there after each refused or cancelled copy.
    putRow(1, {"03", "餐點費", "98/09", "98/09", "10", ""});
    // the dates are tested in order
    pickNext("S1");
    click("cmdCopy");
    // The filter keeps only messages about dates, so other recorded texts, such as that of the
    // pick list, do not matter.
    EXPECT_EQ(rec.texts().filter("日期"), QStringList{"請輸入【起始日期】！"});
    rec.clear();
    fillHeader("", "新班", {"98", "", "01"});
    click("cmdCopy");
    EXPECT_EQ(rec.texts().filter("日期"), QStringList{"【起始日期】輸入不完整，請更正！"});
    rec.clear();
    fillHeader("", "新班", {"98", "09", "01"});
    click("cmdCopy");
    EXPECT_EQ(rec.texts().filter("日期"), QStringList{"請輸入【結束日期】！"});
    rec.clear();
    // Year 99 is 2010, and 30 February does not exist, so a complete date is refused as wrong.
    fillHeader("", "新班", {"98", "09", "01"}, {"99", "02", "30"});
    click("cmdCopy");
    EXPECT_EQ(rec.texts().filter("日期"), QStringList{"【結束日期】輸入錯誤，請更正！"});
    EXPECT_EQ(rowText(1), "03|餐點費|98/09|98/09|10|");
    // a source without items, and a cancel, leave the grid
    rec.clear();
    fillHeader("", "新班", {"98", "09", "01"}, {"99", "06", "30"});
    pickNext("S3");
    click("cmdCopy");
    EXPECT_EQ(rec.texts().filter("此班級"), QStringList{"此班級無收費項目存檔資料！"});
    pickNext("");
    click("cmdCopy");
    // A cancelled pick must leave no source behind from the copy before it.
    EXPECT_EQ(win->copySource(), "");
    EXPECT_EQ(rowText(1), "03|餐點費|98/09|98/09|10|");
    // the paste replaces every row, months by period type from the screen's dates
    pickNext("S1");
    click("cmdCopy");
    EXPECT_EQ(win->copySource(), "S1");
    // The source's months, 202403 to 202406, are not taken over: 01 gets the screen's start month
    // twice, and 02 runs from 98/09 to 99/06.
    EXPECT_EQ(rowText(1), "01|註冊費|98/09|98/09|1,200|");
    EXPECT_EQ(rowText(2), "02|月費|98/09|99/06|3,000|");
    // Code 77 has no entry in CodeFee, so its name and months stay empty, but the code and its
    // amount are copied.
    EXPECT_EQ(rowText(3), "77||||500|");
    EXPECT_EQ(rowText(4), "|||||");
    EXPECT_EQ(count("Select Count(*) From ClassFee"), 3);  // nothing written

    // a locked class refuses the paste before any date is looked at
    exec("Insert Into FeeResult (STUD_NO, FEE_YM, CLASS_NO, FEE_CODE, FEE_AMT) Values ('X', '202403', 'S3', '01', 1)");
    // The class just loaded has no end date, which would raise a date message if the lock were not
    // tested first.
    win->LoadClass("S3");
    rec.clear();
    click("cmdCopy");
    EXPECT_EQ(rec.texts().filter("此班級"),
              QStringList{"此班級已有\"收費計算\"或\"繳款記錄\"時，收費設定不可複製修改！\n"});

    // every class ended: no pick list
    exec("Update ClassMaster Set END_YN = 'Y'");
    rec.clear();
    click("cmdCopy");
    EXPECT_EQ(rec.texts(), QStringList{"無符合條件的班級資料！"});
}

TEST_F(ClassWindow, CopyStopsWhenTheSourceCountCannotBeRead)
{
    addClass("S1", "來源班", "01", "20240301", "", "N");
    open();
    putRow(1, {"03", "餐點費", "98/09", "98/09", "10", ""});
    rec.onModal = [this](QDialog* d) {
        // The table disappears while the pick list is open, after the source could be offered but
        // before its items are counted.
        exec("Alter Table ClassFee Rename To ClassFeeGone");
        static_cast<frmClassMasterSelect*>(d)->cmdOK_Click();
        return 0;
    };
    click("cmdCopy");
    // A failed count must not be reported as a class without fee items, and the grid must keep its
    // row.
    EXPECT_TRUE(rec.texts().filter("此班級無收費項目").isEmpty());
    EXPECT_EQ(rowText(1), "03|餐點費|98/09|98/09|10|");
}

TEST_F(ClassWindow, FeeItemsChangedBySomeoneElseAreNotOverwritten)
{
    addClass("K1", "小班", "01", "20240301", "20240630", "N");
    classFee("K1", "02", "202403", "202406", 3000);
    open();
    win->LoadClass("K1");
    // another seat saves the class's fee items meanwhile
    runDirect({"Update ClassFee Set FEE_AMT = 3300, MODIFY_DATE = '20240315' Where CLASS_NO = 'K1'"});
    // Taken after the other seat's change, so equality below means that the amount of 3300
    // survived.
    const QStringList before = classTables();
    typeInto(1, "FEE_AMT", "3500");
    press("Save");
    EXPECT_EQ(rec.texts(), QStringList{"資料已被其他使用者異動，請重新查詢後再存檔！"});
    EXPECT_EQ(classTables(), before);
    // loaded again, the save goes through; a second save after it needs no new load
    rec.clear();
    win->LoadClass("K1");
    typeInto(1, "FEE_AMT", "3500");
    press("Save");
    // The first save must refresh what the window remembers of the stored items; otherwise its own
    // change would look like that of another user here.
    press("Save");
    EXPECT_EQ(rec.texts(), (QStringList{"存檔完畢", "存檔完畢"}));
    EXPECT_EQ(values("Select FEE_AMT From ClassFee"), QStringList{"3500"});
}
