/*
 * Tests the grid for entering the receipts of a whole class: its columns, the load, the rules for
 * a typed cell, the fill commands, the checks and the save. The database tests open a small school
 * and load a class into the global grid gDetailData, then look at the grid, the recorded messages
 * or the FeeReceive table. Cells are changed by set, which skips the typing rules, or by type,
 * which applies them. CheckReceiptRows finds the row count that SaveClassReceipts is passed, so
 * the check comes before the save.
 */
#include "ClassReceipts.h"
#include "ColumnTable.h"
#include "DetailData.h"
#include "ReceiptsFixture.h"

namespace {
class ClassRows : public ReceiptsFixture {
protected:
    void SetUp() override
    {
        ReceiptsFixture::SetUp();
        DefineReceiptGridFields();
        // The fields must be defined before this line, as they give the width: 8 fields plus a
        // leading column for the row number make 9.
        gDetailData.create(1000, ColumnTable.count() + 1, true);
    }
    // Fields 1..8 of a data row, joined.
    static QString rowText(int row)
    {
        QStringList cells;
        // Field k sits in grid column k + 1, because column 1 holds the row number. A blank row of
        // 8 fields therefore reads as seven bars.
        for (int k = 1; k <= ColumnTable.count(); ++k)
            cells << gDetailData.cell(row, k + 1);
        return cells.join(u'|');
    }
    // Puts text into a cell without the typing rules, so a test can set up values that type would
    // refuse, such as 300 on a row that owes nothing.
    static void set(int row, const char* field, const QString& text) { SetFieldCell(row, QString::fromLatin1(field), text); }
    static QString get(int row, const char* field) { return FieldCell(row, QString::fromLatin1(field)); }
    // Types into a cell as the grid does (trimmed text in, then the rules).
    void type(int row, const char* field, const QString& text)
    {
        const int entry = FieldIndex(QString::fromLatin1(field));
        // Has to be read before the cell is overwritten: the rules need the old text to put a
        // read-only field back.
        const QString old = gDetailData.cell(row, entry + 1);
        gDetailData.setCell(row, entry + 1, text.trimmed());
        ApplyReceiptCellRules(nullptr, row, entry, old);
    }
};
}  // namespace

TEST(ClassReceiptColumns, TheColumnTable)
{
    DefineReceiptGridFields();
    // Stops here on a wrong count, since the loop reads columns 1 to 8 by index.
    ASSERT_EQ(ColumnTable.count(), 8);
    QStringList cols;
    for (int k = 1; k <= 8; ++k) {
        const GridColumn& c = ColumnTable[k];
        cols << QStringLiteral("%1/%2/%3/%4/%5/%6")
                    .arg(c.name, c.caption)
                    .arg(c.length)
                    .arg(c.type)
                    .arg(c.readOnly ? "ro" : "rw")
                    .arg(c.stored ? "stored" : "shown");
    }
    EXPECT_EQ(cols, (QStringList{"STUD_NO/學生編號/15/T/ro/stored", "NAME_CHI/姓名/50/T/rw/shown",
                                 "FEE_YM/收費年月/6/T/rw/shown", "TTL_FEE_AMT/應收金額/10/C/ro/stored",
                                 "RECE_AMT/繳費金額/10/C/rw/stored", "RECE_DATE/繳費日期/10/D/rw/stored",
                                 "DB_RECE_AMT/已繳金額/10/C/ro/stored", "REMK/備註/250/T/rw/stored"}));
    EXPECT_EQ(gTemplateMarkers, (QStringList{"", "$", "@", "#"}));
    EXPECT_FALSE(ColumnTable[1].required || ColumnTable[5].required);
}

