// The Velmont payment import of one file with a payment per student, on a school of 200 and of
// 2,000 students (two classes each, about 6.5 fee lines a student in the month). Prints the time
// per payment.
#include "MessagePort.h"
#include "RunState.h"
#include "SchemaCatalog.h"
#include "VelmontImport.h"
#include "basOdbc.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>

namespace {

// Points at the folder object local to main. The benchmark functions receive only their State, so
// the folder reaches them this way; main sets it before any benchmark runs.
QTemporaryDir* gDir = nullptr;

// One payment record: 90 characters, blank where no field is put, then a line end.
QByteArray TransferLine(int account)
{
    QByteArray r(90, ' ');
    // Positions count from 1, as in a record layout, hence the minus one: put(84, "950") fills
    // bytes 83 to 85. As many bytes are replaced as are put in, so the record keeps its length of
    // 90.
    auto put = [&r](int pos, const QByteArray& f) { r.replace(pos - 1, f.size(), f); };
    put(19, "20261205");
    put(40, "ATM");
    put(44, "000000040000");
    put(57, "C");
    // The account number takes 16 characters: account 17 gives 951234505, 000017 and 7. It opens
    // with the CORP_CODE 9512345 and the CA_NO 05 that MakeSchool stores, and its middle part is
    // the student's VRTL_ACCT_NO; change these together or the payments no longer match the
    // school.
    put(58, "951234505" + QByteArray::number(account).rightJustified(6, '0') + "7");
    put(84, "950");
    return r + "\r\n";
}

// A school of n students and its payment file.
bool MakeSchool(int n, const QString& dbFile, QByteArray* file)
{
    QFile::remove(dbFile);
    QString error;
    if (!schema::CreateSchoolDatabase(dbFile, true, &error))
        return false;
    sqlite3* db = nullptr;
    sqlite3_open(dbFile.toUtf8().constData(), &db);
    // One transaction around all inserts; otherwise SQLite would commit each statement by itself
    // and the set-up would take far longer.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "Insert Into CorpMaster (CORP_NO, CA_NO) Values ('00', '05')", nullptr, nullptr, nullptr);
    sqlite3_exec(db,
                 "Insert Into CorpBankSetting (BANK_NO, AMT_ST, AMT_END, CORP_CODE, BANK_CODE, STUD_AMT, CORP_AMT) "
                 "Values ('950', 0, 99999, '9512345', '627', 20, 10)",
                 nullptr, nullptr, nullptr);
    // Each student gets seven fee lines in each of two months, codes 00 to 03 in a K class and 04
    // to 06 in an M class. Student 41 is in K1 (41 % 40) and M16 (41 % 25). The statements are
    // joined with semicolons and run in one call.
    for (int i = 1; i <= n; ++i) {
        const QByteArray s = "S" + QByteArray::number(i).rightJustified(5, '0');
        QByteArray sql = "Insert Into StudentMaster (STUD_NO, NAME_CHI, VRTL_ACCT_NO, END_YN) Values ('" + s +
                         "', '學生', " + QByteArray::number(i) + ", 'N');";
        const QByteArray a = "K" + QByteArray::number(i % 40), b = "M" + QByteArray::number(i % 25);
        for (const char* ym : {"202611", "202612"})
            for (int k = 0; k < 7; ++k)
                sql += "Insert Into FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, FEE_AMT) Values ('" + QByteArray(ym) +
                       "', '" + (k < 4 ? a : b) + "', '" + s + "', '0" + QByteArray::number(k) + "', 500);";
        sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
        *file += TransferLine(i);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return true;
}

// Builds the school, then times the import of its file. The database left open by an earlier run
// is closed before the files are touched.
void ImportOneFile(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QString dbFile = gDir->filePath(QStringLiteral("school%1.mdb").arg(n));
    QByteArray file;
    CloseDatabase();
    if (!MakeSchool(n, dbFile, &file)) {
        state.SkipWithError("no school");
        return;
    }
    // OpenConnectionPairs takes no argument, so both globals must name the new file before it is
    // called.
    gDbConnInfo = dbFile;
    gDbPath = dbFile;
    if (!OpenConnectionPairs()) {
        state.SkipWithError("cannot open");
        return;
    }
    ImportSetup setup;
    setup.payDir = gDir->filePath(QStringLiteral("pay%1/").arg(n));
    setup.doneDir = setup.payDir + QStringLiteral("done/");
    setup.caNo = QStringLiteral("05");
    setup.bankNo = QStringLiteral("950");
    // Makes payDir as well, since done lies inside it.
    QDir().mkpath(setup.doneDir);
    for (auto _ : state) {
        // The clearing and the writing of the file are kept out of the time. Each round starts
        // with no payments booked and a fresh VA.txt, so that it books the same n payments.
        state.PauseTiming();
        ExecWrite(QStringLiteral("Delete From FeeReceive"));
        ExecWrite(QStringLiteral("Delete From FeeReceiveHistory"));
        QFile::remove(setup.doneDir + QStringLiteral("VA.txt"));
        QFile f(setup.payDir + QStringLiteral("VA.txt"));
        f.open(QIODevice::WriteOnly);
        f.write(file);
        f.close();
        state.ResumeTiming();
        const ImportSummary s = ImportVelmontPayments(setup);
        if (!s.failedFiles.isEmpty() || s.notBookedCount != 0)
            state.SkipWithError("import failed");
    }
    // A rate turned upside down: 2,000 payments in 4 seconds are 500 a second, shown as 0.002
    // seconds per payment.
    state.counters["seconds_per_payment"] = benchmark::Counter(
        double(n) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Real time is measured, so that waiting for the disk counts too.
BENCHMARK(ImportOneFile)->Arg(200)->Arg(2000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Collects the messages of the run, which are printed at the end so that an unexpected one is
    // noticed.
    MsgPort::ScopedRecorder recorder;
    QTemporaryDir dir;
    gDir = &dir;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Closed while the folder still exists; the folder is deleted when dir goes out of scope.
    CloseDatabase();
    if (!recorder.shown.isEmpty())
        std::printf("shown: %s\n", recorder.texts().join(u'|').toUtf8().constData());
    return 0;
}
