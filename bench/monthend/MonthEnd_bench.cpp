// The heaviest month-end statements over the made-up school, with and without the system's own
// indexes: the bill load, the three bill checks and the slip window's load of the month's
// bills. After the runs it prints, per statement and school size, the time without indexes
// divided by the time with them.
#include "BillLoad.h"
#include "BillSave.h"
#include "SyntheticSchool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>

namespace {

// Points at the directory main owns, so main must set it before the first benchmark asks for a
// school. The databases in it are removed when that directory object goes out of scope at the end
// of main.
QTemporaryDir* gDir = nullptr;
std::map<std::pair<int, bool>, QString> gFiles;      // (students, indexed) -> database
std::map<std::pair<int, bool>, bench::SchoolCounts> gCounts;
// Filled by the benchmark and read back by main, which pairs the indexed and the plain time of the
// same statement and size.
std::map<std::tuple<QString, int, bool>, double> gSeconds;  // (statement, students, indexed)

// Builds a school the first time its size and index choice are asked for and hands out the same
// file afterwards, so the five statements share one database per combination.
QString school(int students, bool indexed)
{
    const auto key = std::make_pair(students, indexed);
    auto it = gFiles.find(key);
    if (it != gFiles.end())
        return it->second;
    const QString file = gDir->filePath(QStringLiteral("Dovura_%1_%2.mdb").arg(students).arg(indexed ? "idx" : "plain"));
    bench::SchoolSize size;
    size.students = students;
    // Keeps classes in proportion to students: 2,000 give 70 classes, 200 give 7. The integer
    // division yields 0 below 29 students, hence the floor of one class.
    size.classes = std::max(1, students * 70 / 2000);
    QString error;
    if (!bench::MakeSyntheticSchool(file, size, indexed, &gCounts[key], &error))
        std::fprintf(stderr, "school: %s\n", qPrintable(error));
    gFiles[key] = file;
    return file;
}

// The slip window's load as the window states it: five correlated look-ups per saved line.
QString slipLoadStatement(const QString& ym)
{
    // Max without a Group By makes each look-up yield exactly one value: NULL when no row matches,
    // a single value when several do. The month is pasted in between the quotes, so it must be
    // plain digits.
    return QStringLiteral(
               "Select A.STUD_NO, (Select Max(NAME_CHI) From StudentMaster S Where S.STUD_NO = A.STUD_NO), A.CLASS_NO, "
               "(Select Max(CLASS_NAME_CHI) From ClassMaster C Where C.CLASS_NO = A.CLASS_NO), A.LIST_SEQ, A.FEE_CODE, "
               "(Select Max(FEE_DESC) From CodeFee F Where F.FEE_CODE = A.FEE_CODE), A.FEE_AMT, A.BANK_NO, "
               "(Select Max(BANK_NICK) From CodeBank B Where B.BANK_NO = A.BANK_NO), "
               "(Select Max(REMK) From FeeResult R Where R.FEE_YM = A.FEE_YM And R.STUD_NO = A.STUD_NO "
               "And R.CLASS_NO = A.CLASS_NO And R.FEE_CODE = A.FEE_CODE), A.DUE_DATE, A.LIST_TITLE, "
               "A.PDF_VOCA_DESC_1, A.PDF_VOCA_DESC_2, A.PDF_VOCA_DESC_3, A.PDF_VOCA_NAME_1, A.PDF_VOCA_NAME_2, "
               "A.PDF_VOCA_NAME_3, A.PDF_REMK, A.FEE_YM, A.DATA_SOUR From FeeResultVirtualAcct A Where A.FEE_YM = '")
           + ym + QStringLiteral("' Order By A.STUD_NO, A.CLASS_NO, A.FEE_CODE, A.DATA_SOUR");
}

// The numbers 0 to 4 are the first benchmark argument and also index kNames; a new statement needs
// its case, its name at the same position and a wider loop in arguments.
QString statement(int which, const QString& ym)
{
    switch (which) {
    case 0: return BillLoadStatement(ym);
    case 1: return FeeLineWithoutBillSql(ym);
    case 2: return BillWithoutFeeLineSql(ym);
    case 3: return BillAmountDiffersSql(ym);
    default: return slipLoadStatement(ym);
    }
}
// Besides labelling the runs, these texts are the keys under which BM_MonthEnd stores its times
// and main finds them, so they must differ from each other.
const char* kNames[] = {"bill load", "check: fee line without bill", "check: bill without fee line",
                        "check: amount differs", "slip window load"};

// Runs the statement to its last row; the number of rows.
long runAll(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* st = nullptr;
    // Compiling the statement happens inside the caller's timed span. On failure the -1 shows up
    // as the run's row count.
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(db));
        return -1;
    }
    long rows = 0;
    // SQLite produces rows as they are asked for, so only stepping through the whole result makes
    // it do all the work being measured.
    while (sqlite3_step(st) == SQLITE_ROW)
        ++rows;
    sqlite3_finalize(st);
    return rows;
}

void BM_MonthEnd(benchmark::State& state)
{
    const int which = int(state.range(0));
    const int students = int(state.range(1));
    const bool indexed = state.range(2) != 0;
    const QString file = school(students, indexed);
    // Read after school(), which fills gCounts while it builds the database; the other way round
    // the entry would still be empty.
    const QString ym = gCounts[{students, indexed}].lastMonth();
    sqlite3* db = nullptr;
    // Opened read-only because the file is shared with the other statements' runs.
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const QString sql = statement(which, ym);
    long rows = 0;
    double total = 0;
    int n = 0;
    // Building the school and opening the file lie before this loop and so stay out of the time.
    // The separate wall-clock timer supplies the seconds for main's table.
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        rows = runAll(db, sql);
        total += t.nsecsElapsed() / 1e9;
        ++n;
    }
    sqlite3_close(db);
    // The mean of the runs; with the one registered iteration it is that run's time.
    gSeconds[{QString::fromLatin1(kNames[which]), students, indexed}] = n ? total / n : 0;
    state.counters["rows"] = double(rows);
    state.SetLabel(std::string(kNames[which]) + (indexed ? ", indexed" : ", no index"));
}

void arguments(benchmark::internal::Benchmark* b)
{
    // Five statements at two sizes, each with and then without indexes: 20 runs.
    for (int which = 0; which < 5; ++which)
        for (int students : {200, 2000})
            for (int indexed : {1, 0})
                b->Args({which, students, indexed});
}
// Without the indexes a statement over 2,000 students takes minutes: one run each.
BENCHMARK(BM_MonthEnd)->Apply(arguments)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    gDir = &dir;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n%-32s %8s %12s %12s %10s\n", "statement", "students", "indexed s", "no index s", "ratio");
    for (const char* name : kNames)
        for (int students : {200, 2000}) {
            const auto a = gSeconds.find({QString::fromLatin1(name), students, true});
            const auto b = gSeconds.find({QString::fromLatin1(name), students, false});
            // A filtered run may have measured only one side of the pair, or neither; such a line
            // is left out.
            if (a == gSeconds.end() || b == gSeconds.end())
                continue;
            // For example, 0.02 s indexed and 3 s without give a ratio of 150. A zero indexed time
            // prints 0 instead of dividing by it.
            std::printf("%-32s %8d %12.4f %12.4f %10.1f\n", name, students, a->second, b->second,
                        a->second > 0 ? b->second / a->second : 0.0);
        }
    benchmark::Shutdown();
    return 0;
}
