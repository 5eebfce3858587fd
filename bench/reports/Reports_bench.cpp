// Report figures over the made-up school (bench/school) of five years of months, at 200 and at
// 2,000 students: each report from its statement to the saved workbook, as its window runs it,
// printed beside the size of the data. A figure is one function in kFigures; the program makes
// each school, runs every figure (or those named on the command line) three times on it, prints
// the fastest run, then the ratio of the two schools' times, and exits 1 when a figure of the
// large school is over its limit or grows more than 12 times (linear growth is 10).
//   reports_bench [figure ...]
#include "Folders.h"
#include "MessagePort.h"
#include "PostingTables.h"
#include "ReportFrame.h"
#include "ReportTemplates.h"
#include "RunState.h"
#include "SyntheticSchool.h"
#include "basOdbc.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <functional>

namespace {

struct School {
    QString root;
    bench::SchoolCounts counts;
};

// One figure: its name, its limit in seconds, and the run, which returns the rows it wrote
// ("" error text when it worked).
struct Figure {
    const char* name;
    double limitSeconds;
    std::function<long(const School&, QString* error)> run;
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

const Figure kFigures[] = {
    {"daily posting table, one month", 3.0, DailyPostingOfAMonth},
    {"monthly posting table, one month", 3.0, MonthlyPostingOfAMonth},
};

// The sizes of the school, the small one first; the limits hold for the large one.
const int kStudents[] = {200, 2000};
constexpr double kMostGrowth = 12.0;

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
    // an installed database has no planner statistics
    sqlite3* db = nullptr;
    sqlite3_open((root + "/Database/Dovura.mdb").toUtf8().constData(), &db);
    sqlite3_exec(db, "DELETE FROM sqlite_stat1", nullptr, nullptr, nullptr);
    sqlite3_close(db);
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
    QTemporaryDir work;
    bool within = true;
    QMap<QString, QList<double>> times;  // a figure's fastest run, school by school
    for (const int students : kStudents) {
        School s;
        QString error;
        QElapsedTimer made;
        made.start();
        if (!MakeSchool(s, work.filePath(QStringLiteral("school%1").arg(students)), students, &error)) {
            std::fprintf(stderr, "school: %s\n", qPrintable(error));
            return 2;
        }
        std::printf("school: %d students, %d classes, %lld months, %ld fee lines, %ld receipts (made in %.0f s)\n",
                    s.counts.students, s.counts.classes, qlonglong(s.counts.months.size()), s.counts.feeLines,
                    s.counts.receipts, made.elapsed() / 1000.0);
        SetProgramFolder(s.root + "/ExeFile");
        if (!OpenDatabase()) {
            std::fprintf(stderr, "cannot open the school\n");
            return 2;
        }
        gRptTemplateDir = s.root + "/報表格式";
        gRptOutputDir = s.root + "/分析報表";
        gUserID = QStringLiteral("BENCH");
        gCorpNameChi = QStringLiteral("快樂幼兒園");
        const bool large = students == kStudents[std::size(kStudents) - 1];
        std::printf("%-36s %10s %10s %8s\n", "figure", "rows", "seconds", large ? "limit" : "");
        for (const Figure& f : kFigures) {
            if (!wanted.isEmpty() && !wanted.contains(QString::fromUtf8(f.name)))
                continue;
            double best = -1;
            long rows = 0;
            for (int i = 0; i < 3; ++i) {
                QElapsedTimer t;
                t.start();
                QString e;
                rows = f.run(s, &e);
                const double secs = t.nsecsElapsed() / 1e9;
                if (!e.isEmpty()) {
                    std::printf("%-36s failed: %s %s\n", f.name, qPrintable(e), qPrintable(recorder.texts().join('|')));
                    within = false;
                    break;
                }
                best = best < 0 ? secs : std::min(best, secs);
            }
            if (best < 0)
                continue;
            times[QString::fromUtf8(f.name)] << best;
            if (large) {
                within = within && best <= f.limitSeconds;
                std::printf("%-36s %10ld %10.3f %8.1f%s\n", f.name, rows, best, f.limitSeconds,
                            best <= f.limitSeconds ? "" : "  OVER");
            } else {
                std::printf("%-36s %10ld %10.3f\n", f.name, rows, best);
            }
        }
        CloseDatabase();
    }
    std::printf("%-36s %10s %8s\n", "growth 2,000 / 200", "ratio", "most");
    for (const Figure& f : kFigures) {
        const QList<double> t = times.value(QString::fromUtf8(f.name));
        if (t.size() != 2)
            continue;
        // times under a millisecond are read as one millisecond: below it the clock decides
        const double ratio = std::max(t[1], 1e-3) / std::max(t[0], 1e-3);
        within = within && ratio <= kMostGrowth;
        std::printf("%-36s %10.1f %8.1f%s\n", f.name, ratio, kMostGrowth, ratio <= kMostGrowth ? "" : "  OVER");
    }
    return within ? 0 : 1;
}
