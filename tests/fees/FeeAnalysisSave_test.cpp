// The save of the analysis grid: its rights, its checks one message at a time, the e-bill path,
// the writing in one transaction and the guard against rows changed by another seat.
#include "AnalysisSchool.h"

#include "DetailData.h"
#include "RowsGuard.h"

using namespace feeanalysis;
using feecalc::Focus;
using MsgPort::Answer;

namespace {
// T01 to T04's rows of 113/10 as the store writes them: amounts as numbers, one 01 line for T01.
const QStringList kFirstFour{
    "T01|01|5000|-500|4500|A1|兄弟||", "T01|02|1000|0|1000||||", "T02|00|1200|0|1200||||", "T02|01|5000|0|5000||||",
    "T02|02|1000|0|1000||||",        "T03|00|-500|0|-500||||", "T03|01|5000|0|5000||||", "T03|02|1000|0|1000||||",
    "T03|05|0|300|300|A2|||",        "T04|01|5000|0|5000||||", "T04|02|1000|0|1000||||"};

// Gives the save tests one common start. After withoutEBillFile the grid holds D1's 113/10 as just
// calculated, the status reads kSaved and the recorder is empty, so whatever rec.texts() holds
// after saveMonth comes from the save alone.
class AnalysisSave : public AnalysisSchool {
public:
    // Every FeeResult row of the class, to see that a refused save wrote nothing.
    QStringList classRows() { return monthRows("D1", "202410") + monthRows("D1", "202411"); }
    // The rows of 113/10 without T05's e-bill file, so that the plain path is taken.
    void withoutEBillFile()
    {
        // The update has to come before calcMonth: the status text is worked out from the stored
        // lines, and the guard would take a later change for another seat's. T05 keeps his upload
        // date, which without a file name still counts as plainly saved.
        exec("UPDATE FeeResult SET UPLOAD_FILE='' WHERE STUD_NO='T05'");
        calcMonth("D1", "113", "10");
        // A failing ASSERT returns from this helper only, so the calling test runs on and the
        // failure shows up there as well.
        ASSERT_EQ(actx.statusText, kSaved);
        rec.clear();
    }
};
}  // namespace

// The missing rights are reported in a fixed order, delete, modify, add, and a message alone does
// not stop the save. With only "A" two refusals appear and the month is still written; with none
// of the three nothing is written and "存檔完畢" stays away.
TEST_F(AnalysisSave, RightsAreAskedInTurn)
{
    const struct {
        QStringList rights;
        QStringList shown;
        bool saved;
    } cases[] = {
        {{"A"}, {"無刪除權限！", "無修改權限！", "存檔完畢"}, true},
        {{"D"}, {"無修改權限！", "無新增權限！", "存檔完畢"}, true},
        {{"Q", "P"}, {"無刪除權限！", "無修改權限！", "無新增權限！"}, false},
    };
    for (const auto& c : cases) {
        // Calculated anew each round, because an earlier case may have saved and its messages
        // would otherwise be counted again.
        withoutEBillFile();
        // An empty string fills index 0, so the first right stands at index 1.
        gUserRights = QStringList{QString()} + c.rights;
        const QStringList before = classRows();
        const AnalysisSaveOutcome out = saveMonth();
        EXPECT_EQ(out.saved, c.saved) << c.rights.join(',').toStdString();
        EXPECT_EQ(rec.texts(), c.shown) << c.rights.join(',').toStdString();
        if (!c.saved) {
            EXPECT_EQ(classRows(), before);
        }
    }
}

// Saving replaces the month: its stored rows are deleted and the grid's lines written. The row
// comparison therefore covers both halves, what is gone and what came.
TEST_F(AnalysisSave, WritesTheStoreInPlaceOfTheMonth)
{
    withoutEBillFile();
    const AnalysisSaveOutcome out = saveMonth();
    ASSERT_TRUE(out.saved) << rec.texts().join('|').toStdString();
    EXPECT_EQ(rec.texts(), QStringList{"存檔完畢"});
    // Amounts as numbers (1,200 as 1200, empty as 0), the ROC upload date back in its stored form,
    // T01's second 01 line gone with the delete.
    EXPECT_EQ(monthRows("D1", "202410"),
              kFirstFour + (QStringList{"T05|01|5000|0|5000|||20241003|", "T05|02|1000|0|1000||||"}));
    // Distinct over the joined columns gives a single string only if all rows carry the same
    // clerk, date and time, here CLERK, 20241005 and 093000 for entry and change alike. IfNull is
    // needed because joining a NULL would turn the whole string into NULL.
    EXPECT_EQ(column("Select Distinct ENTRY_ID || ENTRY_DATE || ENTRY_TIME || MODIFY_ID || MODIFY_DATE || MODIFY_TIME || "
                     "IfNull(LAST_YM,'<NULL>') From FeeResult Where CLASS_NO='D1' And FEE_YM='202410'"),
              QStringList{"CLERK20241005093000CLERK20241005093000<NULL>"});
    EXPECT_TRUE(actx.statusVisible);
    EXPECT_EQ(actx.statusText, kSaved);
    // The stamp follows the save: a second save goes through.
    rec.clear();
    EXPECT_TRUE(saveMonth().saved) << rec.texts().join('|').toStdString();
}

