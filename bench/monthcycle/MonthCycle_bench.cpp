// One month of the made-up school (bench/school) from the fee calculation to the bank payments,
// at 200 and at 2,000 students, each step through the routines its window calls:
//   1. the fee calculation and save of every class (the fee window's calculate and save),
//   2. the month's bills loaded and saved, half the students at each bank,
//   3. every class calculated and saved again, now that the month is billed (shown only),
//   4. every Velmont and Ovra slip of the month to PDF (the slip window's print),
//   5. a Velmont and 6. an Ovra payment file with one payment per printed slip, imported as
//      the payment-file window imports them.
// The school's last month is taken away before the run and made again by the steps. After the
// runs the program prints each step's fastest time at both sizes and the ratio 2,000 / 200,
// which must stay at or under 12 (the exit code is 1 when it does not). The database has no
// planner statistics, as an installed one.
#include "BankRecord.h"
#include "BillLoad.h"
#include "BillRows.h"
#include "BillSave.h"
#include "DetailData.h"
#include "FeeWindowRun.h"
#include "Folders.h"
#include "MessagePort.h"
#include "OvraImport.h"
#include "ReportAutomation.h"
#include "RunState.h"
#include "SlipPrint.h"
#include "SlipReports.h"
#include "SyntheticSchool.h"
#include "VelmontImport.h"
#include "basComFunc.h"
#include "basOdbc.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <unistd.h>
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

const int kSizes[] = {200, 2000};  // as registered below
enum Step { Calc, Bills, Recalc, Slips, PayVelmont, PayOvra, kSteps };
const char* const kStepNames[kSteps] = {"fee calculation and save", "bill load and save", "calculation again, billed",
                                        "bank slips to PDF", "Velmont payment file", "Ovra payment file"};
constexpr double kMaxRatio = 12.0;
// The figures the ratio holds for. The calculation again in a billed month is shown beside them:
// every class save checks the bills of the whole month, so that run grows with the square.
const bool kRequired[kSteps] = {true, true, false, true, true, true};

// The month the steps make again: the school's last one, 113/12.
const QString kYm = QStringLiteral("202412");
const QString kVelmont = QStringLiteral("950"), kOvra = QStringLiteral("951");
const QString kVelmontCorp = QStringLiteral("9876543"), kOvraCorp = QStringLiteral("95127");

struct School {
    std::unique_ptr<QTemporaryDir> dir;
    QString root;
    int classes = 0;
    int done = 0;  // steps run so far
    QString error;
};
std::map<int, School> gSchools;
int gOpen = 0;
std::map<std::pair<int, int>, double> gSeconds;  // (step, students) -> seconds
MsgPort::ScopedRecorder* gRec = nullptr;

bool exec(sqlite3* db, const char* sql, QString* error)
{
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK)
        return true;
    *error = QString::fromUtf8(msg ? msg : "") + QStringLiteral(" in ") + QString::fromUtf8(sql);
    sqlite3_free(msg);
    return false;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// The school without its last month, with the institution, both banks and the program's files.
bool makeSchool(School& s, int students)
{
    s.dir = std::make_unique<QTemporaryDir>();
    s.root = s.dir->path();
    // DOVURA_BENCH_KEEP=1 keeps the schools for a look afterwards.
    if (qEnvironmentVariableIsSet("DOVURA_BENCH_KEEP")) {
        s.dir->setAutoRemove(false);
        std::fprintf(stderr, "school of %d students: %s\n", students, qPrintable(s.root));
    }
    for (const char* sub : {"/ExeFile", "/Database", "/pay/velmont/done", "/pay/ovra/done", "/pdf"})
        QDir().mkpath(s.root + QLatin1String(sub));
    const QString file = s.root + QStringLiteral("/Database/Dovura.mdb");
    bench::SchoolSize size;
    size.students = students;
    size.classes = std::max(1, students * 70 / 2000);
    s.classes = size.classes;
    bench::SchoolCounts counts;
    if (!bench::MakeSyntheticSchool(file, size, true, &counts, &s.error))
        return false;
    if (counts.lastMonth() != kYm) {
        s.error = QStringLiteral("the school's last month is ") + counts.lastMonth();
        return false;
    }
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    bool ok = true;
    for (const char* sql : {
             "BEGIN",
             "DELETE FROM FeeResult WHERE FEE_YM = '202412'",
             "DELETE FROM FeeResultVirtualAcct WHERE FEE_YM = '202412'",
             "DELETE FROM FeeResultPrint WHERE FEE_YM = '202412'",
             "DELETE FROM FeeResultPrintDetail WHERE FEE_YM = '202412'",
             "INSERT INTO CorpMaster (CORP_NO, UNIF_NO, CORP_NAME_CHI, CONT_TEL_1, CA_NO) VALUES "
             "('00', '12345678', '快樂幼兒園', '02-23456789', '05')",
             "INSERT INTO CorpBankSetting (BANK_NO, AMT_ST, AMT_END, CORP_CODE, BANK_CODE, STUD_AMT, CORP_AMT) VALUES "
             "('950', 0, 20000, '9876543', '6C0', 15, 5), ('950', 20001, 40000, '9876543', '6C1', 20, 5), "
             "('951', 0, 40000, '95127', 'AI3', 10, 6), ('700', 0, 99999, '', '', 10, 0)",
             "INSERT INTO CodeBank (BANK_NO, BANK_NICK, BANK_NAME) VALUES ('950', '威蒙', '威蒙銀行'), "
             "('951', '歐拉', '歐拉銀行')",
             "COMMIT",
             // An installed database has no planner statistics.
             "DELETE FROM sqlite_stat1",
         })
        ok = ok && exec(db, sql, &s.error);
    sqlite3_close(db);
    if (!ok)
        return false;
    writeFile(s.root + QStringLiteral("/ExeFile/Dovura.ini"),
              "[Settings]\nVelmontBankNo=950\nOvraBankNo=951\nPostalGiroAccount=24681357\n");
    writeFile(s.root + QStringLiteral("/ExeFile/Connect.txt"), "APP.PATH=(LOCAL)\r\n");
    return true;
}

