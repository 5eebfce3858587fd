// The workbook of the analysis by fee item: the summary of every line, a sheet per item with
// lines (clones of the template's first sheet) and the sheet of the items without lines.
#include "FeeItemWorkbook.h"

#include "ChannelReport.h"
#include "FeeItemReport.h"
#include "MessagePort.h"
#include "ReportFrame.h"
#include "Workbook.h"

#include <algorithm>

namespace reports {

namespace {
const QString kSummarySheet = QStringLiteral("總表");
const QString kNoDataSheet = QStringLiteral("無資料收費項目");
const QString kTemplateItems = QStringLiteral("Sheet1");
const QString kTemplateNoData = QStringLiteral("Sheet2");

// The lines of the summary: each of an item, in the order the item sheets take them.
struct SummaryLine {
    const FeeItem* item;
    FeeLine line;
};
}  // namespace

QString WriteFeeItemWorkbook(const QStringList& codes, const QString& startYm, const QString& endYm,
                             const ReportRun& run)
{
    bool ok = false;
    const QList<FeeItem> items = ReadLines<FeeItem>(FeeItemListSql(codes, startYm, endYm), FeeItemOf, &ok);
    if (!ok) {
        if (run.status)
            run.status(QString());
        return QString();
    }
    qint64 total = 0;
    for (const FeeItem& i : items) {
        total += std::max<qint64>(i.lines, 0);
    }
    // more lines than a sheet holds are refused before the workbook is made
    if (total > kMaxReportRows && !ReadyToWrite(true, total, run))
        return QString();
    const QString range = QStringLiteral("學費年月：") + FeeMonthRangeText(startYm, endYm);

    return WriteReportBook(run, [&](xlsx::Workbook& book) {
        const int itemsAt = book.sheetPosition(kTemplateItems);
        if (itemsAt == 0 || book.sheetPosition(kTemplateNoData) == 0) {
            ShowMessage(QStringLiteral("報表格式檔缺少工作表「Sheet1」或「Sheet2」：") + run.reportId, QStringLiteral("檢查"),
                        MsgPort::Icon::Information);
            return false;
        }
        // The item sheets, cloned from the untouched template sheet, between it and Sheet2.
        QList<int> itemSheets;
        for (const FeeItem& i : items)
            if (i.lines > 0) {
                const int at = book.sheetPosition(kTemplateNoData);
                book.cloneSheet(itemsAt, FeeItemSheetName(i.code, i.desc), at);
                itemSheets << at;
            }
        QList<SummaryLine> summary;
        summary.reserve(int(std::min<qint64>(total, kMaxReportRows)));
        int sheetNo = 0;
        for (int n = 0; n < items.size(); ++n) {
            const FeeItem& item = items[n];
            if (item.lines <= 0)
                continue;
            if (run.status)
                run.status(FeeItemStatusText(item.desc, n + 1, int(items.size())));
            bool read = false;
            const QList<FeeLine> lines = ReadLines<FeeLine>(FeeLinesSql(item.code, startYm, endYm), FeeLineOf, &read);
            if (!read)
                return false;
            if (summary.size() + lines.size() > kMaxReportRows) {
                ReadyToWrite(true, summary.size() + lines.size(), run);
                return false;
            }
            SheetSpec s;
            s.rows = int(lines.size());
            s.lastSignerCol = 11;  // K
            s.printCol = 11;       // K
            s.classLineRow = 0;
            s.headers = {{3, 1, range, false}, {4, 1, FeeItemHeading(item), false}};
            s.fill = [&](CellSink& cells) {
                for (int k = 1; k <= lines.size(); ++k)
                    PutCells(cells, kFirstDataRow - 1 + k, FeeLineCells(item, lines[k - 1], k));
            };
            FillReportSheet(book.sheet(itemSheets[sheetNo++]), s, run);
            for (const FeeLine& l : lines)
                summary.append({&item, l});
        }

        // the sheet of the items without lines before the summary: the big summary is filled
        // last and stays the sheet in use until the save
        const int noDataAt = book.sheetPosition(kTemplateNoData);
        QList<const FeeItem*> empty;
        for (const FeeItem& i : items)
            if (i.lines <= 0)
                empty << &i;
        SheetSpec e;
        e.rows = int(empty.size());
        e.lastSignerCol = 11;
        e.printCol = 4;   // D
        e.classLineRow = 0;
        e.autoFit = false;
        e.headers = {{3, 1, range, false}};
        e.fill = [&](CellSink& cells) {
            for (int k = 1; k <= empty.size(); ++k)
                PutCells(cells, kFirstDataRow - 1 + k, NoDataItemCells(*empty[k - 1], k));
        };
        FillReportSheet(book.sheet(noDataAt), e, run);
        book.renameSheet(noDataAt, kNoDataSheet);

        SheetSpec s;
        s.rows = int(summary.size());
        s.lastSignerCol = 11;
        s.printCol = 11;
        s.classLineRow = 0;
        s.headers = {{3, 1, range, false}};
        s.fill = [&](CellSink& cells) {
            for (int k = 1; k <= summary.size(); ++k)
                PutCells(cells, kFirstDataRow - 1 + k, FeeLineCells(*summary[k - 1].item, summary[k - 1].line, k));
        };
        FillReportSheet(book.sheet(itemsAt), s, run);
        book.renameSheet(itemsAt, kSummarySheet);

        if (run.status)
            run.status(QString());
        return true;
    });
}

}  // namespace reports
