#pragma once
// Work tables in a temporary SQLite file, and what poppler and zbar read back from a PDF.
#include <QMap>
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

// The Code 39 symbols zbarimg finds on one page (1-based) rendered at `dpi`, sorted; only in
// the part of the page `cropMm` gives, when it is not empty. zbarimg names a symbol once however
// often it is on the image.
QStringList scanCode39(const QString& pdf, int page, const QRectF& cropMm = QRectF(), int dpi = 400);

// With DOVURA_PRINT_KEEP naming a folder, a copy of the PDF goes there to be looked at.
void keepForLooking(const QString& pdf, const QString& name);

// Fonts that pdffonts lists for the file, one line each.
QStringList pdfFonts(const QString& pdf);

}  // namespace PrintFixture
