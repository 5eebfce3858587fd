/*
 * Checks how typed cell texts are judged and reshaped: amounts, dates and year-months, required
 * cells, locked columns, a lower limit for dates, and the handler that applies these rules by
 * column type. The text functions both return a display form and rewrite their argument, so the
 * tables compare the two separately. The cell checks work on the shared gDetailData, where entry n
 * of the column table lies in store column n + 1. A MsgPort::ScopedRecorder collects the messages,
 * and clearing it ties an expectation to the step just run.
 */
#include "CellChecks.h"
#include "GridFixture.h"
#include "RunState.h"

namespace {
const QString kNumberMsg = "數字輸入錯誤，請更正";
}

TEST(AmountFormat, Table)
{
    struct Case {
        QString input;
        int decimals;
        QString shown;      // FormatAmountText
        QString shownZero;  // FormatAmountTextZero
        QString argument;   // the argument afterwards
        bool message;
    };
    // Halves round away from zero: 999.5 becomes 1,000 and -2.5 becomes -3. A typed zero is blank
    // in the first form, but 0.004, which merely rounds to zero, shows "0" in both. Texts made of
    // permitted characters in a wrong order yield their leading number without a message (12-3
    // gives 12), while a letter, an inner space or full-width digits empty the argument.
    const QList<Case> cases = {
        {" 1,234 ", 0, "1,234", "1,234", "1234", false},
        {"1234567", 0, "1,234,567", "1,234,567", "1234567", false},
        {"0", 0, "", "0", "0", false},
        {"", 0, "", "0", "", false},
        {"-0", 0, "", "0", "-0", false},
        {"-1500", 0, "-1,500", "-1,500", "-1500", false},
        {"1234.5", 2, "1,234.5", "1,234.5", "1234.5", false},
        {"100", 2, "100", "100", "100", false},
        {"0.25", 2, "0.25", "0.25", "0.25", false},
        {"12.6", 0, "13", "13", "12.6", false},
        {"12.4", 0, "12", "12", "12.4", false},
        {"999.5", 0, "1,000", "1,000", "999.5", false},
        {"-2.5", 0, "-3", "-3", "-2.5", false},
        {"0.004", 2, "0", "0", "0.004", false},
        {"1.2.3", 0, "1", "1", "1.2.3", false},
        {"12-3", 0, "12", "12", "12-3", false},
        {"12a", 0, "", "", "", true},
        {"1 000", 0, "", "", "", true},
        {"１２", 0, "", "", "", true},
    };
    MsgPort::ScopedRecorder rec;
    for (const Case& c : cases) {
        QString a = c.input;
        rec.clear();
        EXPECT_EQ(FormatAmountText(a, c.decimals), c.shown) << c.input.toStdString();
        EXPECT_EQ(a, c.argument) << c.input.toStdString();
        // A second copy is needed because the first call has rewritten a: "12a" is empty by now
        // and would raise no second message.
        QString b = c.input;
        EXPECT_EQ(FormatAmountTextZero(b, c.decimals), c.shownZero) << c.input.toStdString();
        EXPECT_EQ(b, c.argument) << c.input.toStdString();
        // Two calls were made on the same input, so a refused text is reported twice.
        EXPECT_EQ(rec.shown.size(), c.message ? 2 : 0) << c.input.toStdString();
        if (c.message) {
            EXPECT_EQ(rec.shown[0].text, kNumberMsg);
            EXPECT_EQ(rec.shown[0].title, "檢查");
            EXPECT_EQ(rec.shown[0].icon, MsgPort::Icon::Information);
        }
    }
}

