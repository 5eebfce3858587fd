// The class paid and unpaid book of the five-year school: 840 sheets of about 1,070 rows and
// ten columns, two per class cloned from a template, filled and saved. Prints the time and the
// peak resident memory of the process (wanted: under 500 MB). Run alone: the peak is the
// process's.
#include "Workbook.h"
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

constexpr int kClasses = 420;
constexpr int kRows = 1070;

// Prepares sheet 1, from which every class sheet is cloned, so it must stay unfilled until the
// last clone is made. Row 6 is the single sample row with the amount format.
void MakeTemplate(xlsx::Workbook& wb)
{
    xlsx::Sheet t = wb.sheet(1);
    t.setText(1, 1, "快樂幼稚園 班級學費已銷未銷總表");
    t.merge(xlsx::CellRange(1, 1, 1, 10));
    t.setText(3, 1, "班級：");
    const char* heads[] = {"學號", "姓名", "月份", "項目", "應收", "實收", "日期", "來源", "餘額", "備註"};
    for (int c = 1; c <= 10; ++c) t.setText(5, c, heads[c - 1]);
    xlsx::CellFormat head;
    head.bold = true;
    head.thinBorder = true;
    t.format(xlsx::CellRange(5, 1, 5, 10), head);
    xlsx::CellFormat amount;
    amount.numberFormat = "#,##0";
    amount.thinBorder = true;
    t.format(xlsx::CellRange(6, 5, 6, 9), amount);
    xlsx::PageSetup page;
    page.landscape = true;
    // Repeats the title and the headings, rows 1 to 5, on every printed page.
    page.repeatFirstRow = 1;
    page.repeatLastRow = 5;
    t.setPageSetup(page);
}

void FillSheet(xlsx::Sheet s, int cls)
{
    // Grows the one sample row to 1,070 before the cells are written, so the data ends at row
    // 1,075.
    s.fitSampleRows(6, 1, kRows);
    s.setText(3, 2, QString("班級%1").arg(cls));
    for (int i = 0; i < kRows; ++i) {
        const int r = 6 + i;
        // Thirty rows per student make 36 students, the last with 20 rows. That stays below the 40
        // numbers set aside per class, so numbers do not overlap: class 2 with i = 65 is student
        // 2, S00000082.
        const int student = i / 30;
        s.setText(r, 1, QString("S%1").arg(cls * 40 + student, 8, 10, QChar('0')));
        s.setText(r, 2, QString("學生%1").arg(student));
        // The year rises every 360 rows: i = 370 gives 111/11.
        s.setText(r, 3, QString("11%1/%2").arg(i / 360).arg(1 + i % 12, 2, 10, QChar('0')));
        s.setText(r, 4, i % 2 ? "學費" : "餐費");
        s.setNumber(r, 5, 1500 + i % 700);
        s.setNumber(r, 6, 1000 + i % 500);
        s.setText(r, 7, QString("115/%1/15").arg(1 + i % 12, 2, 10, QChar('0')));
        s.setText(r, 8, "學校自收");
        s.setNumber(r, 9, 500 + i % 200);
        s.setText(r, 10, "");
        if (i % 30 == 0) s.merge(xlsx::CellRange(r, 1, r + 29, 1));
    }
}

// Linux reports ru_maxrss in kilobytes, hence the division. It is a peak and does not fall when
// memory is freed.
double PeakMb()
{
    struct rusage u;
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

void BM_ClassStatusBook(benchmark::State& state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        xlsx::Workbook wb;
        MakeTemplate(wb);
        // The mark keeps the two sheet names of a class distinct, such as 1-班級1(已銷) and 1-班級1(未銷).
        for (int c = 1; c <= kClasses; ++c)
            for (const char* mark : {"(已銷)", "(未銷)"})
                FillSheet(wb.cloneSheet(1, QString("%1-班級%2%3").arg(c).arg(c).arg(mark)), c);
        if (!wb.saveAs(dir.filePath("book.xlsx"))) state.SkipWithError("save failed");
    }
    state.counters["sheets"] = 2 * kClasses;
    state.counters["rows"] = 2.0 * kClasses * kRows;
    // Read after the loop, so the peak includes saving the book.
    state.counters["peak_MB"] = PeakMb();
}

}  // namespace

BENCHMARK(BM_ClassStatusBook)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_MAIN();
