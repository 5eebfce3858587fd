// Report figures over the made-up school (bench/school) of five years of months, at 200 and at
// 2,000 students: each report from its statement to the saved workbook, as its window runs it,
// printed beside the size of the data. A figure is one function in kFigures; the program makes
// both schools, runs every figure (or those named on the command line) three times on the small
// school and straight after three times on the large one (a short figure for a second), prints
// the fastest run of each and their ratio, and exits 1 when a figure of the large school is over
// its limit or grows more than 12 times (linear growth is 10).
//   reports_bench [figure ...]
#include "BackupRestore.h"
#include "BankFiles.h"
#include "BankReports.h"
#include "ChannelReport.h"
#include "ChannelWorkbooks.h"
#include "FeeAnalysis.h"
#include "FeeItemWorkbook.h"
#include "Folders.h"
#include "LoginServices.h"
#include "MessagePort.h"
#include "AnalysisReports.h"
#include "AnalysisRows.h"
#include "PostingTables.h"
#include "ReportBInput.h"
#include "ReportFrame.h"
#include "ReportTemplates.h"
#include "RunState.h"
#include "RepairRegister.h"
#include "SyntheticSchool.h"
#include "basDate.h"
#include "basOdbc.h"
#include "basProcess.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <fstream>
#include <string>
#include <functional>
#include <vector>

