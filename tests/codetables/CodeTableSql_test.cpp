/*
 * Checks the rules of the code tables as plain functions on values, with no database or window. It
 * starts with the table definitions, then covers the SQL built from them for loading and saving.
 * After that come the checks around a save in the editor: where the data ends, which used codes
 * are missing, whether the reserved fee row is there, and whether the written rows read back as
 * expected. The row lists stand for grid contents, one string per column in definition order.
 */
#include "CodeTableSql.h"

#include <gtest/gtest.h>

namespace {
// The id must name a defined table: the check only records a failure, and the pointer is
// dereferenced after it.
const CodeTableDef& table(const char* id)
{
    const CodeTableDef* t = FindCodeTable(QString::fromLatin1(id));
    EXPECT_NE(t, nullptr) << id;
    return *t;
}
}  // namespace

TEST(CodeTableDefs, EightTablesWithTheirTitlesColumnsAndRules)
{
    struct Row {
        const char* id;
        QString title;
        // Counts display columns too: CorpBankSetting has nine, of which eight are stored.
        int columns;
        // False for the two tables that carry a refusal text, which the editor shows instead of
        // saving.
        bool savable;
        bool checksInUse;
    };
    const Row rows[] = {
        {"CodeSexType", QStringLiteral("性別代碼"), 3, true, true},
        {"CodeClassType", QStringLiteral("班級類別代碼"), 3, true, true},
        {"CodeClassGrade", QStringLiteral("學年度學期代碼"), 3, true, true},
        {"CodeFee", QStringLiteral("收費項目代碼"), 4, true, true},
        {"CodeAdjust", QStringLiteral("費用調整原因代碼"), 3, true, true},
        {"CodeReceive", QStringLiteral("入帳來源代碼"), 3, false, false},
        {"CodeBank", QStringLiteral("銀行代碼"), 5, true, false},
        {"CorpBankSetting", QStringLiteral("幼稚園各銀行虛擬帳號設定"), 9, false, false},
    };
    ASSERT_EQ(CodeTables().size(), 8);
    for (const Row& r : rows) {
        const CodeTableDef& t = table(r.id);
        EXPECT_EQ(t.title, r.title);
        EXPECT_EQ(t.columns.size(), r.columns) << r.id;
        EXPECT_EQ(t.savable(), r.savable) << r.id;
        EXPECT_EQ(!t.inUseSql.isEmpty(), r.checksInUse) << r.id;
        EXPECT_EQ(t.caption(), r.title + QStringLiteral("資料"));
        EXPECT_EQ(t.helpDocument(), r.title + QStringLiteral("資料.doc"));
        // The remark is the last column in every table and may stay blank, so a row can be
        // complete without it.
        EXPECT_EQ(t.columns.last().name, QStringLiteral("REMK"));
        EXPECT_FALSE(t.columns.last().required);
    }
    // Ids are matched with case, so a lower-case spelling finds nothing.
    EXPECT_EQ(FindCodeTable(QStringLiteral("codesextype")), nullptr);
    EXPECT_EQ(FindCodeTable(QStringLiteral("StudentMaster")), nullptr);
    // The refusal is a text of its own, not built from the title: this table is titled 入帳來源代碼 but
    // refuses as 收費來源.
    EXPECT_EQ(table("CodeReceive").refusal, QStringLiteral("【收費來源】，不可更改！"));
    EXPECT_EQ(table("CorpBankSetting").refusal, QStringLiteral("【幼稚園各銀行虛擬帳號設定】，不可更改！"));
    EXPECT_TRUE(table("CodeFee").keepsPrevBalRow);
    EXPECT_EQ(table("CodeFee").columns[2].widthTwips, 2400);
}

// The bank's short name is not stored in CorpBankSetting, so a subselect takes its place among the
// nine selected columns, while Order By lists the eight stored ones. Max makes the subselect yield
// a single value even if several banks share the code, and NULL if none has it.
TEST(CodeTableSql, LoadStatementSelectsTheDisplayExpressionAndOrdersByStoredColumns)
{
    EXPECT_EQ(CodeLoadStatement(table("CodeSexType")),
              QStringLiteral("Select SEX_TYPE , SEX_TYPE_DESC , REMK From CodeSexType Where 1=1  Order By "
                             "SEX_TYPE , SEX_TYPE_DESC , REMK"));
    EXPECT_EQ(CodeLoadStatement(table("CorpBankSetting")),
              QStringLiteral("Select BANK_NO , (Select Max(BANK_NICK) From CodeBank Where "
                             "BANK_NO=CorpBankSetting.BANK_NO ) , AMT_ST , AMT_END , CORP_CODE , BANK_CODE , "
                             "STUD_AMT , CORP_AMT , REMK From CorpBankSetting Where 1=1  Order By BANK_NO , "
                             "AMT_ST , AMT_END , CORP_CODE , BANK_CODE , STUD_AMT , CORP_AMT , REMK"));
}