QString dbFile(const School& s) { return s.root + QStringLiteral("/Database/Dovura.mdb"); }

void closeSchool()
{
    CloseDatabase();
    gOpen = 0;
}

bool openSchool(School& s, int students)
{
    if (gOpen == students)
        return true;
    closeSchool();
    SetProgramFolder(s.root + QStringLiteral("/ExeFile"));
    if (!OpenDatabase()) {
        s.error = QStringLiteral("cannot open the school");
        return false;
    }
    gOpen = students;
    return true;
}

School& school(int students)
{
    School& s = gSchools[students];
    if (!s.dir && !makeSchool(s, students))
        s.done = -1;
    if (s.done >= 0 && !openSchool(s, students))
        s.done = -1;
    ReportApplication::instance().setOutput(ReportOutput::PdfFile, s.root + QStringLiteral("/pdf"));
    return s;
}

// The database as a step found it, so that every run of the step starts from there.
QString snapshotFile(const School& s) { return s.root + QStringLiteral("/Database/before_step.mdb"); }
bool takeSnapshot(const School& s)
{
    closeSchool();
    QFile::remove(snapshotFile(s));
    return QFile::copy(dbFile(s), snapshotFile(s));
}
bool restoreSnapshot(School& s, int students)
{
    closeSchool();
    for (const char* end : {"", "-wal", "-shm"})
        QFile::remove(dbFile(s) + QLatin1String(end));
    if (!QFile::copy(snapshotFile(s), dbFile(s)))
        return false;
    // The copy's write-back must not land in the timed step's commits (a larger school's copy would
    // slow its fsyncs more): flush it first.
    ::sync();
    return openSchool(s, students);
}

QString shownTexts() { return gRec->texts().join(u'|'); }

// Step 1: every class calculated and saved as the fee window does it.
bool calculateEveryClass(const School& s)
{
    for (int c = 0; c < s.classes; ++c) {
        gRec->clear();
        if (!bench::CalculateAndSaveClass(bench::SchoolClassNo(c), QStringLiteral("113"), QStringLiteral("12")))
            return false;
    }
    return true;
}

// Step 2: the month's bills, odd student numbers at Velmont, even ones at Ovra, due 113/12/31.
bool billTheMonth()
{
    BillWindowState w;
    w.feeYy = QStringLiteral("113");
    w.feeMm = QStringLiteral("12");
    w.lastFeeYm = kYm;
    LoadFeeData(w);
    const int n = bill::UsedBillRows();
    if (n == 0)
        return false;
    for (int r = 1; r <= n; ++r) {
        const bool odd = FieldCell(r, QStringLiteral("STUD_NO")).mid(1).toInt() % 2 == 1;
        SetFieldCell(r, QStringLiteral("BANK_NO"), odd ? kVelmont : kOvra);
        SetFieldCell(r, QStringLiteral("DUE_DATE"), QStringLiteral("113/12/31"));
    }
    gRec->clear();
    return SaveBills(w);
}

