// The workbooks of the collection-channel window: the receipts of one channel and the summary
// of every receipt source with its detail sheet.
#include "ChannelWorkbooks.h"

#include "ChannelReport.h"
#include "MessagePort.h"
#include "ReadSnapshot.h"
#include "ReportFrame.h"
#include "Workbook.h"

namespace reports {

namespace {

// Shared by the channel book and the summary sheet, so both state the payment window in the same
// words.
QString PaymentWindowLine(const ChannelFilter& f)
{
    return RangeLine(QStringLiteral("繳款日期："), HeaderDate(f.start.yy, f.start.mm, f.start.dd),
                     HeaderDate(f.end.yy, f.end.mm, f.end.dd));
}

}  // namespace

// Reads all lines before the workbook is begun, so a failed read returns "" without touching a
// template.
QString WriteReceiptsByChannelBook(const ChannelFilter& f, const ReportRun& run)
{
    bool ok = false;
    const QList<ReceiptLine> lines = ReadLines<ReceiptLine>(ReceiptsByChannelSql(f), ReceiptLineOf, &ok);
    if (!ReadyToWrite(ok, lines.size(), run))
        return QString();
    SheetSpec s;
    s.rows = int(lines.size());
    s.lastSignerCol = 11;  // K
    s.printCol = 9;        // I
    s.classLineRow = 3;
    s.headers = {{4, 1, PaymentWindowLine(f)}};
    s.leftConditionLines = true;
    // The lines are captured by reference, so they must outlive WriteReport, which runs the fill
    // before this function returns. Line k goes to row kFirstDataRow - 1 + k: the first lands
    // exactly on kFirstDataRow.
    s.fill = [&lines](CellSink& cells) {
        for (int k = 1; k <= lines.size(); ++k)
            PutCells(cells, kFirstDataRow - 1 + k, ReceiptLineCells(lines[k - 1], k));
    };
    return WriteReport(run, s);
}

// Control runs in three steps: read totals and details, check them, then fill both sheets in one
// book. The detail is read only when the totals succeeded and gave at least one line.
QString WriteChannelSummaryBook(const ChannelFilter& f, const ReportRun& run)
{
    bool ok = false;
    QList<SourceTotal> totals;
    QList<DetailLine> lines;
    {
        // both sheets from one state of the receipts, so the totals are the sums of the details
        const ReadSnapshot snapshot;
        // The snapshot lives only in this block, so it has ended before any message is shown or
        // the workbook is written. If it could not be opened, neither statement runs.
        ok = snapshot.ok();
        if (ok)
            totals = ReadLines<SourceTotal>(ChannelSummarySql(f), SourceTotalOf, &ok);
        if (ok && !totals.isEmpty())
            lines = ReadLines<DetailLine>(ChannelDetailSql(f), DetailLineOf, &ok);
    }
    if (!ReadyToWrite(ok, totals.size(), run))
        return QString();
    // a failed detail is a failure
    if (!ok || (!lines.isEmpty() && !ReadyToWrite(ok, lines.size(), run)))
        return QString();
    return WriteReportBook(run, [&](xlsx::Workbook& book) {
        xlsx::Sheet sum = book.sheet(QStringLiteral("總表"));
        xlsx::Sheet detail = book.sheet(QStringLiteral("明細"));
        // The template must hold both sheets under these exact names. Returning false gives up the
        // book before anything is filled.
        if (!sum.isValid() || !detail.isValid()) {
            ShowMessage(QStringLiteral("報表格式檔缺少工作表「總表」或「明細」：") + run.reportId, QStringLiteral("檢查"),
                        MsgPort::Icon::Information);
            return false;
        }
        SheetSpec s;
        s.rows = int(totals.size());
        s.lastSignerCol = 11;  // K
        s.printCol = 5;        // E
        s.classLineRow = 3;
        s.headers = {{4, 1, PaymentWindowLine(f)}};
        s.leftConditionLines = true;
        s.fill = [&](CellSink& cells) {
            for (int k = 1; k <= totals.size(); ++k) {
                PutCells(cells, kFirstDataRow - 1 + k, SourceTotalCells(totals[k - 1], k));
                ShowRowProgress(run, QStringLiteral("總表："), k, int(totals.size()));
            }
        };
        FillReportSheet(sum, s, run);
        // An empty detail does not stop the book; its sheet is then left as the template has it.
        if (!lines.isEmpty()) {
            SheetSpec d;
            d.rows = int(lines.size());
            d.lastSignerCol = 11;  // K
            d.printCol = 9;        // I
            d.classLineRow = 0;    // no condition lines on the detail
            d.fill = [&](CellSink& cells) {
                for (int k = 1; k <= lines.size(); ++k) {
                    PutCells(cells, kFirstDataRow - 1 + k, DetailLineCells(lines[k - 1], k));
                    ShowRowProgress(run, QStringLiteral("明細："), k, int(lines.size()));
                }
            };
            FillReportSheet(detail, d, run);
        }
        // Makes the summary the sheet in front when the book is opened, whichever was filled last.
        book.setActiveSheet(sum.position());
        return true;
    });
}

}  // namespace reports
