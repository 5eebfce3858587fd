/*
 * Guards and narrows what the bill window loads. CheckFeeYm looks at the typed month and at
 * w.lastFeeYm, so LoadLastFeeMonth has to run before it. FilterRows works on rows already in
 * gDetailData and replaces them with the matching ones, while the remaining routines touch only
 * the input fields in BillWindowState.
 */
#include "BillInputs.h"

#include "DetailData.h"
#include "MessagePort.h"
#include "RunState.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

#include <QSet>

namespace {
void refuse(const QString& text) { ShowMessage(text, bill::kCheckTitle, MsgPort::Icon::Information); }
}  // namespace

bool CheckFeeYm(BillWindowState& w)
{
    const QString yy = TrimText(w.feeYy);
    const QString mm = TrimText(w.feeMm);
    if (yy.isEmpty() || mm.isEmpty()) {
        refuse(QStringLiteral("請先輸入【年月】！"));
        if (yy.isEmpty())
            w.focus = BillFocus::Year;
        if (mm.isEmpty())
            w.focus = BillFocus::Month;
        return false;
    }
    QString ym = yy + bill::TwoDigitMonth(mm);
    // The result of CheckRocYearMonth comes back in this global, so it is reset before the call.
    gChkErr = QStringLiteral("N");
    CheckRocYearMonth(ym);
    if (gChkErr == QLatin1String("Y")) {
        refuse(QStringLiteral("【年月】錯誤，請更正！"));
        return false;
    }
    if (w.lastFeeYm.isEmpty()) {
        refuse(QStringLiteral("請先執行【學費計算作業】！"));
        return false;
    }
    return true;
}

void LoadLastFeeMonth(BillWindowState& w)
{
    w.lastFeeYm = FetchSingleValue(QStringLiteral("Select Max(FEE_YM) From FeeResult"));
}

void FilterRows(BillWindowState& w, bool& shown)
{
    shown = false;
    w.status(QStringLiteral("資料整理中 ..."));
    const QString studNo = TrimText(w.studNo);
    const QString classNo = TrimText(w.classNo);
    // No filter leaves the rows untouched. The progress text stays in the status here and at the
    // end, so the caller has to clear it.
    if (studNo.isEmpty() && classNo.isEmpty()) {
        shown = true;
        return;
    }

    const bill::Cols c;
    const int rows = gDetailData.rows();
    std::vector<int> kept;
    // A student number takes precedence; the class is then not looked at.
    if (!studNo.isEmpty()) {
        for (int r = 1; r <= rows; ++r)
            if (TrimText(gDetailData.cell(r, c.studNo)).compare(studNo, Qt::CaseInsensitive) == 0)
                kept.push_back(r);
    } else {
        // Two passes: first the students with a row in the class, then every row of those
        // students. If a student has rows in classes A and B, filtering on A keeps the B rows too,
        // so the student's bills stay complete.
        QSet<QString> students;
        for (int r = 1; r <= rows; ++r)
            if (TrimText(gDetailData.cell(r, c.classNo)).compare(classNo, Qt::CaseInsensitive) == 0)
                students.insert(TrimText(gDetailData.cell(r, c.studNo)));
        for (int r = 1; r <= rows; ++r) {
            const QString s = TrimText(gDetailData.cell(r, c.studNo));
            // A row without a student is never kept, even when an empty number was collected.
            if (!s.isEmpty() && students.contains(s))
                kept.push_back(r);
        }
    }

    RowStore fresh;
    // Created with the old row count, so after keeping 3 of 10 rows, rows 4 to 10 hold no copied
    // data. Column 1 is the row number and is written anew instead of copied.
    fresh.create(rows, gDetailData.cols(), false);
    const int total = int(kept.size());
    for (int n = 1; n <= total; ++n) {
        const int from = kept[std::size_t(n - 1)];
        for (int col = 2; col <= gDetailData.cols(); ++col)
            fresh.setCell(n, col, gDetailData.cell(from, col));
        fresh.setCell(n, 1, RowStore::rowNumber(n));
        if (bill::ReportThisRow(n, total))
            w.status(QStringLiteral("資料整理中 ...（第 %1 筆）").arg(n));
    }
    gDetailData = fresh;
    if (total > 0)
        shown = true;
}

// Does nothing unless both class and student are given.
void CheckStudentInClass(BillWindowState& w)
{
    const QString classNo = TrimText(w.classNo);
    const QString studNo = TrimText(w.studNo);
    if (classNo.isEmpty() || studNo.isEmpty())
        return;
    bool ok = false;
    const QString n = FetchSingleValue(QStringLiteral("Select Count(*) From StudentClass Where CLASS_NO = ")
                                           + SqlLiteral(classNo) + QStringLiteral(" And STUD_NO = ")
                                           + SqlLiteral(studNo),
                                       &ok);
    if (!ok)
        return;
    if (NumberValue(n) == 0) {
        w.studNo.clear();
        w.studName.clear();
    }
}

// Leaves the month and the loaded rows as they are.
void ClearClassAndStudent(BillWindowState& w)
{
    w.classNo.clear();
    w.className.clear();
    w.classTypeDesc.clear();
    w.stDate.clear();
    w.endDate.clear();
    w.endYnDesc.clear();
    w.studNo.clear();
    w.studName.clear();
}
