/*
 * Carries a print from report path to preview or PDF. OpenReport has the catalog make the layout
 * and wraps it in a document, whose constructor books a job number in the application's map.
 * PrintOut finds the document by that number, sees that its records are loaded and sends it to the
 * chosen output. The map holds plain pointers, so the caller must keep the document alive until
 * PrintOut returns.
 */
#include "ReportAutomation.h"

#include <utility>

#include "PrintedReport.h"
#include "ReportCatalog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWidget>
#include <QtDebug>

WorkDatabasePaths WorkDatabasePaths::defaults()
{
    const QDir base(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
    return {base.filePath(QStringLiteral("QelWork/WorkData.Mdb")),
            base.filePath(QStringLiteral("qeleducwk/Data.Mdb"))};
}

ReportApplication& ReportApplication::instance()
{
    static ReportApplication app;
    return app;
}

ReportApplication::ReportApplication() : paths_(WorkDatabasePaths::defaults()) {}

void ReportApplication::setOutput(ReportOutput output, const QString& pdfFolder)
{
    output_ = output;
    pdfFolder_ = pdfFolder;
}

void ReportApplication::fail(const QString& message)
{
    // Stored before the reporter runs, so the reporter can already read it through lastError().
    lastError_ = message;
    if (report_)
        report_(message);
    else
        qWarning().noquote() << message;
}

// Returns 0 when all 32767 numbers are taken; PrintOut refuses that number, and endJob(0) erases
// nothing because 0 is never a key.
qint16 ReportApplication::addJob(ReportDocument* doc)
{
    // Numbers from 1 up, skipping those still in use; they wrap at the 16-bit limit.
    for (int tries = 0; tries < 0x7fff; ++tries) {
        const qint16 job = nextJob_;
        // After job 32767 comes 1, so the number never turns negative.
        nextJob_ = nextJob_ == 0x7fff ? 1 : qint16(nextJob_ + 1);
        if (!jobs_.count(job)) {
            jobs_[job] = doc;
            return job;
        }
    }
    return 0;
}

std::unique_ptr<ReportDocument> ReportApplication::OpenReport(const QString& reportPath)
{
    lastError_.clear();
    std::unique_ptr<PrintedReport> report = CreateReport(reportPath);
    if (!report) {
        fail(QStringLiteral("找不到報表格式：%1").arg(reportPath));
        return nullptr;
    }
    return std::unique_ptr<ReportDocument>(new ReportDocument(*this, std::move(report), reportPath));
}

int ReportApplication::PrintOut(qint16& jobNumber)
{
    // Taken before any check, so a print that fails also uses up its title and cannot pass it on
    // to the next report.
    const QString title = std::exchange(title_, QString());
    const auto it = jobs_.find(jobNumber);
    if (jobNumber == 0 || it == jobs_.end()) {
        fail(QStringLiteral("報表工作不存在：%1").arg(jobNumber));
        return 0;
    }
    ReportDocument& doc = *it->second;
    // Reads the records here if the caller skipped ReadRecords. After a failed read it returns 0
    // without trying again, so the user is not told twice.
    if (!doc.read_ && (doc.tried_ || !doc.ReadRecords()))
        return 0;
    PrintedReport& report = doc.report();
    report.setTitle(title);
    report.setExportFolder(exportFolder_);
    if (output_ == ReportOutput::PdfFile) {
        const QString folder = pdfFolder_.isEmpty()
            ? QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
            : pdfFolder_;
        // The slips carry personal data: a folder made here and the file are the user's alone.
        if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString file = QDir(folder).filePath(report.reportName() + QStringLiteral(".pdf"));
        QString error;
        if (!report.writePdf(file, &error)) {
            fail(error);
            return 0;
        }
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        // Set only after a successful write; a failed one leaves the previous path in place.
        lastPdf_ = file;
        return 1;
    }
    return report.showPreview(QApplication::activeWindow(), runModal_,
                              [this](const QString& m) { fail(m); });
}

ReportDocument::ReportDocument(ReportApplication& app, std::unique_ptr<PrintedReport> report,
                               QString path)
    : app_(app), report_(std::move(report)), path_(std::move(path))
{
    job_ = app_.addJob(this);
}

ReportDocument::~ReportDocument() { app_.endJob(job_); }

QString ReportDocument::workDatabasePath() const
{
    // Looked up at each call, so a change through setWorkDatabases still reaches a document that
    // is open but not yet read.
    return report_->workDatabase() == WorkDatabase::Slips ? app_.paths_.slips
                                                           : app_.paths_.studentReports;
}

bool ReportDocument::ReadRecords()
{
    // Set before loading, so that a failed load counts as tried too.
    tried_ = true;
    QString error;
    read_ = report_->load(workDatabasePath(), &error);
    if (!read_)
        app_.fail(error);
    return read_;
}
