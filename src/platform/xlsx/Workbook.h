#pragma once
// Workbooks as .xlsx files: open a template or start a new workbook, fill and shape its sheets,
// save under a new name. Rows and columns are counted from 1 (A = 1), as are sheet positions.
#include <QColor>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace xlsx {

class Book;
struct SheetData;

// A rectangle of cells, "A1", "A1:L1", rows and columns from 1.
struct CellRange {
    int firstRow = 1, firstCol = 1, lastRow = 1, lastCol = 1;
    CellRange() = default;
    CellRange(int row, int col) : firstRow(row), firstCol(col), lastRow(row), lastCol(col) {}
    CellRange(int r1, int c1, int r2, int c2) : firstRow(r1), firstCol(c1), lastRow(r2), lastCol(c2) {}
    // "A1" or "B3:D7"; nullopt when the text is no such address.
    static std::optional<CellRange> parse(const QString& address);
    QString address() const;
    bool operator==(const CellRange&) const = default;
};

QString ColumnName(int col);                     // 1 -> "A", 28 -> "AB"
int ColumnNumber(const QString& letters);        // "AB" -> 28, 0 when not a column name

enum class HAlign { General, Left, Center, Right };
enum class VAlign { Bottom, Center, Top };

// A change to the look of cells; only the fields that are set change.
struct CellFormat {
    std::optional<QString> numberFormat;  // "@", "#,##0", "General" ...
    std::optional<QString> fontName;
    std::optional<double> fontSize;
    std::optional<bool> bold;
    std::optional<QColor> fontColor;
    bool plainFont = false;               // strikethrough, super/subscript, outline, shadow off
    std::optional<HAlign> hAlign;
    std::optional<VAlign> vAlign;
    std::optional<bool> wrapText;
    std::optional<bool> thinBorder;       // thin lines on all four sides, or none
    std::optional<QColor> fillColor;
};

enum class CellType { Empty, Number, Text, Boolean, Formula, Error };

struct CellValue {
    CellType type = CellType::Empty;
    double number = 0;   // Number, Boolean (0/1), or a formula's cached number
    QString text;        // Text, Error, Formula (its expression, without "=")
};

// One worksheet of a workbook. A light handle: valid while its workbook lives and until the
// workbook's open() replaces its sheets.
// How a sheet prints.
struct PageSetup {
    bool landscape = false;
    bool fitToPageWidth = true;    // one page wide, as many pages down as the rows need
    int repeatFirstRow = 0;        // rows printed at the top of every page; 0: none
    int repeatLastRow = 0;
    double leftMargin = 0.3, rightMargin = 0.3, topMargin = 0.5, bottomMargin = 0.5;  // inches
};

class Sheet {
public:
    Sheet() = default;
    bool isValid() const { return data_ != nullptr; }
    QString name() const;
    int position() const;

    // Values. Text is always stored as text (leading zeros stay); numbers as numbers.
    void setText(int row, int col, const QString& text);
    void setNumber(int row, int col, double value);
    // A number that is not whole under a whole-number format ("#,##0", "0") gets, on this cell
    // only, that format with the decimals it has, up to four ("#,##0.0" for 250.5).
    void setAmount(int row, int col, double value);
    void setFormula(int row, int col, const QString& formula);   // without "="
    void clearValue(int row, int col);
    CellValue value(int row, int col) const;
    QString text(int row, int col) const;     // text of a text cell, digits of a number
    double number(int row, int col) const;    // 0 for empty or text that is no number

    // Look.
    void format(const CellRange& range, const CellFormat& f);
    void setColumnNumberFormat(int col, const QString& numberFormat);
    void setSheetFont(const QString& name, double size);  // every cell, plain font
    void setFontColor(const CellRange& range, const QColor& color);
    void setHorizontalAlignment(const CellRange& range, HAlign a);
    void setVerticalAlignment(const CellRange& range, VAlign a);
    void setWrapText(const CellRange& range, bool wrap);
    QString numberFormat(int row, int col) const;
    void merge(const CellRange& range);   // keeps the top-left value
    QList<CellRange> mergedRanges() const;

    // Rows and columns.
    // Merges, row heights and references in formulas and names move with the rows. One call
    // for many rows is much faster than many calls for one row.
    void deleteRows(int row, int count = 1);                     // rows below move up
    void insertRowCopies(int sourceRow, int atRow, int count = 1); // rows from atRow move down
    // A template's sample rows firstRow .. firstRow+samples-1 fitted to n data rows: rows
    // deleted from the first sample row, or copies of the middle sample row inserted above it.
    void fitSampleRows(int firstRow, int samples, int n);
    void copyColumn(int sourceCol, int firstDest, int lastDest);   // contents and formats
    void setColumnWidth(int col, double width);
    double columnWidth(int col) const;     // 0 when the column has the sheet's default width
    void setRowHeight(int row, double points);
    double rowHeight(int row) const;       // 0 when the row has the default height
    // Widths from contents; CJK characters count double. A merge within one column counts as a
    // cell of it; merges over several columns are passed over.
    void autoFitColumns();
    int lastRow() const;                   // 0 for an empty sheet
    int lastColumn() const;

    // Printing: A4, orientation, fit, margins and the rows repeated on every page.
    void setPageSetup(const PageSetup& p);

    // View.
    void freezePanes(int firstScrollRow, int firstScrollCol);    // (2, 1): row 1 stays
    void selectCell(int row, int col);

private:
    friend class Workbook;
    friend class Book;
    Sheet(Book* book, SheetData* data) : book_(book), data_(data) {}
    Book* book_ = nullptr;
    SheetData* data_ = nullptr;
};

class Workbook {
public:
    Workbook();                 // a new workbook with the one sheet "Sheet1"
    ~Workbook();
    Workbook(Workbook&&) noexcept;
    Workbook& operator=(Workbook&&) noexcept;

    // Replaces the contents with the workbook in the file. False (errorText says why) leaves
    // a new empty workbook.
    bool open(const QString& path);
    // Writes the whole file or nothing: the old file at path stays until the new one is complete.
    bool saveAs(const QString& path);
    QString errorText() const;

    int sheetCount() const;
    Sheet sheet(int position);              // invalid when out of range
    Sheet sheet(const QString& name);       // letter case ignored; invalid when none
    int sheetPosition(const QString& name) const;   // 0 when none
    Sheet activeSheet();
    void setActiveSheet(int position);
    // New sheets at a position (0: at the end); names are made acceptable (see CleanSheetName).
    Sheet addSheet(const QString& name, int position = 0);
    Sheet cloneSheet(int sourcePosition, const QString& name, int position = 0);
    QString renameSheet(int position, const QString& name);   // returns the name given

    // A name a sheet may carry: : ? * [ ] removed, \ and / made |, no quote at either end,
    // at most 31 characters, "Sheet" when nothing is left.
    static QString CleanSheetName(const QString& name);

private:
    std::unique_ptr<Book> book_;
};

} // namespace xlsx
