/*
 * Turns receipts into the rows of the daily, monthly and term posting tables. PostingFilterOf
 * makes a filter from the window's boxes, PostingStatement a select from the filter,
 * ReadPostingRows fetches it and MapPostingRows writes the cells. That last step finds groups by
 * comparing neighbouring rows, so it relies on the statement's order to keep the rows of one
 * class, month and student together.
 */
#include "PostingTables.h"

#include "ReportCells.h"
#include "ReportFrame.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

namespace reports {

QString PostingStatement(const PostingFilter& f)
{
    // Blank parts add no condition, so a filter with nothing set reads every receipt.
    QStringList where;
    if (!TrimText(f.classNo).isEmpty())
        where << QStringLiteral("R.CLASS_NO = ") + SqlLiteral(f.classNo);
    if (f.kind != PostingKind::Term) {
        if (!f.startDate.isEmpty())
            where << QStringLiteral("R.RECE_DATE >= ") + SqlLiteral(f.startDate);
        if (!f.endDate.isEmpty())
            where << QStringLiteral("R.RECE_DATE <= ") + SqlLiteral(f.endDate);
    } else if (!f.termCode.isEmpty()) {
        // the term's classes once, not a look into ClassMaster for every receipt
        where << QStringLiteral("R.CLASS_NO In (Select K.CLASS_NO From ClassMaster K Where K.CLASS_GRD = ") +
                     SqlLiteral(f.termCode) + QStringLiteral(")");
    }
    // Each look-up is a scalar subquery with Max or Sum, so it yields one value and a receipt
    // stays one row even when a master table lists its key twice. The fee sum comes back on each
    // receipt of a group and must be counted once there.
    QString sql = QStringLiteral(
        "Select R.STUD_NO, R.CLASS_NO, R.FEE_YM, R.RECE_DATE, R.RECE_AMT, R.REMK, "
        "(Select Max(S.NAME_CHI) From StudentMaster S Where S.STUD_NO = R.STUD_NO), "
        "(Select Max(C.CLASS_NAME_CHI) From ClassMaster C Where C.CLASS_NO = R.CLASS_NO), "
        "(Select Max(D.RECE_DESC) From CodeReceive D Where D.RECE_CODE = R.RECE_CODE), "
        "(Select Max(V.VRTL_ACCT_NO) From StudentMaster V Where V.STUD_NO = R.STUD_NO), "
        "(Select Sum(F.FEE_AMT) From FeeResult F Where F.FEE_YM = R.FEE_YM And F.CLASS_NO = R.CLASS_NO "
        "And F.STUD_NO = R.STUD_NO) "
        "From FeeReceive R");
    if (!where.isEmpty())
        sql += QStringLiteral(" Where ") + where.join(QStringLiteral(" And "));
    // receipts of one day keep one order from print to print
    sql += QStringLiteral(" Order By R.CLASS_NO, R.FEE_YM, R.STUD_NO, R.RECE_DATE, R.RECE_CODE, R.RECE_AMT, R.REMK");
    return sql;
}

// Rows fetched before a failure are still returned, so the caller must look at ok before using
// them. Columns are numbered from 1 in the select's order.
QList<PostingRow> ReadPostingRows(const QString& sql, bool* ok)
{
    QList<PostingRow> rows;
    OdbcReader r(sql);
    while (r.next()) {
        PostingRow p;
        p.studNo = r.text(1);
        p.classNo = r.text(2);
        p.feeYm = r.text(3);
        p.receDate = r.text(4);
        p.receAmt = Currency::fromText(r.text(5));
        p.remk = r.text(6);
        p.nameChi = r.text(7);
        p.className = r.text(8);
        p.receDesc = r.text(9);
        p.vrtlAcctNo = r.text(10);
        p.due = Currency::fromText(r.text(11));
        rows << p;
    }
    if (ok)
        *ok = r.ok();
    return rows;
}

namespace {

// The sequence formatted "#": the whole number without separators, "" for 0 or none.
QString WholeNumber(const QString& text)
{
    const qint64 v = Currency::fromText(text).wholeUnits(Currency::Rounding::HalfAwayFromZero);
    return v == 0 ? QString() : QString::number(v);
}

QString RocDay(const QString& d) { return d.isEmpty() ? QString() : FormatRocDate(AdToRocDate(d)); }

}  // namespace

// Example: a first group with 5000 due and receipts of 3000 and 1500 fills rows 7 and 8 with 5000
// and 0 in G, 3000 and 1500 in H, and 500 in I8. Had 6000 come in, J8 would hold -1000 and I8
// would stay 0.
void MapPostingRows(const QList<PostingRow>& rows, CellSink& c)
{
    Currency due, received;
    // closes the group whose last row is r: the difference in I, or in J when it received more
    auto close = [&](int r) {
        const Currency diff = due - received;
        if (received > due)
            c.number(r, 10, diff.toDouble());
        else
            c.number(r, 9, diff.toDouble());
    };
    const int n = int(rows.size());
    for (int k = 1; k <= n; ++k) {
        const PostingRow& p = rows[k - 1];
        const int r = kFirstDataRow - 1 + k;
        // k counts from 1, so rows[k - 2] is the row before; the k == 1 test comes first and keeps
        // the index from going below 0.
        const bool begins = k == 1 || p.studNo != rows[k - 2].studNo || p.classNo != rows[k - 2].classNo ||
                            p.feeYm != rows[k - 2].feeYm;
        c.number(r, 1, k);
        c.text(r, 2, p.receDesc);
        c.text(r, 3, p.className);
        c.text(r, 4, p.studNo);
        c.text(r, 5, p.nameChi);
        c.text(r, 6, WholeNumber(p.vrtlAcctNo));
        c.number(r, 8, p.receAmt.toDouble());
        // Both columns start at 0; close later writes over one of them on the group's last row.
        c.number(r, 9, 0);
        c.number(r, 10, 0);
        c.text(r, 11, RocDay(p.receDate));
        c.text(r, 12, p.remk);
        if (begins) {
            // The finished group must be closed before due and received are set for the new one.
            if (k > 1)
                close(r - 1);
            due = p.due;
            received = Currency();
            c.number(r, 7, p.due.toDouble());
        } else {
            c.number(r, 7, 0);
        }
        received += p.receAmt;
    }
    // No following row closes the last group, so it is done here; without rows there is none.
    if (n > 0)
        close(kFirstDataRow - 1 + n);
}

QString PostingRangeLine(PostingKind kind, const DateBoxes& start, const DateBoxes& end, const QString& termText)
{
    switch (kind) {
    case PostingKind::Daily:
        return RangeLine(QStringLiteral("繳款日期："), HeaderDate(start.yy, start.mm, start.dd),
                         HeaderDate(end.yy, end.mm, end.dd));
    case PostingKind::Monthly:
        return RangeLine(QStringLiteral("入帳年月："), HeaderMonth(start.yy, start.mm), HeaderMonth(end.yy, end.mm));
    case PostingKind::Term:
        break;
    }
    return QStringLiteral("學年度學期：") + TrimText(termText);
}

PostingFilter PostingFilterOf(PostingKind kind, const QString& classNo, const DateBoxes& start, const DateBoxes& end,
                              const QString& termCode)
{
    PostingFilter f;
    f.kind = kind;
    f.classNo = classNo;
    if (kind == PostingKind::Term) {
        f.termCode = termCode;
        return f;
    }
    // The year box decides whether a bound is given; without it the date stays empty and
    // PostingStatement leaves that side open.
    if (!start.yy.isEmpty())
        f.startDate = classes::GregorianOfBoxes(start);
    if (!end.yy.isEmpty())
        f.endDate = classes::GregorianOfBoxes(end);
    return f;
}

}  // namespace reports