TEST(CodeTableSql, SaveStatementsDeleteThenInsertEveryRowWithAuditValues)
{
    const CodeRows rows{{QStringLiteral(" M "), QStringLiteral("男"), QString()},
                        {QStringLiteral("F"), QStringLiteral("O'Neil"), QStringLiteral("x")}};
    const QStringList s = CodeSaveStatements(table("CodeSexType"), rows, QStringLiteral("ADMIN"),
                                             QStringLiteral("20261216"), QStringLiteral("203000"));
    // One delete plus one insert per row: two rows give three statements, in that order.
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[0], QStringLiteral("Delete From CodeSexType Where 1=1 "));
    // " M " is trimmed, the null remark becomes '', and the user, date and time are written twice,
    // as entry and as modification, because every row is inserted anew.
    EXPECT_EQ(s[1], QStringLiteral("Insert Into CodeSexType ( SEX_TYPE , SEX_TYPE_DESC , REMK ,  ENTRY_ID, "
                                   "ENTRY_DATE, ENTRY_TIME,  MODIFY_ID, MODIFY_DATE, MODIFY_TIME  ) Values ( "
                                   "'M' , '男' , '' , 'ADMIN' , '20261216' , '203000' , 'ADMIN' , '20261216' "
                                   ", '203000' ) "));
    // The quote is doubled, or it would end the SQL literal after the O.
    EXPECT_TRUE(s[2].contains(QStringLiteral("'O''Neil'")));

    // The display column is left out; amounts go in as numbers.
    const QString ins = CodeInsertStatement(
        table("CorpBankSetting"),
        {"004", "台銀", "1,000", "20,000", "C1", "B1", "15", "0", ""}, "U", "D", "T");
    EXPECT_FALSE(ins.contains(QStringLiteral("BANK_NICK")));
    EXPECT_FALSE(ins.contains(QStringLiteral("台銀")));
    // The commas are removed and the amounts stay unquoted: "1,000" becomes 1000.
    EXPECT_TRUE(ins.contains(QStringLiteral("'004' , 1000 , 20000 , 'C1' , 'B1' , 15 , 0 , '' ,")));
}

// The count stops before the first blank row, and the gap flag tells whether data follows it. {a,
// blank, a} gives 1 and true: saving by the count alone would drop the last row, so the editor
// refuses it.
TEST(CodeTableSql, DataRowsEndAtTheFirstBlankRow)
{
    // Plain spaces count as blank, unlike the ideographic space and the tab in the cases below.
    const QStringList blank{"", " ", ""};
    const QStringList a{"A", "x", ""};
    struct Case {
        CodeRows rows;
        int count;
        bool gap;
    };
    const Case cases[] = {
        {{}, 0, false},
        {{blank, blank}, 0, false},
        {{a, a, blank, blank}, 2, false},
        {{a, blank, a}, 1, true},
        {{blank, a}, 0, true},
        {{a, a, a}, 3, false},  // every row holds data: all of them
        {{a, {"", "", " r "}}, 2, false},
        // An ideographic space or a tab is a value: a data row (with an empty required field).
        {{a, {"", QStringLiteral("\u3000"), ""}}, 2, false},
        {{a, blank, {"\t", "", ""}}, 1, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CountDataRows(c.rows), c.count);
        EXPECT_EQ(HasRowsAfterGap(c.rows), c.gap);
    }
}

// Returns the used codes that the grid no longer holds. " A1 " covers a1 and "c3" covers C3, so B2
// remains, listed with its description after two ideographic spaces.
TEST(CodeTableSql, MissingCodesAreMatchedTrimmedWithoutCase)
{
    const QList<UsedCode> used{{"a1", "甲"}, {"B2", "乙"}, {"C3", ""}};
    const CodeRows rows{{" A1 ", "x"}, {"c3", "y"}};
    const QStringList lines = MissingCodeLines(used, rows);
    ASSERT_EQ(lines, QStringList{QStringLiteral("B2　　乙")});
    EXPECT_EQ(MissingCodesMessage(QStringLiteral("以下【性別】已有學生使用，不可刪除："), lines),
              QStringLiteral("以下【性別】已有學生使用，不可刪除：\nB2　　乙\n"));
    EXPECT_TRUE(MissingCodeLines(used, {{"A1"}, {"b2"}, {"C3 "}}).isEmpty());
    // An empty grid drops everything, so all three used codes are reported.
    EXPECT_EQ(MissingCodeLines(used, {}).size(), 3);
}

// The result is a row index counted from 0, or -1. Rows 1 and 2 both match here and the first
// wins; a row with the right code but another description, as in the third call, is no match.
TEST(CodeTableSql, PreviousBalanceRowIsFoundInAnyCase)
{
    const CodeRows rows{{"01", "學費"}, {" 00 ", " 上期餘額 "}, {"00", "上期餘額"}};
    EXPECT_EQ(FindPrevBalRow(rows, "00", QStringLiteral("上期餘額")), 1);
    EXPECT_EQ(FindPrevBalRow({{"0A", "Prev"}, {"0a", "prev "}}, "0a", "PREV"), 0);
    EXPECT_EQ(FindPrevBalRow({{"00", QStringLiteral("前期餘額")}}, "00", QStringLiteral("上期餘額")), -1);
    EXPECT_EQ(PrevBalMissingMessage("00", QStringLiteral("上期餘額")),
              QStringLiteral("一定要有一筆【收費項目代碼】為【上期餘額（00）】"));
}

// An empty string means the save is confirmed. A wrong count, a time one second off or a user id
// in another case each give "Error"; with zero rows expected there are no audit values to compare,
// so an empty list passes.
TEST(CodeTableSql, ReadBackComparesCountAndAuditValues)
{
    const QStringList audit{"U", "20261216", "203000"};
    EXPECT_EQ(CompareSavedRows(2, audit, "U", "20261216", "203000", 2), QString());
    EXPECT_EQ(CompareSavedRows(0, {}, "U", "20261216", "203000", 0), QString());
    EXPECT_EQ(CompareSavedRows(1, audit, "U", "20261216", "203000", 2), QStringLiteral("Error"));
    EXPECT_EQ(CompareSavedRows(2, {"U", "20261216", "203001"}, "U", "20261216", "203000", 2),
              QStringLiteral("Error"));
    EXPECT_EQ(CompareSavedRows(2, {"u", "20261216", "203000"}, "U", "20261216", "203000", 2),
              QStringLiteral("Error"));
}
