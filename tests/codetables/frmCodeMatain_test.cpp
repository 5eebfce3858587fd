// The code-table editor driven as a user drives it, over a fresh school database.
#include "CodeTableEditor.h"
#include "CodeTableFixture.h"
#include "ColumnTable.h"
#include "DetailData.h"
#include "DetailGrid.h"
#include "LookupGrid.h"
#include "ProgramDispatch.h"
#include "RunState.h"
#include "frmCodeMatain.h"

#include <QAction>
#include <QFontMetrics>
#include <QHeaderView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {
// The title expected on the editor's message boxes.
const QString kCheck = QStringLiteral("檢查");

class CodeEditor : public CodeTableDb {
protected:
    // Column 1 of the grid data holds the row number, so the first field sits in column 2; hence
    // the + 1. Rows and FieldIndex both count from 1.
    QString cell(int row, const QString& field) const { return gDetailData.cell(row, FieldIndex(field) + 1); }
    // Writes to the grid data directly, past the cell editor. Use typeInto where the test depends
    // on what committing a cell does, such as filling the bank name or formatting an amount.
    void setCell(int row, const QString& field, const QString& text)
    {
        gDetailData.setCell(row, FieldIndex(field) + 1, text);
    }
    void press(const char* key) { win->findChild<QAction*>(QString::fromLatin1("mnu") + key)->trigger(); }
    void click(const char* button) { QTest::mouseClick(win->findChild<QPushButton*>(button), Qt::LeftButton); }
    // Types into the cell as a keyboard does, then Enter commits it and moves on.
    void typeInto(int row, const QString& field, const QString& text)
    {
        DetailGrid* grid = win->detailGrid();
        grid->setFocus();
        grid->setCurrentCell(row, FieldIndex(field));
        // Moving to the cell may already have opened its editor; edit is called only when it has
        // not.
        if (!grid->editor())
            grid->edit(grid->currentIndex());
        QLineEdit* e = grid->editor();
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_NE(e, nullptr);
        // With the old text selected, the first character replaces it instead of being added to
        // it.
        e->selectAll();
        for (QChar ch : text) {
            // Characters such as 女 have no key code. The line edit inserts the event's text, so an
            // unknown key that carries the character is enough.
            QKeyEvent k(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(e, &k);
        }
        QTest::keyClick(e, Qt::Key_Return);
    }
    QStringList sexTypes() { return rows("Select SEX_TYPE, SEX_TYPE_DESC, REMK From CodeSexType Order By SEX_TYPE"); }
    // Inserted as M then F, but loaded in code order: F is grid row 1 and M is row 2. ENTRY_ID
    // 'OLD' lets a test see whether a save has rewritten the rows.
    void seedSexTypes()
    {
        runDirect({"Insert Into CodeSexType (SEX_TYPE, SEX_TYPE_DESC, ENTRY_ID) Values ('M', '男', 'OLD')",
                   "Insert Into CodeSexType (SEX_TYPE, SEX_TYPE_DESC, REMK, ENTRY_ID) Values ('F', '女', 'r', 'OLD')"});
    }
};
}  // namespace

// Calls DefineCodeTable three times without a window. The columns live in one global table, so a
// lookup or flag left from the nine-column definition would wrongly act on the next one.
TEST_F(CodeEditor, DescribesEachTableAndNothingOfThePreviousOne)
{
    gCurrentProgTitle = "keep";
    gCurrentProgId = "CorpBankSetting";
    DefineCodeTable();
    ASSERT_EQ(ColumnTable.count(), 9);
    EXPECT_EQ(gCurrentProgTitle, QStringLiteral("幼稚園各銀行虛擬帳號設定"));
    EXPECT_EQ(gTemplateMarkers, (QStringList{"", "$", "@", "#"}));
    // Columns count from 1, and so do the lookup and fill lists inside them. Here the picked
    // BANK_NO goes to this column and BANK_NICK fills the column of that name.
    const GridColumn& bank = ColumnTable[1];
    EXPECT_EQ(bank.lookupTable, "CodeBank");
    EXPECT_EQ(bank.lookupCols[1], "BANK_NO");
    EXPECT_EQ(bank.lookupCols[2], "BANK_NICK");
    EXPECT_EQ(bank.fillFields[1], "BANK_NICK");
    EXPECT_TRUE(bank.fillFlags[1]);
    // The short name is shown but belongs to CodeBank, so it must stay out of the insert.
    EXPECT_FALSE(ColumnTable[2].stored);
    EXPECT_EQ(ColumnTable[3].type, "C");
    EXPECT_TRUE(ColumnTable[3].required);
    EXPECT_FALSE(ColumnTable[5].required);

    gCurrentProgId = "CodeSexType";
    DefineCodeTable();
    ASSERT_EQ(ColumnTable.count(), 3);
    EXPECT_TRUE(ColumnTable[1].lookupTable.isEmpty());
    EXPECT_TRUE(ColumnTable[1].checkExpr.isEmpty());
    EXPECT_TRUE(ColumnTable[2].stored);
    EXPECT_EQ(ColumnTable[2].type, "T");

    gCurrentProgId = "NoSuchTable";
    DefineCodeTable();
    // An unknown id leaves no columns at all, while the title keeps the text of the last known
    // table.
    EXPECT_EQ(ColumnTable.count(), 0);
    EXPECT_EQ(gCurrentProgTitle, QStringLiteral("性別代碼"));
}

