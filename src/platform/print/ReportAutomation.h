#pragma once
// The report automation object of the slip prints. A print makes these calls, in this order,
// once its work table is written and closed:
//
//   ReportApplication& app = ReportApplication::instance();          // one object per run
//   std::unique_ptr<ReportDocument> report = app.OpenReport(path);    // 1. open by full path
//   if (report) {
//       report->ReadRecords();                                        // 2. no argument
//       qint16 job = report->JobNumber();                             // 3. a 16-bit value
//       app.PrintOut(job);                                            // 4. by reference
//   }
//   report.reset();                                                   // 5. release
//
// The report file's name picks the layout (ReportCatalog.h); the layout reads its work table
// from the work database by itself. Failures are told to the user through the failure reporter
// and the calls go on harmlessly, so a print needs no handling of its own around them.
#include <QString>
#include <functional>
#include <map>
#include <memory>

class PrintedReport;
class QDialog;
class ReportDocument;

// Where the two report work databases are ("WorkData.Mdb" of the slips, "Data.Mdb" of the
// student cards and labels).
struct WorkDatabasePaths {
    QString slips;
    QString studentReports;
    // Under the per-user application data folder: QelWork/WorkData.Mdb, qeleducwk/Data.Mdb.
    static WorkDatabasePaths defaults();
};

enum class ReportOutput {
    Preview,  // the preview window, from which the user prints or exports a PDF
    PdfFile,  // a PDF file "<report name>.pdf" in the output folder, replaced by each print
};

class ReportApplication {
public:
    // Created on first use; lives to the end of the run and serves every print.
    static ReportApplication& instance();

    void setWorkDatabases(const WorkDatabasePaths& paths) { paths_ = paths; }
    const WorkDatabasePaths& workDatabases() const { return paths_; }
    void setOutput(ReportOutput output, const QString& pdfFolder = QString());
    // The title of the next print out (what is printed, "Velmont代收繳款單_113年09月"); each
    // PrintOut uses it once. Without one a print is called by its report's name.
    void setDocumentTitle(const QString& title) { title_ = title; }
    // Where the preview proposes to export a PDF (the installation's report folder).
    void setExportFolder(const QString& folder) { exportFolder_ = folder; }
    ReportOutput output() const { return output_; }
    // Shows modal windows (the program passes ShowModal of the message port).
    void setModalRunner(std::function<int(QDialog*)> run) { runModal_ = std::move(run); }
    // Tells the user of a failure (the program passes a ShowMessage box). Without one the
    // failure is only logged.
    void setFailureReporter(std::function<void(const QString&)> report) { report_ = std::move(report); }

    // 1. The report of the file at `reportPath`; nullptr, after telling the user, when no
    //    layout has the file's name.
    std::unique_ptr<ReportDocument> OpenReport(const QString& reportPath);

    // 4. Puts out the report of `jobNumber`: shows the preview (its result is returned) or
    //    writes the PDF file (1). 0 after a failure, which the user has been told of.
    int PrintOut(qint16& jobNumber);

    QString lastError() const { return lastError_; }
    QString lastPdfPath() const { return lastPdf_; }  // the file of the last PdfFile output

private:
    friend class ReportDocument;
    ReportApplication();
    qint16 addJob(ReportDocument* doc);
    void endJob(qint16 job) { jobs_.erase(job); }
    void fail(const QString& message);

    WorkDatabasePaths paths_;
    ReportOutput output_ = ReportOutput::Preview;
    QString pdfFolder_;
    QString title_, exportFolder_;
    std::function<int(QDialog*)> runModal_;
    std::function<void(const QString&)> report_;
    std::map<qint16, ReportDocument*> jobs_;
    qint16 nextJob_ = 1;
    QString lastError_;
    QString lastPdf_;
};

class ReportDocument {
public:
    ~ReportDocument();  // 5. release: the job ends
    ReportDocument(const ReportDocument&) = delete;
    ReportDocument& operator=(const ReportDocument&) = delete;

    // 2. Reads the records of the report's work table; false after telling the user.
    bool ReadRecords();
    // 3. The job number under which the application puts this report out.
    qint16 JobNumber() const { return job_; }

    PrintedReport& report() { return *report_; }
    QString path() const { return path_; }
    QString workDatabasePath() const;
    bool recordsRead() const { return read_; }

private:
    friend class ReportApplication;
    ReportDocument(ReportApplication& app, std::unique_ptr<PrintedReport> report, QString path);

    ReportApplication& app_;
    std::unique_ptr<PrintedReport> report_;
    QString path_;
    qint16 job_ = 0;
    bool read_ = false;
    bool tried_ = false;  // ReadRecords ran (a failure has been told already)
};