// Each case spoils one thing in a freshly calculated month and expects exactly one message, the
// box that gets the focus, and untouched rows. A check that ran on after a refusal would show a
// second message and fail the comparison.
TEST_F(AnalysisSave, ChecksRefuseOneAtATime)
{
    const struct {
        const char* what;
        // Receives the fixture as an argument, so that a lambda without captures can still change
        // the input boxes or the database.
        std::function<void(AnalysisSave&)> setUp;
        QStringList shown;
        Focus focus;
    } cases[] = {
        {"blank row between", [](AnalysisSave&) { gDetailData.insertLine(3); }, {"資料間有空行"}, Focus::None},
        {"no student number", [](AnalysisSave&) { feecalc::SetCell(2, "STUD_NO", ""); }, {"【學號】不可空白"}, Focus::None},
        {"no fee code", [](AnalysisSave&) { feecalc::SetCell(3, "FEE_CODE", ""); }, {"【收費項目】不可空白"}, Focus::None},
        {"no rows, answered No",
         [this](AnalysisSave&) {
             feecalc::PutLinesIntoGrid({});
             // The answer must be queued before saveMonth runs, since the question is put during
             // the save. No ends it without writing.
             rec.answers.enqueue(Answer::No);
         },
         {"畫面上沒有任何【學生資料】，是否確定要存檔？"}, Focus::None},
        {"no class", [](AnalysisSave& t) { t.actx.in.classNo = ""; }, {"請先輸入【班級編號】！"}, Focus::ClassNo},
        {"no year", [](AnalysisSave& t) { t.actx.in.year = " "; }, {"請先輸入【年月】！"}, Focus::Year},
        {"no year nor month",
         [](AnalysisSave& t) {
             // With both boxes empty there is still one message, but the focus goes to the month;
             // with only the year blank it goes to the year.
             t.actx.in.year = "";
             t.actx.in.month = "";
         },
         {"請先輸入【年月】！"}, Focus::Month},
        {"month 13", [](AnalysisSave& t) { t.actx.in.month = "13"; }, {"【年月】錯誤，請更正！"}, Focus::None},
        {"another class in the box", [](AnalysisSave& t) { t.actx.in.classNo = "K1"; }, {kStaleGridMessage}, Focus::None},
        {"another month in the box", [](AnalysisSave& t) { t.actx.in.month = "11"; }, {kStaleGridMessage}, Focus::None},
        {"later month calculated",
         [](AnalysisSave& t) {
             // A row two months after the grid's 202410 is enough to refuse. The message gives the
             // month in ROC form: 2024 - 1911 = 113, hence 113/12.
             t.exec("INSERT INTO FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE) VALUES ('202412','D1','T01','01')");
         },
         {"最後一次計算的【年月】為 113/12，不可存檔！"}, Focus::None},
        {"receipts of the month",
         [](AnalysisSave& t) {
             // One receipt of one student blocks the plain save for the whole class month.
             t.exec("INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_AMT) VALUES ('T04','202410','D1',100)");
         },
         {"此班級在此月份已有收款資料，不可再存檔！"}, Focus::None},
        {"adjustment without reason",
         [](AnalysisSave&) { feecalc::SetCell(5, "ADJ_AMT", "-100"); },
         {"第 5 筆資料有輸入【調整金額】時，必須輸入【調整原因】！"}, Focus::None},
        {"reason without adjustment",
         [](AnalysisSave&) { feecalc::SetCell(3, "ADJ_CODE", "A1"); },
         {"第 3 筆資料未輸入【調整金額】時，不可輸入【調整原因】！"}, Focus::None},
        {"thirteen lines",
         [](AnalysisSave&) {
             // Row 11 is T04's second and last line. Eleven copies put in at row 12 push T05 down
             // and bring T04 to 2 + 11 = 13 lines, one over the limit.
             for (int i = 0; i < 11; ++i) {
                 gDetailData.insertLine(12);
                 feecalc::SetLine(12, feecalc::LineAt(11));
             }
         },
         {"每個學生的收費項目最多為 12 項，請更正！\r（甲四為 13 項）"}, Focus::None},
    };
    for (const auto& c : cases) {
        withoutEBillFile();
        const QStringList before = classRows();
        c.setUp(*this);
        const AnalysisSaveOutcome out = saveMonth();
        EXPECT_FALSE(out.saved) << c.what;
        EXPECT_EQ(rec.texts(), c.shown) << c.what;
        EXPECT_EQ(out.focus, c.focus) << c.what;
        // The 202412 row lies outside the two months classRows reads, so it would not show there,
        // yet it would refuse every later case as a later calculated month. The receipt goes for
        // the same reason.
        exec("DELETE FROM FeeResult WHERE FEE_YM='202412'");
        exec("DELETE FROM FeeReceive WHERE FEE_YM='202410'");
        EXPECT_EQ(classRows(), before) << c.what;
    }
}