TEST_F(CodeEditor, OpensEveryTableWithItsCaptionAndSortedRows)
{
    // Two rows share the code 'A', so their order depends on the second sort column: 丙 has the
    // lower code point and comes before 甲.
    runDirect({"Insert Into CodeClassType (CLASS_TYPE, CLASS_TYPE_DESC) Values ('B', '乙')",
               "Insert Into CodeClassType (CLASS_TYPE, CLASS_TYPE_DESC) Values ('A', '丙')",
               "Insert Into CodeClassType (CLASS_TYPE, CLASS_TYPE_DESC, REMK) Values ('A', '甲', '  x  ')",
               "Insert Into CodeReceive (RECE_CODE, RECE_DESC) Values ('00', '園內收款')"});
    for (const CodeTableDef& t : CodeTables()) {
        open(t.id);
        EXPECT_EQ(win->windowTitle(), t.title + QStringLiteral("資料"));
        EXPECT_EQ(win->findChild<QTabWidget*>("tabList")->tabText(0),
                  QStringLiteral("　　　") + t.title + QStringLiteral("　　　"));
        EXPECT_EQ(win->findChild<QPushButton*>("cmdADD_LINE")->text(), QStringLiteral("增加空行"));
        EXPECT_EQ(win->findChild<QPushButton*>("cmdDEL_LINE")->text(), QStringLiteral("刪行"));
        EXPECT_EQ(ColumnTable.count(), t.columns.size());
        // A small table still gets the full 1000 rows to type into, and column 1 numbers each of
        // them.
        EXPECT_EQ(gDetailData.rows(), 1000);
        EXPECT_EQ(gDetailData.cell(1000, 1), "1000");
        // Every caption fits its column (codes of two characters under a caption of six).
        const QFontMetrics header(win->detailGrid()->horizontalHeader()->font());
        for (const CodeColumnDef& c : t.columns) {
            // Zero means the width follows the caption; a column with a fixed width, such as the
            // 2400 of PERD_TYPE, is not measured here.
            if (c.widthTwips == 0) {
                EXPECT_GE(win->detailGrid()->columnWidth(FieldIndex(c.name) - 1),
                          header.horizontalAdvance(c.caption))
                    << c.name.toStdString();
            }
        }
    }
    EXPECT_TRUE(rec.shown.isEmpty()) << rec.texts().join('|').toStdString();

    open("CodeClassType");
    EXPECT_EQ(cell(1, "CLASS_TYPE"), "A");
    EXPECT_EQ(cell(1, "CLASS_TYPE_DESC"), "丙");
    EXPECT_EQ(cell(2, "CLASS_TYPE_DESC"), "甲");
    // Stored blanks around a value are trimmed on loading.
    EXPECT_EQ(cell(2, "REMK"), "x");
    EXPECT_EQ(cell(3, "CLASS_TYPE"), "B");
    EXPECT_TRUE(gDetailData.lineEmpty(4));
    EXPECT_EQ(win->statusText(), QString());

    open("CodeReceive");
    EXPECT_EQ(cell(1, "RECE_DESC"), QStringLiteral("園內收款"));
}

