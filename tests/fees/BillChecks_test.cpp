// The checks before bills are saved, as a table of row sets and what the user is told.
#include "BillChecks.h"
#include "BillFixture.h"
#include "DetailData.h"

namespace {

// One bill line, as the text written to the grid cells. The month comes last with a default, so
// that rows of May 2024 can leave it out.
struct Row {
    const char* stud;
    const char* name;
    const char* seq;
    const char* amt;
    const char* bank;
    const char* due;
    const char* ym = "202405";
};

class BillChecks : public BillFixture {
protected:
    void put(const std::vector<Row>& rowsIn)
    {
        // The tests below call put once for each case, so rows of the case before must not remain:
        // "no rows" passes an empty list and expects to be told that there is no data.
        bill::CreateBillRows();
        int r = 0;
        for (const Row& x : rowsIn) {
            ++r;
            setCell(r, "STUD_NO", x.stud);
            setCell(r, "NAME_CHI", x.name);
            setCell(r, "LIST_SEQ", x.seq);
            setCell(r, "FEE_AMT", x.amt);
            setCell(r, "BANK_NO", x.bank);
            setCell(r, "DUE_DATE", x.due);
            setCell(r, "FEE_YM", x.ym);
        }
    }
};

// The openings of the two questions; the students' names follow. Whole texts are compared, so the
// \n and \r\n breaks count.
const QString kOver20 = QStringLiteral("以下學生的繳款單據超過 2 萬元，請問是否仍要存檔？\n\n");
const QString kOver40 = QStringLiteral("以下學生的繳款單據超過 4 萬元，無法產生虛擬帳號！！！\r\n請問是否仍要存檔？\n\n");

}  // namespace

