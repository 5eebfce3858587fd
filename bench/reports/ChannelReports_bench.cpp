// The collection-channel and fee-item workbooks over the five-year school (bench/school, 2020/01
// to 2024/12, 2,000 students), each from statement to saved workbook: the channel summary with an
// open end over five years, the analysis by fee item with 30 items over 12 months and with 200
// items over 60 months. Prints the query plans of the statements and the figures beside the size
// of the data.
#include "ChannelReport.h"
#include "ChannelWorkbooks.h"
#include "FeeItemReport.h"
#include "FeeItemWorkbook.h"
#include "Folders.h"
#include "MessagePort.h"
#include "ReportFrame.h"
#include "ReportTemplates.h"
#include "RunState.h"
#include "SyntheticSchool.h"
#include "basOdbc.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// SkipWithError takes a C string, and a converted QString would be a temporary; the static copy
// keeps the pointer valid until the next skip overwrites it.
void skip(benchmark::State& state, const QString& why)
{
    static std::string text;
    text = why.toStdString();
    state.SkipWithError(text.c_str());
}

// Stays null when no benchmark ran, for example under a filter that matches none, and main then
// prints no query plans.
std::unique_ptr<QTemporaryDir> gDir;
bench::SchoolCounts gCounts;
QString gFile;
QStringList gCodes;   // every fee code, the school's first, then made-up items without lines

// One line of the closing table. The benchmarks fill the first three members by position (name,
// seconds, limit in seconds), so their order must stay; lines and peakMb are set after the timed
// loop.
struct Figure {
    QString what;
    double seconds = 0, limit = 0;
    qint64 lines = 0;
    long peakMb = 0;
};
std::vector<Figure> gFigures;

// Linux gives ru_maxrss in kilobytes. It is the highest value since the process began, so a later
// figure includes the peak of the earlier ones and can never be lower.
long PeakMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

