#pragma once
// A printed report: a layout that reads the rows of its work table and paints one page per
// record. It shows a preview (print and PDF export), prints on a set-up printer, or writes a PDF.
#include "WorkTable.h"

#include <QPageLayout>
#include <QString>
#include <functional>

class QDialog;
class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QWidget;
class ReportPage;

// The two report work databases: the slips' "WorkData.Mdb" and the student reports' "Data.Mdb".
enum class WorkDatabase { Slips, StudentReports };

class PrintedReport {
public:
    virtual ~PrintedReport();
    PrintedReport(const PrintedReport&) = delete;
    PrintedReport& operator=(const PrintedReport&) = delete;

    virtual QString reportName() const = 0;  // the report file's name without folder or ending
    // What the user sees the print called (preview caption, document and PDF title, the
    // proposed export file name): the set title, else the report's name.
    void setTitle(const QString& title) { title_ = title; }
    QString title() const { return title_.isEmpty() ? reportName() : title_; }
    // Where the preview's "匯出 PDF" proposes to save; the user's documents folder when empty.
    void setExportFolder(const QString& folder) { exportFolder_ = folder; }
    virtual QString workTableName() const = 0;
    virtual WorkDatabase workDatabase() const = 0;
    // Paper and orientation; margins are the layout's own, so the page is used whole.
    virtual QPageLayout pageLayout() const;

    // Reads the work table from the work database file. False (and *error) on failure.
    bool load(const QString& workDbPath, QString* error = nullptr);
    const WorkTable& records() const { return table_; }

    // One page per record; a report without records still has its one empty page.
    int pageCount() const;

    // Writes the whole report to a PDF file (replaced only when the new file is complete).
    bool writePdf(const QString& pdfPath, QString* error = nullptr) const;
    // Paints every page onto a printer that the caller has set up (preview, paper, file).
    bool print(QPrinter* printer, QString* error = nullptr) const;

    // The preview window (QPrintPreviewDialog, maximised) with its print button and a
    // "匯出 PDF" button. `runModal` shows each modal window (the program passes ShowModal of the
    // message port; without it the window runs by itself); `reportFailure` tells the user of a
    // failed export. Returns the preview window's result.
    int showPreview(QWidget* parent, const std::function<int(QDialog*)>& runModal = {},
                    const std::function<void(const QString&)>& reportFailure = {}) const;

protected:
    PrintedReport() = default;
    // The column the records are printed in order of; empty for the order they were written.
    virtual QString orderColumn() const { return QString(); }
    virtual void paintRecord(ReportPage& page, const WorkRow& record) const = 0;

private:
    bool paintAll(QPagedPaintDevice* device, qreal dpi, QString* error) const;
    WorkTable table_;
    QString title_, exportFolder_;
};
