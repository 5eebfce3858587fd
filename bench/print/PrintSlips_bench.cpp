// Writing bank slips to PDF: the time per slip must stay flat as the print grows.
// Run: QT_QPA_PLATFORM=offscreen build/bench/print/print_bench
#include "PrintedReport.h"
#include "ReportCatalog.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// The order of this list fixes both the table's columns and the insert's parameter positions, so
// makeWorkDatabase takes all three from one call. It comes to 67 names.
QStringList bankColumns()
{
    QStringList c{"CORP_TITLE", "CLASS_TERM_TITLE", "LIST_TITLE", "DATA_SEQ", "STUD_NAME",
                  "STUD_NO", "CLASS_NO", "CLASS_NAME", "LIST_SEQ", "CORP_TEL", "RECE_DUE_DATE"};
    // Pads to two digits, FEE_CODE_01 to FEE_CODE_12, and lists all twelve codes before the twelve
    // amounts. The later stems already end in 0 and add a single digit.
    for (const char* stem : {"FEE_CODE_", "FEE_AMT_"})
        for (int i = 1; i <= 12; ++i)
            c << stem + QString::number(i).rightJustified(2, '0');
    c << "TTL_AMT" << "TTL_AMT_C" << "PRN_MARK" << "SIGN_CAPT";
    for (const char* stem : {"SIGN_TITLE_0", "SIGN_NAME_0"})
        for (int i = 1; i <= 3; ++i)
            c << stem + QString::number(i);
    for (int i = 1; i <= 4; ++i)
        c << "LIST_MARK_0" + QString::number(i);
    for (const char* code : {"11", "12", "13", "21", "22", "23"})
        c << QString("BAR_CODE_") + code;
    for (int i = 1; i <= 7; ++i)
        c << "FEE_AMT_DESC_0" + QString::number(i);
    c << "BAR_CODE_DESC" << "BAR_CODE_YN" << "STUD_AMT" << "STUD_AMT_01" << "STUD_AMT_02";
    return c;
}

