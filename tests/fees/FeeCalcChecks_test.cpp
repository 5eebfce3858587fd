// Every refusal and question of the checks before saving, in the order the checks apply them.
#include "FeeCalcSchool.h"

#include "DetailData.h"

#include <functional>

using namespace feecalc;
using MsgPort::Answer;

namespace {
// One row of the table: the month to calculate, what to spoil afterwards, the answers to queue,
// and the exact messages and result expected.
struct CheckCase {
    const char* name;
    const char* month;                          // calculated month of K1 (113/09 saved, 113/10 not)
    std::function<void(FeeSchool*, SaveContext&)> change;  // after the calculation
    QList<Answer> answers;
    QStringList texts;
    bool ok;
    Focus focus = Focus::None;
    // Empty instead of null, because the loop looks at its first character to decide whether there
    // is anything to run.
    const char* undo = "";                      // statement that puts the database back
};

// The changes in the table are lambdas without captures, so they receive the fixture as a pointer
// and cast it to this class. The cast holds because they run only inside a test of this fixture.
class FeeChecks : public FeeSchool {
public:
    using FeeSchool::addLine;
    using FeeSchool::exec;
    using FeeSchool::rowOf;
};

// Empties the row where it stands, so the lines below keep their places and a gap remains.
void Blank(int row)
{
    gDetailData.clearLine(row);
}
}  // namespace

