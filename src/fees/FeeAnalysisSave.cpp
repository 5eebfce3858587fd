/*
 * Checks the analysis grid and rewrites the class month's rows in FeeResult from it.
 * SaveAnalysisGrid asks for the rights, runs CheckAnalysisGrid, which stops at the first refusal,
 * and then compares, deletes and inserts in one transaction. The context links the two: the check
 * fills newStudNo, and when that list is not empty, both the delete and the inserts are narrowed
 * to its students. The stamp and the save status in the context change only after the commit.
 */
#include "FeeAnalysisSave.h"

#include "Currency.h"
#include "DetailData.h"
#include "FeeLineParts.h"
#include "MessagePort.h"
#include "RunState.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"
#include "basRights.h"

#include <QSet>

namespace feeanalysis {

using namespace feecalc;

namespace {

const QString kCheck = QStringLiteral("檢查");
const QString kStud = QStringLiteral("STUD_NO");

void Refuse(const QString& text) { ShowMessage(text, kCheck, MsgPort::Icon::Information); }
bool Ask(const QString& text)
{
    return ShowMessage(text, kCheck, MsgPort::Icon::Question, MsgPort::Buttons::YesNo) == MsgPort::Answer::Yes;
}
void Report(const AnalysisSaveContext& ctx, const QString& text)
{
    // Calling an empty std::function throws, so a context without a reporter is passed over.
    if (ctx.reportStatus)
        ctx.reportStatus(text);
}
// The first row of each run of one student's rows within the walk.
bool RunStart(int r) { return r == 1 || LineKey(Cell(r, kStud)) != LineKey(Cell(r - 1, kStud)); }

// The e-bill path: the students of the store without a line in an e-bill file, asked for.
// False after a refusal (or a read that failed).
bool CheckEBillStudents(AnalysisSaveContext& ctx, const QString& cls, const QString& ymLit, int walkEnd)
{
    QSet<QString> billed;
    OdbcReader r("Select STUD_NO From FeeResult Where FEE_YM=" + ymLit + " And CLASS_NO=" + cls +
                 " And (UPLOAD_FILE<>'' Or UPLOAD_DATE<>'') Group By STUD_NO Order By STUD_NO");
    while (r.next())
        billed.insert(LineKey(r.text(1)));
    if (!r.ok())
        return false;
    // walkEnd is exclusive: the rows looked at are 1 to walkEnd - 1. Only the first row of a run
    // is tested, so a student with several fee lines in a row is listed once.
    for (int row = 1; row < walkEnd; ++row)
        if (RunStart(row) && !billed.contains(LineKey(Cell(row, kStud)))) {
            // The two lists are filled together; the numbers drive the save and the names are for
            // the question.
            ctx.newStudNo << Cell(row, kStud).trimmed();
            ctx.newNameChi << Cell(row, QStringLiteral("NAME_CHI")).trimmed();
        }
    // With no new student there is nothing this path may save, so it refuses, with a text that
    // tells a file made from a file uploaded.
    if (ctx.newStudNo.isEmpty()) {
        Refuse(ctx.statusText == kFileMade ? QStringLiteral("已產生檔案，不可存檔！")
                                           : QStringLiteral("產生的學費檔案已上傳，不可存檔！"));
        return false;
    }
    QString q = QStringLiteral("您本次新增了 ") + QString::number(ctx.newStudNo.size()) +
                QStringLiteral(" 個學生，是否確定要存檔？（只針對新增的學生存檔）") + "\r\r" + QStringLiteral("新增學生：") + "\r";
    for (const QString& name : ctx.newNameChi)
        q += name + "\r";
    return Ask(q);
}

// At most twelve lines a student.
bool CheckLinesPerStudent(int walkEnd)
{
    for (int i = 1; i < walkEnd; ++i) {
        if (!RunStart(i))
            continue;
        const QString stud = LineKey(Cell(i, kStud));
        int count = 0;
        // Counts on to the end of the walk, not just of the run, so the first run of a student
        // already includes rows standing further down. Twelve rows pass and thirteen are refused.
        for (int j = i; j < walkEnd; ++j)
            if (LineKey(Cell(j, kStud)) == stud)
                ++count;
        if (count > 12) {
            Refuse(QStringLiteral("每個學生的收費項目最多為 12 項，請更正！") + "\r" + QStringLiteral("（") +
                   Cell(i, QStringLiteral("NAME_CHI")) + QStringLiteral("為 ") + QString::number(count) +
                   QStringLiteral(" 項）"));
            return false;
        }
    }
    return true;
}

}  // namespace

// The result stays not ok until the last line, so each early return is a refusal. The e-bill check
// has to come before the receipt check, which depends on whether new students were found.
AnalysisCheck CheckAnalysisGrid(AnalysisSaveContext& ctx)
{
    AnalysisCheck out;
    const QString roc = CheckRowsClassAndMonth(ctx.in.classNo, ctx.in.year, ctx.in.month, out.rowCount, out.focus);
    if (roc.isEmpty())
        return out;
    const QString feeYm = RocToAdYearMonth(roc);
    const QString prevYm = RocToAdYearMonth(RocMonthBefore(roc));
    // The rows belong to the class and month of the last calculation, not to what the boxes say now.
    if (ctx.loadedYm.isEmpty() || ctx.loadedYm != feeYm || LineKey(ctx.loadedClass) != LineKey(ctx.in.classNo)) {
        Refuse(kStaleGridMessage);
        return out;
    }
    const QString cls = SqlLiteral(ctx.in.classNo);
    const QString ymLit = SqlLiteral(feeYm);
    const int walkEnd = StudentWalkEnd();

    // Entries left from an earlier attempt would be asked about again and would narrow the save to
    // the wrong students.
    ctx.newStudNo.clear();
    ctx.newNameChi.clear();
    if (ctx.statusVisible && (ctx.statusText == kFileMade || ctx.statusText == kUploaded) &&
        !CheckEBillStudents(ctx, cls, ymLit, walkEnd))
        return out;
    // A failed read refuses, as a finding would (its statement box has been shown).
    bool ok = true;
    const QString last = FetchSingleValue("Select Max(FEE_YM) From FeeResult Where CLASS_NO=" + cls, &ok);
    if (!ok)
        return out;
    // Only the latest calculated month or the one right after it may be saved. For 202405 a last
    // month of 202404 or 202405 goes on, while 202403 or 202406 is refused; a class with no saved
    // month goes on too.
    if (!last.isEmpty() && last != feeYm && last != prevYm) {
        Refuse(QStringLiteral("最後一次計算的【年月】為 ") + FormatRocYearMonth(AdToRocYearMonth(last)) +
               QStringLiteral("，不可存檔！"));
        return out;
    }
    // Receipts of the class bar a full rewrite. With new students listed the save leaves the rows
    // of the others alone, so the test is not needed.
    if (ctx.newStudNo.isEmpty()) {
        const QString receipts =
            FetchSingleValue("Select Count(*) From FeeReceive Where FEE_YM=" + ymLit + " And CLASS_NO=" + cls, &ok);
        if (!ok)
            return out;
        if (NumberValue(receipts) > 0) {
            Refuse(QStringLiteral("此班級在此月份已有收款資料，不可再存檔！"));
            return out;
        }
    }
    if (!CheckAdjustReasons(walkEnd) || !CheckLinesPerStudent(walkEnd))
        return out;
    Report(ctx, QString());
    out.ok = true;
    return out;
}

// Returns with saved false for a missing right, a refusal, changed rows or a failed transaction;
// only a commit sets it.
AnalysisSaveOutcome SaveAnalysisGrid(AnalysisSaveContext& ctx)
{
    AnalysisSaveOutcome out;
    // Every refusal is shown; any one of the three rights lets the save go on.
    const bool mayDelete = HasRight(QStringLiteral("Delete"), true);
    const bool mayUpdate = HasRight(QStringLiteral("Update"), true);
    const bool mayAdd = HasRight(QStringLiteral("Add"), true);
    if (!mayDelete && !mayUpdate && !mayAdd)
        return out;
    ctx.newStudNo.clear();
    ctx.newNameChi.clear();
    const AnalysisCheck check = CheckAnalysisGrid(ctx);
    // Copied before the test, so that the window learns where to put the focus after a refusal.
    out.focus = check.focus;
    if (!check.ok)
        return out;

    Report(ctx, QStringLiteral("存檔中 ..."));
    // Date and time are taken once, so all rows of one save bear the same moment.
    const QString today = CurrentDateText();
    const QString now = CurrentTimeText();
    const QString feeYm = RocToAdYearMonth(RocYearMonthOf(ctx.in.year, ctx.in.month));
    const QString cls = SqlLiteral(ctx.in.classNo);
    const QString ymLit = SqlLiteral(feeYm);
    // Serves for both the entry and the modify fields of the insert. The old rows are deleted, so
    // a saved row gets new entry data as well.
    const QString audit = SqlLiteral(gUserID) + " , " + SqlLiteral(today) + " , " + SqlLiteral(now);
    QSet<QString> listed;
    for (const QString& stud : ctx.newStudNo)
        listed.insert(LineKey(stud));

    SaveTransaction tx;
    const QString savedRows = SavedRowsSql(ctx.in.classNo, feeYm);
    // Compares the saved rows with those the calculation read. It must run before the delete,
    // which would otherwise remove rows changed by someone else since then.
    if (!CheckRowsUnchanged(tx, savedRows, ctx.loadedRows)) {
        Report(ctx, QString());
        return out;
    }
    // The class month's rows go first; in the e-bill path only those of the listed students.
    QString remove = "Delete From FeeResult Where FEE_YM=" + ymLit + " And CLASS_NO=" + cls;
    if (!listed.isEmpty()) {
        QStringList studs;
        for (const QString& stud : ctx.newStudNo)
            studs << SqlLiteral(stud);
        remove += " And STUD_NO In (" + studs.join(',') + ")";
    }
    tx.exec(remove);
    // Stops at the first failed statement; the rest could not be committed anyway.
    for (int r = 1; r <= check.rowCount && tx.ok(); ++r) {
        const QString stud = Cell(r, kStud).trimmed();
        // Must leave out the same students as the delete. Inserting one whose old rows were kept
        // would double his lines.
        if (stud.isEmpty() || (!listed.isEmpty() && !listed.contains(stud.toUpper())))
            continue;
        auto amount = [r](const char* field) {
            return SqlLiteral(AmountOf(Cell(r, QString::fromLatin1(field))).toString(), 1);
        };
        const QString uploadDate = Cell(r, QStringLiteral("UPLOAD_DATE")).trimmed();
        tx.exec("Insert Into FeeResult (  FEE_YM, CLASS_NO, STUD_NO, FEE_CODE,  ORI_FEE_AMT, ADJ_AMT, FEE_AMT, ADJ_CODE, "
                " UPLOAD_DATE, UPLOAD_FILE, REMK,  ENTRY_ID, ENTRY_DATE, ENTRY_TIME,  MODIFY_ID, MODIFY_DATE, "
                "MODIFY_TIME  ) Values ( " +
                ymLit + " , " + cls + " , " + SqlLiteral(stud) + " , " + SqlLiteral(Cell(r, QStringLiteral("FEE_CODE"))) +
                " , " + amount("ORI_FEE_AMT") + " , " + amount("ADJ_AMT") + " , " + amount("FEE_AMT") + " , " +
                SqlLiteral(Cell(r, QStringLiteral("ADJ_CODE"))) + " , " +
                SqlLiteral(uploadDate.isEmpty() ? QString() : RocToAdDate(uploadDate)) + " , " +
                SqlLiteral(Cell(r, QStringLiteral("UPLOAD_FILE"))) + " , " + SqlLiteral(Cell(r, QStringLiteral("REMK"))) +
                " , " + audit + " , " + audit + " ) ");
    }
    RowsStamp after;
    if (tx.ok()) {
        // Taken before the commit, so it describes the rows just written. A change by someone else
        // after the commit then still shows at the next save. Without a readable stamp the save is
        // failed.
        after = StampRowsInSave(savedRows);
        if (!after.ok)
            tx.fail();
    }
    if (!tx.commit()) {
        Report(ctx, QString());
        return out;
    }
    // Lets the user save again without a new calculation; the old stamp would no longer match.
    ctx.loadedRows = after;
    out.saved = true;
    ShowMessage(QStringLiteral("存檔完畢"), kCheck, MsgPort::Icon::Information);
    // The status box shows only when the first grid row has a student. After an e-bill save the
    // text stays as it was, since the file status of the other students' rows still holds.
    ctx.statusVisible = !Cell(1, kStud).trimmed().isEmpty();
    if (!ctx.statusVisible)
        ctx.statusText.clear();
    else if (listed.isEmpty())
        ctx.statusText = kSaved;
    Report(ctx, QString());
    return out;
}

}  // namespace feeanalysis
