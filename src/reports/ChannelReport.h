#pragma once
// The collection-channel reports: the channel list, the check of the payment window, the three
// statements (receipts of one channel, the summary by receipt source and its detail) and the
// cells of their lines. Every value enters a statement through SqlLiteral.
#include "Currency.h"
#include "ReportInputs.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>

namespace reports {

class CellSink;

// Runs a select on pair 1 and hands each row's column texts to use, in order. False when the
// statement or a fetch failed (its box has been shown).
bool ReadEachRow(const QString& sql, const std::function<void(const QStringList&)>& use);
// The lines of a select, each made from its row's texts; room made for the lines expected.
template <class Line>
QList<Line> ReadLines(const QString& sql, Line (*of)(const QStringList&), bool* ok, qsizetype expected = 0)
{
    QList<Line> lines;
    lines.reserve(expected);
    *ok = ReadEachRow(sql, [&](const QStringList& v) { lines.append(of(v)); });
    return lines;
}
// Puts cells from column A on into a sheet row: doubles as numbers, everything else as text.
void PutCells(CellSink& sink, int row, const QVariantList& cells);

// One entry of the channel list, in the list's order.
struct Channel {
    QString code;      // "6", "1", "2", "00", "ALL"
    QString name;      // the entry text
    QString reportId;  // the report id a print of the channel runs under
};
// 便利超商, 銀行, 郵局, 學校自收, 總表.
const QList<Channel>& Channels();
// The report id printed for a channel code; any code not in the list prints as the school's own.
QString ChannelReportId(const QString& code);
// The report id the window opens with and returns to after every print.
inline const QString kChannelHomeReportId = QStringLiteral("Report_12");
inline const QString kChannelSummaryCode = QStringLiteral("ALL");

// What the statements select on: the channel code (not used by the summary), the class number
// as typed (blank: every class) and the payment window (start complete, end complete or empty).
struct ChannelFilter {
    QString channelCode;
    QString classNo;
    DateBoxes start, end;
};

// The conditions after " Where 1=1 ": class, then the payment window.
QString ClassAndWindowConditions(const ChannelFilter& f);
// The receipt-source condition of a channel: the bank takes both its sources '1' and '7'.
QString ChannelCondition(const QString& code);

// Receipts of one channel: one line per student, class, source, remark and payment date.
QString ReceiptsByChannelSql(const ChannelFilter& f);
// One line per receipt source, whatever the channel.
QString ChannelSummarySql(const ChannelFilter& f);
// One line per student, class, fee month, payment date, source and remark, by source.
QString ChannelDetailSql(const ChannelFilter& f);

struct ReceiptLine {
    QString studNo, classNo, receCode;
    Currency count, amount;
    QString remk, nameChi, className, receDesc;
    QString receDate;   // as stored, "YYYYMMDD"
};
struct SourceTotal {
    QString receCode;
    Currency count, amount;
    QString receDesc;
};
struct DetailLine {
    QString studNo, classNo, feeYm, receDate, receCode;
    Currency amount;
    QString remk, nameChi, className, receDesc, vrtlAcctNo;
};

// Lines from the fetched texts of a row, in the order the statement selects them; a NULL or
// empty count or amount is 0.
ReceiptLine ReceiptLineOf(const QStringList& values);
SourceTotal SourceTotalOf(const QStringList& values);
DetailLine DetailLineOf(const QStringList& values);

// The cells of a line from column A on: numbers (running number, count, amount) as double,
// everything else as text.
QVariantList ReceiptLineCells(const ReceiptLine& l, int runningNo);
QVariantList SourceTotalCells(const SourceTotal& t, int runningNo);
QVariantList DetailLineCells(const DetailLine& l, int runningNo);

// The virtual-account number as the detail shows it: its whole number without separators,
// nothing for zero or a value that is no number.
QString VirtualAccountText(const QString& stored);
// A stored date in ROC form with slashes ("20110902" -> "100/09/02"); "" stays "".
QString RocDateText(const QString& stored);

}  // namespace reports