// The first call builds the installation in a temporary folder and sets gFile, gCounts and gCodes,
// which the benchmarks and main's plans read. The made-up items go in over a plain SQLite
// connection that is closed before OpenDatabase, and the codes are read back through the program's
// own connection.
bool Open(QString* error)
{
    if (gDir)
        return true;
    gDir = std::make_unique<QTemporaryDir>();
    QDir root(gDir->path());
    for (const char* f : {"ExeFile", "Database", "報表格式", "分析報表"})
        root.mkpath(QString::fromUtf8(f));
    gFile = root.filePath(QStringLiteral("Database/Dovura.mdb"));
    bench::SchoolSize size;
    size.months = 60;
    size.firstMonth = 202001;
    // A school kept from an earlier run (CHANNEL_BENCH_SCHOOL) saves making it again.
    const QString kept = qEnvironmentVariable("CHANNEL_BENCH_SCHOOL");
    // The kept school is copied, not opened in place, so the items inserted below do not reach it.
    // It has to be of the size set above, because the student count and months are taken from
    // there and not from the file.
    if (!kept.isEmpty() && QFileInfo::exists(kept)) {
        QFile::copy(kept, gFile);
        gCounts.students = size.students;
        // Month 13 gives (2020 + 1) * 100 + 1 + 1 = 202102. Only the year of firstMonth is used,
        // so this holds for a school that starts in January.
        for (int k = 0; k < size.months; ++k)
            gCounts.months << QString::number((size.firstMonth / 100 + k / 12) * 100 + k % 12 + 1);
    } else {
        if (!bench::MakeSyntheticSchool(gFile, size, true, &gCounts, error))
            return false;
        // Saved before the made-up items are added, so a later run can insert them again into a
        // school that lacks them.
        if (!kept.isEmpty())
            QFile::copy(gFile, kept);
    }
    sqlite3* db = nullptr;
    sqlite3_open(gFile.toUtf8().constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    // Adds X001 to X200, padded to three digits so that they sort in number order. With them the
    // list is long enough for the 200-item run, however few codes the school has itself.
    for (int i = 1; gCodes.size() + i <= 200; ++i)
        sqlite3_exec(db, QStringLiteral("INSERT INTO CodeFee (FEE_CODE, FEE_DESC, PERD_TYPE) VALUES ('X%1', '雜項%1', '2')")
                             .arg(i, 3, 10, QChar('0')).toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QFile connect(root.filePath(QStringLiteral("ExeFile/Connect.txt")));
    connect.open(QIODevice::WriteOnly);
    connect.write("APP.PATH=(LOCAL)\r\n");
    connect.close();
    SetProgramFolder(root.filePath(QStringLiteral("ExeFile")));
    gRptTemplateDir = root.filePath(QStringLiteral("報表格式"));
    gRptOutputDir = root.filePath(QStringLiteral("分析報表"));
    for (const char* id : {"Report_16", "Report_21"})
        if (!templates::MakeShippedTemplate(QString::fromLatin1(id), gRptTemplateDir, error))
            return false;
    if (!OpenDatabase()) {
        *error = QStringLiteral("cannot open the database");
        return false;
    }
    // The order decides which items FeeItems measures, as it takes its codes from the front of
    // this list. OdbcReader counts columns from 1.
    OdbcReader r(QStringLiteral("Select FEE_CODE From CodeFee Order By FEE_CODE"));
    while (r.next())
        gCodes << r.text(1);
    // the size of a kept school, as the one made now tells it
    gCounts.feeLines = FetchSingleValue(QStringLiteral("Select Count(*) From FeeResult")).toLong();
    gCounts.receipts = FetchSingleValue(QStringLiteral("Select Count(*) From FeeReceive")).toLong();
    return true;
}

// The plan of a statement, one line a step.
void PrintPlan(const char* what, const QString& sql)
{
    // A separate read-only connection, so asking for a plan cannot change the database.
    sqlite3* db = nullptr;
    sqlite3_open_v2(gFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    std::printf("plan of %s:\n", what);
    // EXPLAIN QUERY PLAN returns id, parent, an unused column and the text of the step, hence
    // column 3. The parent is not printed, so nested steps appear at one level.
    if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            std::printf("  %s\n", reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    else
        std::printf("  %s\n", sqlite3_errmsg(db));
    // After a failed prepare st is still null, which sqlite3_finalize accepts.
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// BeginRun is not passed the report's id and title, so the globals are set first. The benchmarks
// call this inside the timed stretch, so its cost is part of each figure.
reports::ReportRun Run(const char* id, const char* title)
{
    gRptID = QString::fromLatin1(id);
    gRptTitle = QString::fromUtf8(title);
    return reports::BeginRun(QString(), QString(), QStringLiteral("園長,主任,經辦"));
}


void BM_ChannelSummaryFiveYears(benchmark::State& state)
{
    QString error;
    if (!Open(&error)) {
        skip(state, "no school: " + error);
        return;
    }
    reports::ChannelFilter f;
    // 109 + 1911 = 2020, so the range starts on the first day of the school's first month; f.end
    // is left unset, which makes the open end.
    f.start = {QStringLiteral("109"), QStringLiteral("01"), QStringLiteral("01")};
    Figure fig{QStringLiteral("channel summary, 5 years, open end"), 0, 10};
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const QString path = reports::WriteChannelSummaryBook(f, Run("Report_16", "依繳費來源（總表）分析"));
        fig.seconds = t.nsecsElapsed() / 1e9;
        if (path.isEmpty())
            skip(state, "no workbook");
    }
    // Counts the rows of the detail statement by wrapping it as a subquery, after the loop, so the
    // count adds nothing to the measured time.
    fig.lines = FetchSingleValue(QStringLiteral("Select Count(*) From (") + reports::ChannelDetailSql(f) + ")").toLongLong();
    fig.peakMb = PeakMb();
    state.counters["detail_lines"] = double(fig.lines);
    gFigures.push_back(fig);
}
// A single iteration, as each one writes a whole workbook and fig.seconds holds just the latest
// run. Real time counts waiting for the disk, which CPU time would leave out.
BENCHMARK(BM_ChannelSummaryFiveYears)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Shared body of the two fee-item benchmarks; limit is in seconds and ends up in the table, where
// main tests it.
void FeeItems(benchmark::State& state, int items, int months, double limit)
{
    QString error;
    if (!Open(&error)) {
        skip(state, "no school: " + error);
        return;
    }
    const QStringList codes = gCodes.mid(0, items);
    const QString end = gCounts.lastMonth();
    // The last months of the school: 60 - 12 = 48 picks 202401, and 60 - 60 = 0 the first month.
    // Asking for more months than the school has would index below zero.
    const QString start = gCounts.months[gCounts.months.size() - months];
    Figure fig{QStringLiteral("Report_21, %1 items over %2 months").arg(items).arg(months), 0, limit};
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const QString path = reports::WriteFeeItemWorkbook(codes, start, end, Run("Report_21", "依收費項目分析"));
        fig.seconds = t.nsecsElapsed() / 1e9;
        if (path.isEmpty())
            skip(state, "no workbook");
    }
    // The same months and codes as the workbook. FeeMonthCondition has to bring its own Where,
    // since the code list is joined on with And.
    fig.lines = FetchSingleValue(QStringLiteral("Select Count(*) From FeeResult ") + reports::FeeMonthCondition(start, end) +
                                 QStringLiteral(" And FEE_CODE In ") + reports::FeeCodeList(codes))
                    .toLongLong();
    fig.peakMb = PeakMb();
    state.counters["fee_lines"] = double(fig.lines);
    gFigures.push_back(fig);
}
void BM_FeeItems30Over12(benchmark::State& state) { FeeItems(state, 30, 12, 3); }
void BM_FeeItems200Over60(benchmark::State& state) { FeeItems(state, 200, 60, 30); }
BENCHMARK(BM_FeeItems30Over12)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeeItems200Over60)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

// Runs the benchmarks first, because Open, called from them, makes the database and lists that the
// plans need. Returns 1 when a recorded figure is not under its limit, so a script can test the
// result.
int main(int argc, char** argv)
{
    // A platform already chosen in the environment is kept; offscreen is only the default.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MsgPort::ScopedRecorder recorder;
    gUserID = QStringLiteral("BENCH");
    gCorpNameChi = QStringLiteral("快樂幼兒園");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (gDir) {
        reports::ChannelFilter f;
        f.start = {QStringLiteral("109"), QStringLiteral("01"), QStringLiteral("01")};
        PrintPlan("the channel summary", reports::ChannelSummarySql(f));
        PrintPlan("the channel detail", reports::ChannelDetailSql(f));
        PrintPlan("the fee-item list", reports::FeeItemListSql(gCodes, gCounts.months.first(), gCounts.lastMonth()));
        PrintPlan("the lines of the items", reports::FeeLinesSql({QStringLiteral("01")}, gCounts.months.first(), gCounts.lastMonth()));
    }
    CloseDatabase();
    bool within = true;
    std::printf("\nschool: %d students, %ld fee lines, %ld receipts, %lld months\n", gCounts.students, gCounts.feeLines,
                gCounts.receipts, static_cast<long long>(gCounts.months.size()));
    std::printf("%-42s %10s %8s %8s %10s\n", "report", "lines", "s", "limit", "peak MB");
    for (const Figure& f : gFigures) {
        // The comparison is strict: a run of exactly 10 s against a limit of 10 counts as over.
        within = within && f.seconds < f.limit;
        std::printf("%-42s %10lld %8.2f %8.0f %10ld\n", qPrintable(f.what), static_cast<long long>(f.lines), f.seconds,
                    f.limit, f.peakMb);
    }
    // Message boxes raised during the runs were recorded, not shown; printing them here helps
    // explain a missing workbook.
    for (const auto& m : recorder.shown)
        std::printf("message: %s\n", qPrintable(m.text));
    std::printf(within ? "every figure within its limit\n" : "a figure is over its limit\n");
    return within ? 0 : 1;
}
