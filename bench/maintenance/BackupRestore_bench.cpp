// Backup and restore of a 100 MB school database in a temporary installation, beside a plain
// copy of the same file in the same run (wanted: backup under 3 s, restore under 5 s).
#include "BackupRestore.h"
#include "Folders.h"
#include "LoginServices.h"
#include "MessagePort.h"
#include "RunState.h"
#include "basOdbc.h"
#include "basProcess.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>

namespace {

// Created by Setup and deleted by main, which removes the whole installation folder.
QTemporaryDir* gDir = nullptr;
// Set once in Setup; the benchmarks only read them.
QString gRoot, gDb, gBackups;

// Runs one statement or ends the process, as figures from a half-filled database would mean
// nothing.
void Exec(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, err ? err : "");
        std::exit(1);
    }
}

// A school database of about 100 MB: the institution, 2,000 students and fee lines.
void MakeDatabase()
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(gDb).constData(), &db);
    // Takes the place of each %1 below, so that CORP_NO%1 becomes CORP_NO TEXT COLLATE NOCASE.
    // Amount columns are written out as NUMERIC instead.
    const char* T = " TEXT COLLATE NOCASE";
    auto create = [&](const QString& sql) { Exec(db, sql.toUtf8().constData()); };
    create(QString("CREATE TABLE CorpMaster (CORP_NO%1, UNIF_NO%1, CORP_NAME_CHI%1)").arg(T));
    create(QString("CREATE TABLE StudentMaster (STUD_NO%1, NAME_CHI%1, ID_NO%1)").arg(T));
    create(QString("CREATE TABLE FeeReceive (STUD_NO%1, FEE_YM%1, CLASS_NO%1, RECE_DATE%1, RECE_CODE%1, RECE_AMT NUMERIC, "
                   "REMK%1, ENTRY_ID%1, ENTRY_DATE%1, ENTRY_TIME%1)").arg(T));
    create(QString("CREATE TABLE FeeResult (FEE_YM%1, CLASS_NO%1, STUD_NO%1, FEE_CODE%1, ORI_FEE_AMT NUMERIC, ADJ_AMT NUMERIC, "
                   "FEE_AMT NUMERIC, ADJ_CODE%1, UPLOAD_DATE%1, UPLOAD_FILE%1, REMK%1, LAST_YM%1, ENTRY_ID%1, ENTRY_DATE%1, "
                   "ENTRY_TIME%1, MODIFY_ID%1, MODIFY_DATE%1, MODIFY_TIME%1)").arg(T));
    Exec(db, "INSERT INTO CorpMaster VALUES ('00', '12345678', '快樂幼稚園')");
    Exec(db, "BEGIN");
    // The recursive query counts from 1 to 2,000 and makes a row of each number inside SQLite: 7
    // gives S00000007 and A100000007.
    Exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
             "INSERT INTO StudentMaster SELECT printf('S%08d', i), '學生' || i, printf('A1%08d', i) FROM n");
    // These 870,000 rows make up most of the file; change their number to change its size. Year
    // and month come from the row number: row 320,000 gives 2021 + 2 and 1 + 8, so 202309. No
    // columns are named, so the values must stand in the order of the CREATE TABLE above.
    Exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 870000) "
             "INSERT INTO FeeResult SELECT printf('%04d%02d', 2021 + i / 160000, 1 + i % 12), printf('C%04d', i % 80), "
             "printf('S%08d', i % 2000), printf('%02d', i % 12), 1500 + i % 700, 0, 1500 + i % 700, '', '', "
             "'EBILL_' || (i % 500), '備註', '', 'ADMIN', '20240501', '093000', 'ADMIN', '20240501', '093000' FROM n");
    Exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150000) "
             "INSERT INTO FeeReceive SELECT printf('S%08d', i % 2000), '202405', printf('C%04d', i % 80), '20240510', '6', "
             "1500, 'PAY_20240510.txt', 'ADMIN', '20240510', '101010' FROM n");
    Exec(db, "COMMIT");
    sqlite3_close(db);
}

// In units of 1,024 * 1,024 bytes; a file that does not exist counts as 0.
double Mb(const QString& path) { return double(QFileInfo(path).size()) / (1024.0 * 1024.0); }

// Builds a small installation in a temporary folder. Folders, program folder, Connect.txt and
// database must all be there before OpenDatabase is called.
void Setup()
{
    gDir = new QTemporaryDir;
    gRoot = gDir->path();
    QDir().mkpath(gRoot + "/ExeFile");
    QDir().mkpath(gRoot + "/Database");
    gBackups = gRoot + "/備份";
    QDir().mkpath(gBackups);
    SetProgramFolder(gRoot + "/ExeFile");
    QFile c(gRoot + "/ExeFile/Connect.txt");
    c.open(QIODevice::WriteOnly);
    c.write("APP.PATH=(LOCAL)\r\n");
    c.close();
    gDb = gRoot + "/Database/Dovura.mdb";
    MakeDatabase();
    if (!OpenDatabase()) std::exit(1);
    // Ending and restarting the program are replaced by functions that do nothing, so that the
    // benchmark process lives on if a run asks for either.
    SetEndProgramHandler([] {});
    Services().restartProgram = [] {};
    std::printf("database: %.1f MB\n", Mb(gDb));
}

void BM_PlainFileCopy(benchmark::State& state)
{
    const QString target = gBackups + "/plain.mdb";
    for (auto _ : state) {
        // QFile::copy does not overwrite an existing file, so without this every round after the
        // first would copy nothing.
        QFile::remove(target);
        QFile::copy(gDb, target);
    }
    QFile::remove(target);
    state.counters["MB"] = Mb(gDb);
}

// Each round backs up into the same folder; the last backup is left there and can serve
// BM_Restore.
void BM_Backup(benchmark::State& state)
{
    for (auto _ : state)
        if (!RunBackup(gBackups, gDbPath)) state.SkipWithError("backup failed");
    state.counters["MB"] = Mb(gDb);
}

void BM_Restore(benchmark::State& state)
{
    const QString source = gBackups + "/" + BackupFileName();
    // Makes the backup outside the timed part when there is none yet, for example when a filter
    // selects the restore alone.
    if (!QFileInfo::exists(source)) RunBackup(gBackups, gDbPath);
    for (auto _ : state) {
        if (!RunRestore(source, gDbPath, gRoot + "/Database")) state.SkipWithError("restore failed");
        // Not timed: the files starting with 還原前_ are deleted so that they do not pile up in the
        // Database folder from round to round, and the database is opened again for the next
        // restore.
        state.PauseTiming();
        for (const QString& f : QDir(gRoot + "/Database").entryList({"還原前_*"}, QDir::Files))
            QFile::remove(gRoot + "/Database/" + f);
        OpenDatabase();
        state.ResumeTiming();
    }
    state.counters["MB"] = Mb(gDb);
}

}  // namespace

BENCHMARK(BM_PlainFileCopy)->Unit(benchmark::kMillisecond)->Iterations(3);
// Stands before the restore because benchmarks run in the order in which they are registered.
BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    MsgPort::ScopedRecorder answers;  // the replace question answered Yes
    // Runs before the benchmarks, which need the paths and the open database.
    Setup();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The database must be closed before gDir is deleted, as that removes the folder it lies in,
    // and an open file cannot be removed on Windows.
    CloseDatabase();
    delete gDir;
    return 0;
}