TEST_F(CodeEditor, BankSettingsShowAmountsAndTheBankNameOfTheCode)
{
    // Bank 999 has no row in CodeBank and its amounts are partly NULL, to separate a missing value
    // from a zero.
    runDirect({"Insert Into CodeBank (BANK_NO, BANK_NICK) Values ('004', '台銀')",
               "Insert Into CorpBankSetting (BANK_NO, AMT_ST, AMT_END, STUD_AMT, CORP_AMT) "
               "Values ('004', 0, 20000, 15, 0)",
               "Insert Into CorpBankSetting (BANK_NO, AMT_ST, AMT_END, STUD_AMT) Values ('999', 20001, 40000, NULL)"});
    open("CorpBankSetting");
    EXPECT_EQ(cell(1, "BANK_NICK"), QStringLiteral("台銀"));
    EXPECT_EQ(cell(1, "AMT_ST"), "0");
    EXPECT_EQ(cell(1, "AMT_END"), "20,000");
    EXPECT_EQ(cell(1, "STUD_AMT"), "15");
    EXPECT_EQ(cell(2, "BANK_NO"), "999");
    EXPECT_EQ(cell(2, "BANK_NICK"), "");
    EXPECT_EQ(cell(2, "AMT_ST"), "20,001");
    // NULL shows as an empty cell, whereas the stored 0 in row 1 shows as "0".
    EXPECT_EQ(cell(2, "STUD_AMT"), "");

    // A typed bank code fills the short name; a code no bank has is emptied with it.
    typeInto(2, "BANK_NO", "004");
    EXPECT_EQ(cell(2, "BANK_NICK"), QStringLiteral("台銀"));
    typeInto(1, "BANK_NO", "777");
    // The refused code is not left standing: a code without its bank name would look like a valid
    // entry.
    EXPECT_EQ(cell(1, "BANK_NO"), "");
    EXPECT_EQ(cell(1, "BANK_NICK"), "");
    // Amounts typed take the thousands format, a zero stays "0".
    typeInto(1, "CORP_AMT", "12345");
    EXPECT_EQ(cell(1, "CORP_AMT"), "12,345");
    typeInto(1, "STUD_AMT", "0");
    EXPECT_EQ(cell(1, "STUD_AMT"), "0");

    // Never saved, even after the row checks pass.
    setCell(1, "BANK_NO", "004");
    // Needed to get past the row checks, which treat a zero here as blank; only then does the save
    // reach the refusal.
    setCell(1, "AMT_ST", "1");
    rec.clear();
    press("Save");
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("【幼稚園各銀行虛擬帳號設定】，不可更改！")});
    // Both rows are as seeded: neither the typed 12,345 nor the changed bank code of row 2 was
    // written.
    EXPECT_EQ(rows("Select BANK_NO, CORP_AMT From CorpBankSetting Order By BANK_NO"),
              (QStringList{"004|0", "999|"}));
    // An AMT_ST of 0 stops at the required check first.
    setCell(1, "AMT_ST", "0");
    rec.clear();
    press("Save");
    // The single message shows that the save stopped here and did not go on to the refusal.
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("【設定金額(起)】不可空白")});
}

TEST_F(CodeEditor, EditAddDeleteAndSaveReplaceTheTable)
{
    seedSexTypes();
    open("CodeSexType");
    ASSERT_EQ(cell(1, "SEX_TYPE"), "F");
    typeInto(1, "SEX_TYPE_DESC", QStringLiteral("女生"));
    EXPECT_EQ(cell(1, "SEX_TYPE_DESC"), QStringLiteral("女生"));

    // A new row at row 1, filled; then the old "M" row (now row 3) deleted.
    win->detailGrid()->setCurrentCell(1, 1);
    click("cmdADD_LINE");
    EXPECT_TRUE(gDetailData.lineEmpty(1));
    EXPECT_EQ(cell(2, "SEX_TYPE"), "F");
    setCell(1, "SEX_TYPE", "X");
    setCell(1, "SEX_TYPE_DESC", "O'Neil");
    win->detailGrid()->setCurrentCell(3, 1);
    click("cmdDEL_LINE");
    // Deleting shifts the values but not the numbering: row 3 is still "0003", padded to four
    // digits, and is now empty.
    EXPECT_EQ(gDetailData.cell(3, 1), "0003");
    EXPECT_TRUE(gDetailData.lineEmpty(3));

    rec.clear();
    press("Save");
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("存檔完畢")});
    EXPECT_EQ(rec.shown[0].title, kCheck);
    EXPECT_EQ(rec.shown[0].icon, MsgPort::Icon::Information);
    EXPECT_EQ(sexTypes(), (QStringList{QStringLiteral("F|女生|r"), "X|O'Neil|"}));
    // Distinct yields a single line, so both rows carry the same audit values: the user CLERK and
    // the clock's 20:30:05 as 203005. F lost its 'OLD' entry because saving deletes and reinserts
    // even unchanged rows.
    EXPECT_EQ(rows("Select Distinct ENTRY_ID, ENTRY_DATE, ENTRY_TIME, MODIFY_ID, MODIFY_DATE, MODIFY_TIME "
                   "From CodeSexType"),
              QStringList{"CLERK|20261216|203005|CLERK|20261216|203005"});
    // The grid is the table again, in its order.
    EXPECT_EQ(cell(1, "SEX_TYPE"), "F");
    // Before the save X stood in row 1 and F in row 2; the reload has put them into code order.
    EXPECT_EQ(cell(2, "SEX_TYPE"), "X");
    EXPECT_TRUE(gDetailData.lineEmpty(3));
}

