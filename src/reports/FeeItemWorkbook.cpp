// The workbook of the analysis by fee item: the summary of every line, a sheet per item with
// lines (clones of the template's first sheet) and the sheet of the items without lines.
#include "FeeItemWorkbook.h"

#include "ChannelReport.h"
#include "FeeItemReport.h"
#include "MessagePort.h"
#include "ReportFrame.h"
#include "Workbook.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace reports {

namespace {
const QString kSummarySheet = QStringLiteral("總表");
const QString kNoDataSheet = QStringLiteral("無資料收費項目");
const QString kTemplateItems = QStringLiteral("Sheet1");
const QString kTemplateNoData = QStringLiteral("Sheet2");

// The lines of one item kept for the summary in little room (a third of the lines as read):
// each text as its length and UTF-16 characters, each amount as its raw value.
class PackedLines {
public:
    void add(const FeeLine& l)
    {
        for (const QString* t : {&l.studNo, &l.nameChi, &l.className})
            text(*t);
        for (const Currency* c : {&l.oriFeeAmt, &l.adjAmt, &l.feeAmt})
            number(c->raw());
        for (const QString* t : {&l.adjDesc, &l.remk, &l.feeYm})
            text(*t);
        ++count_;
    }
    int size() const { return count_; }
    // use(line) for each line, in the order they were added.
    template <class Use>
    void each(Use use) const
    {
        size_t at = 0;
        FeeLine l;
        for (int n = 0; n < count_; ++n) {
            for (QString* t : {&l.studNo, &l.nameChi, &l.className})
                *t = text(at);
            for (Currency* c : {&l.oriFeeAmt, &l.adjAmt, &l.feeAmt})
                *c = Currency::fromRaw(number(at));
            for (QString* t : {&l.adjDesc, &l.remk, &l.feeYm})
                *t = text(at);
            use(l);
        }
    }

private:
    void number(qint64 v)
    {
        char16_t units[4];
        std::memcpy(units, &v, sizeof v);
        buf_.append(units, 4);
    }
    qint64 number(size_t& at) const
    {
        qint64 v = 0;
        std::memcpy(&v, buf_.data() + at, sizeof v);
        at += 4;
        return v;
    }
    void text(const QString& t)
    {
        number(qint64(t.size()));
        buf_.append(reinterpret_cast<const char16_t*>(t.constData()), size_t(t.size()));
    }
    QString text(size_t& at) const
    {
        const size_t n = size_t(number(at));
        QString t(reinterpret_cast<const QChar*>(buf_.data() + at), qsizetype(n));
        at += n;
        return t;
    }
    std::u16string buf_;
    int count_ = 0;
};

// A code as the database compares codes: letters a to z as capitals, nothing else folded.
QString CodeKey(QString code)
{
    for (QChar& c : code)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return code;
}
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
        // The lines of every item with lines in one read, month by month, each kept packed
        // under its item for its sheet and again for the summary.
        QStringList withLines;
        // the entries of a code as the database compares it; a code CodeFee holds twice has
        // two entries, each with every line
        QHash<QString, QList<int>> itemsOf;
        for (int n = 0; n < items.size(); ++n)
            if (items[n].lines > 0) {
                withLines << items[n].code;
                itemsOf[CodeKey(items[n].code)] << n;
            }
        std::vector<PackedLines> kept(size_t(items.size()));
        qint64 summaryRows = 0;
        if (!withLines.isEmpty()) {
            if (run.status)
                run.status(FeeItemStatusText(items.first().desc, 1, int(items.size())));
            const bool read = ReadEachRow(FeeLinesSql(withLines, startYm, endYm), [&](const QStringList& v) {
                const auto at = itemsOf.constFind(CodeKey(FeeLineCodeOf(v)));
                if (at == itemsOf.cend())
                    return;
                const FeeLine line = FeeLineOf(v);
                for (const int n : *at)
                    kept[size_t(n)].add(line);
                summaryRows += at->size();
            });
            if (!read)
                return false;
        }
        // lines added since they were counted may still overfill the summary
        if (summaryRows > kMaxReportRows) {
            ReadyToWrite(true, summaryRows, run);
            return false;
        }
        int sheetNo = 0;
        for (int n = 0; n < items.size(); ++n) {
            const FeeItem& item = items[n];
            if (item.lines <= 0)
                continue;
            if (run.status)
                run.status(FeeItemStatusText(item.desc, n + 1, int(items.size())));
            SheetSpec s;
            s.rows = kept[size_t(n)].size();
            s.lastSignerCol = 11;  // K
            s.printCol = 11;       // K
            s.classLineRow = 0;
            s.headers = {{3, 1, range, false}, {4, 1, FeeItemHeading(item), false}};
            s.fill = [&](CellSink& cells) {
                int k = 0;
                kept[size_t(n)].each([&](const FeeLine& l) {
                    ++k;
                    PutCells(cells, kFirstDataRow - 1 + k, FeeLineCells(item, l, k));
                });
            };
            FillReportSheet(book.sheet(itemSheets[sheetNo++]), s, run);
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
        s.rows = int(summaryRows);
        s.lastSignerCol = 11;
        s.printCol = 11;
        s.classLineRow = 0;
        s.headers = {{3, 1, range, false}};
        s.fill = [&](CellSink& cells) {
            int k = 0;
            for (int n = 0; n < items.size(); ++n) {
                kept[size_t(n)].each([&](const FeeLine& l) {
                    ++k;
                    PutCells(cells, kFirstDataRow - 1 + k, FeeLineCells(items[n], l, k));
                });
                kept[size_t(n)] = PackedLines();
            }
        };
        FillReportSheet(book.sheet(itemsAt), s, run);
        book.renameSheet(itemsAt, kSummarySheet);

        if (run.status)
            run.status(QString());
        return true;
    });
}

}  // namespace reports
