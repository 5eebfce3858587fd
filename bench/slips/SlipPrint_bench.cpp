// The bank slips of a month at 200 and 2,000 students: loading the bills for the slip window,
// building every slip's codes, and a whole Velmont print from load to PDF with five years of
// earlier records in FeeResultPrint.
#include "Folders.h"
#include "MessagePort.h"
#include "ReportAutomation.h"
#include "RunState.h"
#include "SchemaCatalog.h"
#include "SlipPrint.h"
#include "SlipReports.h"
#include "basOdbc.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <map>
#include <memory>

namespace {

// Owns the temporary folder through a pointer, so a School can be moved out of makeSchool and into
// the map of open() without the folder being removed.
struct School {
    std::unique_ptr<QTemporaryDir> dir;
    QString root;
};

// Runs one statement. A failure is printed with the first 80 characters of the text and the caller
// goes on; SQLite allocates the message, so it is released with sqlite3_free.
void exec(sqlite3* db, const QString& sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        fprintf(stderr, "%s: %s\n", qPrintable(sql.left(80)), err ? err : "");
        sqlite3_free(err);
    }
}

// A month of bills: every student in one of 40 classes, six or seven fee lines at Velmont,
// and `years` years of earlier printed slips.
School makeSchool(int students, int years)
{
    School s;
    s.dir = std::make_unique<QTemporaryDir>();
    s.root = s.dir->path();
    QDir().mkpath(s.root + "/ExeFile");
    QDir().mkpath(s.root + "/Database");
    const QString file = s.root + "/Database/Dovura.mdb";
    schema::CreateSchoolDatabase(file, true);
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    // One transaction for all rows; otherwise each insert would commit on its own. 2,000 students
    // with five years make 120,000 rows in FeeResultPrint alone.
    exec(db, "BEGIN");
    exec(db, "INSERT INTO CorpMaster (CORP_NO, CORP_NAME_CHI, CA_NO) VALUES ('00', '快樂幼兒園', '05')");
    exec(db, "INSERT INTO CorpBankSetting (BANK_NO, AMT_ST, AMT_END, CORP_CODE, BANK_CODE, STUD_AMT, CORP_AMT) VALUES "
             "('950', 0, 20000, '9876543', '6C0', 15, 5), ('950', 20001, 40000, '9876543', '6C1', 20, 5), "
             "('700', 0, 99999, '', '', 10, 0)");
    exec(db, "INSERT INTO CodeBank (BANK_NO, BANK_NICK) VALUES ('950', '威蒙銀行')");
    // A single arg() fills both places of %1, giving code 01 the name 費用01.
    for (int f = 1; f <= 7; ++f)
        exec(db, QString("INSERT INTO CodeFee (FEE_CODE, FEE_DESC) VALUES ('%1', '費用%1')").arg(f, 2, 10, QChar('0')));
    for (int c = 0; c < 40; ++c)
        exec(db, QString("INSERT INTO ClassMaster (CLASS_NO, CLASS_NAME_CHI) VALUES ('C%1', '班級%1')").arg(c, 3, 10, QChar('0')));
    for (int i = 0; i < students; ++i) {
        const QString stud = QString("S%1").arg(i, 6, 10, QChar('0'));
        const QString cls = QString("C%1").arg(i % 40, 3, 10, QChar('0'));
        exec(db, QString("INSERT INTO StudentMaster (STUD_NO, NAME_CHI, VRTL_ACCT_NO) VALUES ('%1', '學生%2', %2)")
                     .arg(stud)
                     .arg(i + 1));
        // Even students get six lines, odd ones seven. At 600, 700 and so on per line, a bill
        // comes to 5,100 or 6,300, both inside the first amount range of bank 950 (0 to 20,000).
        const int lines = 6 + i % 2;
        for (int f = 1; f <= lines; ++f) {
            const QString code = QString("%1").arg(f, 2, 10, QChar('0'));
            // The three texts are filled in one pass and the amount afterwards as %4. The same
            // lines go into FeeResult below, so bill and fee table agree.
            exec(db, QString("INSERT INTO FeeResultVirtualAcct (FEE_YM, STUD_NO, CLASS_NO, LIST_SEQ, FEE_CODE, FEE_AMT, "
                             "BANK_NO, DUE_DATE, LIST_TITLE) VALUES ('202409', '%1', '%2', 1, '%3', %4, '950', '20241015', '九月')")
                         .arg(stud, cls, code)
                         .arg(500 + f * 100));
            exec(db, QString("INSERT INTO FeeResult (FEE_YM, STUD_NO, CLASS_NO, FEE_CODE, FEE_AMT, REMK) "
                             "VALUES ('202409', '%1', '%2', '%3', %4, '備註')")
                         .arg(stud, cls, code)
                         .arg(500 + f * 100));
        }
        // Counts months from January 2019: m = 14 gives 202003. Five years end at 202312, before
        // the printed month 202409, and zero years write nothing. A student keeps one receipt
        // number through all months.
        for (int m = 0; m < years * 12; ++m) {
            const QString ym = QString("%1%2").arg(2019 + m / 12).arg(m % 12 + 1, 2, 10, QChar('0'));
            exec(db, QString("INSERT INTO FeeResultPrint (STUD_NO, CLASS_NO, FEE_YM, RECE_NO, FEE_AMT) "
                             "VALUES ('%1', '%2', '%3', '98765430500%4', 4000)")
                         .arg(stud, cls, ym)
                         .arg(i, 5, 10, QChar('0')));
        }
    }
    exec(db, "COMMIT");
    sqlite3_close(db);
    // The bank number here matches the BANK_NO of the bills above. Both files are in place before
    // open() points the program at this folder.
    QFile ini(s.root + "/ExeFile/Dovura.ini");
    ini.open(QIODevice::WriteOnly);
    ini.write("[Settings]\nVelmontBankNo=950\nOvraBankNo=951\nPostalGiroAccount=24681357\n");
    ini.close();
    QFile connect(s.root + "/ExeFile/Connect.txt");
    connect.open(QIODevice::WriteOnly);
    connect.write("APP.PATH=(LOCAL)\r\n");
    connect.close();
    return s;
}

