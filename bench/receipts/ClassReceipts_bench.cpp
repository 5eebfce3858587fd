// The class receipt window's load of one class: about 60 students with five years of fee lines
// and receipts (the made-up school at 600 students in 20 classes and 60 months), with and
// without the system's own indexes. The office expects the class on screen within half a second.
#include "ClassReceipts.h"
#include "SyntheticSchool.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>

namespace {

QTemporaryDir* gDir = nullptr;
std::map<bool, QString> gFiles;  // indexed -> database

QString school(bool indexed)
{
    auto it = gFiles.find(indexed);
    if (it != gFiles.end())
        return it->second;
    const QString file = gDir->filePath(indexed ? QStringLiteral("idx.mdb") : QStringLiteral("plain.mdb"));
    bench::SchoolSize size;
    size.students = 600;
    size.classes = 20;
    size.months = 60;
    size.firstMonth = 202001;
    QString error;
    if (!bench::MakeSyntheticSchool(file, size, indexed, nullptr, &error))
        std::fprintf(stderr, "school: %s\n", qPrintable(error));
    gFiles[indexed] = file;
    return file;
}

void BM_ClassReceiptLoad(benchmark::State& state)
{
    const bool indexed = state.range(0) != 0;
    sqlite3* db = nullptr;
    sqlite3_open_v2(school(indexed).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const QByteArray sql = ClassReceiptLoadStatement(bench::SchoolClassNo(0)).toUtf8();
    long rows = 0;
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            ++rows;
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    state.counters["students"] = double(rows);
    state.SetLabel(indexed ? "indexed" : "no index");
}
BENCHMARK(BM_ClassReceiptLoad)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    gDir = &dir;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