TEST_F(ClassRows, LoadOfAClass)
{
    openStandardSchool({"INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT, REMK) VALUES "
                        "('S001', '202405', 'A01', '20240510', '01', 300, 'B')",
                        "UPDATE FeeReceive SET REMK = 'A' WHERE RECE_DATE = '20240503'",
                        // A receipt of an older month and one of another class do not count.
                        "INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT, REMK) VALUES "
                        "('S001', '202404', 'A01', '20240401', '00', 900, 'old')",
                        // A student of the class without fee lines, with a receipt of no month.
                        "INSERT INTO StudentMaster (STUD_NO, NAME_CHI, VRTL_ACCT_NO) VALUES ('S000', '林新生', 0)",
                        "INSERT INTO StudentClass (STUD_NO, CLASS_NO) VALUES ('S000', 'A01')",
                        "INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT, REMK) VALUES "
                        "('S000', '', 'A01', '20240401', '00', 100, 'pre')"});
    EXPECT_EQ(LoadClassReceiptRows("A01"), 3);
    EXPECT_EQ(rowText(1), "S000|林新生|||||100|pre");  // only receipts of no month
    // Due are 1,800 - 300 + 500 = 2,000 and received 1,000 + 300 = 1,300. Neither the 900 charged
    // nor the 900 received for 202404 is counted.
    EXPECT_EQ(rowText(2), "S001|王小明|202405|2,000|||1,300|A");
    EXPECT_EQ(rowText(3), "S002|李小華|202405|1,500||||");
    EXPECT_EQ(rowText(4), "|||||||");
    // A blank row keeps its four-digit row number.
    EXPECT_EQ(gDetailData.cell(4, 1), "0004");

    EXPECT_EQ(LoadClassReceiptRows("B02"), 2);
    EXPECT_EQ(rowText(1), "S001|王小明|202405|2,000|||500|pay.txt");
    EXPECT_EQ(rowText(2), "S003|陳大同||||||");
    EXPECT_EQ(rowText(3), "|||||||");
    // A class without students must also wipe the rows of the class loaded before.
    EXPECT_EQ(LoadClassReceiptRows("Z99"), 0);
    EXPECT_EQ(rowText(1), "|||||||");
}

TEST_F(ClassRows, MoreStudentsThanRowsLoadWhole)
{
    // BEGIN and COMMIT put the 2,411 inserts into one transaction; committing each on its own is
    // far slower in SQLite.
    QStringList s{"BEGIN", "INSERT INTO ClassMaster (CLASS_NO, CLASS_NAME_CHI, END_YN) VALUES ('BIG', '大團', 'N')"};
    for (int i = 1; i <= 1205; ++i) {
        // Padding to four digits makes text order and number order agree, so T1205 comes last and
        // lands in row 1205.
        const QString no = QStringLiteral("T%1").arg(i, 4, 10, QChar('0'));
        s << "INSERT INTO StudentMaster (STUD_NO, NAME_CHI, VRTL_ACCT_NO) VALUES ('" + no + "', 'n', " + QString::number(i) + ")"
          << "INSERT INTO StudentClass (STUD_NO, CLASS_NO) VALUES ('" + no + "', 'BIG')";
    }
    s << "COMMIT";
    openSchool(s);
    EXPECT_EQ(LoadClassReceiptRows("BIG"), 1205);
    // SetUp made only 1,000 rows, so the load has to enlarge the grid.
    EXPECT_GE(gDetailData.rows(), 1205);
    EXPECT_EQ(get(1205, "STUD_NO"), "T1205");
    EXPECT_EQ(gDetailData.cell(1205, 1), "1205");
}