TEST_F(BillChecks, RefusesWithTheFirstFailedCheck)
{
    const Row ok{"S001", "王小明", "1", "1,000", "950", "113/05/31"};
    struct Case {
        const char* what;
        const char* yy;
        const char* mm;
        const char* last;
        std::vector<Row> rows;
        QString message;
        BillFocus focus = BillFocus::None;
    };
    // With year and month both blank the focus ends on the month. The month in a message is that
    // of the rows, with 1911 taken off the year: 202405 gives 113/05 and 201012 gives 99/12. Rows
    // are checked one at a time, so the missing due date of row 2 is reported before the missing
    // bill number of row 4. In the last case "s002 " and " 1" still match S002 and 1, and the
    // message names row 3, where that bill first appears.
    const std::vector<Case> cases = {
        {"empty year", "", "5", "202405", {ok}, "【年月】不可空白！", BillFocus::Year},
        {"both empty", " ", "", "202405", {ok}, "【年月】不可空白！", BillFocus::Month},
        {"month 13", "113", "13", "202405", {ok}, "【年月】錯誤，請更正！"},
        {"month not a number", "113", "x", "202405", {ok}, "【年月】錯誤，請更正！"},
        {"rows of another month", "113", "6", "202405", {ok}, "【年月】錯誤，應為113/05，請更正！"},
        {"rows of 2010", "113", "5", "202405", {{"S001", "王小明", "1", "1", "950", "113/05/31", "201012"}},
         "【年月】錯誤，應為99/12，請更正！"},
        {"no fee calculation", "113", "5", "", {}, "請先執行【學費計算作業】！"},
        {"no rows", "113", "5", "202405", {}, "請先查詢資料！"},
        {"row 4 without bill number and bank",
         "113", "5", "202405",
         {ok, ok, ok, {"S002", "李小華", "", "1", "", "113/05/31"}},
         "第 4 筆資料沒有輸入【單據序號】！"},
        {"row 2 without due date before row 4",
         "113", "5", "202405",
         {ok, {"S001", "王小明", "1", "1", "950", ""}, ok, {"S002", "李小華", "", "1", "", ""}},
         "第 2 筆資料沒有輸入【繳款期限】！"},
        {"row without bank", "113", "5", "202405", {ok, {"S001", "王小明", "1", "1", " ", "113/05/31"}},
         "第 2 筆資料沒有輸入【代收銀行代碼】！"},
        // A bill number must be a whole number of 1 or more.
        {"bill number a", "113", "5", "202405", {ok, {"S001", "王小明", "a", "1", "950", "113/05/31"}},
         "第 2 筆資料沒有輸入【單據序號】！"},
        {"bill number 0", "113", "5", "202405", {{"S001", "王小明", "0", "1", "950", "113/05/31"}},
         "第 1 筆資料沒有輸入【單據序號】！"},
        {"bill number 1.5", "113", "5", "202405", {{"S001", "王小明", "1.5", "1", "950", "113/05/31"}},
         "第 1 筆資料沒有輸入【單據序號】！"},
        {"bill number -1", "113", "5", "202405", {{"S001", "王小明", "-1", "1", "950", "113/05/31"}},
         "第 1 筆資料沒有輸入【單據序號】！"},
        {"two banks on one bill",
         "113", "5", "202405",
         {ok, ok, {"S002", "李小華", "1", "1", "950", "113/05/31"}, ok, {"s002 ", "李小華", " 1", "1", "951", "113/05/31"}},
         "第 3 筆學生【李小華】的同一張繳款單據必須為同一個代收銀行"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(c.rows);
        w.feeYy = c.yy;
        w.feeMm = c.mm;
        w.lastFeeYm = c.last;
        // The cases share w, so a focus set by one of them would otherwise be taken for the result
        // of the next.
        w.focus = BillFocus::None;
        rec.clear();
        EXPECT_FALSE(CheckBills(w));
        // ASSERT, not EXPECT: with no message shown, reading shown[0] below would be out of range.
        ASSERT_EQ(rec.shown.size(), 1) << rec.texts().join('|').toStdString();
        EXPECT_EQ(rec.shown[0].text, c.message);
        EXPECT_EQ(rec.shown[0].title, QStringLiteral("檢查"));
        EXPECT_EQ(rec.shown[0].icon, MsgPort::Icon::Information);
        EXPECT_EQ(w.focus, c.focus);
    }
}

TEST_F(BillChecks, PassesRowsThatAreComplete)
{
    // Bank letters and blanks do not matter; different bills of one student may use different
    // banks; a single row is never compared; " 2 " is bill 2.
    put({{"S001", "王小明", "1", "1,000", "sch", "113/05/31"},
         {"S001", "王小明", " 2 ", "500", "951", "113/05/31"},
         {"S001", "王小明", "1", "-200", " SCH", "113/05/31"},
         {"S002", "李小華", "7", "20,000", "950", "113/05/31"}});
    // Rows 1 and 3 form one bill of 1,000 - 200 = 800 with the same bank, and the 20,000 of row 4
    // is at the limit but not above it, so no question comes up. The year and month are not set
    // here; the fixture's own must fit rows of 202405.
    EXPECT_TRUE(CheckBills(w));
    EXPECT_TRUE(rec.shown.isEmpty()) << rec.texts().join('|').toStdString();
}

TEST_F(BillChecks, AsksAboutBillsAbove20000AndAbove40000)
{
    struct Case {
        const char* what;
        std::vector<Row> rows;
        QString over20, over40;  // the lists expected ("" = not asked)
    };
    // Amounts are added up by student and bill number before they are compared: 15,000 + 6,000 =
    // 21,000 is asked about, a line of -2,000 brings it down to 19,000, and two bills of 15,000
    // stay apart. A bill of 40,001 is in the second list, not the first. In the last case S001 is
    // in both, for 25,000 and 30,000 in one and 45,000 in the other, and is named by row 3, the
    // student's first row, although the 45,000 is in row 5.
    const std::vector<Case> cases = {
        {"exactly 20000", {{"S001", "王小明", "1", "20,000", "950", "1"}}, "", ""},
        {"20001", {{"S001", "王小明", "1", "20,001", "950", "1"}}, "王小明 ( 第 1 筆 ) ", ""},
        {"exactly 40000", {{"S001", "王小明", "1", "40,000", "950", "1"}}, "王小明 ( 第 1 筆 ) ", ""},
        {"40001", {{"S001", "王小明", "1", "40,001", "950", "1"}}, "", "王小明 ( 第 1 筆 ) "},
        {"two lines make 21000", {{"S001", "王小明", "1", "15,000", "950", "1"}, {"S001", "王小明", "1", "6,000", "950", "1"}},
         "王小明 ( 第 1 筆 ) ", ""},
        {"a receipt brings it to 19000",
         {{"S001", "王小明", "1", "15,000", "950", "1"}, {"S001", "王小明", "1", "6,000", "950", "1"},
          {"S001", "王小明", "1", "-2,000", "950", "1"}},
         "", ""},
        {"two bills of 15000 each", {{"S001", "王小明", "1", "15,000", "950", "1"}, {"S001", "王小明", "2", "15,000", "951", "1"}},
         "", ""},
        {"school-collected and listed once with two bills; rows 3 and 15",
         {{"S003", "陳大同", "1", "100", "950", "1"}, {"S003", "陳大同", "1", "100", "950", "1"},
          {"S001", "王小明", "1", "25,000", "SCH", "1"}, {"S001", "王小明", "2", "30,000", "SCH", "1"},
          {"S001", "王小明", "3", "45,000", "SCH", "1"}, {"S003", "陳大同", "1", "100", "950", "1"},
          {"S003", "陳大同", "1", "100", "950", "1"}, {"S003", "陳大同", "1", "100", "950", "1"},
          {"S003", "陳大同", "1", "100", "950", "1"}, {"S003", "陳大同", "1", "100", "950", "1"},
          {"S003", "陳大同", "1", "100", "950", "1"}, {"S003", "陳大同", "1", "100", "950", "1"},
          {"S003", "陳大同", "1", "100", "950", "1"}, {"S003", "陳大同", "1", "100", "950", "1"},
          {"S002", "李小華", "1", "20,500", "950", "1"}},
         "王小明 ( 第 3 筆 ) 、李小華 ( 第 15 筆 ) ", "王小明 ( 第 3 筆 ) "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(c.rows);
        rec.clear();
        answer({MsgPort::Answer::Yes, MsgPort::Answer::Yes});
        EXPECT_TRUE(CheckBills(w));
        // An empty list means no question; the 20,000 question comes before the 40,000 one.
        QStringList expected;
        if (!c.over20.isEmpty())
            expected << kOver20 + c.over20;
        if (!c.over40.isEmpty())
            expected << kOver40 + c.over40;
        EXPECT_EQ(rec.texts(), expected);
        for (const MsgPort::Shown& s : rec.shown) {
            EXPECT_EQ(s.buttons, MsgPort::Buttons::YesNo);
            EXPECT_EQ(s.icon, MsgPort::Icon::Question);
            EXPECT_EQ(s.title, QStringLiteral("檢查"));
        }
        // A case with fewer than two questions leaves answers unused; they must not carry over
        // into the next case.
        rec.answers.clear();
    }
}

TEST_F(BillChecks, NoToAQuestionStopsTheSave)
{
    // Bill 1 belongs to the first question only and bill 2 to the second only, so both are due.
    put({{"S001", "王小明", "1", "25,000", "950", "1"}, {"S001", "王小明", "2", "45,000", "950", "1"}});
    answer({MsgPort::Answer::No});
    EXPECT_FALSE(CheckBills(w));
    EXPECT_EQ(rec.shown.size(), 1);  // the 40000 question is not asked

    rec.clear();
    answer({MsgPort::Answer::Yes, MsgPort::Answer::No});
    EXPECT_FALSE(CheckBills(w));
    EXPECT_EQ(rec.shown.size(), 2);
    EXPECT_TRUE(rec.shown[1].text.startsWith(kOver40));
}