// Another seat saved the table after this grid was loaded: saving this grid over it would drop
// the other seat's row, so nothing is written. The grid's own save is its new starting point.
TEST_F(CodeEditor, ASaveAfterAnotherSeatsSaveIsRefused)
{
    seedSexTypes();
    open("CodeSexType");
    typeInto(1, "SEX_TYPE_DESC", QStringLiteral("女生"));
    // Goes through a separate connection after the grid was loaded, so the grid knows nothing of
    // N.
    runDirect({"Insert Into CodeSexType (SEX_TYPE, SEX_TYPE_DESC, ENTRY_ID) Values ('N', '其他', 'SEAT2')"});
    rec.clear();
    press("Save");
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("資料已被其他使用者異動，請重新查詢後再存檔！")});
    // N survives and F keeps its old description, so the refusal came without any lasting change.
    EXPECT_EQ(sexTypes(), (QStringList{QStringLiteral("F|女|r"), QStringLiteral("M|男|"), QStringLiteral("N|其他|")}));
    EXPECT_EQ(cell(1, "SEX_TYPE_DESC"), QStringLiteral("女生"));  // the typing stays

    // Opened again, it saves; and a second save of the same grid is no conflict with itself.
    open("CodeSexType");
    typeInto(1, "SEX_TYPE_DESC", QStringLiteral("女生"));
    rec.clear();
    press("Save");
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("存檔完畢")});
    // The window is not reopened between the two saves. If the first save did not renew what the
    // grid compares against, this one would be refused as another seat's change.
    typeInto(2, "SEX_TYPE_DESC", QStringLiteral("男生"));
    rec.clear();
    press("Save");
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("存檔完畢")});
    EXPECT_EQ(sexTypes(), (QStringList{QStringLiteral("F|女生|r"), QStringLiteral("M|男生|"), QStringLiteral("N|其他|")}));
}

TEST_F(CodeEditor, ClosingWithoutSavingChangesNothing)
{
    seedSexTypes();
    open("CodeSexType");
    setCell(1, "SEX_TYPE_DESC", "changed");
    rec.clear();
    // Closing with unsaved edits asks nothing and writes nothing.
    press("End");
    EXPECT_FALSE(win->isVisible());
    EXPECT_TRUE(rec.shown.isEmpty());
    EXPECT_EQ(sexTypes(), (QStringList{QStringLiteral("F|女|r"), QStringLiteral("M|男|")}));
}

TEST_F(CodeEditor, DeletingEveryRowEmptiesTheTable)
{
    seedSexTypes();
    open("CodeSexType");
    // Both lines are blank now, so the save counts zero data rows and the table is emptied with
    // nothing put back. This passes because no student uses either code.
    gDetailData.clearLine(1);
    gDetailData.clearLine(2);
    press("Save");
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("存檔完畢")});
    EXPECT_TRUE(sexTypes().isEmpty());
}

TEST_F(CodeEditor, RowChecksStopTheSaveAndKeepTheGrid)
{
    seedSexTypes();
    open("CodeSexType");
    // Rows 1 and 2 hold data and row 3 is blank, so a remark in row 4 makes a gap. Without the
    // check the save would end at row 2 and lose it.
    setCell(4, "REMK", "stray");
    press("Save");
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("資料間有空行")});
    EXPECT_EQ(rec.shown[0].title, kCheck);
    EXPECT_EQ(cell(4, "REMK"), "stray");

    setCell(4, "REMK", "");
    // The stray remark is gone, so this time the save gets as far as the required fields.
    setCell(2, "SEX_TYPE_DESC", "");
    rec.clear();
    press("Save");
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("【性別名稱】不可空白")});
    EXPECT_EQ(sexTypes(), (QStringList{QStringLiteral("F|女|r"), QStringLiteral("M|男|")}));
}

TEST_F(CodeEditor, CodesInUseCannotBeDropped)
{
    // The classes use a1 in another case, B2 twice, Z9 which has no code row, and one empty type.
    // Each tests a different part of the in-use list.
    runDirect({"Insert Into CodeClassType (CLASS_TYPE, CLASS_TYPE_DESC) Values ('A1', '大班')",
               "Insert Into CodeClassType (CLASS_TYPE, CLASS_TYPE_DESC) Values ('B2', '小班')",
               "Insert Into CodeClassType (CLASS_TYPE, CLASS_TYPE_DESC) Values ('C3', '幼幼')",
               "Insert Into ClassMaster (CLASS_NO, CLASS_TYPE) Values ('1', 'a1')",
               "Insert Into ClassMaster (CLASS_NO, CLASS_TYPE) Values ('2', 'B2')",
               "Insert Into ClassMaster (CLASS_NO, CLASS_TYPE) Values ('3', 'B2')",
               "Insert Into ClassMaster (CLASS_NO, CLASS_TYPE) Values ('4', 'Z9')",
               "Insert Into ClassMaster (CLASS_NO, CLASS_TYPE) Values ('5', '')"});
    open("CodeClassType");
    ASSERT_EQ(cell(2, "CLASS_TYPE"), "B2");
    // Deleting B2 and renaming A1 both drop a code in use.
    win->detailGrid()->setCurrentCell(2, 1);
    // B2 leaves row 2 and C3 moves up into it; A1 in row 1 is then renamed.
    click("cmdDEL_LINE");
    setCell(1, "CLASS_TYPE", "A7");
    rec.clear();
    press("Save");
    ASSERT_EQ(rec.shown.size(), 1);
    // The codes appear as the classes spell them, with the description from the stored code table.
    // B2 is listed once for its two classes, Z9 has no description to show, and the class without
    // a type adds no line.
    EXPECT_EQ(rec.shown[0].text, QStringLiteral("以下【班級類別】已被編班，不可刪除：\n"
                                                 "a1　　大班\nB2　　小班\nZ9　　\n"));
    EXPECT_EQ(rec.shown[0].title, kCheck);
    EXPECT_EQ(rows("Select CLASS_TYPE From CodeClassType Order By CLASS_TYPE"), (QStringList{"A1", "B2", "C3"}));
    EXPECT_EQ(cell(1, "CLASS_TYPE"), "A7");  // the grid as the user left it

    // Held in another case and with blanks around, every used code is present: C3 may go.
    setCell(1, "CLASS_TYPE", " a1 ");
    // Row 2 held C3 since the deletion, so this overwrites it; C3 is not used by a class and may
    // disappear.
    setCell(2, "CLASS_TYPE", "b2");
    setCell(3, "CLASS_TYPE", "Z9");
    setCell(3, "CLASS_TYPE_DESC", "新");
    rec.clear();
    press("Save");
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("存檔完畢")});
    // Codes are stored trimmed but in the case typed. The order shows that the column sorts
    // without case, since a binary sort would put Z9 before a1.
    EXPECT_EQ(rows("Select CLASS_TYPE From CodeClassType Order By CLASS_TYPE"), (QStringList{"a1", "b2", "Z9"}));
}

