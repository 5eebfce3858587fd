/*
 * Turns the choices of the report window into SQL, the fetched rows into typed lines and those
 * lines into sheet cells. The summary and the detail share one class-and-window condition, so they
 * select the same receipts. ReadEachRow delivers column texts by position, and the converters pick
 * them by index, so a select list, its converter and the line's cells must change together.
 * PutCells then writes each value as a number or as text according to its variant type.
 */
#include "ChannelReport.h"

#include "ReportCells.h"
#include "RunState.h"
#include "basOdbc.h"
#include "basComFunc.h"
#include "ClassRules.h"
#include "basDate.h"

#include <QRegularExpression>
#include <cmath>

namespace reports {

// Rows are handed over while fetching, so after a failure part way some have already reached use;
// the result must be checked before they count as complete. One list is refilled for every row, so
// use must copy what it keeps.
bool ReadEachRow(const QString& sql, const std::function<void(const QStringList&)>& use)
{
    OdbcReader r(sql);
    QStringList values;
    while (r.next()) {
        values.clear();
        for (int c = 1; c <= r.columns(); ++c)
            values << r.text(c);
        use(values);
    }
    return r.ok();
}

void PutCells(CellSink& sink, int row, const QVariantList& cells)
{
    for (int c = 0; c < cells.size(); ++c) {
        const QVariant& v = cells[c];
        // Only an exact double becomes a number. An int would be written as text, which is why the
        // cell builders wrap the running number in double().
        if (v.typeId() == QMetaType::Double)
            sink.number(row, c + 1, v.toDouble());
        else
            sink.text(row, c + 1, v.toString());
    }
}

const QList<Channel>& Channels()
{
    static const QList<Channel> list = {
        {QStringLiteral("6"), QStringLiteral("便利超商"), QStringLiteral("Report_13")},
        {QStringLiteral("1"), QStringLiteral("銀行"), QStringLiteral("Report_14")},
        {QStringLiteral("2"), QStringLiteral("郵局"), QStringLiteral("Report_15")},
        {QStringLiteral("00"), QStringLiteral("學校自收"), QStringLiteral("Report_12")},
        {kChannelSummaryCode, QStringLiteral("總表"), QStringLiteral("Report_16")},
    };
    return list;
}

QString ChannelReportId(const QString& code)
{
    // The match is exact: "1" gives Report_14, while "7", though a source of the bank channel, is
    // not in the list and gives Report_12.
    for (const Channel& c : Channels())
        if (c.code == code)
            return c.reportId;
    return kChannelHomeReportId;
}

// Each condition begins with " And", so the text must follow an existing Where clause. An empty
// year leaves that side of the window open. Both bounds are inclusive, and because RECE_DATE is
// stored as "YYYYMMDD", comparing it as text also compares it by date.
QString ClassAndWindowConditions(const ChannelFilter& f)
{
    QString sql;
    // a class box of blanks means every class, as the heading says
    if (!TrimText(f.classNo).isEmpty())
        sql += QStringLiteral(" And CLASS_NO = ") + SqlLiteral(f.classNo);
    if (!f.start.yy.isEmpty())
        sql += QStringLiteral(" And RECE_DATE >= ") + SqlLiteral(classes::GregorianOfBoxes(f.start));
    if (!f.end.yy.isEmpty())
        sql += QStringLiteral(" And RECE_DATE <= ") + SqlLiteral(classes::GregorianOfBoxes(f.end));
    return sql;
}

// A blank code adds no restriction. "ALL" has no case of its own and would become a plain
// equality, so the summary and detail statements leave this condition out.
QString ChannelCondition(const QString& code)
{
    if (TrimText(code).isEmpty())
        return QString();
    if (code == QLatin1String("1"))
        return QStringLiteral(" And RECE_CODE In ('1','7') ");
    return QStringLiteral(" And RECE_CODE = ") + SqlLiteral(code);
}

namespace {
// These lookups refer to the outer table as FeeReceive, so a statement using them must not give
// that table an alias. Max keeps each to a single value, NULL when nothing matches. The first two
// end with a comma and kSourceDesc does not, so it comes last or is followed by an explicit comma.
const QString kStudentName = QStringLiteral(
    " (Select Max(NAME_CHI) From StudentMaster Where StudentMaster.STUD_NO = FeeReceive.STUD_NO), ");
const QString kClassName = QStringLiteral(
    " (Select Max(CLASS_NAME_CHI) From ClassMaster Where ClassMaster.CLASS_NO = FeeReceive.CLASS_NO), ");
const QString kSourceDesc = QStringLiteral(
    " (Select Max(RECE_DESC) From CodeReceive Where CodeReceive.RECE_CODE = FeeReceive.RECE_CODE) ");
}  // namespace

QString ReceiptsByChannelSql(const ChannelFilter& f)
{
    // Lines of one class and student follow in a fixed order: by the other grouped columns.
    return QStringLiteral("Select STUD_NO, CLASS_NO, RECE_CODE, Count(*), Sum(RECE_AMT), REMK,") + kStudentName +
           kClassName + kSourceDesc + QStringLiteral(", RECE_DATE From FeeReceive Where 1=1 ") +
           ChannelCondition(f.channelCode) + ClassAndWindowConditions(f) +
           QStringLiteral(" Group By STUD_NO, CLASS_NO, RECE_CODE, REMK, RECE_DATE"
                          " Order By CLASS_NO, STUD_NO, RECE_CODE, RECE_DATE, REMK");
}

// Grouping is by source code alone, so the bank's '1' and '7' appear here as two lines.
QString ChannelSummarySql(const ChannelFilter& f)
{
    return QStringLiteral("Select RECE_CODE, Count(*), Sum(RECE_AMT),") + kSourceDesc +
           QStringLiteral(" From FeeReceive Where 1=1 ") + ClassAndWindowConditions(f) +
           QStringLiteral(" Group By RECE_CODE Order By RECE_CODE");
}

QString ChannelDetailSql(const ChannelFilter& f)
{
    return QStringLiteral("Select STUD_NO, CLASS_NO, FEE_YM, RECE_DATE, RECE_CODE, Sum(RECE_AMT), REMK,") +
           kStudentName + kClassName + kSourceDesc +
           QStringLiteral(", (Select Max(VRTL_ACCT_NO) From StudentMaster Where StudentMaster.STUD_NO = "
                          "FeeReceive.STUD_NO) From FeeReceive Where 1=1 ") +
           ClassAndWindowConditions(f) +
           QStringLiteral(" Group By STUD_NO, CLASS_NO, FEE_YM, RECE_DATE, RECE_CODE, REMK"
                          " Order By RECE_CODE, CLASS_NO, FEE_YM, STUD_NO, RECE_DATE, REMK");
}

namespace {
// A short row yields empty texts for its absent columns instead of an index out of range.
QString at(const QStringList& v, int i) { return i < v.size() ? v[i] : QString(); }
Currency money(const QStringList& v, int i) { return Currency::fromText(at(v, i)); }
double number(Currency c) { return c.toDouble(); }
}  // namespace

ReceiptLine ReceiptLineOf(const QStringList& v)
{
    return {at(v, 0), at(v, 1), at(v, 2), money(v, 3), money(v, 4), at(v, 5), at(v, 6), at(v, 7), at(v, 8), at(v, 9)};
}

SourceTotal SourceTotalOf(const QStringList& v) { return {at(v, 0), money(v, 1), money(v, 2), at(v, 3)}; }

DetailLine DetailLineOf(const QStringList& v)
{
    return {at(v, 0), at(v, 1), at(v, 2), at(v, 3), at(v, 4), money(v, 5),
            at(v, 6), at(v, 7), at(v, 8), at(v, 9), at(v, 10)};
}

QString RocDateText(const QString& stored)
{
    return stored.isEmpty() ? QString() : FormatRocDate(AdToRocDate(stored));
}

QString VirtualAccountText(const QString& stored)
{
    // Read digit by digit: an account number can be longer than a double holds exactly.
    static const QRegularExpression whole(QStringLiteral("^\\s*(-?)0*(\\d*)(\\.0*)?\\s*$"));
    // Leading zeros and a fraction of zeros are dropped as text: "0012345.00" gives "12345". "000"
    // leaves the second group empty and gives "", as does an empty value.
    const QRegularExpressionMatch m = whole.match(stored);
    if (m.hasMatch())
        return m.captured(2).isEmpty() ? QString() : m.captured(1) + m.captured(2);
    const double v = NumberValue(stored);
    // Reached by texts the pattern rejects, such as one with a nonzero fraction. The value is
    // rounded to the nearest whole number, and a result of zero shows as nothing.
    return std::isfinite(v) && std::llround(v) != 0 ? QString::number(std::llround(v)) : QString();
}

QVariantList ReceiptLineCells(const ReceiptLine& l, int runningNo)
{
    return {double(runningNo), l.receDesc, l.className, l.studNo, l.nameChi,
            number(l.count),   number(l.amount), RocDateText(l.receDate), l.remk};
}

QVariantList SourceTotalCells(const SourceTotal& t, int runningNo)
{
    return {double(runningNo), t.receDesc, number(t.count), number(t.amount)};
}

QVariantList DetailLineCells(const DetailLine& l, int runningNo)
{
    return {double(runningNo),    l.receDesc,          l.className,              l.studNo, l.nameChi,
            VirtualAccountText(l.vrtlAcctNo), number(l.amount), RocDateText(l.receDate), l.remk};
}

}  // namespace reports