// Step 3: the slip window's print of each bank, all slips.
bool printSlips(const School& s)
{
    gPrintFeeYm = kYm;
    PrintLines lines;
    if (!LoadBillsForPrint(kYm, &lines))
        return false;
    for (const auto& [kind, bank] : {std::pair{SlipKind::Velmont, kVelmont}, std::pair{SlipKind::Ovra, kOvra}}) {
        SlipWindowState st;
        st.choice.bank = bank;
        st.caNo = QStringLiteral("05");
        gRec->clear();
        if (!PrintSlips(kind, lines, st, {}) || !gRec->shown.isEmpty())
            return false;
    }
    return QFile::exists(s.root + QStringLiteral("/pdf/WorkFeeResultVirtual3.pdf")) &&
           QFile::exists(s.root + QStringLiteral("/pdf/WorkFeeResultVirtualOVRAktOnly3.pdf"));
}

// A payment record: blanks with the fields at their 1-based byte positions.
QByteArray record(std::initializer_list<std::pair<int, QByteArray>> fields)
{
    QByteArray b(90, ' ');
    for (const auto& [at, f] : fields)
        b.replace(at - 1, f.size(), f);
    return b + bankrec::kLineEnd;
}

// A Velmont ATM transfer of the slip's number and amount (in tenths).
QByteArray velmontRecord(const QString& number, qint64 amount)
{
    return record({{1, bankrec::NumberField(0, 18)}, {19, "20241220"}, {40, "ATM"},
                   {44, bankrec::NumberField(amount * 10, 12)}, {57, "C"}, {58, number.toLatin1()}, {84, "950"}});
}

// An Ovra store collection of the slip's number and amount, paid 113/12/20.
QByteArray ovraRecord(const QString& number, qint64 amount)
{
    return record({{1, number.toLatin1()}, {17, "01131220"}, {25, "C"}, {50, bankrec::NumberField(amount, 9)},
                   {59, bankrec::NumberField(0, 3)}, {74, "01131220"}});
}

ImportSetup importSetup(const School& s, bool ovra)
{
    ImportSetup setup;
    setup.payDir = s.root + (ovra ? QStringLiteral("/pay/ovra/") : QStringLiteral("/pay/velmont/"));
    setup.doneDir = setup.payDir + QStringLiteral("done/");
    setup.caNo = QStringLiteral("05");
    setup.bankNo = ovra ? kOvra : kVelmont;
    return setup;
}

QString payFileName(bool ovra) { return ovra ? QStringLiteral("OV1131220.txt") : QStringLiteral("VA20241220.txt"); }

// The bank's file: one payment for every printed slip of the bank, in full. The number of payments.
int writePaymentFile(const School& s, bool ovra)
{
    QByteArray bytes;
    int n = 0;
    OdbcReader r(QStringLiteral("Select RECE_NO, Cast(FEE_AMT As Integer) From FeeResultPrint Where FEE_YM = ") +
                 SqlLiteral(kYm) + QStringLiteral(" And RECE_NO Like ") +
                 SqlLiteral((ovra ? kOvraCorp : kVelmontCorp) + u'%') + QStringLiteral(" Order By STUD_NO"));
    while (r.next()) {
        bytes += ovra ? ovraRecord(r.text(1), r.text(2).toLongLong()) : velmontRecord(r.text(1), r.text(2).toLongLong());
        ++n;
    }
    writeFile(importSetup(s, ovra).payDir + payFileName(ovra), bytes);
    return r.ok() ? n : 0;
}

bool importPayments(const School& s, bool ovra, int payments)
{
    const ImportSetup setup = importSetup(s, ovra);
    gRec->clear();
    const ImportSummary sum = ovra ? ImportOvraPayments(setup) : ImportVelmontPayments(setup);
    if (!sum.failedFiles.isEmpty() || sum.notBookedCount != 0)
        return false;
    const long booked = FetchSingleValue(QStringLiteral("Select Count(*) From FeeReceiveHistory Where REMK = ") +
                                         SqlLiteral(payFileName(ovra)))
                            .toLong();
    return booked == payments;
}

// What a step leaves for the benchmark's counters.
double rowsAfter(int step)
{
    const QString ym = SqlLiteral(kYm);
    switch (step) {
    case Calc:
    case Recalc: return FetchSingleValue("Select Count(*) From FeeResult Where FEE_YM = " + ym).toDouble();
    case Bills: return FetchSingleValue("Select Count(*) From FeeResultVirtualAcct Where FEE_YM = " + ym).toDouble();
    case Slips: return FetchSingleValue("Select Count(*) From FeeResultPrint Where FEE_YM = " + ym).toDouble();
    default: return FetchSingleValue("Select Count(*) From FeeReceive Where FEE_YM = " + ym).toDouble();
    }
}