// Each seed makes one record use the code 'M' while the code table itself is empty. The grid saved
// does not contain M, so the save must stop with that table's own header.
TEST_F(CodeEditor, EveryInUseRuleNamesItsTable)
{
    struct Case {
        const char* table;
        QString seed;
        QString header;
    };
    const Case cases[] = {
        {"CodeSexType", "Insert Into StudentMaster (STUD_NO, NAME_CHI, VRTL_ACCT_NO, SEX_TYPE) Values ('S1', 'n', 1, 'M')",
         QStringLiteral("以下【性別】已有學生使用，不可刪除：")},
        {"CodeClassGrade", "Insert Into ClassMaster (CLASS_NO, CLASS_GRD) Values ('1', 'M')",
         QStringLiteral("以下【學年度學期】已被編班，不可刪除：")},
        {"CodeAdjust", "Insert Into FeeResult (STUD_NO, ADJ_CODE) Values ('S1', 'M')",
         QStringLiteral("以下【調整原因】已有學費計算使用，不可刪除：")},
        {"CodeFee", "Insert Into FeeResult (STUD_NO, FEE_CODE) Values ('S1', 'M')",
         QStringLiteral("以下【收費項目】已有學費計算使用，不可刪除：")},
    };
    for (const Case& c : cases) {
        runDirect({c.seed});
        open(c.table);
        rec.clear();
        // A grid with only the reserved fee row (which CodeFee needs) and no "M".
        setCell(1, ColumnTable[1].name, "00");
        setCell(1, ColumnTable[2].name, QStringLiteral("上期餘額"));
        // Tables with three columns end in the optional remark. CodeFee has four, and its third
        // field must be filled or the required check would stop the save before the in-use check.
        if (ColumnTable.count() > 3)
            setCell(1, ColumnTable[3].name, "2");
        press("Save");
        // The line for M ends right after the two ideographic spaces because no code row gives it
        // a description.
        EXPECT_EQ(rec.texts(), QStringList{c.header + QStringLiteral("\nM　　\n")}) << c.table;
    }
}

TEST_F(CodeEditor, BanksMayAlwaysBeRemovedAndReceiptSourcesNeverSaved)
{
    runDirect({"Insert Into CodeBank (BANK_NO, BANK_TRNS_NO, BANK_NAME, BANK_NICK) Values ('004', '1', '臺灣銀行', '台銀')",
               "Insert Into CorpBankSetting (BANK_NO) Values ('004')",
               "Insert Into CodeReceive (RECE_CODE, RECE_DESC) Values ('00', '園內收款')"});
    open("CodeBank");
    // CorpBankSetting still refers to bank 004, but CodeBank has no in-use rule, so the row can
    // go.
    gDetailData.clearLine(1);
    press("Save");
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("存檔完畢")});
    EXPECT_TRUE(rows("Select BANK_NO From CodeBank").isEmpty());

    open("CodeReceive");
    setCell(1, "RECE_DESC", "x");
    rec.clear();
    press("Save");
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("【收費來源】，不可更改！")});
    // The description is still the seeded one, so the refusal wrote nothing.
    EXPECT_EQ(rows("Select RECE_DESC From CodeReceive"), QStringList{QStringLiteral("園內收款")});
}

