/*
 * Paints the rows of a loaded work table, one page each, onto a PDF writer or a printer. writePdf
 * and print prepare their device and both hand it to paintAll, which calls the subclass's
 * paintRecord for each row; the preview uses print for its pages and writePdf for its export. The
 * rows are read once by load, which therefore has to come before any output, and the output
 * methods leave them unchanged.
 */
#include "PrintedReport.h"

#include "PdfToUnicode.h"
#include "ReportPage.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QToolBar>

namespace {
constexpr int kPdfResolution = 600;  // dots per inch of the PDF's coordinate system
}

PrintedReport::~PrintedReport() = default;

QPageLayout PrintedReport::pageLayout() const
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

bool PrintedReport::load(const QString& workDbPath, QString* error)
{
    return table_.read(workDbPath, workTableName(), orderColumn(), error);
}

// An empty table counts as 1 because paintAll still leaves one blank page.
int PrintedReport::pageCount() const { return std::max(1, table_.size()); }

bool PrintedReport::paintAll(QPagedPaintDevice* device, qreal dpi, QString* error) const
{
    QPainter painter;
    if (!painter.begin(device)) {
        if (error)
            *error = QStringLiteral("報表輸出失敗：%1").arg(reportName());
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    ReportPage page(painter, dpi);
    for (int i = 0; i < table_.size(); ++i) {
        // The device has its first page as soon as the painter begins, so a new one is asked for
        // only from the second record on; asking for the first as well would put a blank page in
        // front.
        if (i > 0 && !device->newPage()) {
            if (error)
                *error = QStringLiteral("報表輸出失敗：%1").arg(reportName());
            painter.end();
            return false;
        }
        paintRecord(page, table_.row(i));
    }
    return painter.end();
}

bool PrintedReport::writePdf(const QString& pdfPath, QString* error) const
{
    ReportFonts::install();
    const QFileInfo info(pdfPath);
    if (!QDir().mkpath(info.absolutePath())) {
        if (error)
            *error = QStringLiteral("報表輸出失敗：%1").arg(pdfPath);
        return false;
    }
    // Painted into memory first: the text map is put right before anything reaches the disk.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The resolution set here and the dpi given to paintAll must be the same number, or the
        // layout would come out at the wrong scale. The inner block destroys the writer before the
        // buffer is read.
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfResolution);
        writer.setPageLayout(pageLayout());
        writer.setTitle(title());
        writer.setCreator(QStringLiteral("Dovura"));
        if (!paintAll(&writer, kPdfResolution, error))
            return false;
    }
    QByteArray pdf = buffer.buffer();
    PdfToUnicode::repair(pdf);

    QSaveFile file(pdfPath);
    // QSaveFile writes to a temporary file and renames it on commit, so a short write or a failed
    // commit leaves an existing PDF as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("報表輸出失敗：%1\r%2").arg(pdfPath, file.errorString());
        return false;
    }
    return true;
}

bool PrintedReport::print(QPrinter* printer, QString* error) const
{
    ReportFonts::install();
    // In full-page mode the origin is the corner of the paper, not of the printable area, which
    // matches the zero margins of pageLayout.
    printer->setFullPage(true);
    printer->setPageLayout(pageLayout());
    // A document name that the caller has already set is kept.
    if (printer->docName().isEmpty())
        printer->setDocName(title());
    return paintAll(printer, printer->resolution(), error);
}

int PrintedReport::showPreview(QWidget* parent, const std::function<int(QDialog*)>& runModal,
                               const std::function<void(const QString&)>& reportFailure) const
{
    // A runModal passed in must block until its window closes: the dialogs are locals of this
    // call, and the handlers below refer to them.
    auto run = [&](QDialog* d) { return runModal ? runModal(d) : d->exec(); };
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout());
    printer.setDocName(title());

    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("frmReportPreview"));
    dialog.setWindowTitle(title());
    dialog.setWindowState(Qt::WindowMaximized);
    // The preview asks for its pages through this signal, and print applies the report's own page
    // layout again each time.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [this](QPrinter* p) { print(p); });

    // Without a tool bar the preview still opens, just without the export button.
    if (QToolBar* bar = dialog.findChild<QToolBar*>()) {
        QAction* exportPdf = bar->addAction(QStringLiteral("匯出 PDF"));
        exportPdf->setObjectName(QStringLiteral("actExportPdf"));
        QObject::connect(exportPdf, &QAction::triggered, &dialog, [&, this] {
            const QString folder = !exportFolder_.isEmpty()
                ? exportFolder_
                : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            QFileDialog files(&dialog, QStringLiteral("匯出 PDF"),
                              QDir(folder).filePath(title() + QStringLiteral(".pdf")),
                              QStringLiteral("PDF (*.pdf)"));
            files.setObjectName(QStringLiteral("dlgExportPdf"));
            files.setOption(QFileDialog::DontUseNativeDialog);
            files.setAcceptMode(QFileDialog::AcceptSave);
            files.setDefaultSuffix(QStringLiteral("pdf"));
            // Cancelling ends the export without a message; a failed write is passed on only when
            // reportFailure was given.
            if (run(&files) != QDialog::Accepted || files.selectedFiles().isEmpty())
                return;
            QString error;
            if (!writePdf(files.selectedFiles().first(), &error) && reportFailure)
                reportFailure(error);
        });
    }
    return run(&dialog);
}
