#pragma once
// The row stores of the grid engine: gDetailData (the editable grid's rows) and
// gLookupData (the rows of the open pop-up lookup), with their bookmark routines.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// A table of texts addressed (row, column); row 0 and column 0 are never used.
// Reading outside the table gives "". Writing below the last row grows the table:
// no row is ever dropped for want of room.
class RowStore {
public:
    // Creates rows 0..rows and columns 0..cols, all empty. With numbered, column 1 of
    // every row r >= 1 holds r formatted "0000" (and so does every row added later).
    void create(int rows, int cols, bool numbered);
    int rows() const { return int(cells_.size()) - 1; }
    int cols() const { return cols_; }
    QString cell(int row, int col) const;
    void setCell(int row, int col, const QString& text);
    // Grows the table to at least the given number of rows.
    void ensureRows(int rows);
    // True when columns 2..cols of the row are all empty.
    bool lineEmpty(int row) const;
    // Empties columns 2..cols of the row.
    void clearLine(int row);
    // Moves the lines from the row down by one and leaves it empty (columns 2..cols);
    // when the last line holds text the table grows by one row first.
    void insertLine(int row);
    // Removes the line at the row: the lines below move up, the last becomes empty.
    void deleteLine(int row);
    // The row number text of row r: "0001" ... "1000" ... "10000".
    static QString rowNumber(int r);
private:
    std::vector<QStringList> cells_ = std::vector<QStringList>(1);
    int cols_ = 0;
    bool numbered_ = false;
};

// The editable grid's rows: data column 1 the row number, data column k + 1 field k of the
// column table, data row b + 1 the grid row with bookmark b. gDetailData.rows() is the row
// count of the grid (1000 unless the window asks for more, and more once it has grown),
// gDetailData.cols() the number of fields plus one.
extern RowStore gDetailData;

// The cell of the named field (FieldIndex) in a data row of gDetailData; "" / nothing when no
// entry has that name.
QString FieldCell(int row, const QString& fieldName);
void SetFieldCell(int row, const QString& fieldName, const QString& text);

// The rows of the pop-up lookup: data column 1 empty, columns 2..5 the lookup slots 1..4,
// the fetched rows then one empty row.
extern RowStore gLookupData;
extern int gLookupRows;   // the pop-up's row count (fetched rows + 1)
extern int gLookupCols;   // always 5
extern int gLookupCol;    // the field whose pop-up is open

constexpr int kInvalidBookmarkRow = -2000;

// Bookmarks: a row index i (0-based) as decimal text; a null QVariant means "no row".
QVariant MakeDetailBookmark(int row);
int DetailBookmarkRow(const QVariant& bookmark, bool fromEnd);
QVariant DetailNextBookmark(const QVariant& start, int offset);
QVariant DetailCellText(const QVariant& bookmark, int gridColumn);

QVariant MakeBookmark(int row);
int LookupBookmarkRow(const QVariant& bookmark, bool backward);
QVariant LookupNextBookmark(const QVariant& start, int offset);
QVariant LookupCellText(const QVariant& bookmark, int gridColumn);