TEST_F(CodeEditor, FeeCodesKeepThePreviousBalanceRow)
{
    runDirect({"Insert Into CodeFee (FEE_CODE, FEE_DESC, PERD_TYPE) Values ('00', '上期餘額', '2')",
               "Insert Into CodeFee (FEE_CODE, FEE_DESC, PERD_TYPE) Values ('01', '學費', '1')"});
    open("CodeFee");
    // The 2400 twips of the definition at 15 twips per pixel give 160.
    EXPECT_EQ(win->detailGrid()->columnWidth(FieldIndex("PERD_TYPE") - 1), 160);
    const QString refusal = QStringLiteral("一定要有一筆【收費項目代碼】為【上期餘額（00）】");

    // The code 00 alone is not enough: the reserved row is recognised by code and description
    // together.
    setCell(1, "FEE_DESC", QStringLiteral("前期餘額"));  // its description changed
    press("Save");
    EXPECT_EQ(rec.texts(), QStringList{refusal});

    gDetailData.clearLine(1);
    // Removes the blanked line so that 01 moves up to row 1. Otherwise the blank row above the
    // data would count as a gap and stop the save for another reason.
    gDetailData.deleteLine(1);
    rec.clear();
    press("Save");
    EXPECT_EQ(rec.texts(), QStringList{refusal});

    // Typed in another way, the row is recognised and stored exactly.
    win->detailGrid()->setCurrentCell(1, 1);
    click("cmdADD_LINE");
    setCell(1, "FEE_CODE", " 00 ");
    setCell(1, "FEE_DESC", QStringLiteral(" 上期餘額 "));
    setCell(1, "PERD_TYPE", "2");
    // The reserved pair is changed while the window is open, so the save must read these globals
    // when it runs. The grid's "0A" and " prev " then differ from it only in case and blanks.
    gPrevBalFeeCode = "0a";
    gPrevBalFeeDesc = "Prev";
    setCell(1, "FEE_CODE", "0A");
    setCell(1, "FEE_DESC", " prev ");
    rec.clear();
    press("Save");
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("存檔完畢")});
    // The row is stored as 0a and Prev, the reserved spelling, and not as typed. Code that looks
    // for the exact pair can then still find it.
    EXPECT_EQ(rows("Select FEE_CODE, FEE_DESC, PERD_TYPE From CodeFee Order By FEE_CODE"),
              (QStringList{"01|學費|1", "0a|Prev|2"}));
}

TEST_F(CodeEditor, AFailedInsertLeavesTheTableAsItWas)
{
    seedSexTypes();
    // Refuses only the code Q. The grid is saved in the order F, M, Q, R, so the delete and two
    // inserts have already succeeded when the failure comes.
    runDirect({"Create Trigger RefuseQ Before Insert On CodeSexType When NEW.SEX_TYPE = 'Q' "
               "Begin Select RAISE(ABORT, 'refused'); End"});
    open("CodeSexType");
    setCell(1, "SEX_TYPE_DESC", "changed");
    setCell(3, "SEX_TYPE", "Q");
    setCell(3, "SEX_TYPE_DESC", "bad");
    setCell(4, "SEX_TYPE", "R");
    setCell(4, "SEX_TYPE_DESC", "later");
    rec.clear();
    press("Save");
    // The statement's box, then the failure; no success.
    ASSERT_EQ(rec.shown.size(), 2) << rec.texts().join('|').toStdString();
    EXPECT_TRUE(rec.shown[0].text.contains("refused"));
    EXPECT_EQ(rec.shown[1].text, QStringLiteral("修改失敗！"));
    EXPECT_EQ(rec.shown[1].title, kCheck);
    EXPECT_EQ(sexTypes(), (QStringList{QStringLiteral("F|女|r"), QStringLiteral("M|男|")}));
    // The old entry id proves a rollback: had F and M been inserted again, they would carry CLERK.
    EXPECT_EQ(rows("Select Distinct ENTRY_ID From CodeSexType"), QStringList{"OLD"});
    // The grid shows what the table holds.
    EXPECT_EQ(cell(1, "SEX_TYPE_DESC"), QStringLiteral("女"));
    // The grid was reloaded after the failure, so the rows typed for Q and R are gone from it.
    EXPECT_TRUE(gDetailData.lineEmpty(3));
}