TEST(DateChecks, Table)
{
    struct Case {
        bool yearMonth;
        QString input;
        QString shown;
        QString argument;
        QString message;
    };
    // Years count from 1911, so 1130115 is 15 January 2024, and a six-digit date has a two-digit
    // year. 1130230 fails for its day and 11313 for its month; both empty the argument. An empty
    // text passes silently.
    const QList<Case> cases = {
        {false, "", "", "", ""},
        {false, "1130115", "113/01/15", "1130115", ""},
        {false, "113/01/15", "113/01/15", "1130115", ""},
        {false, "991231", "99/12/31", "991231", ""},
        {false, "1130230", "", "", "日期輸入錯誤，請更正！"},
        {false, "abc", "", "", "日期輸入錯誤，請更正！"},
        {true, "11301", "113/01", "11301", ""},
        {true, "113/12", "113/12", "11312", ""},
        {true, "11313", "", "", "年月輸入錯誤，請更正！"},
        {true, "", "", "", ""},
    };
    MsgPort::ScopedRecorder rec;
    for (const Case& c : cases) {
        rec.clear();
        QString a = c.input;
        const QString shown = c.yearMonth ? CheckYearMonthText(a) : CheckDateText(a);
        EXPECT_EQ(shown, c.shown) << c.input.toStdString();
        EXPECT_EQ(a, c.argument) << c.input.toStdString();
        EXPECT_EQ(rec.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message})
            << c.input.toStdString();
    }
}

TEST(RequiredField, StopsAtTheFirstMissingRowOnce)
{
    DescribeColumns({{"FEE_AMT", "金額", 10, "C"}, {"REMK", "備註", 20}});
    gDetailData.create(1000, 3, true);
    gDetailData.setCell(1, 2, "1,500");
    // A zero amount counts as blank, so row 2 is the row that fails among 1,500, 0 and 200.
    gDetailData.setCell(2, 2, "0");
    gDetailData.setCell(3, 2, "200");
    gDetailData.setCell(1, 3, "x");
    MsgPort::ScopedRecorder rec;
    EXPECT_EQ(CheckRequiredField(3, "FEE_AMT"), "Error");
    EXPECT_EQ(rec.texts(), QStringList{"【金額】不可空白"});
    rec.clear();
    // The first argument is the number of rows looked at from the top: 3 reaches the zero in row
    // 2, 1 stops before it. The pass result is the literal "Currect", which a comparison must
    // match letter for letter.
    EXPECT_EQ(CheckRequiredField(1, "FEE_AMT"), "Currect");
    // Rows 2 and 3 both lack a remark, yet one message appears.
    EXPECT_EQ(CheckRequiredField(3, "REMK"), "Error");
    EXPECT_EQ(rec.texts(), QStringList{"【備註】不可空白"});
    rec.clear();
    EXPECT_EQ(CheckRequiredField(0, "REMK"), "Currect");
    EXPECT_TRUE(rec.shown.isEmpty());
    // An empty or unknown field name is reported as a parameter error instead of passing
    // unchecked.
    EXPECT_EQ(CheckRequiredField(1, ""), "Error");
    EXPECT_EQ(CheckRequiredField(1, "NOPE"), "Error");
    EXPECT_EQ(rec.texts(), (QStringList{"系統參數錯誤", "系統參數錯誤"}));
}

