// The monthly fee calculation and its save over a made-up school of 200 and of 2,000 students in
// classes of 30, each class with 11 months of saved fee lines and receipts: one class, and every
// class of the school for one month. The time per student must not grow with the school.
#include "DetailData.h"
#include "FeeWindowRun.h"
#include "MessagePort.h"
#include "RunState.h"
#include "SchemaCatalog.h"
#include "basOdbc.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>
#include <map>

namespace {
constexpr int kClassSize = 30;
constexpr int kHistoryMonths = 11;  // 202401 .. 202411; the benchmark calculates 202412
// Two characters each, the second a digit, from which the amounts below are derived. Code 00 is
// left out: it is the balance brought forward, and no saved line has it.
const char* kCodes[] = {"01", "02", "03", "04", "06", "07"};

QTemporaryDir* gDir = nullptr;
std::map<std::pair<int, bool>, QString> gFiles;  // (students, indexed) -> database file

// Four digits with leading zeros: 12 becomes C0012.
QString ClassNo(int c) { return QStringLiteral("C%1").arg(c, 4, 10, QChar('0')); }

// Writes the school through SQLite directly (the data, not the system, is set up here).
// indexed: plain indexes by class and month (what the schema upkeep is to add), to show their effect.
bool MakeSchool(const QString& file, int students, bool indexed)
{
    if (!schema::CreateSchoolDatabase(file, true))
        return false;
    sqlite3* db = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    auto run = [db](const QString& sql) { return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK; };
    // Everything up to COMMIT is one transaction. For 2,000 students that is 132,000 fee lines and
    // 22,000 receipts, which would take very long if each were committed by itself.
    run("BEGIN");
    run("INSERT INTO CodeFee (FEE_CODE, FEE_DESC, PERD_TYPE) VALUES ('00','前期餘額','2'),('01','學費','2'),('02','餐費','2'),"
        "('03','車費','2'),('04','材料費','2'),('06','才藝費','2'),('07','註冊費','1')");
    // Rounded up: 200 students give 229 / 30 = 7 classes, 2,000 give 67. In both cases the last
    // class has only 20 students.
    const int classes = (students + kClassSize - 1) / kClassSize;
    for (int c = 0; c < classes; ++c)
        run("INSERT INTO ClassMaster (CLASS_NO, CLASS_NAME_CHI, ST_DATE, END_DATE, END_YN) VALUES ('" + ClassNo(c) +
            "','班','20240101','20241231','N')");
    // Fees are set for all twelve months, one more than the history has, because the calculated
    // month 202412 needs its fees too.
    for (int c = 0; c < classes; ++c)
        for (int m = 1; m <= 12; ++m)
            for (const char* code : kCodes)
                run(QStringLiteral("INSERT INTO ClassFeeDetail (CLASS_NO, FEE_CODE, FEE_YM, FEE_AMT) VALUES ('%1','%2','2024%3',%4)")
                        .arg(ClassNo(c), code)
                        .arg(m, 2, 10, QChar('0'))
                        .arg(1000 + 250 * (code[1] - '0')));
    // Prepared once and run for every line, which spares SQLite parsing the same text again each
    // time.
    sqlite3_stmt* fee = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, ORI_FEE_AMT, ADJ_AMT, FEE_AMT, "
                       "LAST_YM) VALUES (?,?,?,?,?,0,?,'')",
                       -1, &fee, nullptr);
    sqlite3_stmt* rece = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_AMT) VALUES (?,?,?,?)", -1, &rece, nullptr);
    for (int s = 0; s < students; ++s) {
        const QByteArray stud = QStringLiteral("S%1").arg(s, 6, 10, QChar('0')).toUtf8();
        // Integer division fills the classes in turn: students 0 to 29 go to C0000, student 65 to
        // C0002.
        const QByteArray cls = ClassNo(s / kClassSize).toUtf8();
        run("INSERT INTO StudentMaster (STUD_NO, NAME_CHI, ID_NO, VRTL_ACCT_NO) VALUES ('" + QString::fromUtf8(stud) +
            "','學生','A1'," + QString::number(s + 1) + ")");
        run("INSERT INTO StudentClass (STUD_NO, CLASS_NO, ST_DATE, END_DATE) VALUES ('" + QString::fromUtf8(stud) + "','" +
            QString::fromUtf8(cls) + "','20240101','')");
        // Stops at month 11, so that the school starts without results for 202412.
        for (int m = 1; m <= kHistoryMonths; ++m) {
            const QByteArray ym = QStringLiteral("2024%1").arg(m, 2, 10, QChar('0')).toUtf8();
            int total = 0;
            for (const char* code : kCodes) {
                // The same formula as for ClassFeeDetail above, so that history and class fees
                // agree: code 03 is 1,750, and the six codes add up to 11,750 a month.
                const int amount = 1000 + 250 * (code[1] - '0');
                total += amount;
                // SQLITE_TRANSIENT makes SQLite copy the text, as the byte arrays live only for
                // the current round. The codes are literals that last for the whole run and need
                // no copy.
                sqlite3_bind_text(fee, 1, ym.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(fee, 2, cls.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(fee, 3, stud.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(fee, 4, code, -1, SQLITE_STATIC);
                sqlite3_bind_int(fee, 5, amount);
                sqlite3_bind_int(fee, 6, amount);
                sqlite3_step(fee);
                // A statement must be reset before it can be bound and run again. The old values
                // stay bound after a reset, but each round binds all six anew.
                sqlite3_reset(fee);
            }
            // Most pay in full, every seventh student in part.
            sqlite3_bind_text(rece, 1, stud.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(rece, 2, ym.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(rece, 3, cls.constData(), -1, SQLITE_TRANSIENT);
            // Students 0, 7, 14 and so on pay 11,250 of 11,750 each month, so the calculation also
            // meets open balances.
            sqlite3_bind_int(rece, 4, s % 7 == 0 ? total - 500 : total);
            sqlite3_step(rece);
            sqlite3_reset(rece);
        }
    }
    // Both statements must be finalized before sqlite3_close, which refuses to close a connection
    // that still has statements.
    sqlite3_finalize(fee);
    sqlite3_finalize(rece);
    // Built over the finished tables, which is quicker than keeping the indexes up to date during
    // the inserts.
    if (indexed)
        for (const char* sql : {"CREATE INDEX b1 ON FeeResult (CLASS_NO, FEE_YM)", "CREATE INDEX b2 ON FeeResult (FEE_YM)",
                                "CREATE INDEX b3 ON FeeReceive (CLASS_NO, FEE_YM, STUD_NO)",
                                "CREATE INDEX b4 ON ClassFeeDetail (CLASS_NO, FEE_YM)", "CREATE INDEX b5 ON StudentClass (CLASS_NO)",
                                "CREATE INDEX b6 ON FeeResultVirtualAcct (FEE_YM, STUD_NO)"})
            run(QString::fromLatin1(sql));
    const bool ok = run("COMMIT");
    sqlite3_close(db);
    return ok;
}

// Switches to the school asked for and makes its file only the first time. OneClass and EveryClass
// share the files, so a later benchmark also meets the results an earlier one saved.
bool OpenSchool(int students, bool indexed)
{
    CloseDatabase();
    const auto key = std::make_pair(students, indexed);
    if (!gFiles.count(key)) {
        const QString file = gDir->path() + QStringLiteral("/school%1_%2.mdb").arg(students).arg(indexed);
        if (!MakeSchool(file, students, indexed))
            return false;
        gFiles[key] = file;
    }
    gDbConnInfo = gFiles[key];
    gDbPath = gDbConnInfo;
    return OpenConnectionPairs();
}

// Calculates and saves one class month as the fee window does.
bool CalculateAndSave(const QString& cls)
{
    // A recorder of its own for each call, with a single Yes waiting, so that an answer left
    // unused cannot pass to the next class.
    MsgPort::ScopedRecorder answers;
    answers.answers.enqueue(MsgPort::Answer::Yes);
    return bench::CalculateAndSaveClass(cls, QStringLiteral("113"), QStringLiteral("12"));
}

// Calculates class C0000 again and again. It has 30 students in both schools, so its times can be
// compared directly and a difference comes from the size of the school.
void OneClass(benchmark::State& state)
{
    const int students = int(state.range(0));
    if (!OpenSchool(students, state.range(1) != 0)) {
        state.SkipWithError("cannot make the school");
        return;
    }
    for (auto _ : state)
        if (!CalculateAndSave(ClassNo(0)))
            state.SkipWithError("calculation or save failed");
    // The counter is multiplied by the rounds, divided by the time and turned upside down. Ten
    // rounds in 0.6 seconds give 0.03 * 10 / 0.6 = 0.5, shown as 2 ms per student.
    state.counters["ms_per_student"] =
        benchmark::Counter(kClassSize * 1e-3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void EveryClass(benchmark::State& state)
{
    const int students = int(state.range(0));
    if (!OpenSchool(students, state.range(1) != 0)) {
        state.SkipWithError("cannot make the school");
        return;
    }
    // Must stay the same formula as in MakeSchool, or classes would be left out or asked for that
    // do not exist.
    const int classes = (students + kClassSize - 1) / kClassSize;
    for (auto _ : state)
        for (int c = 0; c < classes; ++c)
            if (!CalculateAndSave(ClassNo(c)))
                state.SkipWithError("calculation or save failed");
    // Divides by the real number of students, since the last class is not full: 2,000 students in
    // 10 seconds are 5 ms each.
    state.counters["ms_per_student"] =
        benchmark::Counter(students * 1e-3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Arguments: students, indexed.
BENCHMARK(OneClass)->ArgsProduct({{200, 2000}, {0, 1}})->Unit(benchmark::kMillisecond);
// All four pairs of size and indexing. One round is enough here, as it already runs through 7 or
// 67 classes.
BENCHMARK(EveryClass)->ArgsProduct({{200, 2000}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    MsgPort::ScopedRecorder recorder;
    QTemporaryDir dir;
    gDir = &dir;
    gUserID = QStringLiteral("BENCH");
    gUserRights = QStringList{QString(), QStringLiteral("A")};
    // The same code and text as the first CodeFee row of MakeSchool; keep the two alike.
    gPrevBalFeeCode = QStringLiteral("00");
    gPrevBalFeeDesc = QStringLiteral("前期餘額");
    // Done once before the benchmarks, as every calculation works with the grid fields.
    feecalc::DefineGridFields();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Comes before the end of main, where dir deletes the database files.
    CloseDatabase();
    return 0;
}