TEST_F(CodeEditor, AGridThatWasNotReadWholeIsNotSaved)
{
    seedSexTypes();
    // The table cannot be read while the window opens (json() of a bad text fails the read).
    runDirect({"Alter Table CodeSexType Rename To CodeSexTypeKept",
               "Create View CodeSexType As Select SEX_TYPE, Case When SEX_TYPE = 'M' Then json('x') "
               "Else SEX_TYPE_DESC End As SEX_TYPE_DESC, REMK From CodeSexTypeKept"});
    open("CodeSexType");
    EXPECT_FALSE(rec.shown.isEmpty());
    // The table is whole again before the save, so a write would succeed. The save must be refused
    // because of the earlier broken read, or it would delete the M row that the grid may lack.
    runDirect({"Drop View CodeSexType", "Alter Table CodeSexTypeKept Rename To CodeSexType"});
    setCell(1, "SEX_TYPE", "X");
    setCell(1, "SEX_TYPE_DESC", "new");
    rec.clear();
    press("Save");
    ASSERT_EQ(rec.shown.size(), 1) << rec.texts().join('|').toStdString();
    EXPECT_EQ(rec.shown[0].text, QStringLiteral("修改失敗！"));
    EXPECT_EQ(sexTypes(), (QStringList{QStringLiteral("F|女|r"), QStringLiteral("M|男|")}));
    // Read again whole, the grid saves as usual.
    EXPECT_EQ(cell(2, "SEX_TYPE"), "M");
    // The refused save has reloaded the grid, which now holds F and M, so the new row belongs in
    // row 3.
    setCell(3, "SEX_TYPE", "X");
    setCell(3, "SEX_TYPE_DESC", "new");
    rec.clear();
    press("Save");
    EXPECT_EQ(rec.texts().join('|'), QStringLiteral("存檔完畢"));
    EXPECT_EQ(sexTypes().size(), 3);
}

TEST_F(CodeEditor, MoreRowsThanTheGridsSizeLoadAndSaveWhole)
{
    // One transaction around the 1500 inserts spares a separate commit for each. The codes are
    // padded to four digits, as in 0001, so that text order equals number order and row 1500 holds
    // code 1500.
    QStringList seed{"Begin"};
    for (int i = 1; i <= 1500; ++i)
        seed << QStringLiteral("Insert Into CodeBank (BANK_NO, BANK_TRNS_NO, BANK_NAME, BANK_NICK) "
                               "Values ('%1', 'T', 'N%1', 'K')").arg(i, 4, 10, QChar('0'));
    seed << "Commit";
    runDirect(seed);
    open("CodeBank");
    // The grid grows past its usual 1000 rows and keeps at least one blank line after the data.
    EXPECT_GE(gDetailData.rows(), 1501);
    // The view's model must grow with the data, or the last rows could not be reached on screen.
    EXPECT_EQ(win->detailGrid()->model()->rowCount(), gDetailData.rows());
    EXPECT_EQ(cell(1500, "BANK_NO"), "1500");
    EXPECT_EQ(gDetailData.cell(1500, 1), "1500");
    setCell(1500, "BANK_NICK", "last");
    press("Save");
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("存檔完畢")});
    EXPECT_EQ(rows("Select Count(*) From CodeBank"), QStringList{"1500"});
    EXPECT_EQ(rows("Select BANK_NICK From CodeBank Where BANK_NO='1500'"), QStringList{"last"});

    // A grid whose every row holds data saves all of them.
    gDetailData.setCell(gDetailData.rows(), 2, "9999");
    for (const char* f : {"BANK_TRNS_NO", "BANK_NAME", "BANK_NICK"})
        setCell(gDetailData.rows(), f, "z");
    // This must be 1501: rows 1 to 1500 are loaded, and any blank row between them and the filled
    // last one would stop the save as a gap.
    const int all = gDetailData.rows();
    ASSERT_FALSE(gDetailData.lineEmpty(all));
    rec.clear();
    press("Save");
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("存檔完畢")});
    EXPECT_EQ(rows("Select Count(*) From CodeBank"), QStringList{QString::number(all)});
}

TEST_F(CodeEditor, RightsGovernQuerySaveAndPrint)
{
    seedSexTypes();
    // Removes every right. The window still opens, but without the query right it loads nothing,
    // and saving and printing are refused each with its own message.
    grant("CodeSexType", "");
    open("CodeSexType");
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("無查詢權限！")});
    EXPECT_TRUE(gDetailData.lineEmpty(1));
    rec.clear();
    press("Save");
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("無存檔權限！")});
    rec.clear();
    press("Print");
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("無列印權限！")});
    EXPECT_EQ(sexTypes().size(), 2);
    // The refusal comes before a file is created, not just before it is opened.
    EXPECT_TRUE(QDir(outputDir()).entryList(QDir::Files).isEmpty());

    // Update alone is a right to save.
    grant("CodeSexType", "QU");
    // Opened again because the grid needs the query right to load. Neither the add nor the delete
    // right is granted, though saving deletes and inserts rows.
    open("CodeSexType");
    setCell(1, "REMK", "new");
    rec.clear();
    press("Save");
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("存檔完畢")});
}

// The temporary setup provides no help document, so the menu must answer with a message.
TEST_F(CodeEditor, HelpWithoutItsDocumentSaysSo)
{
    open("CodeAdjust");
    rec.clear();
    press("Help");
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("輔助說明檔遺失！")});
    EXPECT_EQ(rec.shown[0].title, kCheck);
}