TEST_F(AnalysisSave, TwelveLinesAndAnEmptyStorePass)
{
    withoutEBillFile();
    // Ten copies give T04 2 + 10 = 12 lines, the largest number still accepted. The repeated fee
    // code is no obstacle.
    for (int i = 0; i < 10; ++i) {
        gDetailData.insertLine(12);
        feecalc::SetLine(12, feecalc::LineAt(11));
    }
    ASSERT_TRUE(saveMonth().saved) << rec.texts().join('|').toStdString();
    EXPECT_EQ(fetch("Select Count(*) From FeeResult Where FEE_YM='202410' And STUD_NO='T04'"), "12");

    // Yes to the empty store: the month's rows go, none come; the box is hidden.
    feecalc::PutLinesIntoGrid({});
    rec.clear();
    rec.answers.enqueue(Answer::Yes);
    ASSERT_TRUE(saveMonth().saved) << rec.texts().join('|').toStdString();
    // The extra parentheses keep the macro from taking the commas inside the braces as separators
    // of its own arguments.
    EXPECT_EQ(rec.texts(), (QStringList{"畫面上沒有任何【學生資料】，是否確定要存檔？", "存檔完畢"}));
    EXPECT_TRUE(monthRows("D1", "202410").isEmpty());
    EXPECT_FALSE(actx.statusVisible);
}

// A read that fails during the checks must end the save, not pass for "nothing found". Each path
// has its own read to break: the e-bill students in one, the receipts in the other.
TEST_F(AnalysisSave, FailedReadsRefuse)
{
    const struct {
        const char* what;
        const char* breaks;
        const char* mends;  // "" when nothing comes after
        bool eBillPath;
    } cases[] = {
        // The e-bill read goes through a column that is no longer there.
        {"e-bill students", "ALTER TABLE FeeResult RENAME COLUMN UPLOAD_FILE TO UPLOAD_FILE_X",
         "ALTER TABLE FeeResult RENAME COLUMN UPLOAD_FILE_X TO UPLOAD_FILE", true},
        {"receipts", "DROP TABLE FeeReceive", "", false},
    };
    for (const auto& c : cases) {
        calcMonth("D1", "113", "10");
        // T05's file and date make the calculated status kUploaded, which leads into the e-bill
        // path. Hiding the box sends the save down the plain path, where the receipts are read.
        if (!c.eBillPath)
            actx.statusVisible = false;
        // Broken only after calcMonth, so that the calculation succeeds and the failure belongs to
        // the save.
        exec(c.breaks);
        rec.clear();
        // Rows are counted, not listed, because UPLOAD_FILE does not exist under that name while
        // the first case is broken.
        const QStringList before = column("Select Count(*) From FeeResult");
        EXPECT_FALSE(saveMonth().saved) << c.what;
        ASSERT_EQ(rec.shown.size(), 1) << c.what << rec.texts().join('|').toStdString();
        EXPECT_TRUE(rec.shown[0].text.contains("SQL Command")) << c.what;
        EXPECT_EQ(column("Select Count(*) From FeeResult"), before) << c.what;
        // An empty text starts with the terminating zero and skips the repair. The dropped table
        // stays gone, so that case has to be the last.
        if (*c.mends)
            exec(c.mends);
    }
}

