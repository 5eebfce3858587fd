/*
 * Holds the texts of the grid and of its pop-up in two growing row stores and turns bookmarks,
 * 0-based row numbers kept as text, into store rows. Used store rows and columns start at 1, so
 * bookmark b is read at row b + 1. The Detail and Lookup functions share the same helpers and
 * differ in the store and the counts they pass. Inserting and deleting lines moves the texts from
 * column 2 on and leaves the row numbers of column 1 in place.
 */
#include "DetailData.h"

#include "ColumnTable.h"

#include <cmath>

RowStore gDetailData;
RowStore gLookupData;
int gLookupRows = 0;
int gLookupCols = 5;
int gLookupCol = 0;

QString RowStore::rowNumber(int r)
{
    return QString::number(r).rightJustified(4, '0');
}

void RowStore::create(int rows, int cols, bool numbered)
{
    // cols_ and numbered_ must be set before ensureRows, which reads them to fill the new rows.
    cols_ = cols < 0 ? 0 : cols;
    numbered_ = numbered;
    cells_.assign(1, QStringList());
    ensureRows(rows);
}

QString RowStore::cell(int row, int col) const
{
    if (row < 0 || row > rows() || col < 0 || col > cols_)
        return QString();
    const QStringList& line = cells_[std::size_t(row)];
    // A line may be shorter than cols_, since setCell pads it only up to the column written.
    return col < line.size() ? line[col] : QString();
}

void RowStore::setCell(int row, int col, const QString& text)
{
    if (row < 1 || col < 1 || col > cols_)
        return;
    ensureRows(row);
    QStringList& line = cells_[std::size_t(row)];
    while (line.size() <= col)
        line.append(QString());
    line[col] = text;
}

void RowStore::ensureRows(int rows)
{
    while (this->rows() < rows) {
        QStringList line;
        const int r = this->rows() + 1;
        if (numbered_ && cols_ >= 1) {
            line.append(QString());
            line.append(rowNumber(r));
        }
        cells_.push_back(line);
    }
}

bool RowStore::lineEmpty(int row) const
{
    for (int c = 2; c <= cols_; ++c)
        if (!cell(row, c).isEmpty())
            return false;
    return true;
}

void RowStore::clearLine(int row)
{
    if (row < 1 || row > rows())
        return;
    QStringList& line = cells_[std::size_t(row)];
    for (int c = 2; c < line.size(); ++c)
        line[c].clear();
}

void RowStore::insertLine(int row)
{
    if (row < 1 || row > rows())
        return;
    if (!lineEmpty(rows()))
        ensureRows(rows() + 1);
    // From the bottom up, so each line is copied before it is overwritten: A, B, empty with an
    // insert at 1 becomes empty, A, B.
    for (int r = rows(); r > row; --r)
        for (int c = 2; c <= cols_; ++c)
            setCell(r, c, cell(r - 1, c));
    clearLine(row);
}

void RowStore::deleteLine(int row)
{
    if (row < 1 || row > rows())
        return;
    // From the top down, for the same reason; the row count stays as it was.
    for (int r = row; r < rows(); ++r)
        for (int c = 2; c <= cols_; ++c)
            setCell(r, c, cell(r + 1, c));
    clearLine(rows());
}

QString FieldCell(int row, const QString& fieldName)
{
    const int k = FieldIndex(fieldName);
    return k > 0 ? gDetailData.cell(row, k + 1) : QString();
}

void SetFieldCell(int row, const QString& fieldName, const QString& text)
{
    const int k = FieldIndex(fieldName);
    if (k > 0)
        gDetailData.setCell(row, k + 1, text);
}

namespace {

// The numeric value of a bookmark: the leading number of its text, blanks ignored, rounded.
int bookmarkValue(const QVariant& bookmark)
{
    QString text = bookmark.toString();
    text.remove(' ');
    int i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    while (i < text.size() && (text[i].isDigit() || text[i] == '.'))
        ++i;
    bool ok = false;
    const double v = text.left(i).toDouble(&ok);
    // Text with no readable number counts as 0, the first row; a number beyond 2.0e9 might not fit
    // an int and becomes kInvalidBookmarkRow. The text "1 2.6x" is read as 12.6 and gives 13.
    if (!ok || !std::isfinite(v) || std::fabs(v) > 2.0e9)
        return ok ? kInvalidBookmarkRow : 0;
    return int(std::nearbyint(v));
}

// A null bookmark stands just outside the rows, at -1 or, from the end, at rows, so that one step
// of nextBookmark lands on the first or last row: with 10 rows, offset -1 gives 10 - 1 = 9.
int bookmarkRow(const QVariant& bookmark, bool fromEnd, int rows)
{
    if (bookmark.isNull() || !bookmark.isValid())
        return fromEnd ? rows : -1;
    const int r = bookmarkValue(bookmark);
    return (r < 0 || r > rows - 1) ? kInvalidBookmarkRow : r;
}

QVariant nextBookmark(const QVariant& start, int offset, int rows)
{
    const int base = bookmarkRow(start, offset < 0, rows);
    // Added as long long so that a large offset can't overflow int.
    const long long r = (long long)base + offset;
    if (r < 0 || r > rows - 1)
        return QVariant();
    return QVariant(QString::number(r));
}

QVariant cellText(const RowStore& store, int rows, int cols, const QVariant& bookmark, int col)
{
    const int r = bookmarkRow(bookmark, false, rows);
    if (col < 0 || col >= cols || r < 0 || r > rows - 1)
        return QVariant();
    return QVariant(store.cell(r + 1, col + 1));
}

}  // namespace

QVariant MakeDetailBookmark(int row) { return QVariant(QString::number(row)); }
int DetailBookmarkRow(const QVariant& b, bool fromEnd) { return bookmarkRow(b, fromEnd, gDetailData.rows()); }
QVariant DetailNextBookmark(const QVariant& s, int offset) { return nextBookmark(s, offset, gDetailData.rows()); }
QVariant DetailCellText(const QVariant& b, int col)
{
    return cellText(gDetailData, gDetailData.rows(), gDetailData.cols(), b, col);
}

QVariant MakeBookmark(int row) { return QVariant(QString::number(row)); }
int LookupBookmarkRow(const QVariant& b, bool backward) { return bookmarkRow(b, backward, gLookupRows); }
QVariant LookupNextBookmark(const QVariant& s, int offset) { return nextBookmark(s, offset, gLookupRows); }
QVariant LookupCellText(const QVariant& b, int col)
{
    return cellText(gLookupData, gLookupRows, gLookupCols, b, col);
}