TEST_F(CodeEditor, StatusTextClearsOnKeysAndRepaintsOnlyOnChange)
{
    open("CodeSexType");
    win->ReportStatus("abc");
    EXPECT_EQ(win->statusText(), "abc");
    // The key goes to the grid, not to the window, as it would while a user is typing.
    QTest::keyClick(win->detailGrid(), Qt::Key_Down);
    EXPECT_EQ(win->statusText(), "");
    // Smaller than the least size springs back.
    win->resize(200, 200);
    // The request for 200 by 200 is raised to at least 800 by 600.
    EXPECT_GE(win->width(), 800);
    EXPECT_GE(win->height(), 600);
}

TEST_F(CodeEditor, PickingABankFillsTheCodeAndItsShortName)
{
    runDirect({"Insert Into CodeBank (BANK_NO, BANK_NICK) Values ('004', '台銀')",
               "Insert Into CodeBank (BANK_NO, BANK_NICK) Values ('005', '土銀')"});
    open("CorpBankSetting");
    win->detailGrid()->setFocus();
    win->detailGrid()->setCurrentCell(1, 1);
    // Emits the signal of the cell's button directly, for row 1 and the first field, which is the
    // one with a lookup.
    emit win->detailGrid()->cellButtonClicked(1, 1);
    ASSERT_TRUE(win->lookupGrid()->isVisible()) << rec.texts().join('|').toStdString();
    // As in the detail grid, column 1 is not the code; the code of the second bank is in column 2.
    EXPECT_EQ(gLookupData.cell(2, 2), "005");
    win->lookupGrid()->pick(2);
    EXPECT_FALSE(win->lookupGrid()->isVisible());
    // Picking fills both cells of the row the lookup was opened from and hides the list.
    EXPECT_EQ(cell(1, "BANK_NO"), "005");
    EXPECT_EQ(cell(1, "BANK_NICK"), QStringLiteral("土銀"));
}

TEST_F(CodeEditor, AnInUseListThatCannotBeReadStopsTheSave)
{
    // Without ClassMaster the in-use query fails. A failed query must not pass for an empty list
    // of used codes, or A1 would be deleted unchecked.
    runDirect({"Insert Into CodeClassType (CLASS_TYPE, CLASS_TYPE_DESC) Values ('A1', '大班')",
               "Drop Table ClassMaster"});
    open("CodeClassType");
    gDetailData.clearLine(1);
    rec.clear();
    press("Save");
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_NE(rec.shown[0].text, QStringLiteral("存檔完畢"));
    EXPECT_EQ(rows("Select CLASS_TYPE From CodeClassType"), QStringList{"A1"});
}

TEST_F(CodeEditor, ReadingReportsProgressInWholePercent)
{
    seedSexTypes();
    gCurrentProgId = "CodeSexType";
    DefineCodeTable();
    QStringList shown;
    // The first hook receives the status texts. Equal texts in a row are kept once, so the list
    // holds the changes and does not depend on how often the hook is called.
    const CodeTableHooks hooks{[&](const QString& s) {
                                   if (shown.isEmpty() || shown.last() != s)
                                       shown << s;
                               },
                               {}};
    bool ok = false;
    const CodeRows got = ReadCodeRows(*CurrentCodeTable(), hooks, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(got, (CodeRows{{"F", QStringLiteral("女"), "r"}, {"M", QStringLiteral("男"), ""}}));
    // Two rows of three columns make six steps, so the percentages are sixths, rounded: 1/6 is 17
    // and 4/6 is 67. The empty text at the end clears the status line.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("資料搜尋中 ..."), QStringLiteral("檢查中 ...17 % ..."),
                                  QStringLiteral("檢查中 ...33 % ..."), QStringLiteral("檢查中 ...50 % ..."),
                                  QStringLiteral("檢查中 ...67 % ..."), QStringLiteral("檢查中 ...83 % ..."),
                                  QStringLiteral("檢查中 ...100 % ..."), QString()}));
}

TEST_F(CodeEditor, TheMenusDispatchOpensTheEditorOnTheTableOfTheId)
{
    seedSexTypes();
    RegisterCodeTableWindow();
    QString shownTitle;
    QString firstCode;
    // Called while the dialog exists, so its title and first cell are copied out here for the
    // checks that follow. cell reads the global grid data and not win, which this test leaves
    // empty.
    rec.onModal = [&](QDialog* d) {
        shownTitle = d->windowTitle();
        firstCode = cell(1, "SEX_TYPE");
        return 0;
    };
    DispatchProgram("CodeSexType", nullptr);
    EXPECT_EQ(gCurrentProgId, "CodeSexType");
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.shown[0].kind, "modal");
    EXPECT_EQ(rec.shown[0].text, "frmCodeMatain");
    EXPECT_EQ(shownTitle, QStringLiteral("性別代碼資料"));
    EXPECT_EQ(firstCode, "F");
    // The registration is global and would outlast this test, so it is replaced by an empty one.
    RegisterWindow("frmCodeMatain", {});
}
