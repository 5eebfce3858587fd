/*
 * Writes the bill rows of gDetailData to FeeResultVirtualAcct and tells whether a month's saved
 * bills still match its fee lines in FeeResult. A save checks the rows, compares the saved lines
 * with the stamp from loading, and then replaces the lines of the students present, all in one
 * transaction. Three selects for missing, surplus and differing lines serve both the list of
 * changed students and the banner. The window state carries the stamp, month and banner from one
 * call to the next, so a load must have set the stamp before a save can succeed.
 */
#include "BillSave.h"

#include "BillChecks.h"
#include "DetailData.h"
#include "MessagePort.h"
#include "RunState.h"
#include "WindowConventions.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

#include <QSet>

namespace {

// Restricts the tests to saved fee lines; receipt lines, marked FeeReceive, fail it. Coalesce lets
// a null DATA_SOUR count as a fee line, which a bare comparison would drop. The text relies on the
// table alias v.
const QString kFeeLine = QStringLiteral("Coalesce(v.DATA_SOUR, '') = ''");

QString changedMessage(const QString& feeYm)
{
    return BillMonthShown(feeYm) + QStringLiteral(" ") + QStringLiteral("收費資料有異動，請執行【重新載入】的功能！");
}

}  // namespace

// A fee line is matched by month, student, class and fee code together, so a student moved to
// another class shows up here under the new class and in BillWithoutFeeLineSql under the old one.
QString FeeLineWithoutBillSql(const QString& feeYm)
{
    return QStringLiteral("Select r.STUD_NO From FeeResult r Where r.FEE_YM = ") + SqlLiteral(feeYm)
         + QStringLiteral(" And Not Exists (Select * From FeeResultVirtualAcct v Where v.FEE_YM = r.FEE_YM"
                          " And v.STUD_NO = r.STUD_NO And v.CLASS_NO = r.CLASS_NO And v.FEE_CODE = r.FEE_CODE And ")
         + kFeeLine + QStringLiteral(")");
}

QString BillWithoutFeeLineSql(const QString& feeYm)
{
    return QStringLiteral("Select v.STUD_NO From FeeResultVirtualAcct v Where v.FEE_YM = ") + SqlLiteral(feeYm)
         + QStringLiteral(" And ") + kFeeLine
         + QStringLiteral(" And Not Exists (Select * From FeeResult r Where r.FEE_YM = v.FEE_YM"
                          " And r.STUD_NO = v.STUD_NO And r.CLASS_NO = v.CLASS_NO And r.FEE_CODE = v.FEE_CODE)");
}

// A fee may be split over several bill lines: 3000 against saved lines of 1000 and 2000 agrees,
// against 1000 and 1500 it is selected. With no saved line the sum is null and the comparison is
// not true, so that case is left to FeeLineWithoutBillSql.
QString BillAmountDiffersSql(const QString& feeYm)
{
    return QStringLiteral("Select r.STUD_NO From FeeResult r Where r.FEE_YM = ") + SqlLiteral(feeYm)
         + QStringLiteral(" And r.FEE_AMT <> (Select Sum(v.FEE_AMT) From FeeResultVirtualAcct v"
                          " Where v.FEE_YM = r.FEE_YM And v.STUD_NO = r.STUD_NO And v.CLASS_NO = r.CLASS_NO"
                          " And v.FEE_CODE = r.FEE_CODE And ")
         + kFeeLine + QStringLiteral(")");
}

// Union merges a student found by several tests, and the set checks the same again on the texts as
// read, keeping their order.
bool CheckFeeChanged(const QString& feeYm, QStringList& changed)
{
    changed.clear();
    OdbcReader r(FeeLineWithoutBillSql(feeYm) + QStringLiteral(" Union ") + BillWithoutFeeLineSql(feeYm)
                 + QStringLiteral(" Union ") + BillAmountDiffersSql(feeYm) + QStringLiteral(" Order By 1"));
    QSet<QString> seen;
    while (r.next()) {
        const QString s = r.text(1);
        if (!seen.contains(s)) {
            seen.insert(s);
            changed << s;
        }
    }
    const bool ok = r.ok();
    r.close();
    // A list cut short by an error would look like a complete one, so it is emptied.
    if (!ok)
        changed.clear();
    return ok;
}

