// The class receipt window's load of a 60-student class with five years of fee lines, bills and
// receipts (bench/school, 2020/01 to 2024/12), in a school of 600 students and in one of 2,000.
// The load must stay under half a second. The database has no planner statistics, as an
// installed one.
#include "ClassReceipts.h"
#include "DetailData.h"
#include "Folders.h"
#include "MessagePort.h"
#include "RunState.h"
#include "SyntheticSchool.h"
#include "basComFunc.h"
#include "basOdbc.h"
#include "frmFeeReceiveClass.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

// The message outlives the call: older Google Benchmark keeps the pointer.
void skip(benchmark::State& state, const QString& why)
{
    static std::string text;
    text = why.toStdString();
    state.SkipWithError(text.c_str());
}

constexpr double kLimitSeconds = 0.5;
struct Case {
    int students, classes, classIndex;  // the class of exactly 60 students
};
// 600 students in 10 classes: class 2 has students 2, 12, 22, ...; 2,000 in 37: class 1 has 60,
// some of them in a second class as well.
const Case kCases[] = {{600, 10, 1}, {2000, 37, 0}};

std::map<int, std::unique_ptr<QTemporaryDir>> gDirs;
std::map<int, double> gSeconds;  // students -> slowest load

bool open(const Case& c, QString* error)
{
    auto& dir = gDirs[c.students];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        QDir().mkpath(dir->filePath(QStringLiteral("ExeFile")));
        QDir().mkpath(dir->filePath(QStringLiteral("Database")));
        const QString file = dir->filePath(QStringLiteral("Database/Dovura.mdb"));
        bench::SchoolSize size;
        size.students = c.students;
        size.classes = c.classes;
        size.months = 60;
        size.firstMonth = 202001;
        if (!bench::MakeSyntheticSchool(file, size, true, nullptr, error))
            return false;
        sqlite3* db = nullptr;
        sqlite3_open(file.toUtf8().constData(), &db);
        sqlite3_exec(db, "DELETE FROM sqlite_stat1", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        QFile connect(dir->filePath(QStringLiteral("ExeFile/Connect.txt")));
        connect.open(QIODevice::WriteOnly);
        connect.write("APP.PATH=(LOCAL)\r\n");
    }
    CloseDatabase();
    SetProgramFolder(dir->filePath(QStringLiteral("ExeFile")));
    return OpenDatabase();
}

void BM_ClassReceiptLoad(benchmark::State& state)
{
    const Case& c = kCases[state.range(0)];
    QString error;
    if (!open(c, &error)) {
        skip(state, "no school: " + error);
        return;
    }
    const QString cls = bench::SchoolClassNo(c.classIndex);
    frmFeeReceiveClass window;
    double slowest = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        window.LoadClassReceipts(cls);
        slowest = std::max(slowest, t.nsecsElapsed() / 1e9);
    }
    int rows = 0;
    while (!TrimText(FieldCell(rows + 1, QStringLiteral("STUD_NO"))).isEmpty())
        ++rows;
    if (rows != 60)
        skip(state, QStringLiteral("the class has %1 students, not 60").arg(rows));
    gSeconds[c.students] = slowest;
    state.counters["students_in_class"] = rows;
    state.counters["slowest_s"] = slowest;
}
BENCHMARK(BM_ClassReceiptLoad)->Arg(0)->Arg(1)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MsgPort::ScopedRecorder recorder;
    gUserID = QStringLiteral("BENCH");
    gUserRights = QStringList{QString(), QStringLiteral("A"), QStringLiteral("U"), QStringLiteral("Q")};
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    CloseDatabase();
    bool within = true;
    std::printf("\n%-10s %14s %8s\n", "school", "slowest load s", "limit");
    for (const auto& [students, s] : gSeconds) {
        within = within && s < kLimitSeconds;
        std::printf("%-10d %14.3f %8.1f%s\n", students, s, kLimitSeconds, s < kLimitSeconds ? "" : "  over");
    }
    benchmark::Shutdown();
    return within ? 0 : 1;
}