// T05 already has an e-bill line, so only the other four count as new. His 02 line stands in the
// grid too, but it is not written: the month keeps just his stored 01 line.
TEST_F(AnalysisSave, EBillPathWritesOnlyTheNewStudents)
{
    calcMonth("D1", "113", "10");
    ASSERT_EQ(actx.statusText, kUploaded);
    rec.clear();
    rec.answers.enqueue(Answer::Yes);
    ASSERT_TRUE(saveMonth().saved) << rec.texts().join('|').toStdString();
    EXPECT_EQ(rec.texts(), (QStringList{"您本次新增了 4 個學生，是否確定要存檔？（只針對新增的學生存檔）\r\r新增學生：\r"
                                        "甲一\r甲二\r甲三\r甲四\r",
                                        "存檔完畢"}));
    EXPECT_EQ(actx.newStudNo, (QStringList{"T01", "T02", "T03", "T04"}));
    // The listed students' rows of the month are replaced, one set each; T05's e-bill row stays.
    EXPECT_EQ(monthRows("D1", "202410"), kFirstFour + (QStringList{"T05|01|5000|0|5000|||20241003|EB001.txt"}));
    EXPECT_EQ(actx.statusText, kUploaded);
    // Saved again in the same path: still one set each (receipts do not stop this path).
    exec("INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_AMT) VALUES ('T01','202410','D1',100)");
    // Taken after the first save, so an equal list after the second shows that the rows were
    // replaced and not added again.
    const QStringList once = monthRows("D1", "202410");
    rec.clear();
    rec.answers.enqueue(Answer::Yes);
    ASSERT_TRUE(saveMonth().saved) << rec.texts().join('|').toStdString();
    EXPECT_EQ(monthRows("D1", "202410"), once);

    // The question answered No writes nothing.
    rec.clear();
    rec.answers.enqueue(Answer::No);
    EXPECT_FALSE(saveMonth().saved);
    // The one message is the question itself; no "存檔完畢" follows it.
    EXPECT_EQ(rec.texts().size(), 1);
}

// With no new student left to write, the e-bill path refuses, and the status text decides which of
// the two messages appears.
TEST_F(AnalysisSave, EBillPathWithoutNewStudentsRefuses)
{
    const struct {
        QString status;
        QString shown;
    } cases[] = {
        {kFileMade, "已產生檔案，不可存檔！"},
        {kUploaded, "產生的學費檔案已上傳，不可存檔！"},
    };
    for (const auto& c : cases) {
        calcMonth("D1", "113", "10");
        // Only T05's lines stay in the store: every student has e-bill lines.
        QVector<feecalc::FeeLine> mine;
        for (const feecalc::FeeLine& l : feecalc::GridLines())
            if (l.studNo == "T05")
                mine << l;
        feecalc::PutLinesIntoGrid(mine);
        // Set by hand, because the calculation of this month gives kUploaded in both rounds.
        actx.statusText = c.status;
        rec.clear();
        const QStringList before = monthRows("D1", "202410");
        EXPECT_FALSE(saveMonth().saved);
        EXPECT_EQ(rec.texts(), QStringList{c.shown});
        EXPECT_EQ(monthRows("D1", "202410"), before);
    }
    // A hidden box skips the path whatever the rows carry.
    actx.statusVisible = false;
    rec.clear();
    EXPECT_TRUE(saveMonth().saved) << rec.texts().join('|').toStdString();
}

TEST_F(AnalysisSave, FailingInsertRollsBack)
{
    withoutEBillFile();
    // Makes the save fail at T03's rows, when the month's old rows have already been deleted.
    // Equal rows afterwards therefore show that the delete was undone along with the inserts.
    failOn("FeeResult", "INSERT", "NEW.STUD_NO = 'T03'");
    const QStringList before = classRows();
    EXPECT_FALSE(saveMonth().saved);
    EXPECT_EQ(classRows(), before);
    EXPECT_FALSE(rec.texts().contains("存檔完畢"));
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_TRUE(rec.shown[0].text.contains("refused"));
    EXPECT_EQ(actx.statusText, kSaved);
}

TEST_F(AnalysisSave, RowsChangedByAnotherSeatAreNotOverwritten)
{
    withoutEBillFile();
    // Changed after the calculation, and only in a remark: the number of rows and the amounts stay
    // the same, so the guard has to notice the text.
    runDirect({"UPDATE FeeResult SET REMK='另一座位' WHERE STUD_NO='T03' AND FEE_YM='202410'"});
    // Read after the foreign change, so the comparison also shows that the other seat's remark
    // survives the refused save.
    const QStringList before = classRows();
    EXPECT_FALSE(saveMonth().saved);
    EXPECT_EQ(rec.texts(), QStringList{kRowsChangedMessage});
    EXPECT_EQ(classRows(), before);
}
