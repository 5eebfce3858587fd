// Saving 1,000 fee rows: through ExecSql inside SaveTransaction, and the same rows with
// prepared statements through the SQLite C API. Prints the ratio of the two.
#include "MessagePort.h"
#include "RunState.h"
#include "basComFunc.h"
#include "basOdbc.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>
#include <map>
#include <vector>
#include <string>

namespace {
constexpr int kRows = 1000;
// Both are set by main before a benchmark runs.
QTemporaryDir* gDir = nullptr;
// Path of the database file in UTF-8, as sqlite3_open expects it. The two raw benchmarks open
// their own connection to this file, beside the ODBC connections main has opened.
std::string gDbFile;

struct FeeRow {
    QString studNo, feeYm, classNo, feeCode;
    double ori, adj, amt;
};

// Each row follows from its index alone, so every benchmark writes the same data. Row 43 gives
// student S00000043, class 113050003 (43 % 40 = 3), fee code 07 (43 % 12), and amounts 1543, -100
// and 1443.
FeeRow rowAt(int i)
{
    return {QStringLiteral("S%1").arg(i, 8, 10, QChar(u'0')), QStringLiteral("202405"),
            QStringLiteral("11305%1").arg(i % 40, 4, 10, QChar(u'0')), QStringLiteral("%1").arg(i % 12, 2, 10, QChar(u'0')),
            1500.0 + i, -(i % 3) * 100.0, 1500.0 + i - (i % 3) * 100.0};
}

// The table has no key and no index, so an insert carries no index upkeep and the delete by FEE_YM
// scans the whole table.
const char* kCreate =
    "Create Table FeeResult (STUD_NO TEXT COLLATE NOCASE, FEE_YM TEXT COLLATE NOCASE, CLASS_NO TEXT COLLATE NOCASE, "
    "FEE_CODE TEXT COLLATE NOCASE, ORI_FEE_AMT NUMERIC, ADJ_AMT NUMERIC, FEE_AMT NUMERIC, "
    "ENTRY_ID TEXT COLLATE NOCASE, ENTRY_DATE TEXT COLLATE NOCASE, ENTRY_TIME TEXT COLLATE NOCASE, "
    "MODIFY_ID TEXT COLLATE NOCASE, MODIFY_DATE TEXT COLLATE NOCASE, MODIFY_TIME TEXT COLLATE NOCASE)";

// Builds one complete Insert, its thirteen values in the order of the column list. The user, date
// and time literals are made anew on each call and used twice, for the ENTRY and the MODIFY
// columns, so their cost counts wherever the call is timed.
QString insertText(const FeeRow& r)
{
    const QString user = SqlLiteral(QStringLiteral("ADMIN"));
    const QString date = SqlLiteral(QStringLiteral("20240501"));
    const QString time = SqlLiteral(QStringLiteral("093000"));
    return QStringLiteral("Insert Into FeeResult (STUD_NO, FEE_YM, CLASS_NO, FEE_CODE, ORI_FEE_AMT, ADJ_AMT, FEE_AMT, "
                          "ENTRY_ID, ENTRY_DATE, ENTRY_TIME, MODIFY_ID, MODIFY_DATE, MODIFY_TIME) Values (")
        + SqlLiteral(r.studNo) + u',' + SqlLiteral(r.feeYm) + u',' + SqlLiteral(r.classNo) + u','
        + SqlLiteral(r.feeCode) + u',' + SqlLiteral(r.ori, 1) + u',' + SqlLiteral(r.adj, 1) + u','
        + SqlLiteral(r.amt, 1) + u',' + user + u',' + date + u',' + time + u',' + user + u',' + date + u','
        + time + u')';
}

// The data layer itself: the statement texts are made before the clock runs.
void ThroughExecSqlInTransaction(benchmark::State& state)
{
    QStringList texts;
    for (int i = 0; i < kRows; ++i)
        texts << insertText(rowAt(i));
    for (auto _ : state) {
        SaveTransaction tx;
        // Removes what the previous iteration or benchmark left. rowAt gives every row the month
        // 202405, so each iteration starts with an empty table and ends with 1,000 rows.
        tx.exec(QStringLiteral("Delete From FeeResult Where FEE_YM = '202405'"));
        for (const QString& t : texts)
            tx.exec(t);
        if (!tx.commit())
            state.SkipWithError("save failed");
    }
    // Makes the report show fee rows per second; the delete is not counted as an item.
    state.SetItemsProcessed(state.iterations() * kRows);
}

// A window's whole save: every statement text built with SqlLiteral, then run.
void WithStatementTextsBuilt(benchmark::State& state)
{
    for (auto _ : state) {
        SaveTransaction tx;
        tx.exec(QStringLiteral("Delete From FeeResult Where FEE_YM = '202405'"));
        for (int i = 0; i < kRows; ++i)
            tx.exec(insertText(rowAt(i)));
        if (!tx.commit())
            state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// No SaveTransaction surrounds these writes, so the delete and every insert commit on their own:
// 1,001 commits per iteration. The texts are built inside the timed loop, as in
// WithStatementTextsBuilt.
void ThroughExecSqlAutocommit(benchmark::State& state)
{
    for (auto _ : state) {
        ExecWrite(QStringLiteral("Delete From FeeResult Where FEE_YM = '202405'"));
        for (int i = 0; i < kRows; ++i)
            ExecWrite(insertText(rowAt(i)));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The baseline of the printed ratios. One Insert is prepared before the loop and then bound,
// stepped and reset for each row, so SQLite parses it once for the whole run.
void RawPreparedStatements(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open(gDbFile.c_str(), &db);
    // The ODBC connections stay open on the same file; a lock held elsewhere is waited for up to
    // 30 seconds instead of failing at once with SQLITE_BUSY.
    sqlite3_busy_timeout(db, 30000);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db,
                       "Insert Into FeeResult (STUD_NO, FEE_YM, CLASS_NO, FEE_CODE, ORI_FEE_AMT, ADJ_AMT, FEE_AMT, "
                       "ENTRY_ID, ENTRY_DATE, ENTRY_TIME, MODIFY_ID, MODIFY_DATE, MODIFY_TIME) "
                       "Values (?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &ins, nullptr);
    // Keeps the UTF-8 bytes alive for the bindings: with SQLITE_STATIC SQLite stores only the
    // pointer and makes no copy. The vector is filled before the loop and must not change while
    // the statement is in use.
    struct Bound {
        QByteArray a, b, c, d;
        double ori, adj, amt;
    };
    std::vector<Bound> rows;
    for (int i = 0; i < kRows; ++i) {
        const FeeRow r = rowAt(i);
        rows.push_back({r.studNo.toUtf8(), r.feeYm.toUtf8(), r.classNo.toUtf8(), r.feeCode.toUtf8(), r.ori, r.adj, r.amt});
    }
    for (auto _ : state) {
        // Takes the write lock at the start, so a wait for it happens here and not at the first
        // write. The delete and all inserts then share one commit.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "Delete From FeeResult Where FEE_YM = '202405'", nullptr, nullptr, nullptr);
        for (const Bound& r : rows) {
            const QByteArray &a = r.a, &b = r.b, &c = r.c, &d = r.d;
            sqlite3_bind_text(ins, 1, a.constData(), int(a.size()), SQLITE_STATIC);
            sqlite3_bind_text(ins, 2, b.constData(), int(b.size()), SQLITE_STATIC);
            sqlite3_bind_text(ins, 3, c.constData(), int(c.size()), SQLITE_STATIC);
            sqlite3_bind_text(ins, 4, d.constData(), int(d.size()), SQLITE_STATIC);
            sqlite3_bind_double(ins, 5, r.ori);
            sqlite3_bind_double(ins, 6, r.adj);
            sqlite3_bind_double(ins, 7, r.amt);
            // Parameters 8 to 10 are the ENTRY user, date and time, and 11 to 13 the same for
            // MODIFY, so each value goes in twice, three places apart.
            for (int k : {8, 11})
                sqlite3_bind_text(ins, k, "ADMIN", 5, SQLITE_STATIC);
            for (int k : {9, 12})
                sqlite3_bind_text(ins, k, "20240501", 8, SQLITE_STATIC);
            for (int k : {10, 13})
                sqlite3_bind_text(ins, k, "093000", 6, SQLITE_STATIC);
            // An Insert yields no rows, so SQLITE_DONE is its success code.
            if (sqlite3_step(ins) != SQLITE_DONE)
                state.SkipWithError(sqlite3_errmsg(db));
            // Needed before the next row: binding to a stepped statement that was not reset fails
            // with SQLITE_MISUSE. The old bindings stay until they are overwritten.
            sqlite3_reset(ins);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    // The statement has to go first; sqlite3_close refuses to close a connection that still has
    // unfinalized statements.
    sqlite3_finalize(ins);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kRows);
}

// For reference: the same statement texts run directly through the SQLite C API, so the cost of
// the ODBC path itself shows apart from SQLite's parsing of every text.
void RawTextStatements(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open(gDbFile.c_str(), &db);
    sqlite3_busy_timeout(db, 30000);
    std::vector<QByteArray> texts;
    for (int i = 0; i < kRows; ++i)
        texts.push_back(insertText(rowAt(i)).toUtf8());
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "Delete From FeeResult Where FEE_YM = '202405'", nullptr, nullptr, nullptr);
        // Each sqlite3_exec parses, runs and finalizes its own text, so an iteration parses 1,000
        // Inserts where RawPreparedStatements parses none.
        for (const QByteArray& t : texts)
            if (sqlite3_exec(db, t.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
                state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kRows);
}

// Each benchmark is repeated and only the aggregates are reported; RatioReporter takes the median
// from them.
BENCHMARK(RawPreparedStatements)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(RawTextStatements)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(ThroughExecSqlInTransaction)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(WithStatementTextsBuilt)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
// The iteration count is fixed here because one iteration already makes 1,001 commits; the other
// benchmarks leave the count to the library.
BENCHMARK(ThroughExecSqlAutocommit)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3)->ReportAggregatesOnly();

// Keeps each benchmark's time per iteration for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> realTime, cpuTime;  // medians of the repetitions
    // Receives the finished runs from the library, keeps the medians and passes everything on, so
    // the usual console table still appears.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                // function_name comes without additions such as the repetition count, so main can
                // look a time up by the plain function name. All benchmarks use milliseconds, so
                // the times can be divided directly.
                realTime[r.run_name.function_name] = r.GetAdjustedRealTime();
                cpuTime[r.run_name.function_name] = r.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    MsgPort::ScopedRecorder recorder;  // no dialogs; anything shown is printed at the end
    // Removes the folder and the database in it when main ends, so it has to outlive every
    // benchmark and CloseDatabase.
    QTemporaryDir dir;
    gDir = &dir;
    gDbFile = (dir.path() + QStringLiteral("/Dovura.mdb")).toStdString();
    // The file and its table are made over a short raw connection, closed again before the ODBC
    // connections open.
    sqlite3* db = nullptr;
    sqlite3_open(gDbFile.c_str(), &db);
    sqlite3_exec(db, kCreate, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    gDbConnInfo = QString::fromStdString(gDbFile);
    gDbPath = gDbConnInfo;
    if (!OpenConnectionPairs()) {
        std::fprintf(stderr, "cannot open %s\n", gDbFile.c_str());
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    CloseDatabase();

    // Median time of one save of 1,000 rows; wall clock and processor time.
    auto ratio = [&](const char* what, const std::string& name) {
        // A name that did not run, for instance because of a benchmark filter, reads as 0. Without
        // the baseline no ratio is printed, which also avoids a division by zero. A median of 12
        // ms against a baseline of 4 ms prints 3.00x.
        const double r = reporter.realTime[name], rr = reporter.realTime["RawPreparedStatements"];
        const double c = reporter.cpuTime[name], cr = reporter.cpuTime["RawPreparedStatements"];
        if (rr > 0 && cr > 0)
            std::printf("%-48s %6.2fx wall clock, %6.2fx processor\n", what, r / rr, c / cr);
    };
    std::printf("\nRatio to 1,000 rows saved with prepared statements through the SQLite C API:\n");
    ratio("ExecSql in SaveTransaction (limit 6x)", "ThroughExecSqlInTransaction");
    ratio("the same texts through sqlite3_exec (reference)", "RawTextStatements");
    ratio("the same with every statement text built", "WithStatementTextsBuilt");
    ratio("ExecSql with autocommit, one commit per row", "ThroughExecSqlAutocommit");
    for (const QString& t : recorder.texts())
        std::printf("shown: %s\n", t.toUtf8().constData());
    // Any message recorded during the run makes the exit code 1, even when all ratios were
    // printed.
    return recorder.shown.isEmpty() ? 0 : 1;
}
