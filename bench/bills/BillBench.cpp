// Reload and save of a whole month of bills over a made-up school of 200 and of 2,000
// students (about 6.8 bill lines a student: six fee lines, a second class for every tenth
// student, a receipt for six in ten), with the month's bills saved before.
#include "BillLoad.h"
#include "BillRows.h"
#include "BillSave.h"
#include "DetailData.h"
#include "MessagePort.h"
#include "RunState.h"
#include "SchemaCatalog.h"
#include "basOdbc.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <map>

namespace {
constexpr int kClassSize = 30;
// The second character must be a digit: MakeSchool derives the amount from it.
const char* kCodes[] = {"01", "02", "03", "04", "06", "07"};

QTemporaryDir* gDir = nullptr;
// Databases made so far, by number of students and whether indexed. Reload and Save share them.
std::map<std::pair<int, bool>, QString> gFiles;

// Pads the number to four digits: 6 becomes C0006.
QString ClassNo(int c) { return QStringLiteral("C%1").arg(c, 4, 10, QChar('0')); }

// The indexes the bill statements need (plain, non-unique), to show their effect.
const char* kIndexes[] = {
    "CREATE INDEX bb1 ON FeeResultVirtualAcct (FEE_YM, STUD_NO, CLASS_NO, FEE_CODE)",
    "CREATE INDEX bb2 ON FeeResult (FEE_YM, STUD_NO, CLASS_NO, FEE_CODE)",
    "CREATE INDEX bb3 ON FeeReceive (FEE_YM, STUD_NO, CLASS_NO)",
    "CREATE INDEX bb4 ON StudentMaster (STUD_NO)",
    "CREATE INDEX bb5 ON ClassMaster (CLASS_NO)",
    "CREATE INDEX bb6 ON CodeFee (FEE_CODE)",
};

// Creates the empty school through the schema code, then fills it through SQLite directly, in one
// transaction.
bool MakeSchool(const QString& file, int students, bool indexed)
{
    if (!schema::CreateSchoolDatabase(file, true))
        return false;
    sqlite3* db = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    auto run = [db](const QString& sql) { return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK; };
    run("BEGIN");
    run("INSERT INTO CodeFee (FEE_CODE, FEE_DESC) VALUES ('01','學費'),('02','餐費'),('03','車費'),('04','材料費'),"
        "('06','才藝費'),('07','註冊費')");
    // Rounded up, plus one extra class that serves as the second class of some students. For 200
    // students: 229 / 30 = 7, plus 1 = 8, so C0000 to C0006 are the ordinary classes and C0007 is
    // the extra one.
    const int classes = (students + kClassSize - 1) / kClassSize + 1;
    for (int c = 0; c < classes; ++c)
        run("INSERT INTO ClassMaster (CLASS_NO, CLASS_NAME_CHI, END_YN) VALUES ('" + ClassNo(c) + "','班','N')");
    // Writes each line twice with the same amount, as a calculated fee and as a bill already
    // saved, so that loading finds both. The two statements name class and student in opposite
    // order, and so do their arguments.
    auto fee = [&](const QString& stud, const QString& cls, const char* code, int amount) {
        run(QStringLiteral("INSERT INTO FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, ORI_FEE_AMT, ADJ_AMT, FEE_AMT) VALUES"
                           " ('202405','%1','%2','%3',%4,0,%4)")
                .arg(cls, stud, QString::fromLatin1(code))
                .arg(amount));
        run(QStringLiteral("INSERT INTO FeeResultVirtualAcct (FEE_YM, STUD_NO, CLASS_NO, LIST_SEQ, FEE_CODE, FEE_AMT, BANK_NO,"
                           " DUE_DATE, DATA_SOUR, LIST_TITLE) VALUES ('202405','%1','%2',1,'%3',%4,'950','20240531','','五月')")
                .arg(stud, cls, QString::fromLatin1(code))
                .arg(amount));
    };
    for (int s = 0; s < students; ++s) {
        const QString stud = QStringLiteral("S%1").arg(s, 6, 10, QChar('0'));
        const QString cls = ClassNo(s / kClassSize);
        run("INSERT INTO StudentMaster (STUD_NO, NAME_CHI, VRTL_ACCT_NO) VALUES ('" + stud + "','學生'," +
            QString::number(s + 1) + ")");
        // The amount follows from the code: 01 costs 1,250, 04 costs 2,000 and 07 costs 2,750.
        for (const char* code : kCodes)
            fee(stud, cls, code, 1000 + 250 * (code[1] - '0'));
        // Every tenth student gets two more lines in the extra class. With the receipts below this
        // makes 6 + 0.2 + 0.6 = 6.8 lines a student.
        if (s % 10 == 0) {
            fee(stud, ClassNo(classes - 1), "06", 800);
            fee(stud, ClassNo(classes - 1), "04", 300);
        }
        if (s % 10 < 6)
            run(QStringLiteral("INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_CODE, RECE_AMT) VALUES"
                               " ('%1','202405','%2','00',500)")
                    .arg(stud, cls));
    }
    run("INSERT INTO CodeBank (BANK_NO, BANK_NICK) VALUES ('950','維蒙')");
    // The range 0 to 40,000 covers every student here: the six fees add up to 11,750, and the
    // second class brings them to 12,850 at most.
    run("INSERT INTO CorpBankSetting (BANK_NO, AMT_ST, AMT_END, CORP_CODE) VALUES ('950',0,40000,'1')");
    // Built after the rows are in, so that SQLite sorts each index once and need not update it at
    // every insert.
    if (indexed)
        for (const char* sql : kIndexes)
            run(QString::fromLatin1(sql));
    const bool ok = run("COMMIT");
    sqlite3_close(db);
    return ok;
}

// Makes the school's database current, creating it at the first request only. The old connection
// is closed first, and the globals are set before OpenConnectionPairs, which takes its target from
// them.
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

// The same month in two calendars: year 113 of the window is 2024, so 113 and 05 match the 202405
// of the rows MakeSchool writes.
BillWindowState Month()
{
    BillWindowState w;
    w.feeYy = QStringLiteral("113");
    w.feeMm = QStringLiteral("05");
    w.lastFeeYm = QStringLiteral("202405");
    return w;
}

// Times the load alone. The line counter shows how many rows the last load left, so a load that
// found nothing is seen as 0.
void Reload(benchmark::State& state)
{
    if (!OpenSchool(int(state.range(0)), state.range(1) != 0)) {
        state.SkipWithError("cannot make the school");
        return;
    }
    BillWindowState w = Month();
    for (auto _ : state)
        LoadFeeData(w);
    state.counters["lines"] = double(bill::UsedBillRows());
}

void Save(benchmark::State& state)
{
    if (!OpenSchool(int(state.range(0)), state.range(1) != 0)) {
        state.SkipWithError("cannot make the school");
        return;
    }
    BillWindowState w = Month();
    for (auto _ : state) {
        // Loading and filling in are done with the clock stopped, so the figure is that of the
        // save alone.
        state.PauseTiming();
        LoadFeeData(w);
        const int n = bill::UsedBillRows();
        // Rows count from 1, so the last one is n itself. Each gets the bank and due date a user
        // would enter; 113/05/31 is the 20240531 already stored.
        for (int r = 1; r <= n; ++r) {
            SetFieldCell(r, QStringLiteral("BANK_NO"), QStringLiteral("950"));
            SetFieldCell(r, QStringLiteral("DUE_DATE"), QStringLiteral("113/05/31"));
        }
        state.ResumeTiming();
        if (!SaveBills(w))
            state.SkipWithError("save failed");
    }
    state.counters["lines"] = double(bill::UsedBillRows());
}

// Arguments: students, indexed.
BENCHMARK(Reload)->Args({200, 0})->Args({200, 1})->Args({2000, 1})->Unit(benchmark::kMillisecond)->Iterations(3);
// The school without indexes is measured with 200 students only. The three rounds work on the same
// database, each saving over the bills of the one before.
BENCHMARK(Save)->Args({200, 0})->Args({200, 1})->Args({2000, 1})->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    MsgPort::ScopedRecorder recorder;  // "存檔完畢！" and the questions answered Yes
    QTemporaryDir dir;
    gDir = &dir;
    // User, rights, grid fields and bill rows are set up once, before any benchmark loads or
    // saves; SetFieldCell finds its cells by field name. The rights list has an empty entry at
    // index 0, and A stands at index 1.
    gUserID = QStringLiteral("BENCH");
    gUserRights = QStringList{QString(), QStringLiteral("A")};
    DefineBillGridFields();
    bill::CreateBillRows();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The database is closed before dir goes out of scope and deletes the files.
    CloseDatabase();
    return 0;
}
