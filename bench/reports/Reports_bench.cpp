// Report figures over the made-up school (bench/school) of 2,000 students and five years of
// months: each report from its statement to the saved workbook, as its window runs it, printed
// beside the size of the data. A figure is one function in kFigures; the program makes the
// school once, runs every figure (or those named on the command line) three times, prints the
// fastest run and exits 1 when one is over its limit.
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
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>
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

// The daily posting table of the school's next-to-last month, every class, 1st to the 31st.
long DailyPostingOfAMonth(const School& s, QString* error)
{
    const QString ym = s.counts.months.value(s.counts.months.size() - 2);
    gRptID = QStringLiteral("Report_01");
    gRptTitle = QStringLiteral("每日入帳表");
    const reports::ReportRun run = reports::BeginRun(QString(), QString(), QStringLiteral("園長,主任,經辦"));
    reports::PostingFilter f;
    f.kind = reports::PostingKind::Daily;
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

const Figure kFigures[] = {
    {"daily posting table, one month", 3.0, DailyPostingOfAMonth},
};

bool MakeSchool(School& s, const QString& root, QString* error)
{
    s.root = root;
    for (const char* d : {"ExeFile", "Database", "報表格式", "分析報表"})
        QDir().mkpath(root + "/" + d);
    bench::SchoolSize size;
    size.students = 2000;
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
    School s;
    QString error;
    QElapsedTimer made;
    made.start();
    if (!MakeSchool(s, work.filePath("school"), &error)) {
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
    bool within = true;
    std::printf("%-36s %10s %10s %8s\n", "figure", "rows", "seconds", "limit");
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
        if (best >= 0) {
            within = within && best <= f.limitSeconds;
            std::printf("%-36s %10ld %10.3f %8.1f%s\n", f.name, rows, best, f.limitSeconds,
                        best <= f.limitSeconds ? "" : "  OVER");
        }
    }
    CloseDatabase();
    return within ? 0 : 1;
}