// The load and the save must use this same statement for their stamps to be comparable, and the
// order by rowid makes two reads of unchanged lines come out alike. Titles, signers and remarks
// are not selected; a save from another seat still shows through the MODIFY columns it writes.
QString BillLinesSql(const QString& feeYm)
{
    return QStringLiteral("Select rowid, STUD_NO, CLASS_NO, LIST_SEQ, FEE_CODE, FEE_AMT, BANK_NO, DUE_DATE, DATA_SOUR,"
                          " MODIFY_ID, MODIFY_DATE, MODIFY_TIME From FeeResultVirtualAcct Where FEE_YM = ")
         + SqlLiteral(feeYm) + QStringLiteral(" Order By rowid");
}

// Only the student is matched, not class or fee code. One fee line in the month keeps all saved
// lines of that student; without one, the receipt lines go as well.
QString StaleBillsDeleteSql(const QString& feeYm)
{
    return QStringLiteral("Delete From FeeResultVirtualAcct Where FEE_YM = ") + SqlLiteral(feeYm)
         + QStringLiteral(" And Not Exists (Select * From FeeResult r Where r.FEE_YM = FeeResultVirtualAcct.FEE_YM"
                          " And r.STUD_NO = FeeResultVirtualAcct.STUD_NO)");
}

void RaiseUncheckedBanner(BillWindowState& w, const QString& feeYm)
{
    w.bannerShown = true;
    w.bannerText = changedMessage(feeYm);
    w.refresh();
}

// The tests run in turn and stop at the first finding, since one student is enough to raise the
// banner. It is lowered only when all three ran and found nothing.
void UpdateChangeBanner(BillWindowState& w, const QString& feeYm)
{
    const QString tests[] = {FeeLineWithoutBillSql(feeYm), BillWithoutFeeLineSql(feeYm), BillAmountDiffersSql(feeYm)};
    QString found;
    for (const QString& sql : tests) {
        bool ok = false;
        found = FetchSingleValue(sql + QStringLiteral(" Limit 1"), &ok);
        if (!ok) {
            RaiseUncheckedBanner(w, feeYm);
            return;
        }
        if (!found.isEmpty())
            break;
    }
    if (found.isEmpty()) {
        w.bannerShown = false;
        return;
    }
    const QString message = changedMessage(feeYm);
    // The old state is tested before it is overwritten below, so the box appears when the banner
    // goes up and not again while it stays up.
    if (!w.bannerShown)
        ShowMessage(message, bill::kCheckTitle, MsgPort::Icon::Information);
    w.bannerShown = true;
    w.bannerText = message;
    w.refresh();
}

// The delete goes first; otherwise the tests would report surplus lines that are about to
// disappear.
void RemoveStaleBills(BillWindowState& w, const QString& feeYm)
{
    ExecWrite(StaleBillsDeleteSql(feeYm));
    UpdateChangeBanner(w, feeYm);
}