TEST(ReadOnlyCell, RefusesEveryChangeOfALockedColumn)
{
    // Two settings lock a column: NAME is not stored (fifth value false) and AMT is read-only
    // (sixth value true). The blanks around the caption are gone in the message.
    DescribeColumns({{"CODE", "代碼"}, {"NAME", " 名稱 ", 20, "T", false}, {"AMT", "金額", 10, "C", true, true}});
    gDetailData.create(10, 4, true);
    MsgPort::ScopedRecorder rec;
    gDetailData.setCell(1, 2, "new");
    EXPECT_EQ(CheckReadOnlyCell(1, 1, "old"), "");
    EXPECT_EQ(gDetailData.cell(1, 2), "new");
    // The same value typed again is refused too.
    gDetailData.setCell(1, 3, "Amy");
    EXPECT_EQ(CheckReadOnlyCell(1, 2, "Amy"), "Error");
    EXPECT_EQ(gDetailData.cell(1, 3), "Amy");
    gDetailData.setCell(1, 4, "99");
    // A refusal writes the old value back, so the typed 99 gives way to 10.
    EXPECT_EQ(CheckReadOnlyCell(1, 3, "10"), "Error");
    EXPECT_EQ(gDetailData.cell(1, 4), "10");
    EXPECT_EQ(rec.texts(), (QStringList{"【名稱】不可修改", "【金額】不可修改"}));
    // An entry outside the table changes nothing and does not fail.
    EXPECT_EQ(CheckReadOnlyCell(1, 0, "x"), "");
    // Three columns are described, so entry 4 is the first one past the end.
    EXPECT_EQ(CheckReadOnlyCell(1, 4, "x"), "");
    EXPECT_EQ(rec.shown.size(), 2);
}

TEST(PastDate, NoLimitRefusesNothingAndALimitRefusesEarlierDates)
{
    DescribeColumns({{"END_DATE", "結束日期", 10, "D"}});
    gDetailData.create(5, 2, true);
    gDetailData.setCell(1, 2, "113/01/15");
    MsgPort::ScopedRecorder rec;
    // An empty limit switches the check off.
    gPastDateLimit.clear();
    CheckNotPastDate(nullptr, 1, 1);
    EXPECT_EQ(gDetailData.cell(1, 2), "113/01/15");
    // The limit is a western date while the cell shows the year less 1911: 113/01/15 is 20240115,
    // one day too early, and the cell is emptied.
    gPastDateLimit = "20240116";
    CheckNotPastDate(nullptr, 1, 1);
    EXPECT_EQ(gDetailData.cell(1, 2), "");
    EXPECT_EQ(rec.texts(), QStringList{"【結束日期】不可輸入今天以前的日期，請更正"});
    // The limit is global and would go on refusing dates in tests that run later.
    gPastDateLimit.clear();
}

TEST(CellChange, EachKindGetsItsDisplayForm)
{
    DescribeColumns({{"D1", "日期", 10, "D"},
                     {"M1", "年月", 6, "M"},
                     {"A1", "金額", 10, "C"},
                     {"T1", "文字", 10},
                     {"L1", "鎖定", 10, "T", true, true}});
    gDetailData.create(3, 6, true);
    struct Case {
        int entry;
        QString typed;
        QString old;
        bool zeroAmounts;
        QString shown;
        QStringList messages;
    };
    // The zero amount appears twice because zeroAmounts decides between a blank and "0". The
    // locked entry ignores the new text and gets the old one back.
    const QList<Case> cases = {
        {1, "1130115", "", false, "113/01/15", {}},
        {1, "1130230", "", false, "", {"日期輸入錯誤，請更正！"}},
        {2, "11302", "", false, "113/02", {}},
        {3, "2500", "", false, "2,500", {}},
        {3, "0", "", false, "", {}},
        {3, "0", "", true, "0", {}},
        {3, "x1", "", false, "", {"數字輸入錯誤，請更正"}},
        {4, "text", "", false, "text", {}},
        {5, "new", "old", false, "old", {"【鎖定】不可修改"}},
    };
    MsgPort::ScopedRecorder rec;
    for (const Case& c : cases) {
        rec.clear();
        // The typed text is already in the store when the handler runs; the handler learns the
        // earlier value from its own argument.
        gDetailData.setCell(1, c.entry + 1, c.typed);
        CellChangeOptions options;
        options.fill = false;
        options.zeroAmounts = c.zeroAmounts;
        HandleCellChange(nullptr, 1, c.entry, c.old, options);
        EXPECT_EQ(gDetailData.cell(1, c.entry + 1), c.shown) << c.typed.toStdString();
        EXPECT_EQ(rec.texts(), c.messages) << c.typed.toStdString();
    }
}