namespace {

struct School {
    QString root;
    bench::SchoolCounts counts;
    QString lastBankDay;  // "YYYYMMDD" of the last processed bank file
};

// One figure: its name, its limit in seconds, and the run, which returns the rows it wrote
// ("" error text when it worked).
struct Figure {
    const char* name;
    double limitSeconds;
    std::function<long(const School&, QString* error)> run;
    int runs = 3;  // one for what only a first run does
    double limitPer = 0;  // the limit is for so many of the rows the run returns (0: for the run)
};

// A posting table of the school's next-to-last month, every class, 1st to the 31st.
long PostingOfAMonth(const School& s, reports::PostingKind kind, const char* id, const char* title, QString* error)
{
    const QString ym = s.counts.months.value(s.counts.months.size() - 2);
    gRptID = QString::fromLatin1(id);
    gRptTitle = QString::fromUtf8(title);
    const reports::ReportRun run = reports::BeginRun(QString(), QString(), QStringLiteral("園長,主任,經辦"));
    reports::PostingFilter f;
    f.kind = kind;
    f.startDate = ym + QStringLiteral("01");
    f.endDate = ym + QStringLiteral("31");
    bool ok = false;
    const QList<reports::PostingRow> rows = reports::ReadPostingRows(reports::PostingStatement(f), &ok);
    if (!reports::ReadyToWrite(ok, rows.size(), run)) {
        *error = QStringLiteral("no rows");
        return 0;
    }
    reports::SheetSpec sheet;
    sheet.rows = int(rows.size());
    sheet.headers = {{4, 1, QStringLiteral("繳款日期：") + ym}, {6, 11, QStringLiteral("繳款日期"), false}};
    sheet.fill = [&rows](reports::CellSink& c) { reports::MapPostingRows(rows, c); };
    if (reports::WriteReport(run, sheet).isEmpty())
        *error = QStringLiteral("not saved");
    return long(rows.size());
}

long DailyPostingOfAMonth(const School& s, QString* error)
{
    return PostingOfAMonth(s, reports::PostingKind::Daily, "Report_01", "每日入帳表", error);
}
long MonthlyPostingOfAMonth(const School& s, QString* error)
{
    return PostingOfAMonth(s, reports::PostingKind::Monthly, "Report_02", "每月入帳表", error);
}

// The analyses of frmReportB: the school's next-to-last month (every fee paid), or for the unpaid
// ones its last month (nothing paid yet), the payment window its first to its 31st, class type
// "1" (every class of the school); the rows are those of the statement.
ReportBInput AnalysisInput(const School& s, const char* id, const char* title)
{
    const bool unpaid = QString::fromUtf8(title).startsWith(QStringLiteral("未銷帳"));
    const QString ym = s.counts.months.value(s.counts.months.size() - (unpaid ? 1 : 2));
    gRptID = QString::fromLatin1(id);
    gRptTitle = QString::fromUtf8(title);
    ReportBInput in;
    in.rptId = gRptID;
    in.rptTitle = gRptTitle;
    in.feeYm = ym;
    in.feeYmText = QString::number(ym.left(4).toInt() - 1911) + QLatin1Char('/') + ym.mid(4);
    in.classType = QStringLiteral("1");
    in.classTypeText = QStringLiteral("1");
    in.start = {QString::number(ym.left(4).toInt() - 1911), ym.mid(4), QStringLiteral("01")};
    in.end = {in.start.yy, in.start.mm, QStringLiteral("31")};
    in.signer = QStringLiteral("園長,主任,經辦");
    return in;
}

template <void (*Writer)(const ReportBInput&), QString (*Sql)(const ReportBInput&)>
long Analysis(const School& s, QString* error, const char* id, const char* title)
{
    const ReportBInput in = AnalysisInput(s, id, title);
    const uint files = QDir(gRptOutputDir).count();
    Writer(in);
    if (QDir(gRptOutputDir).count() == files)
        *error = QStringLiteral("not saved");
    bool ok = false;
    return long(analysis::ReadRows(QStringLiteral("Select Count(*) From (") + Sql(in) + QStringLiteral(")"), &ok)
                    .value(0).value(0).toLong());
}

// Peak resident memory of the process so far, in MB.
double PeakMegabytes()
{
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// The class paid and unpaid workbook, every month, no payment window: one class, every class.
long ClassBook(const School& s, QString* error, bool everyClass)
{
    ReportBInput in = AnalysisInput(s, "Report_18", "班級學費已銷未銷總表");
    in.start = {};
    in.end = {};
    in.signer.clear();
    long classes = 0;
    in.status = [&classes](const QString& t) { classes += t.startsWith(QStringLiteral("班級：")) ? 1 : 0; };
    if (!everyClass) {
        bool ok = false;
        in.classNo = analysis::ReadRows(QStringLiteral("Select Min(CLASS_NO) From ClassMaster"), &ok).value(0).value(0);
    }
    const uint files = QDir(gRptOutputDir).count();
    WriteClassStatusBook(in);
    if (QDir(gRptOutputDir).count() == files)
        *error = QStringLiteral("not saved");
    std::printf("  class book: %ld classes, status texts shown per class, peak resident memory %.0f MB\n",
                classes, PeakMegabytes());
    return classes * 2;  // sheets
}

// The fee-item book of every fee item of the school over its last twelve months.
long FeeItemBookOfAYear(const School& s, QString* error)
{
    bool ok = false;
    QStringList codes;
    for (const QList<QString>& r : analysis::ReadRows(QStringLiteral("Select FEE_CODE From CodeFee Where FEE_CODE <> '00' "
                                                                     "Order By FEE_CODE"), &ok))
        codes << r.value(0);
    const QString start = s.counts.months.value(s.counts.months.size() - 12);
    const QString end = s.counts.lastMonth();
    gRptID = QStringLiteral("Report_21");
    gRptTitle = QStringLiteral("依收費項目分析");
    const reports::ReportRun run = reports::BeginRun(QString(), QString(), QStringLiteral("園長,主任,經辦"));
    if (reports::WriteFeeItemWorkbook(codes, start, end, run).isEmpty())
        *error = QStringLiteral("not saved");
    return analysis::ReadRows(QStringLiteral("Select Count(*) From FeeResult Where FEE_YM Between '%1' And '%2' And "
                                             "FEE_CODE <> '00'").arg(start, end), &ok)
        .value(0).value(0).toLong();
}

// The channel reports of the school's next-to-last month (every fee paid): its bank's receipts
// (source "812"), and the summary of every source with its detail.
reports::ChannelFilter ChannelMonth(const School& s, const QString& channel)
{
    const QString ym = s.counts.months.value(s.counts.months.size() - 2);
    reports::ChannelFilter f;
    f.channelCode = channel;
    f.start = {QString::number(ym.left(4).toInt() - 1911), ym.mid(4), QStringLiteral("01")};
    f.end = {f.start.yy, f.start.mm, QStringLiteral("31")};
    return f;
}

long ChannelOfAMonth(const School& s, QString* error)
{
    const reports::ChannelFilter f = ChannelMonth(s, QStringLiteral("812"));
    gRptID = QStringLiteral("Report_13");
    gRptTitle = QStringLiteral("依繳費來源分析");
    if (reports::WriteReceiptsByChannelBook(f, reports::BeginRun(QString(), QString(), QStringLiteral("園長,主任,經辦")))
            .isEmpty())
        *error = QStringLiteral("not saved");
    bool ok = false;
    return analysis::ReadRows(QStringLiteral("Select Count(*) From (") + reports::ReceiptsByChannelSql(f) +
                                  QStringLiteral(")"), &ok).value(0).value(0).toLong();
}

long ChannelSummaryOfAMonth(const School& s, QString* error)
{
    const reports::ChannelFilter f = ChannelMonth(s, QString());
    gRptID = QStringLiteral("Report_16");
    gRptTitle = QStringLiteral("依繳費來源（總表）分析");
    if (reports::WriteChannelSummaryBook(f, reports::BeginRun(QString(), QString(), QStringLiteral("園長,主任,經辦")))
            .isEmpty())
        *error = QStringLiteral("not saved");
    bool ok = false;
    return analysis::ReadRows(QStringLiteral("Select Count(*) From (") + reports::ChannelDetailSql(f) +
                                  QStringLiteral(")"), &ok).value(0).value(0).toLong();
}

// The inputs of the bank-side reports: the month of ym ("YYYYMM"), its first day to its last.
bankreports::ReportInputs MonthInputs(const QString& ym, const char* id, const char* title)
{
    gRptID = QString::fromLatin1(id);
    gRptTitle = QString::fromUtf8(title);
    const QDate first = QDate::fromString(ym + QStringLiteral("01"), QStringLiteral("yyyyMMdd"));
    bankreports::ReportInputs in;
    in.stYY = QString::number(first.year() - 1911);
    in.stMM = QString::number(first.month());
    in.stDD = QStringLiteral("1");
    in.endYY = in.stYY;
    in.endMM = in.stMM;
    in.endDD = QString::number(first.daysInMonth());
    return in;
}

// The bank reports cover the month of the last processed bank file; the school's own lists (its
// receipt changes, the fee lines sent to the bank) its next-to-last fee month.
template <QString (*Writer)(const bankreports::ReportInputs&)>
long BankReport(const School& s, QString* error, const char* id, const char* title, bool bankMonth)
{
    const QString ym = bankMonth ? s.lastBankDay.left(6) : s.counts.months.value(s.counts.months.size() - 2);
    bankreports::ReportInputs in = MonthInputs(ym, id, title);
    if (!bankMonth)
        in.feeYm = ym;
    if (Writer(in).isEmpty())
        *error = QStringLiteral("not saved");
    return 0;
}

// The fee-calculation analysis (frmReportD) of the school's first class in its last month: the
// calculation the window shows, from the class's schedule, saved lines and previous balances.
long FeeCalculationOfAClass(const School& s, QString* error)
{
    const QString roc = AdToRocYearMonth(s.counts.lastMonth());
    const feeanalysis::MonthCalc r =
        feeanalysis::CalculateMonth({bench::SchoolClassNo(0), roc.left(roc.size() - 2), roc.right(2)});
    if (r.status != feeanalysis::MonthCalc::Done)
        *error = QStringLiteral("calculation failed");
    return long(r.lines.size());
}

// The first print of the bank-collected list: the one-off back-fill of the older history rows
// from the banks' processed files, then the list of the last file's month.
long FirstBankCollectedList(const School& s, QString* error)
{
    bankreports::ReportInputs in = MonthInputs(s.lastBankDay.left(6), "Report_19", "學費代收明細表");
    long files = 0;
    in.status = [&files](const QString&) { ++files; };
    if (bankreports::WriteCollectionDetail(in).isEmpty())
        *error = QStringLiteral("not saved");
    bool ok = false;
    std::printf("  bank-collected list: %ld status texts, %s of %s history rows completed\n", files,
                qPrintable(analysis::ReadRows(QStringLiteral("Select Count(*) From FeeReceiveHistory Where CORP_CODE Is "
                                                             "Not Null"), &ok).value(0).value(0)),
                qPrintable(analysis::ReadRows(QStringLiteral("Select Count(*) From FeeReceiveHistory"), &ok)
                               .value(0).value(0)));
    return analysis::ReadRows(QStringLiteral("Select Count(*) From FeeReceiveHistory"), &ok).value(0).value(0).toLong();
}

// Backup of the school database into the installation's backup folder (the day's backup is
// replaced, the recorder agreeing), and its restore over the database.
long Backup(const School& s, QString* error)
{
    if (!RunBackup(s.root + QStringLiteral("/備份"), gDbPath))
        *error = QStringLiteral("backup failed");
    return long(QFileInfo(gDbPath).size() >> 20);  // MB
}

long Restore(const School& s, QString* error)
{
    const QString source = s.root + QStringLiteral("/備份/") + BackupFileName();
    if (!QFileInfo::exists(source) && !RunBackup(s.root + QStringLiteral("/備份"), gDbPath))
        *error = QStringLiteral("backup failed");
    else if (!RunRestore(source, gDbPath, s.root + QStringLiteral("/Database")))
        *error = QStringLiteral("restore failed");
    for (const QString& f : QDir(s.root + QStringLiteral("/Database")).entryList({QStringLiteral("還原前_*")}, QDir::Files))
        QFile::remove(s.root + QStringLiteral("/Database/") + f);
    if (!OpenDatabase())
        *error = QStringLiteral("cannot open the restored database");
    return long(QFileInfo(gDbPath).size() >> 20);
}

const Figure kFigures[] = {
    {"daily posting table, one month", 3.0, DailyPostingOfAMonth},
    {"monthly posting table, one month", 3.0, MonthlyPostingOfAMonth},
    {"unpaid by student, one month", 3.0,
     [](const School& s, QString* e) {
         return Analysis<WriteUnpaidByStudent, analysis::UnpaidByStudentSql>(s, e, "Report_04", "未銷帳（依學生）分析");
     }},
    {"unpaid by class, one month", 3.0,
     [](const School& s, QString* e) {
         return Analysis<WriteUnpaidByClass, analysis::UnpaidByClassSql>(s, e, "Report_05", "未銷帳（依班級）分析");
     }},
    {"unpaid by class type, one month", 3.0,
     [](const School& s, QString* e) {
         return Analysis<WriteUnpaidByClassType, analysis::UnpaidByClassTypeSql>(s, e, "Report_06", "未銷帳（依班別）分析");
     }},
    {"paid by student, one month", 3.0,
     [](const School& s, QString* e) {
         return Analysis<WritePaidByStudent, analysis::PaidByStudentSql>(s, e, "Report_07", "已銷帳（依學生）分析");
     }},
    {"paid by class, one month", 3.0,
     [](const School& s, QString* e) {
         return Analysis<WritePaidByClass, analysis::PaidByClassSql>(s, e, "Report_08", "已銷帳（依班級）分析");
     }},
    {"paid by class type, one month", 3.0,
     [](const School& s, QString* e) {
         return Analysis<WritePaidByClassType, analysis::PaidByClassTypeSql>(s, e, "Report_09", "已銷帳（依班別）分析");
     }},
    {"whole school, one month", 3.0,
     [](const School& s, QString* e) {
         return Analysis<WriteWholeSchool, analysis::WholeSchoolSql>(s, e, "Report_10", "依學校整體分析");
     }},
    {"class book, one class (sheets)", 1.0, [](const School& s, QString* e) { return ClassBook(s, e, false); }},
    {"class book, every class (sheets)", 60.0, [](const School& s, QString* e) { return ClassBook(s, e, true); }},
    // 3 s for the 117,600 lines of 30 items over twelve months (see channel_reports_bench)
    {"fee-item book, every item, a year", 3.0, FeeItemBookOfAYear, 3, 117600},
    {"receipts of one channel, one month", 3.0, ChannelOfAMonth},
    {"channel summary, one month", 3.0, ChannelSummaryOfAMonth},
    {"fee-calculation analysis, one class", 0.05, FeeCalculationOfAClass},
    {"first bank-collected list (back-fill)", 60.0, FirstBankCollectedList, 1},
    {"bank-collected list, one month", 2.0,
     [](const School& s, QString* e) {
         return BankReport<bankreports::WriteCollectionDetail>(s, e, "Report_19", "學費代收明細表", true);
     }},
    {"passbook reconciliation, one month", 3.0,
     [](const School& s, QString* e) {
         return BankReport<bankreports::WritePassbookReport>(s, e, "Report_20", "Ovra銀行存摺對帳表", true);
     }},
    {"fee calculation uploads, one month", 3.0,
     [](const School& s, QString* e) {
         return BankReport<bankreports::WriteUploadLog>(s, e, "Report_11", "每月學費計算資料分析", false);
     }},
    {"school receipt changes, one month", 3.0,
     [](const School& s, QString* e) {
         return BankReport<bankreports::WriteReceiptCorrections>(s, e, "Report_17", "學校自收學費資料修改分析", false);
     }},
    {"backup (MB)", 3.0, Backup, 3, 100},  // for 100 MB
    {"restore (MB)", 5.0, Restore, 3, 100},
};

// The sizes of the school, the small one first; the limits hold for the large one.
const int kStudents[] = {200, 2000};
constexpr double kMostGrowth = 12.0;
constexpr int kMostRuns = 50;

bool MakeSchool(School& s, const QString& root, int students, QString* error)
{
    s.root = root;
    for (const char* d : {"ExeFile", "Database", "報表格式", "分析報表"})
        QDir().mkpath(root + "/" + d);
    bench::SchoolSize size;
    size.students = students;
    size.classes = std::max(7, students * 70 / 2000);
    size.months = 60;
    size.firstMonth = 202001;
    size.extraMonthlyFees = 2;  // about 800,000 fee lines
    if (!bench::MakeSyntheticSchool(root + "/Database/Dovura.mdb", size, true, &s.counts, error))
        return false;
    if (!templates::MakeShippedTemplates(root + "/報表格式", error))
        return false;
    QFile c(root + "/ExeFile/Connect.txt");
    if (!c.open(QIODevice::WriteOnly))
        return false;
    c.write("APP.PATH=(LOCAL)\r\n");
    c.close();
    QFile ini(root + "/ExeFile/Dovura.ini");
    if (!ini.open(QIODevice::WriteOnly))
        return false;
    ini.write("[Settings]\nVelmontBankNo=950\nOvraBankNo=951\n");
    ini.close();
    QDir().mkpath(root + "/備份");
    SetProgramFolder(root + "/ExeFile");
    InitServerPaths();
    InitMenuFolders();
    EnsureWorkFolders();
    // five years of the banks' processed files: 2,500 of 48 lines at 2,000 students
    bench::BankFilesSize bank;
    bank.students = students;
    bank.files = students * 5 / 4;
    sqlite3* db = nullptr;
    sqlite3_open((root + "/Database/Dovura.mdb").toUtf8().constData(), &db);
    bool filesMade = bench::Exec(db, "Insert Into CorpMaster (CORP_NO, CORP_NAME_CHI, CA_NO) Values ('00', "
                                     "'快樂幼兒園', '05')");
    // every month's fee lines sent to the bank; one receipt in twenty corrected at the school
    filesMade = filesMade && bench::Exec(db, "Update FeeResult Set UPLOAD_DATE = FEE_YM || '05', UPLOAD_FILE = "
                                             "'FEE' || FEE_YM || '.txt', MODIFY_ID = 'BENCH'");
    filesMade = filesMade && bench::Exec(db, "Insert Into FeeReceiveUpdate (STUD_NO, CLASS_NO, FEE_YM, RECE_DATE, "
                                             "RECE_CODE, RECE_AMT_ORI, RECE_AMT, VERIFY_NAME, REMK, ENTRY_ID, "
                                             "ENTRY_DATE, ENTRY_TIME) Select STUD_NO, CLASS_NO, FEE_YM, RECE_DATE, "
                                             "RECE_CODE, RECE_AMT + 100, RECE_AMT, '主任', '更正金額', 'BENCH', "
                                             "RECE_DATE, '100000' From FeeReceive Where rowid % 20 = 0");
    filesMade = filesMade && bench::MakeProcessedBankFiles(db, gVelmontDoneDir, gOvraDoneDir, bank, &s.lastBankDay);
    // an installed database has no planner statistics
    sqlite3_exec(db, "DELETE FROM sqlite_stat1", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    if (!filesMade)
        *error = QStringLiteral("bank files not made");
    return filesMade;
}

// Makes the school the installation in use: its folders, its database and its report folders.
bool UseSchool(const School& s)
{
    CloseDatabase();
    SetProgramFolder(s.root + "/ExeFile");
    InitServerPaths();
    InitMenuFolders();
    if (!OpenDatabase())
        return false;
    RegisterDataUpdate();  // the bank-collected list's back-fills, as at a login (once per school)
    RegisterDataUpdatePart2();
    RegisterDataUpdatePart3();
    gRptTemplateDir = s.root + "/報表格式";
    gRptOutputDir = s.root + "/分析報表";
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList wanted = app.arguments().mid(1);
    MsgPort::ScopedRecorder recorder;  // nothing reaches the desktop
    feeanalysis::DefineAnalysisGridFields();
    SetEndProgramHandler([] {});  // a restore ends and restarts the program: not here
    Services().restartProgram = [] {};
    QTemporaryDir work;
    std::vector<School> schools(std::size(kStudents));
    for (size_t n = 0; n < schools.size(); ++n) {
        School& s = schools[n];
        QString error;
        QElapsedTimer made;
        made.start();
        if (!MakeSchool(s, work.filePath(QStringLiteral("school%1").arg(kStudents[n])), kStudents[n], &error)) {
            std::fprintf(stderr, "school: %s\n", qPrintable(error));
            return 2;
        }
        std::printf("school: %d students, %d classes, %lld months, %ld fee lines, %ld receipts (made in %.0f s)\n",
                    s.counts.students, s.counts.classes, qlonglong(s.counts.months.size()), s.counts.feeLines,
                    s.counts.receipts, made.elapsed() / 1000.0);
    }
    gUserID = QStringLiteral("BENCH");
    gCorpNameChi = QStringLiteral("快樂幼兒園");
    gPrevBalFeeCode = QStringLiteral("00");
    gPrevBalFeeDesc = QStringLiteral("前期餘額");

    // Each figure runs on the small school and at once on the large one, so that both times
    // are taken while the machine is as busy as it is; the limits hold for the large school.
    bool within = true;
    std::printf("%-40s %8s %9s %9s %8s %7s\n", "figure", "rows", "200 s", "2,000 s", "limit", "growth");
    for (const Figure& f : kFigures) {
        if (!wanted.isEmpty() && !wanted.contains(QString::fromUtf8(f.name)))
            continue;
        double best[std::size(kStudents)];
        long rows = 0;
        bool ran = true;
        for (size_t n = 0; n < schools.size() && ran; ++n) {
            if (!UseSchool(schools[n])) {
                std::fprintf(stderr, "cannot open the school\n");
                return 2;
            }
            best[n] = -1;
            // a short figure runs again until a second has gone by, for a fastest run that the
            // machine's moments of other work do not decide
            QElapsedTimer spent;
            spent.start();
            for (int i = 0; i < f.runs || (f.runs > 1 && i < kMostRuns && spent.elapsed() < 1000); ++i) {
                QElapsedTimer t;
                t.start();
                QString e;
                const qsizetype shown = recorder.texts().size();
                rows = f.run(schools[n], &e);
                const double secs = t.nsecsElapsed() / 1e9;
                if (!e.isEmpty()) {
                    std::printf("%-40s failed: %s %s\n", f.name, qPrintable(e), qPrintable(recorder.texts().mid(shown).join('|')));
                    within = ran = false;
                    break;
                }
                best[n] = best[n] < 0 ? secs : std::min(best[n], secs);
            }
        }
        CloseDatabase();
        if (!ran)
            continue;
        const double small = best[0], large = best[std::size(kStudents) - 1];
        const double limit = f.limitPer > 0 ? f.limitSeconds * double(rows) / f.limitPer : f.limitSeconds;
        // times under 10 ms are read as 10 ms: below it the clock and the fixed costs of opening a
        // template and saving a workbook decide, not the school's size
        const double growth = std::max(large, 1e-2) / std::max(small, 1e-2);
        const bool met = large <= limit && growth <= kMostGrowth;
        within = within && met;
        std::printf("%-40s %8ld %9.3f %9.3f %8.2f %7.1f%s\n", f.name, rows, small, large, limit, growth,
                    met ? "" : large > limit ? "  OVER THE LIMIT" : "  GROWS TOO FAST");
        std::fflush(stdout);
    }
    std::printf("growth: the 2,000-student time over the 200-student one, at most %.0f\n", kMostGrowth);
    return within ? 0 : 1;
}