// All saved lines of a student in the rows are deleted and written anew, so the rows must hold
// every line of that student for the month: a line missing from them is lost. Lines of students
// not in the rows stay, unless the stale delete removes them.
bool SaveBills(BillWindowState& w)
{
    if (!CheckBills(w))
        return false;
    const QString feeYm = BillFeeMonth(w);
    const QString today = CurrentDateText();
    const QString now = CurrentTimeText();
    w.status(QStringLiteral("存檔中 ..."));
    HourGlass wait;

    const bill::Cols c;
    const int rows = gDetailData.rows();
    QStringList students;
    QSet<QString> seen;
    int lineCount = 0;
    for (int r = 1; r <= rows; ++r) {
        const QString s = TrimText(gDetailData.cell(r, c.studNo));
        // Counts lines, not students, as the total for the progress text of the insert loop.
        if (!s.isEmpty())
            ++lineCount;
        if (!s.isEmpty() && !seen.contains(s)) {
            seen.insert(s);
            students << s;
        }
    }

    SaveTransaction tx;
    // The saved lines must still be those the rows were loaded against.
    RowsStamp loaded = w.loaded;
    // A stamp of another month proves nothing about this one, so it is marked as not usable. Only
    // the local copy is changed; w.loaded keeps its value.
    if (w.loadedMonth != feeYm)
        loaded.ok = false;
    if (!CheckRowsUnchanged(tx, BillLinesSql(feeYm), loaded)) {
        w.status(QString());
        return false;
    }
    const int studentCount = int(students.size());
    // The deletes for all students finish before the first insert, once per student. Deleting row
    // by row would remove the lines just inserted for a student with several rows. Both loops end
    // as soon as a statement fails.
    for (int i = 0; i < studentCount && tx.ok(); ++i) {
        tx.exec(QStringLiteral("Delete From FeeResultVirtualAcct Where FEE_YM = ") + SqlLiteral(feeYm)
                + QStringLiteral(" And STUD_NO = ") + SqlLiteral(students[i]));
        if (bill::ReportThisRow(i + 1, studentCount))
            w.status(QStringLiteral("學生資料整理中 ...（第 %1 筆）").arg(i + 1));
    }
    // The same user, date and time fill the ENTRY and the MODIFY columns, as every line is
    // inserted anew. They are taken once, so all lines of a save carry the same time.
    const QString audit = SqlLiteral(gUserID) + u',' + SqlLiteral(today) + u',' + SqlLiteral(now);
    int inserted = 0;
    for (int r = 1; r <= rows && tx.ok(); ++r) {
        if (TrimText(gDetailData.cell(r, c.studNo)).isEmpty())
            continue;
        auto v = [r](int col) { return SqlLiteral(gDetailData.cell(r, col)); };
        // The values must follow the order of the column list. Names looked up for display are
        // left out, and the due date is turned back from its shown ROC form into the AD form.
        tx.exec(QStringLiteral("Insert Into FeeResultVirtualAcct (FEE_YM, STUD_NO, CLASS_NO, LIST_SEQ, FEE_CODE, FEE_AMT,"
                               " BANK_NO, LIST_TITLE, PDF_VOCA_DESC_1, PDF_VOCA_DESC_2, PDF_VOCA_DESC_3,"
                               " PDF_VOCA_NAME_1, PDF_VOCA_NAME_2, PDF_VOCA_NAME_3, PDF_REMK, DUE_DATE, DATA_SOUR,"
                               " ENTRY_ID, ENTRY_DATE, ENTRY_TIME, MODIFY_ID, MODIFY_DATE, MODIFY_TIME) Values (")
                + SqlLiteral(feeYm) + u',' + v(c.studNo) + u',' + v(c.classNo) + u','
                + SqlLiteral(gDetailData.cell(r, c.listSeq), 1) + u',' + v(c.feeCode) + u','
                + SqlLiteral(gDetailData.cell(r, c.feeAmt), 1) + u',' + v(c.bankNo) + u',' + v(c.listTitle) + u','
                + v(c.vocaDesc1) + u',' + v(c.vocaDesc2) + u',' + v(c.vocaDesc3) + u',' + v(c.vocaName1) + u','
                + v(c.vocaName2) + u',' + v(c.vocaName3) + u',' + v(c.pdfRemk) + u','
                + SqlLiteral(RocToAdDate(TrimText(gDetailData.cell(r, c.dueDate)))) + u',' + v(c.dataSour) + u','
                + audit + u',' + audit + u')');
        ++inserted;
        if (bill::ReportThisRow(inserted, lineCount))
            w.status(QStringLiteral("學費資料存檔中 ...（第 %1 筆）").arg(inserted));
    }
    // Runs after the inserts, so lines just written for a student who has no fee line in the month
    // are removed too.
    tx.exec(StaleBillsDeleteSql(feeYm));
    // Taken inside the transaction, after its last write. A stamp read after the commit could
    // already contain another seat's change, which the next save would then overwrite unnoticed.
    const RowsStamp after = tx.ok() ? StampRowsInSave(BillLinesSql(feeYm)) : RowsStamp();
    if (!tx.commit()) {
        // The statement box has told why; nothing of the save was kept.
        w.status(QString());
        return false;
    }
    // Set only after the commit, so a failed save leaves the old stamp; with the new one the same
    // rows can be saved again without a reload.
    w.loaded = after;
    w.loadedMonth = feeYm;
    UpdateChangeBanner(w, feeYm);
    w.status(QString());
    ShowMessage(QStringLiteral("存檔完畢！"), bill::kCheckTitle, MsgPort::Icon::Information);
    w.saveStatus = BillSaveStatus::Saved;
    return true;
}