TEST_F(FeeChecks, RefusalsAndQuestionsInOrder)
{
    openSchool();
    // Only 113/09 gets saved. Cases for "09" therefore work on a saved month, those for "10" on
    // one that is calculated but has no rows yet.
    calc("K1", "113", "9");
    ASSERT_TRUE(save().saved);

    const QString empty = QStringLiteral("畫面上沒有任何【學生資料】，是否確定要存檔？");
    const QString newOne = QStringLiteral("您本次新增了 1 個學生，是否確定要存檔？（只針對新增的學生存檔）\r\r新增學生：\r吳丁\r");
    const QString paid = QStringLiteral("此班級在此月份已有收款資料，不可再存檔！");
    const QList<CheckCase> cases{
        {"gap", "10", [](FeeSchool*, SaveContext&) { Blank(3); }, {}, {"資料間有空行"}, false},
        {"a full grid has no gap", "10",
         [](FeeSchool*, SaveContext&) {
             QVector<FeeLine> lines = GridLines();
             // The row count equals the number of lines, so no blank row follows the last one.
             PutLinesIntoGrid(lines, int(lines.size()));
         },
         {}, {}, true},
        {"student number required", "10",
         [](FeeSchool*, SaveContext&) { SetCell(2, "STUD_NO", ""); }, {}, {"【學號】不可空白"}, false},
        {"fee code required", "10", [](FeeSchool*, SaveContext&) { SetCell(4, "FEE_CODE", ""); }, {},
         {"【收費項目】不可空白"}, false},
        {"empty grid, No", "10", [](FeeSchool*, SaveContext&) { PutLinesIntoGrid({}); }, {Answer::No}, {empty}, false},
        {"empty grid, Yes", "10", [](FeeSchool*, SaveContext&) { PutLinesIntoGrid({}); }, {Answer::Yes}, {empty}, true},
        {"class", "10", [](FeeSchool*, SaveContext& c) { c.in.classNo = ""; }, {}, {"請先輸入【班級編號】！"}, false,
         Focus::ClassNo},
        {"year", "10", [](FeeSchool*, SaveContext& c) { c.in.year = " "; }, {}, {"請先輸入【年月】！"}, false, Focus::Year},
        {"year and month", "10",
         [](FeeSchool*, SaveContext& c) {
             // With both boxes empty the message is the same as for the year alone, but the focus
             // goes to the month.
             c.in.year = "";
             c.in.month = "";
         },
         {}, {"請先輸入【年月】！"}, false, Focus::Month},
        {"month 13", "10", [](FeeSchool*, SaveContext& c) { c.in.month = "13"; }, {}, {"【年月】錯誤，請更正！"}, false},
        {"one-digit year", "10", [](FeeSchool*, SaveContext& c) { c.in.year = "9"; }, {}, {"【年月】錯誤，請更正！"}, false},
        {"grid of another month", "10", [](FeeSchool*, SaveContext& c) { c.in.month = "11"; }, {},
         {"【年月】錯誤，應為113/10，請更正！"}, false},
        {"new student, No", "09",
         [](FeeSchool* f, SaveContext&) {
             // S011 is not enrolled in K1, which makes this line a new student; it is placed below
             // the lines of S004.
             static_cast<FeeChecks*>(f)->addLine("S004", "05", "才藝費", "500", "A2", "才藝加收", "S011");
         },
         {Answer::No}, {newOne}, false},
        {"new student, Yes skips the paid-month check", "09",
         [](FeeSchool* f, SaveContext&) {
             static_cast<FeeChecks*>(f)->addLine("S004", "05", "才藝費", "500", "A2", "才藝加收", "S011");
             // With these receipts each saved student of the month has paid, which would normally
             // refuse the save. Agreeing to save only the new student gets past that.
             static_cast<FeeChecks*>(f)->exec(
                 "INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_AMT) VALUES ('S001','202409','K1',1),"
                 "('S002','202409','K1',1),('S003','202409','K1',1),('S004','202409','K1',1)");
         },
         {Answer::Yes}, {newOne}, true, Focus::None, "DELETE FROM FeeReceive"},
        {"a later month calculated", "10",
         [](FeeSchool* f, SaveContext&) {
             // One row of 202411 is enough to make 113/11 the last calculated month of the class.
             static_cast<FeeChecks*>(f)->exec("INSERT INTO FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, FEE_AMT) "
                                              "VALUES ('202411','K1','S001','01',1)");
         },
         {}, {"最後一次計算的【年月】為 113/11，不可存檔！"}, false, Focus::None, "DELETE FROM FeeResult WHERE FEE_YM='202411'"},
        {"a later month, but no change of the boxes", "10",
         [](FeeSchool* f, SaveContext& c) {
             // The same later row as in the case before, but with the boxes marked as unchanged
             // the last month is not compared.
             c.keyChanged = false;
             static_cast<FeeChecks*>(f)->exec("INSERT INTO FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, FEE_AMT) "
                                              "VALUES ('202411','K1','S001','01',1)");
         },
         {}, {}, true, Focus::None, "DELETE FROM FeeResult WHERE FEE_YM='202411'"},
        {"every saved student paid", "09",
         [](FeeSchool* f, SaveContext&) {
             static_cast<FeeChecks*>(f)->exec(
                 "INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_AMT) VALUES ('S001','202409','K1',1),"
                 "('S002','202409','K1',1),('S003','202409','K1',1),('S004','202409','K1',1)");
         },
         {}, {paid}, false, Focus::None, "DELETE FROM FeeReceive"},
        {"one saved student not paid", "09",
         [](FeeSchool* f, SaveContext&) {
             // S004 has no receipt, and one saved student without payment keeps the month open for
             // saving.
             static_cast<FeeChecks*>(f)->exec(
                 "INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_AMT) VALUES ('S001','202409','K1',1),"
                 "('S002','202409','K1',1),('S003','202409','K1',1)");
         },
         {}, {}, true, Focus::None, "DELETE FROM FeeReceive"},
        {"receipts of a later month, nothing saved", "10",
         [](FeeSchool* f, SaveContext&) {
             // Nothing of 113/10 is saved, so a single receipt is enough to refuse, even one of
             // the following month.
             static_cast<FeeChecks*>(f)->exec(
                 "INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_AMT) VALUES ('S001','202411','K1',1)");
         },
         {}, {paid}, false, Focus::None, "DELETE FROM FeeReceive"},
        {"adjustment without reason", "10",
         [](FeeSchool*, SaveContext&) { SetCell(2, "ADJ_AMT", "-200"); }, {},
         {"第 2 筆資料有輸入【調整金額】時，必須輸入【調整原因】！"}, false},
        {"reason without adjustment", "10", [](FeeSchool*, SaveContext&) { SetCell(3, "ADJ_CODE", "A1"); }, {},
         {"第 3 筆資料未輸入【調整金額】時，不可輸入【調整原因】！"}, false},
        {"reason with letters for an amount", "10",
         [](FeeSchool*, SaveContext&) {
             // Text that is not a number counts as no adjustment, so the reason beside it is the
             // error.
             SetCell(3, "ADJ_AMT", "abc");
             SetCell(3, "ADJ_CODE", "A1");
         },
         {}, {"第 3 筆資料未輸入【調整金額】時，不可輸入【調整原因】！"}, false},
        {"adjustment 1,000 with reason, negative amounts", "10",
         [](FeeSchool*, SaveContext&) {
             // The thousands comma does not make the amount unreadable; with its reason the line
             // passes.
             SetCell(3, "ADJ_AMT", "1,000");
             SetCell(3, "ADJ_CODE", "A1");
         },
         {}, {}, true},
        {"repeated fee code", "10",
         [](FeeSchool* f, SaveContext&) {
             // S001 already has 01 from the schedule. The message names the second line, which is
             // why its description differs.
             static_cast<FeeChecks*>(f)->addLine("S001", "01", "學費二", "100", "A2", "才藝加收");
         },
         {}, {"此學生有重複的收費項目，請更正！\r（S001-王小明重複收費項目為：01-學費二）"}, false},
        {"codes differing in letter case", "10",
         [](FeeSchool* f, SaveContext&) {
             // Codes are compared without regard to letter case, and again the later line is the
             // one named.
             static_cast<FeeChecks*>(f)->addLine("S001", "a5", "甲", "100", "A2", "才藝加收");
             static_cast<FeeChecks*>(f)->addLine("S001", "A5", "乙", "100", "A2", "才藝加收");
         },
         {}, {"此學生有重複的收費項目，請更正！\r（S001-王小明重複收費項目為：A5-乙）"}, false},
        {"A01 and 01 differ", "10",
         [](FeeSchool* f, SaveContext&) {
             // Codes must match as a whole; sharing the ending 01 is not a repeat.
             static_cast<FeeChecks*>(f)->addLine("S001", "A01", "甲", "100", "A2", "才藝加收");
         },
         {}, {}, true},
        {"ten lines pass", "10",
         [](FeeSchool* f, SaveContext&) {
             for (int i = 4; i <= 10; ++i)  // S001 has 00, 01 and 02
                 static_cast<FeeChecks*>(f)->addLine("S001", QStringLiteral("X%1").arg(i), "甲", "100", "A2", "才藝加收");
         },
         {}, {}, true},
        {"eleven lines", "10",
         [](FeeSchool* f, SaveContext&) {
             // One code more, X11, gives 3 + 8 = 11.
             for (int i = 4; i <= 11; ++i)
                 static_cast<FeeChecks*>(f)->addLine("S001", QStringLiteral("X%1").arg(i), "甲", "100", "A2", "才藝加收");
         },
         {}, {"每個學生的收費項目最多為 10 項，請更正！\r（王小明為 11 項）"}, false},
        {"student numbers differing in case are one student", "10",
         [](FeeSchool*, SaveContext&) { SetCell(2, "STUD_NO", "s001"); }, {}, {}, true},
    };
    // Each case starts from a fresh calculation, which resets the grid and the save context. Rows
    // a case adds to the database survive that, so it brings its own statement to remove them.
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        calc("K1", "113", c.month);
        c.change(this, ctx);
        // Cleared only after the change, so that the list holds nothing but the messages of the
        // check.
        rec.clear();
        for (Answer a : c.answers)
            rec.answers.enqueue(a);
        // The check is called directly and nothing is written, so 113/10 stays unsaved for the
        // cases that follow.
        const CheckOutcome out = CheckFeeGrid(ctx);
        EXPECT_EQ(rec.texts(), c.texts);
        EXPECT_EQ(out.ok, c.ok);
        EXPECT_EQ(out.focus, c.focus);
        if (*c.undo)
            exec(QString::fromUtf8(c.undo));
    }
}

