#pragma once
// The posting tables (每日入帳表, 每月入帳表, 每期入帳表): one row a receipt, grouped by student,
// class and fee month, the amount due beside what was received and the difference on each
// group's last row. Statement, rows and cells as plain functions; the window runs them.
#include "Currency.h"
#include "ReportInputs.h"

#include <QList>
#include <QString>

namespace reports {

class CellSink;

enum class PostingKind { Daily, Monthly, Term };

struct PostingFilter {
    PostingKind kind = PostingKind::Daily;
    QString classNo;    // blank: every class
    QString startDate;  // "YYYYMMDD", "" none (daily and monthly)
    QString endDate;    // "YYYYMMDD", "" none
    QString termCode;   // CLASS_GRD (term), "" none
};

// The select of the receipts under the filter, in the report's order.
QString PostingStatement(const PostingFilter& filter);

struct PostingRow {
    QString studNo, classNo, feeYm, receDate;
    Currency receAmt;
    QString remk, nameChi, className, receDesc, vrtlAcctNo;
    Currency due;  // the sum of the student's fee lines of that class and month
};

// Reads every row of the statement (pair 1); *ok false when the statement or a fetch failed.
QList<PostingRow> ReadPostingRows(const QString& sql, bool* ok);

// Data rows 7 .. 6 + n, A to L.
void MapPostingRows(const QList<PostingRow>& rows, CellSink& cells);

// The line in A4.
QString PostingRangeLine(PostingKind kind, const DateBoxes& start, const DateBoxes& end, const QString& termText);

// The filter of the window's boxes: the class box, the date boxes (the monthly table's day
// boxes already "01" and "31") and the chosen term's code.
PostingFilter PostingFilterOf(PostingKind kind, const QString& classNo, const DateBoxes& start, const DateBoxes& end,
                              const QString& termCode);

}  // namespace reports