TEST_F(ClassRows, CellRules)
{
    openStandardSchool();
    ASSERT_EQ(LoadClassReceiptRows("A01"), 2);  // S001 owes 1,000, S002 owes 1,500
    struct Case {
        int row;
        const char* field;
        QString typed, shown, message;
    };
    // The cases run in turn on one loaded grid, so a cell starts with what an earlier case left in
    // it. A refused amount or date is blanked, while a read-only field gets its old text again.
    // 999.6 is rounded to 1,000 before it is held against the 1,000 outstanding, so it passes.
    const QList<Case> cases{
        {1, "RECE_AMT", "1000", "1,000", ""},
        {1, "RECE_AMT", "1,001", "", "金額超出本期應繳金額：1,000，不可溢繳！"},
        {1, "RECE_AMT", "999.6", "1,000", ""},
        {1, "RECE_AMT", "0", "", ""},
        {1, "RECE_AMT", "-5", "", "繳費金額不可為負數！"},
        {1, "RECE_AMT", "12a", "", "數字輸入錯誤，請更正"},
        {2, "RECE_AMT", " 1,500 ", "1,500", ""},
        {1, "RECE_DATE", "1130520", "113/05/20", ""},
        {1, "RECE_DATE", "1130230", "", "日期輸入錯誤，請更正！"},
        {1, "RECE_DATE", "1120101", "112/01/01", ""},  // a date in the past is taken
        {1, "REMK", " 補繳 ", "補繳", ""},
        {1, "STUD_NO", "S999", "S001", "【學生編號】不可修改"},
        {1, "NAME_CHI", "x", "王小明", "【姓名】不可修改"},
        {1, "TTL_FEE_AMT", "5", "2,000", "【應收金額】不可修改"},
        {1, "DB_RECE_AMT", "5", "1,000", "【已繳金額】不可修改"},
        // A row without a student owes nothing: every positive amount is refused.
        {5, "RECE_AMT", "1", "", "金額超出本期應繳金額：0，不可溢繳！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed.toStdString());
        rec.clear();
        type(c.row, c.field, c.typed);
        EXPECT_EQ(get(c.row, c.field), c.shown);
        EXPECT_EQ(rec.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
    // Clearing is always taken.
    set(1, "RECE_AMT", "500");
    rec.clear();
    type(1, "RECE_AMT", "");
    type(1, "RECE_DATE", "");
    EXPECT_EQ(get(1, "RECE_AMT"), "");
    EXPECT_TRUE(rec.shown.isEmpty());
}

TEST_F(ClassRows, NegativeOutstandingGivesTheOverpaymentMessageOnly)
{
    // S002 owes 1,500 and has now paid 1,800, which leaves -300. The -100 typed below is more than
    // -300, and that comparison comes before the one for negative amounts, so one message appears
    // and not two.
    openStandardSchool({"INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT) VALUES "
                        "('S002', '202405', 'A01', '20240502', '00', 1800)"});
    LoadClassReceiptRows("A01");
    type(2, "RECE_AMT", "-100");  // outstanding -300
    EXPECT_EQ(rec.texts(), QStringList{"金額超出本期應繳金額：-300，不可溢繳！"});
    EXPECT_EQ(get(2, "RECE_AMT"), "");
}

TEST_F(ClassRows, AutoFillAndDateForAll)
{
    openStandardSchool({"INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT) VALUES "
                        "('S002', '202405', 'A01', '20240502', '00', 1500)"});
    LoadClassReceiptRows("A01");
    set(1, "RECE_AMT", "200");
    set(2, "RECE_AMT", "300");  // paid in full: kept as it is
    set(3, "RECE_DATE", "113/05/01");
    // Row 1's 200 is replaced by what is outstanding, 2,000 - 1,000. Row 3 has no student and
    // stays empty.
    FillOutstandingAmounts();
    EXPECT_EQ(get(1, "RECE_AMT"), "1,000");
    EXPECT_EQ(get(2, "RECE_AMT"), "300");
    EXPECT_EQ(get(3, "RECE_AMT"), "");
    set(2, "RECE_AMT", "");
    // Only a row with an amount gets the date: row 2 has just lost its amount and stays undated,
    // and row 3 keeps the date it had.
    SetReceiptDateForAll("113/05/20");
    EXPECT_EQ(get(1, "RECE_DATE"), "113/05/20");
    EXPECT_EQ(get(2, "RECE_DATE"), "");
    EXPECT_EQ(get(3, "RECE_DATE"), "113/05/01");
    // The year shown is the western year less 1911, so 2024 gives 113 and 2005 gives 94. In the
    // digits to type, month and day are padded to two places but the year is not.
    EXPECT_EQ(ReceiptDatePrompt("20240520"), "請輸入欲設定的【繳費日期】\n例如：民國 113 年 5 月 20 日輸入 1130520");
    EXPECT_EQ(ReceiptDatePrompt("20050301"), "請輸入欲設定的【繳費日期】\n例如：民國 94 年 3 月 1 日輸入 940301");
}

TEST_F(ClassRows, ChecksBeforeTheSave)
{
    openStandardSchool();
    LoadClassReceiptRows("A01");
    int rows = -1;
    EXPECT_EQ(CheckReceiptRows(rows), "Currect");
    EXPECT_EQ(rows, 2);
    set(2, "RECE_AMT", "1,500");
    // An amount needs a date in the same row.
    EXPECT_EQ(CheckReceiptRows(rows), "Error");
    EXPECT_EQ(rec.texts(), QStringList{"第 2 筆資料有繳費金額但是沒有繳費日期，請輸入！"});
    rec.clear();
    set(2, "RECE_DATE", "113/05/20");
    set(3, "RECE_DATE", "113/05/20");  // a date without an amount right below: a row of its own
    EXPECT_EQ(CheckReceiptRows(rows), "Currect");
    EXPECT_EQ(rows, 3);
    set(9, "REMK", "x");
    // Row 9 is filled while rows 4 to 8 are blank, and such a gap is refused.
    EXPECT_EQ(CheckReceiptRows(rows), "Error");
    EXPECT_EQ(rec.texts(), QStringList{"資料間有空行"});
}

TEST_F(ClassRows, SaveWritesNumbersInOneTransaction)
{
    openStandardSchool();
    LoadClassReceiptRows("A01");
    set(1, "RECE_AMT", "1,000");
    set(1, "RECE_DATE", "113/05/20");
    set(1, "REMK", "現金");
    set(2, "RECE_AMT", "1,500");
    set(2, "RECE_DATE", "113/05/21");
    int rows = 0;
    ASSERT_EQ(CheckReceiptRows(rows), "Currect");
    ASSERT_TRUE(SaveClassReceipts("A01", rows, "CLERK"));
    // The grid texts are stored in another form: 1,000 becomes the integer 1000 and 113/05/20
    // becomes 20240520. The typeof columns prove that no text with a comma reaches the table.
    EXPECT_EQ(values("Select STUD_NO || '|' || FEE_YM || '|' || CLASS_NO || '|' || RECE_DATE || '|' || RECE_CODE || '|' || "
                     "RECE_AMT || '|' || typeof(RECE_AMT) || '|' || ORI_RECE_AMT || '|' || typeof(ORI_RECE_AMT) || '|' || "
                     "REMK || '|' || ENTRY_DATE || ENTRY_TIME From FeeReceive Where ENTRY_ID = 'CLERK' Order By STUD_NO"),
              (QStringList{"S001|202405|A01|20240520|00|1000|integer|1000|integer|現金|20240520103000",
                           "S002|202405|A01|20240521|00|1500|integer|1500|integer||20240520103000"}));
    // Sums read the amounts as they are: S001's month now holds 1,000 + 1,000.
    EXPECT_EQ(value("Select Sum(RECE_AMT) From FeeReceive Where STUD_NO = 'S001' And CLASS_NO = 'A01' And FEE_YM = '202405'"),
              "2000");
}

TEST_F(ClassRows, AFailedInsertWritesNothing)
{
    openStandardSchool();
    LoadClassReceiptRows("A01");
    set(1, "RECE_AMT", "1,000");
    set(1, "RECE_DATE", "113/05/20");
    set(2, "RECE_AMT", "1,500");
    set(2, "RECE_DATE", "113/05/20");
    failOn("FeeReceive", "INSERT", "NEW.STUD_NO = 'S002'");
    EXPECT_FALSE(SaveClassReceipts("A01", 2, "CLERK"));
    // Row 1 on its own would be accepted, so the count of 0 shows that it is not left behind when
    // S002 is refused.
    EXPECT_EQ(value("Select Count(*) From FeeReceive Where ENTRY_ID = 'CLERK'"), "0");
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_TRUE(rec.shown[0].text.contains("Insert Into FeeReceive"));
}