TEST_F(FeeChecks, AFailedCountRefuses)
{
    openSchool();
    calc("K1", "113", "9");
    ASSERT_TRUE(save().saved);
    calc("K1", "113", "9");
    // Renamed only after the calculation, which reads the receipts as well. The check must then
    // refuse, not take the failed count for zero receipts.
    exec("ALTER TABLE FeeReceive RENAME TO FeeReceiveGone");
    rec.clear();
    EXPECT_FALSE(CheckFeeGrid(ctx).ok);
    // Stops the test here if nothing was shown, since the next line reads the first entry.
    ASSERT_EQ(rec.shown.size(), 1);  // the statement box
    EXPECT_TRUE(rec.shown[0].text.contains("FeeReceive"));
}

TEST_F(FeeChecks, SaveNeedsAddUpdateOrDelete)
{
    openSchool();
    calc("K1", "113", "9");
    // The first entry is left empty as in SetUp, and the rights follow it. Q and P together do not
    // allow a save, while A alone does.
    gUserRights = QStringList{QString(), "Q", "P"};
    EXPECT_FALSE(save().saved);
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("無存檔權限！")});
    EXPECT_TRUE(saved("K1", "202409").isEmpty());
    gUserRights = QStringList{QString(), "A"};
    rec.clear();
    EXPECT_TRUE(save().saved);
    // Only the first message is compared, because a save in a month without bills also shows the
    // bill warning.
    EXPECT_EQ(rec.texts().value(0), QStringLiteral("存檔完畢"));
}