// A work database with `count` Velmont slips, each with four fee lines and six codes.
QString makeWorkDatabase(const QTemporaryDir& dir, int count)
{
    const QString path = dir.filePath(QString("WorkData%1.Mdb").arg(count));
    // CREATE TABLE would fail on a file that already holds the table.
    QFile::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    const QStringList cols = bankColumns();
    QStringList defs;
    // LIST_SEQ alone is numeric: its value is bound as the text "1", and the column's affinity
    // stores it as the number 1.
    for (const QString& c : cols)
        defs << '"' + c + (c == "LIST_SEQ" ? "\" NUMERIC" : "\" TEXT");
    sqlite3_exec(db, ("CREATE TABLE WorkFeeResultVirtual (" + defs.join(',') + ")").toUtf8(),
                 nullptr, nullptr, nullptr);
    // One transaction around all inserts; otherwise each row would be committed on its own, which
    // makes the larger databases slow to prepare.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    QStringList marks;
    // One placeholder per column, so the statement fits the table however long bankColumns gets.
    // It is prepared once and reused for each slip.
    for (int i = 0; i < cols.size(); ++i)
        marks << "?";
    const QByteArray insert =
        ("INSERT INTO WorkFeeResultVirtual VALUES (" + marks.join(',') + ")").toUtf8();
    sqlite3_prepare_v2(db, insert.constData(), -1, &st, nullptr);
    for (int n = 1; n <= count; ++n) {
        // Slip 7 gets 000007, hence student S000007 and 987654300000075 in BAR_CODE_12 and
        // BAR_CODE_22. Names, numbers and these codes differ from slip to slip, while the fee
        // lines stay the same: 2,500 + 500 + 800 + 300 = 4,100, the figure in TTL_AMT_C.
        const QString seq = QString::number(n).rightJustified(6, '0');
        const QMap<QString, QString> v{
            {"CORP_TITLE", "快樂幼兒園"}, {"CLASS_TERM_TITLE", "99　年　3　月"},
            {"LIST_TITLE", "三月份學費繳費單"}, {"DATA_SEQ", QString::number(n)},
            {"STUD_NAME", "學生" + QString::number(n)}, {"STUD_NO", "S" + seq},
            {"CLASS_NO", "C01"}, {"CLASS_NAME", "大象班"}, {"LIST_SEQ", "1"},
            {"CORP_TEL", "02-23456789"}, {"RECE_DUE_DATE", "99/05/31"},
            {"FEE_CODE_01", "學費"}, {"FEE_AMT_01", "2,500"}, {"FEE_CODE_02", "餐點費"},
            {"FEE_AMT_02", "500"}, {"FEE_CODE_03", "交通費"}, {"FEE_AMT_03", "800"},
            {"FEE_CODE_04", "材料費"}, {"FEE_AMT_04", "300"},
            {"TTL_AMT", "合計新台幣：肆仟壹佰零拾零元整"}, {"TTL_AMT_C", "4,100"},
            {"PRN_MARK", "請於期限內繳費"}, {"SIGN_CAPT", "收款銀行及經辦人"},
            {"SIGN_TITLE_01", "園長"}, {"SIGN_NAME_01", "林園長"},
            {"LIST_MARK_01", "第一聯：收執聯"}, {"LIST_MARK_02", "第二聯：學校收執聯"},
            {"LIST_MARK_03", "第三聯：代收單位留存聯"}, {"BAR_CODE_11", "0005316C0"},
            {"BAR_CODE_12", "98765430" + seq + "5"}, {"BAR_CODE_13", "99031X000004115"},
            {"BAR_CODE_21", "50012345"}, {"BAR_CODE_22", "98765430" + seq + "5"},
            {"BAR_CODE_23", "00000004110"}, {"BAR_CODE_YN", "Y"}, {"STUD_AMT", "15"},
            {"STUD_AMT_01", "15"}, {"STUD_AMT_02", "25"}};
        // SQLite counts parameters from 1, hence i + 1. Columns without a value, such as
        // FEE_CODE_05 to FEE_CODE_12, are bound to NULL. Since sqlite3_reset keeps old bindings,
        // binding every column on each pass is what stops values carrying over.
        for (int i = 0; i < cols.size(); ++i) {
            if (v.contains(cols[i])) {
                const QByteArray t = v[cols[i]].toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes; t is gone before the statement is
                // stepped.
                sqlite3_bind_text(st, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_null(st, i + 1);
            }
        }
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

// The work database is made before the timed loop, so only creating the report, loading the rows
// and writing the PDF are measured.
void BM_VelmontSlipsToPdf(benchmark::State& state)
{
    QTemporaryDir dir;
    const int slips = int(state.range(0));
    const QString db = makeWorkDatabase(dir, slips);
    const QString pdf = dir.filePath("slips.pdf");
    for (auto _ : state) {
        // A fresh report each time, so no iteration profits from rows loaded by an earlier one.
        auto report = CreateReport("WorkFeeResultVirtual3.rpt");
        if (!report->load(db) || !report->writePdf(pdf)) {
            state.SkipWithError("print failed");
            return;
        }
    }
    // Gives the library the size to fit against; the Complexity(oN) registration needs it.
    state.SetComplexityN(slips);
    // Seconds per (slips / 1e6), that is microseconds per slip.
    state.counters["us_per_slip"] = benchmark::Counter(
        double(slips) * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // Must be read before dir goes out of scope, which deletes the PDF.
    state.counters["pdf_kb_per_slip"] = double(QFile(pdf).size()) / 1024.0 / slips;
}

}  // namespace

// The sizes double each time, so the total time should double as well while us_per_slip stays
// level. Each size prints once per repetition, and only the aggregates of the three repetitions
// are reported.
BENCHMARK(BM_VelmontSlipsToPdf)
    ->Arg(125)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    // Has to come before the QGuiApplication, which picks its platform plugin when constructed. A
    // platform set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
