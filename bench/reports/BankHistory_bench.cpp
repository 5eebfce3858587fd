// The first print of the bank-collected payment list on a school of 2,000 students with five
// years of processed payment files (2,500 files, 120,000 payment lines, half of each bank) and a
// history of 120,000 older rows (NULL bank columns): the one-off back-fills and the re-reads of
// both banks' files, a status text per file, then the list of one month; and a second print of
// that month. Prints both times beside the data size.
#include "BankFiles.h"
#include "BankHistory.h"
#include "BankReports.h"
#include "Folders.h"
#include "MessagePort.h"
#include "RepairRegister.h"
#include "RunState.h"
#include "SchemaCatalog.h"
#include "ReportTemplates.h"
#include "basOdbc.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <cstdio>

namespace {

// One count for both the StudentMaster rows and the size handed to MakeProcessedBankFiles, so a
// change here reaches both.
constexpr int kStudents = 2000;
constexpr int kFiles = 2500;        // 1,250 a bank: five years of working days
constexpr int kLinesPerFile = 48;   // 120,000 lines in all

// The school, the files and the older history rows of every payment.
bool MakeData(const QString& dbFile, const QString& velmontDir, const QString& ovraDir, QString* lastDay)
{
    QString error;
    if (!schema::CreateSchoolDatabase(dbFile, true, &error))
        return false;
    sqlite3* db = nullptr;
    sqlite3_open(dbFile.toUtf8().constData(), &db);
    // One transaction for all the inserts: without it SQLite would commit after each of some 6,000
    // statements, and making the school would be far slower.
    bench::Exec(db, "BEGIN");
    bench::Exec(db, "Insert Into CorpMaster (CORP_NO, CORP_NAME_CHI, CA_NO) Values ('00', '快樂幼兒園', '05')");
    for (int i = 1; i <= kStudents; ++i) {
        // Student 7 becomes S00007, padded to five digits, while the account number stays a bare
        // 7.
        const QByteArray s = "S" + QByteArray::number(i).rightJustified(5, '0');
        QByteArray sql = "Insert Into StudentMaster (STUD_NO, NAME_CHI, VRTL_ACCT_NO, END_YN) Values ('" + s +
                         "', '學生', " + QByteArray::number(i) + ", 'N');";
        // Two fee lines a student, spread over classes K0 to K69 by remainder: student 75 is in
        // K5.
        for (const char* ym : {"202611", "202612"})
            sql += "Insert Into FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, FEE_AMT) Values ('" + QByteArray(ym) +
                   "', 'K" + QByteArray::number(i % 70) + "', '" + s + "', '01', 3000);";
        bench::Exec(db, sql);
    }
    // SQLite refuses a BEGIN inside an open transaction, so this one ends before the connection is
    // handed on.
    bench::Exec(db, "COMMIT");
    bench::BankFilesSize size;
    size.students = kStudents;
    size.files = kFiles;
    size.linesPerFile = kLinesPerFile;
    // Held in a variable so that the connection is closed on failure as well.
    const bool ok = bench::MakeProcessedBankFiles(db, velmontDir, ovraDir, size, lastDay);
    sqlite3_close(db);
    return ok;
}

}  // namespace

// Builds an installation in a temporary folder, then times the same print twice with the same
// inputs; the order matters, since the one-off work falls to the first. The exit code is 1 when
// the data cannot be made or the database not opened; a missed goal or a missing workbook shows
// only in the printed lines.
int main(int argc, char** argv)
{
    // Must come before QApplication, which loads its platform plugin when built; offscreen needs
    // no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MsgPort::RecordingPort port;
    MsgPort::setPort(&port);
    QTemporaryDir root;
    const QString exe = root.filePath("ExeFile");
    QDir().mkpath(exe);
    QDir().mkpath(root.filePath("Database"));
    SetProgramFolder(exe);
    QFile ini(exe + "/Dovura.ini");
    ini.open(QIODevice::WriteOnly);
    ini.write("[Settings]\nVelmontBankNo=950\nOvraBankNo=951\n");
    ini.close();
    QFile connect(exe + "/Connect.txt");
    connect.open(QIODevice::WriteOnly);
    connect.write("APP.PATH=(LOCAL)\r\n");
    connect.close();
    // MakeData is given gVelmontDoneDir and gOvraDoneDir, which main does not set itself, so these
    // calls stay ahead of it.
    InitServerPaths();
    InitMenuFolders();
    EnsureWorkFolders();
    QString lastDay;
    QElapsedTimer made;
    made.start();
    if (!MakeData(root.filePath("Database/Dovura.mdb"), gVelmontDoneDir, gOvraDoneDir, &lastDay)) {
        std::fprintf(stderr, "could not make the data\n");
        return 1;
    }
    std::printf("data: %d students, %d files, %d payment lines, %d older history rows (made in %.1f s)\n", kStudents,
                kFiles, kFiles * kLinesPerFile, kFiles * kLinesPerFile, made.elapsed() / 1000.0);
    if (!OpenDatabase())
        return 1;
    gUserID = "BENCH";
    gRptID = "Report_19";
    gRptTitle = "學費代收明細表";
    templates::MakeShippedTemplate("Report_19", gRptTemplateDir);
    // Registered before the timer starts, so the time this takes is in neither figure.
    RegisterDataUpdate();
    RegisterDataUpdatePart2();

    int statusTexts = 0;
    bankreports::ReportInputs in;
    const QDate last = QDate::fromString(lastDay, "yyyyMMdd");
    // Years are counted from 1911: a last day of 20261231 gives 115/12/1 to 115/12/31. The range
    // ends on the day of the last file, not at the month's end.
    in.stYY = QString::number(last.year() - 1911);
    in.stMM = QString::number(last.month());
    in.stDD = "1";
    in.endYY = in.stYY;
    in.endMM = in.stMM;
    in.endDD = QString::number(last.day());
    in.status = [&statusTexts](const QString&) { ++statusTexts; };
    QElapsedTimer t;
    t.start();
    const QString first = bankreports::WriteCollectionDetail(in);
    const double firstSeconds = t.elapsed() / 1000.0;
    // Copied now, because the lambda goes on adding to the same counter during the second print.
    const int firstStatusTexts = statusTexts;
    t.restart();
    const QString second = bankreports::WriteCollectionDetail(in);
    const double secondSeconds = t.elapsed() / 1000.0;
    std::printf("first print of Report_19 (back-fills, %d files re-read, %d status texts): %.2f s (goal 60 s)%s\n",
                kFiles, firstStatusTexts, firstSeconds, first.isEmpty() ? " NO WORKBOOK" : "");
    std::printf("a one-month print afterwards: %.2f s (goal 2 s)%s\n", secondSeconds,
                second.isEmpty() ? " NO WORKBOOK" : "");
    // CORP_CODE is NULL in an older row until it is filled in, so the gap between the two counts
    // is the rows still incomplete.
    std::printf("history rows completed: %s of %s\n",
                qPrintable(FetchSingleValue("Select Count(*) From FeeReceiveHistory Where CORP_CODE Is Not Null")),
                qPrintable(FetchSingleValue("Select Count(*) From FeeReceiveHistory")));
    for (const MsgPort::Shown& s : port.shown)
        if (s.kind == QLatin1String("message"))
            std::printf("box: %s\n", qPrintable(s.text.left(200)));
    CloseDatabase();
    // The port is a local of main, so its address is withdrawn before it goes out of scope.
    MsgPort::setPort(nullptr);
    return 0;
}
