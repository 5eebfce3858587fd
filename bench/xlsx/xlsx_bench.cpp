// A 10,000-row fill of a report template against writing the same cells into a new workbook.
// The "ratio" counter of FillVsNew is template time over new-workbook time (wanted: at most 2).
#include "Workbook.h"
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 10000;

// Writes the template once: titles above, headings in row 6, three formatted sample rows 7 to 9,
// the total in row 10 summing exactly those samples, and a sign-off in row 14.
QString TemplatePath(const QTemporaryDir& dir)
{
    QString path = dir.filePath("template.xlsx");
    xlsx::Workbook wb;
    xlsx::Sheet s = wb.sheet(1);
    s.setText(1, 1, "機構名稱");
    s.merge(xlsx::CellRange(1, 1, 1, 6));
    s.setText(2, 1, "慶生會壽星資料表");
    s.merge(xlsx::CellRange(2, 1, 2, 6));
    const char* heads[] = {"序號", "學號", "姓名", "生日", "金額", "班級"};
    for (int c = 1; c <= 6; ++c) s.setText(6, c, heads[c - 1]);
    xlsx::CellFormat border;
    border.thinBorder = true;
    s.format(xlsx::CellRange(7, 1, 9, 6), border);
    xlsx::CellFormat amount;
    amount.numberFormat = "#,##0";
    s.format(xlsx::CellRange(7, 5, 9, 5), amount);
    s.setText(10, 1, "合計");
    s.setFormula(10, 5, "SUM(E7:E9)");
    s.setText(14, 1, "簽核");
    wb.saveAs(path);
    return path;
}

// Writes six cells per row, 60,000 in all, the same for both workbooks. Row i = 0 holds 1,
// 099000000, 學生0, 99/01/15, 1500 and 班級0.
void Fill(xlsx::Sheet s, int firstRow)
{
    for (int i = 0; i < kRows; ++i) {
        int r = firstRow + i;
        s.setText(r, 1, QString::number(i + 1));
        s.setText(r, 2, QString("0990%1").arg(i, 5, 10, QChar('0')));
        s.setText(r, 3, QString("學生%1").arg(i % 500));
        s.setText(r, 4, QString("99/%1/15").arg(i % 12 + 1, 2, 10, QChar('0')));
        s.setNumber(r, 5, 1500 + i % 700);
        s.setText(r, 6, QString("班級%1").arg(i % 20));
    }
}

// Times everything from opening the template to the saved file and returns nanoseconds.
double FillTemplate(const QString& tpl, const QString& out)
{
    QElapsedTimer t;
    t.start();
    xlsx::Workbook wb;
    wb.open(tpl);
    xlsx::Sheet s = wb.activeSheet();
    // Has to come before Fill: the data runs from row 7 to row 10,006, while the template has its
    // total already in row 10.
    s.fitSampleRows(7, 3, kRows);
    Fill(s, 7);
    s.autoFitColumns();
    wb.saveAs(out);
    return double(t.nsecsElapsed());
}

// The counterpart without a template. It also starts at row 7, so both fills write the same cell
// addresses.
double FillNew(const QString& out)
{
    QElapsedTimer t;
    t.start();
    xlsx::Workbook wb;
    xlsx::Sheet s = wb.sheet(1);
    Fill(s, 7);
    s.autoFitColumns();
    wb.saveAs(out);
    return double(t.nsecsElapsed());
}

void BM_FillTemplate(benchmark::State& state)
{
    QTemporaryDir dir;
    QString tpl = TemplatePath(dir);
    for (auto _ : state) FillTemplate(tpl, dir.filePath("out.xlsx"));
}

void BM_FillNewWorkbook(benchmark::State& state)
{
    QTemporaryDir dir;
    for (auto _ : state) FillNew(dir.filePath("out.xlsx"));
}

// Runs both fills in each iteration, so the reported time is their sum. The ratio comes from the
// separate timers: 300 ms against 200 ms gives 1.5.
void BM_FillVsNew(benchmark::State& state)
{
    QTemporaryDir dir;
    QString tpl = TemplatePath(dir);
    double tplNs = 0, newNs = 0;
    for (auto _ : state) {
        tplNs += FillTemplate(tpl, dir.filePath("a.xlsx"));
        newNs += FillNew(dir.filePath("b.xlsx"));
    }
    state.counters["ratio"] = newNs > 0 ? tplNs / newNs : 0;
}

} // namespace

BENCHMARK(BM_FillTemplate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillNewWorkbook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillVsNew)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
