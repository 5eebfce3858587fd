#pragma once
// Work tables in a temporary SQLite file, and what poppler and zbar read back from a PDF.
#include <QImage>
#include <QMap>
#include <QMarginsF>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace PrintFixture {

// Column lists of the work tables, in the order the fills create them.
QStringList bankSlipColumns();    // WorkFeeResultVirtual, bank layout (67)
QStringList schoolSlipColumns();  // WorkFeeResultVirtual, school layout (108)
QStringList feeSlipColumns();     // WorkFeeResult (45)
QStringList cardColumns();        // WK_QS11010_2 (39)
QStringList labelColumns();       // WK_QS11010_3 (97)

using Record = QMap<QString, QString>;

// Creates (again) `table` in the SQLite file `db` with the columns (text, numbers for
// LIST_SEQ and SORT_NO) and writes the records in order; unnamed fields stay NULL.
void writeTable(const QString& db, const QString& table, const QStringList& columns,
                const QList<Record>& records);

// Text of each page of a PDF (pdftotext), NFKC-normalised (full-width colons and digits become
// ASCII) with every blank removed, so that a field's text can be looked for with contains().
QStringList pdfPages(const QString& pdf);
QString pdfText(const QString& pdf);  // the raw text of the whole file
QString squash(const QString& text);  // the same normalisation for the expected texts

// Resolution the barcodes are rendered at to be read back: a narrow bar of 0.3 mm is about
// 2.4 pixels, which zbarimg reads reliably (below 150 dpi it stops reading them).
constexpr int kScanDpi = 200;

// A degraded scan as a cheap office scanner makes it: 150 dpi, then a Gaussian blur of one
// pixel (what `convert -blur 0x1` does).
constexpr int kDegradedDpi = 150;
constexpr qreal kDegradedBlurPx = 1.0;

// A part of one page (1-based) to read barcodes from; the whole page when `cropMm` is empty.
struct ScanArea {
    int page = 1;
    QRectF cropMm;
};

// The Code 39 symbols zbarimg finds in each area, each list sorted. Every page is rendered once
// (pdftoppm) and all areas are read by one zbarimg run. zbarimg names a symbol once however
// often it is in one area. `blurPx` > 0 blurs the rendering first (sigma in pixels).
QList<QStringList> scanCode39(const QString& pdf, const QList<ScanArea>& areas, int dpi = kScanDpi,
                              qreal blurPx = 0);
// The same for one area.
QStringList scanCode39(const QString& pdf, int page, const QRectF& cropMm = QRectF(),
                       int dpi = kScanDpi, qreal blurPx = 0);

// The narrowest bar of each barcode in an image at `dpi`, in mm: a barcode is a group of 20 or
// more dark runs less than 2 mm apart that stays the same, pixel for pixel, over 2 mm of rows.
QList<qreal> narrowBarsMm(const QImage& image, qreal dpi);
// The same for a part of one page of a PDF, rendered without smoothing at `dpi`.
QList<qreal> narrowBarsMm(const QString& pdf, int page, const QRectF& cropMm, int dpi = 600);

// How far the printing of each page stays from the paper's edges, in mm: the nearest pixel
// that is not white when the page is rendered at `dpi` (a blank page gives its whole size).
QList<QMarginsF> inkMargins(const QString& pdf, int dpi = 100);
// The same for the word boxes that `pdftotext -bbox` finds on each page.
QList<QMarginsF> textMargins(const QString& pdf);

// With DOVURA_PRINT_KEEP naming a folder, a copy of the PDF goes there to be looked at.
void keepForLooking(const QString& pdf, const QString& name);

// Fonts that pdffonts lists for the file, one line each.
QStringList pdfFonts(const QString& pdf);

}  // namespace PrintFixture