// One school per size, opened through ODBC while its benchmarks run.
School& open(int students, int years)
{
    // Schools live until the process ends, so benchmarks asking for the same size share one and it
    // is built only once.
    static std::map<int, School> schools;
    static int current = -1;
    // 2,000 students with 5 years give 20005. Keys stay distinct while years is below 10.
    const int key = students * 10 + years;
    auto it = schools.find(key);
    if (it == schools.end())
        it = schools.emplace(key, makeSchool(students, years)).first;
    // Changing schools closes the old database before the program folder moves and the new one
    // opens. When the school is already current, the connection is kept.
    if (current != key) {
        CloseDatabase();
        SetProgramFolder(it->second.root + "/ExeFile");
        OpenDatabase();
        current = key;
    }
    // Set on every call, also when the school was already open, so each benchmark starts with the
    // same month, school and user.
    gPrintFeeYm = "202409";
    gCorpNo = "00";
    gUserID = "BENCH";
    return it->second;
}

void BM_LoadBills(benchmark::State& state)
{
    // Building and opening the school happens before the loop and is not timed. The zero leaves
    // FeeResultPrint without earlier records.
    open(int(state.range(0)), 0);
    for (auto _ : state) {
        PrintLines lines;
        LoadBillsForPrint(gPrintFeeYm, &lines);
        benchmark::DoNotOptimize(FillKeyList(lines, KeyField::Bank));
        benchmark::DoNotOptimize(FillKeyList(lines, KeyField::Class));
        benchmark::DoNotOptimize(FillKeyList(lines, KeyField::Student));
    }
}

void BM_BuildCodes(benchmark::State& state)
{
    // The bills are loaded once, outside the timing; the bank settings are read inside the loop
    // and count towards it.
    open(int(state.range(0)), 0);
    PrintLines lines;
    LoadBillsForPrint(gPrintFeeYm, &lines);
    const PrintChoice choice{"950", PrintScope::All, {}, {}};
    for (auto _ : state) {
        const SlipBankSettings settings = LoadSlipBankSettings("950", {});
        int ok = 0;
        for (const PrintSlip& slip : GatherSlips(lines, choice)) {
            // A slip holds indexes into lines. The amount is summed over all its lines, since both
            // the tier and the codes depend on the total; student and due date come from its first
            // line.
            Currency total;
            for (int i : slip.lines)
                total += lines[size_t(i)].amount;
            const PrintLine& f = lines[size_t(slip.first)];
            SlipCodeInput in;
            in.printYm = gPrintFeeYm;
            in.dueDate = f.dueDate;
            in.caNo = "05";
            in.sequence = settings.sequenceOf(f.studNo);
            in.amount = total;
            in.tier = settings.tierFor(total);
            in.postFee = settings.postFee;
            ok += MakeBarCodesVelmont(in).ok;
        }
        // Uses the count of good results, so the compiler cannot drop the work that led to it.
        benchmark::DoNotOptimize(ok);
    }
}

// Load to PDF, five years of earlier records in the table the record's test reads.
void BM_PrintToPdf(benchmark::State& state)
{
    // Work databases, PDF output and template folder are all placed under the school's own root
    // and go with its temporary folder.
    School& s = open(int(state.range(0)), 5);
    ReportApplication& app = ReportApplication::instance();
    app.setWorkDatabases({s.root + "/QelWork/WorkData.Mdb", s.root + "/qeleducwk/Data.Mdb"});
    app.setOutput(ReportOutput::PdfFile, s.root + "/pdf");
    gRptTemplateDir = s.root + "/報表格式";
    MsgPort::ScopedRecorder rec;
    for (auto _ : state) {
        // Lines and window state are made anew in each iteration, so loading is part of the
        // measured time.
        PrintLines lines;
        LoadBillsForPrint(gPrintFeeYm, &lines);
        SlipWindowState st;
        st.choice.bank = "950";
        st.caNo = "05";
        benchmark::DoNotOptimize(PrintSlips(SlipKind::Velmont, lines, st, {}));
    }
}

}  // namespace

BENCHMARK(BM_LoadBills)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildCodes)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintToPdf)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Has to be set before QApplication is constructed, which picks the platform then. Offscreen
    // lets the program run without a display; a value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterSlipReports();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The schools are static and are destroyed after main returns, so the database is closed
    // before its folder is removed.
    CloseDatabase();
    return 0;
}