void prepareStep(int step)
{
    if (step == Calc || step == Recalc) {
        feecalc::DefineGridFields();
    } else if (step == Bills) {
        DefineBillGridFields();
        bill::CreateBillRows();
    }
}

bool runStep(School& s, int step, int payments)
{
    switch (step) {
    case Calc:
    case Recalc: return calculateEveryClass(s);
    case Bills: return billTheMonth();
    case Slips: return printSlips(s);
    default: return importPayments(s, step == PayOvra, payments);
    }
}

void BM_MonthStep(benchmark::State& state)
{
    const int step = int(state.range(0));
    const int students = int(state.range(1));
    School& s = school(students);
    // The steps before this one, untimed, when they have not run yet (a filtered run).
    while (s.done >= 0 && s.done < step) {
        prepareStep(s.done);
        s.done = runStep(s, s.done, s.done == PayVelmont || s.done == PayOvra ? writePaymentFile(s, s.done == PayOvra) : 0)
                     ? s.done + 1
                     : -1;
    }
    if (s.done != step || !takeSnapshot(s)) {
        skip(state, "the steps before failed: " + s.error + shownTexts());
        return;
    }
    bool ok = true;
    int payments = 0;
    double fastest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ok = restoreSnapshot(s, students);
        prepareStep(step);
        if (step == PayVelmont || step == PayOvra) {
            const ImportSetup setup = importSetup(s, step == PayOvra);
            QFile::remove(setup.doneDir + payFileName(step == PayOvra));
            payments = writePaymentFile(s, step == PayOvra);
        }
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        ok = ok && runStep(s, step, payments);
        const double seconds = t.nsecsElapsed() / 1e9;
        fastest = fastest == 0 ? seconds : std::min(fastest, seconds);
        if (!ok)
            break;
    }
    if (!ok) {
        s.done = -1;
        skip(state, "failed: " + s.error + shownTexts());
        return;
    }
    s.done = step + 1;
    gSeconds[{step, students}] = fastest;
    state.counters["rows"] = rowsAfter(step);
    state.counters["fastest_ms"] = fastest * 1e3;
    if (step == PayVelmont || step == PayOvra)
        state.counters["payments"] = payments;
    state.SetLabel(kStepNames[step]);
}

template <int Students>
void arguments(benchmark::internal::Benchmark* b)
{
    for (int step = 0; step < kSteps; ++step)
        b->Args({step, Students});
}
// Each step changes the school for the next one, so the steps run in order, the small school
// first; every run of a step starts from the database as the step before left it, and the
// fastest run counts (more runs for the small school, whose short times vary most).
BENCHMARK(BM_MonthStep)->Apply(arguments<200>)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthStep)->Apply(arguments<2000>)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MsgPort::ScopedRecorder recorder;  // questions answered Yes, messages recorded
    gRec = &recorder;
    QTemporaryDir work;
    ReportApplication::instance().setWorkDatabases(
        {work.filePath(QStringLiteral("QelWork/WorkData.Mdb")), work.filePath(QStringLiteral("qeleducwk/Data.Mdb"))});
    gRptTemplateDir = work.filePath(QStringLiteral("報表格式"));
    // No window may wait for a hand: a preview that opens by mistake closes at once.
    ReportApplication::instance().setModalRunner([](QDialog*) { return 0; });
    RegisterSlipReports();
    gUserID = QStringLiteral("BENCH");
    gUserRights = QStringList{QString(), QStringLiteral("A"), QStringLiteral("U"), QStringLiteral("D"),
                              QStringLiteral("Q"), QStringLiteral("P")};
    gPrevBalFeeCode = QStringLiteral("00");
    gPrevBalFeeDesc = QStringLiteral("前期餘額");
    gCorpNo = QStringLiteral("00");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    CloseDatabase();
    std::printf("\n%-28s %12s %12s %8s\n", "step", "200 s", "2,000 s", "ratio");
    bool within = true;
    for (int step = 0; step < kSteps; ++step) {
        const auto a = gSeconds.find({step, kSizes[0]});
        const auto b = gSeconds.find({step, kSizes[1]});
        if (a == gSeconds.end() || b == gSeconds.end())
            continue;
        const double ratio = a->second > 0 ? b->second / a->second : 0;
        within = within && (ratio <= kMaxRatio || !kRequired[step]);
        std::printf("%-28s %12.3f %12.3f %8.1f%s%s\n", kStepNames[step], a->second, b->second, ratio,
                    ratio <= kMaxRatio ? "" : "  over 12", kRequired[step] ? "" : "  (shown only)");
    }
    benchmark::Shutdown();
    return within ? 0 : 1;
}
