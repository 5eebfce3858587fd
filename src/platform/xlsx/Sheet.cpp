// Work on one sheet: values, looks, rows and columns, view.
#include "XlsxInternal.h"
#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace xlsx {
namespace {

// Reads and edits one worksheet held in memory: cells, rows, columns, merges, view and page setup.
// Rows are sorted by number, cells within a row by column, and column entries are separate ranges;
// the finders at the top depend on that order, and the inserting helpers keep it. Looks and shared
// strings live in the book, so a cell holds a style number and a string number. Methods that touch
// sheet data call Use before reaching for it, and row inserts and deletes also tell the book to
// adjust references. View and page settings go straight into the sheet's XML tree.
constexpr int kMaxCol = 16384;

// Returns the row numbered r or, if there is none, the position where it would have to be
// inserted, so a caller must compare the number before using the result. A stale hint does no
// harm: the row number is checked at the hinted place and a miss falls back to the binary search.
std::vector<Row>::iterator RowPos(SheetData& s, int r)
{
    // a writer fills row after row: the row last found, or the one after it, is tried first
    const size_t hint = s.rowHint;
    for (size_t i = hint; i < s.rows.size() && i <= hint + 1; ++i)
        if (s.rows[i].r == r) {
            s.rowHint = i;
            return s.rows.begin() + long(i);
        }
    auto it = std::lower_bound(s.rows.begin(), s.rows.end(), r, [](const Row& a, int v) { return a.r < v; });
    // After a miss the hint is the insertion point, so once RowAt has inserted there, the next
    // lookup of the same row hits at once.
    s.rowHint = size_t(it - s.rows.begin());
    return it;
}

Row* FindRow(SheetData& s, int r)
{
    auto it = RowPos(s, r);
    return it != s.rows.end() && it->r == r ? &*it : nullptr;
}

// The cast is needed because a lookup moves rowHint, even on a const sheet; rows and cells stay as
// they are.
const Row* FindRow(const SheetData& s, int r)
{
    return FindRow(const_cast<SheetData&>(s), r);
}

// Creates the row if it is missing. The insertion can move the other rows in memory, so a Row or
// Cell reference obtained earlier must not be used after a call that may add a row.
Row& RowAt(SheetData& s, int r)
{
    auto it = RowPos(s, r);
    if (it != s.rows.end() && it->r == r) return *it;
    Row row;
    row.r = r;
    return *s.rows.insert(it, std::move(row));
}

// Lower bound by column: the cell itself or the place to insert it. The result may be end() or a
// later column, so callers test col before using it.
std::vector<Cell>::iterator CellPos(Row& row, int c)
{
    return std::lower_bound(row.cells.begin(), row.cells.end(), c, [](const Cell& a, int v) { return a.col < v; });
}

const Cell* FindCell(const SheetData& s, int r, int c)
{
    const Row* row = FindRow(s, r);
    if (!row) return nullptr;
    auto it = CellPos(const_cast<Row&>(*row), c);
    return it != row->cells.end() && it->col == c ? &*it : nullptr;
}

// Style of the column entry holding c, or 0, the default style, when no entry covers it.
uint32_t ColStyle(const SheetData& s, int c)
{
    for (const ColRange& cr : s.cols)
        if (c >= cr.min && c <= cr.max) return cr.style;
    return 0;
}

// Returns the cell, creating row and cell when missing, which is why the writing methods use it
// and the reading ones use FindCell. If the row already exists no row is inserted, so calling it
// for the current row inside a loop over the rows keeps that loop valid.
Cell& CellAt(SheetData& s, int r, int c)
{
    Row& row = RowAt(s, r);
    auto it = CellPos(row, c);
    if (it != row.cells.end() && it->col == c) return *it;
    Cell cell;
    cell.col = c;
    cell.style = row.customFormat ? row.s : ColStyle(s, c);   // a new cell takes the row's or column's look
    return *row.cells.insert(it, std::move(cell));
}

// Column entries exactly covering c1..c2 (gaps filled), each passed to fn.
template <class Fn>
void ForColumns(SheetData& s, int c1, int c2, Fn fn)
{
    // The list is rebuilt rather than edited in place. An entry 1..10 with c1 = 3 and c2 = 4
    // becomes 1..2, 3..4 and 5..10, and fn sees just 3..4, so the neighbours keep their width and
    // style. fn must not touch s.cols, which is being walked here.
    std::vector<ColRange> out;
    // The first column of c1..c2 not yet handed to fn. This relies on s.cols being sorted: with an
    // entry 5..6 and a range 4..8, fn gets the gap 4..4, then 5..6, then the gap 7..8.
    int next = c1;
    for (const ColRange& cr : s.cols) {
        if (cr.max < c1 || cr.min > c2) {
            out.push_back(cr);
            continue;
        }
        if (cr.min < c1) {
            ColRange left = cr;
            left.max = c1 - 1;
            out.push_back(left);
        }
        int from = std::max(cr.min, c1), to = std::min(cr.max, c2);
        if (from > next) {
            ColRange gap;
            gap.min = next;
            gap.max = from - 1;
            fn(gap);
            out.push_back(gap);
        }
        ColRange mid = cr;
        mid.min = from;
        mid.max = to;
        fn(mid);
        out.push_back(mid);
        // Taken from to and not from mid.max, because fn may change the range it is given, as
        // EraseColumns does.
        next = to + 1;
        if (cr.max > c2) {
            ColRange right = cr;
            right.min = c2 + 1;
            out.push_back(right);
        }
    }
    if (next <= c2) {
        ColRange gap;
        gap.min = next;
        gap.max = c2;
        fn(gap);
        out.push_back(gap);
    }
    // Needed because a closing gap is appended after entries that lie to the right of c2: with one
    // entry at column 20 and a range 4..8, the gap 4..8 is added behind it.
    std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.min < b.min; });
    s.cols = std::move(out);
}

// Marks the covered entries, gaps included, with max = -1 so that they count as empty ranges and
// can be removed. ForColumns first splits entries that reach over the edges, so their outer parts
// survive.
void EraseColumns(SheetData& s, int c1, int c2)
{
    ForColumns(s, c1, c2, [](ColRange& cr) { cr.max = -1; });
    s.cols.erase(std::remove_if(s.cols.begin(), s.cols.end(), [](auto& cr) { return cr.max < cr.min; }),
                 s.cols.end());
}

// Both ends of a range belong to it, so ranges sharing a single cell intersect: A1:B1 and B1:C1
// do, A1:B1 and C1:D1 do not.
bool Intersects(const CellRange& a, const CellRange& b)
{
    return a.firstRow <= b.lastRow && b.firstRow <= a.lastRow && a.firstCol <= b.lastCol &&
           b.firstCol <= a.lastCol;
}

// Code points that take two columns: Hangul, CJK ideographs and kana, compatibility and fullwidth
// forms. U+303F lies within the CJK span but is a half-width space, hence the exception.
bool Wide(char32_t u)
{
    return (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF && u != 0x303F) ||
           (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) ||
           (u >= 0xFF00 && u <= 0xFF60) || (u >= 0xFFE0 && u <= 0xFFE6) || (u >= 0x20000 && u <= 0x3FFFD);
}

// Widest line of UTF-8 text, wide characters counting 2.
double DisplayWidth(const std::string& text)
{
    double widest = 0, w = 0;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = text[i];
        char32_t u;
        int len;
        // The high bits of the lead byte give the length of the sequence and the remaining bits
        // start the code point; the loop below adds six bits per following byte and stops at the
        // end of the text if the sequence is cut short.
        if (c < 0x80) { u = c; len = 1; }
        else if ((c >> 5) == 6) { u = c & 0x1F; len = 2; }
        else if ((c >> 4) == 14) { u = c & 0x0F; len = 3; }
        else { u = c & 0x07; len = 4; }
        for (int k = 1; k < len && i + size_t(k) < text.size(); ++k) u = (u << 6) | (text[i + size_t(k)] & 0x3F);
        i += size_t(len);
        if (u == '\n') {
            widest = std::max(widest, w);
            w = 0;
        } else {
            w += Wide(u) ? 2 : 1;
        }
    }
    // The last line has no newline to close it, so it is compared here. "ab", a newline and three
    // CJK characters give 6.
    return std::max(widest, w);
}

// Makes a text as wide as the number would be shown; its one use is to be measured by NumberWidth,
// so the characters matter less than their count. The first section of the format serves negative
// numbers too, with a minus put in front.
QString FormatNumber(double v, const QString& fmt)
{
    QString f = fmt.section(';', 0, 0);
    // The zeros beyond the first are taken as decimals: "0.00%" has three, so 0.125 gives
    // "12.50%".
    if (f.contains('%')) return QString::number(v * 100, 'f', std::max<qsizetype>(0, f.count('0') - 1)) + "%";
    if (f == "General" || f == "@" || f.isEmpty()) return QString::number(v, 'g', 11);
    bool date = false;
    for (QChar c : f.toLower())
        if (c == 'y' || c == 'd' || c == 'h' || c == 's') date = true;
    // A date is not worked out: one zero per character of the format stands in for it, so
    // "yyyy-mm-dd" counts as 10 columns.
    if (date) return QString(qsizetype(f.size()), QChar('0'));
    int point = int(f.indexOf('.'));
    int decimals = 0;
    if (point >= 0)
        for (int i = point + 1; i < f.size() && (f[i] == '0' || f[i] == '#'); ++i) ++decimals;
    // The sign is left off until the end so that grouping counts digits alone.
    QString digits = QString::number(std::fabs(v), 'f', decimals);
    if (f.contains(',')) {
        int end = int(digits.indexOf('.'));
        if (end < 0) end = int(digits.size());
        // Commas go in from the right, so the positions still to come do not shift: 1234567
        // becomes 1234,567 and then 1,234,567.
        for (int i = end - 3; i > 0; i -= 3) digits.insert(i, ',');
    }
    return (v < 0 ? "-" : "") + digits;
}

// A number format as the width of a number needs it: the texts of plain whole numbers are
// counted without being made; anything else is made by FormatNumber.
struct NumberLook {
    enum Kind { Other, General, Date, Fixed } kind = Other;
    QString format;
    int decimals = 0;
    bool commas = false;
    int dateWidth = 0;
};

// Sorts a format once so that many numbers can be measured with it. The tests and their order
// mirror FormatNumber; a change to one has to be made in the other, or the counted widths no
// longer agree with the made texts. Percent formats stay Other and go through FormatNumber.
NumberLook NumberLookOf(const QString& fmt)
{
    NumberLook l;
    l.format = fmt;
    QString f = fmt.section(';', 0, 0);
    if (f.contains('%')) return l;
    if (f == "General" || f == "@" || f.isEmpty()) {
        l.kind = NumberLook::General;
        return l;
    }
    for (QChar c : f.toLower())
        if (c == 'y' || c == 'd' || c == 'h' || c == 's') {
            l.kind = NumberLook::Date;
            l.dateWidth = int(f.size());
            return l;
        }
    for (QChar c : f)
        if (c != '#' && c != '0' && c != ',' && c != '.') return l;   // literal text: made
    l.kind = NumberLook::Fixed;
    int point = int(f.indexOf('.'));
    if (point >= 0)
        for (int i = point + 1; i < f.size() && (f[i] == '0' || f[i] == '#'); ++i) ++l.decimals;
    l.commas = f.contains(',');
    return l;
}

// Digits before the decimal point of a whole, non-negative number: 0 gives 1, 999 gives 3, 1000
// gives 4.
int Digits(double whole)
{
    int n = 1;
    for (double p = 10; whole >= p && n < 17; p *= 10) ++n;
    return n;
}

// The width of FormatNumber(v, format) (plain digits, one column each).
double NumberWidth(double v, const NumberLook& l)
{
    const double a = std::fabs(v);
    // Below 1e15 a double holds whole numbers exactly, so counting digits matches the printed
    // text. Fractions need rounding, which can add a digit, and are left to FormatNumber, as is
    // negative zero.
    const bool whole = a == std::floor(a) && a < 1e15;
    if (whole && !(v == 0 && std::signbit(v))) {
        const int n = Digits(a);
        switch (l.kind) {
        case NumberLook::General:
            // FormatNumber prints General with 11 significant digits, so from 1e11 on it may
            // switch to an exponent and the text has to be made.
            if (a < 1e11) return n + (v < 0 ? 1 : 0);
            break;
        case NumberLook::Fixed:
            // Digits, then point and decimals, commas and sign. -1234567 in "#,##0.00" is 7 + 3 +
            // 2 + 1 = 13, the length of "-1,234,567.00".
            return n + (l.decimals > 0 ? 1 + l.decimals : 0) + (l.commas ? (n - 1) / 3 : 0) + (v < 0 ? 1 : 0);
        case NumberLook::Date: return l.dateWidth;
        case NumberLook::Other: break;
        }
    }
    if (l.kind == NumberLook::Date) return l.dateWidth;
    return DisplayWidth(ToUtf8(FormatNumber(v, l.format)));
}

// What autoFitColumns needs from a style, kept per style number; known tells a filled slot from
// one that was merely created by growing the list.
struct StyleLook {
    bool known = false;
    double fontSize = 0;
    NumberLook number;
};

// Every operation on a sheet first makes it the sheet in use: written-out rows come back.
void Use(Book* book, SheetData* data)
{
    if (book && data) book->use(data);
}

// Finds the sheetView node, creating it and its parent when absent.
pugi::xml_node SheetView(SheetData& s)
{
    pugi::xml_node root = s.dom.child("worksheet");
    pugi::xml_node views = root.child("sheetViews");
    if (!views) {
        pugi::xml_node before;
        // The worksheet schema fixes the order of children, so sheetViews goes before the first of
        // these that exists, and at the end when none does.
        for (const char* n : {"sheetFormatPr", "cols", "sheetData"})
            if (!before) before = root.child(n);
        views = before ? root.insert_child_before("sheetViews", before) : root.append_child("sheetViews");
    }
    pugi::xml_node v = views.child("sheetView");
    if (!v) {
        v = views.append_child("sheetView");
        // The schema requires this attribute on a sheetView; 0 is the first workbook view.
        v.append_attribute("workbookViewId") = 0;
    }
    return v;
}

} // namespace

QString Sheet::name() const { return data_ ? data_->name : QString(); }

// Counts from 1 in the book's order; 0 means the sheet is not in a book.
int Sheet::position() const
{
    for (size_t i = 0; book_ && i < book_->sheets.size(); ++i)
        if (book_->sheets[i].get() == data_) return int(i + 1);
    return 0;
}

void Sheet::setText(int row, int col, const QString& text)
{
    Use(book_, data_);
    if (!data_ || row < 1 || col < 1 || col > kMaxCol) return;
    Cell& c = CellAt(*data_, row, col);
    c.kind = Kind::Text;
    c.sst = book_->addString(ToUtf8(text));
    c.clearTexts();
}

void Sheet::setNumber(int row, int col, double value)
{
    Use(book_, data_);
    if (!data_ || row < 1 || col < 1 || col > kMaxCol) return;
    // NaN and infinities empty the cell instead of being stored; a cell with a style of its own
    // keeps it.
    if (!std::isfinite(value)) {
        clearValue(row, col);
        return;
    }
    Cell& c = CellAt(*data_, row, col);
    c.kind = Kind::Number;
    c.num = value;
    c.clearTexts();
}

// Stores the number and, if its format shows whole numbers alone, adds as many decimals as the
// value needs, up to four. 1234.5 in "#,##0" is then shown with "#,##0.0".
void Sheet::setAmount(int row, int col, double value)
{
    setNumber(row, col, value);
    // Scaled by 10000, a value below 1e14 stays within 1e18, which fits a long long; larger or
    // non-finite values must not reach llround.
    if (!std::isfinite(value) || std::fabs(value) >= 1e14) return;
    long long fraction = std::llround(std::fabs(value) * 10000) % 10000;
    if (fraction == 0) return;
    int decimals = 4;
    // Each trailing zero of the four-digit fraction takes off one decimal: 5000 becomes 5 in three
    // steps, leaving 1 decimal, while 3456 keeps 4.
    for (; fraction % 10 == 0; fraction /= 10) --decimals;
    const QString shown = numberFormat(row, col);
    // Formats with a point, percent, date or literal text fail this test and stay as they are, and
    // so does General.
    const bool whole = shown.contains('0') &&
                       std::all_of(shown.begin(), shown.end(), [](QChar c) { return c == '#' || c == ',' || c == '0'; });
    if (!whole) return;
    CellFormat f;
    f.numberFormat = shown + '.' + QString(decimals, '0');
    format(CellRange(row, col), f);
}

void Sheet::setFormula(int row, int col, const QString& formula)
{
    Use(book_, data_);
    if (!data_ || row < 1 || col < 1 || col > kMaxCol) return;
    Cell& c = CellAt(*data_, row, col);
    c.kind = Kind::Formula;
    c.clearTexts();
    // Stored without the leading equals sign, which value() therefore does not return either. The
    // old texts have to be cleared before this line, not after it.
    c.texts().str = ToUtf8(formula.startsWith('=') ? formula.mid(1) : formula);
    ++book_->formulaCells;
}

void Sheet::clearValue(int row, int col)
{
    Use(book_, data_);
    if (!data_) return;
    Row* r = FindRow(*data_, row);
    if (!r) return;
    auto it = CellPos(*r, col);
    if (it == r->cells.end() || it->col != col) return;
    // A cell of style 0 is removed outright; any other stays as a Blank so that its look survives.
    // Rows and cells are looked up without creating them, so clearing an empty place adds nothing.
    if (it->style == 0) {
        r->cells.erase(it);
    } else {
        it->kind = Kind::Blank;
        it->clearTexts();
    }
}

// A missing cell gives a default CellValue. Booleans travel in number as zero or non-zero; a
// formula gives its source in text and its cached result in number, which is 0 when that result is
// not numeric.
CellValue Sheet::value(int row, int col) const
{
    Use(book_, data_);
    CellValue v;
    const Cell* c = data_ ? FindCell(*data_, row, col) : nullptr;
    if (!c) return v;
    switch (c->kind) {
    case Kind::Blank: break;
    case Kind::Number: v.type = CellType::Number; v.number = c->num; break;
    case Kind::Text: v.type = CellType::Text; v.text = FromUtf8(book_->stringAt(c->sst)); break;
    case Kind::Boolean: v.type = CellType::Boolean; v.number = c->num; break;
    case Kind::Error: v.type = CellType::Error; v.text = FromUtf8(c->str()); break;
    case Kind::Formula:
        v.type = CellType::Formula;
        v.text = FromUtf8(c->str());
        v.number = FromUtf8(c->cached()).toDouble();
        break;
    }
    return v;
}

QString Sheet::text(int row, int col) const
{
    Use(book_, data_);
    CellValue v = value(row, col);
    switch (v.type) {
    case CellType::Text:
    case CellType::Error: return v.text;
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 reads as 0.3.
    case CellType::Number: return QString::number(v.number, 'g', 15);
    case CellType::Boolean: return v.number != 0 ? "TRUE" : "FALSE";
    case CellType::Formula: {
        // CellValue carries the cached result just as a double, so the cell is fetched again for
        // its text. It exists, because value() has just found a formula there.
        const Cell* c = FindCell(*data_, row, col);
        return FromUtf8(c->cached());
    }
    case CellType::Empty: break;
    }
    return {};
}

// Text is trimmed and parsed, so " 12.5 " gives 12.5 and text that is not a number gives 0.
double Sheet::number(int row, int col) const
{
    Use(book_, data_);
    CellValue v = value(row, col);
    if (v.type == CellType::Text) return v.text.trimmed().toDouble();
    return v.number;
}

// Creates a cell at each position of the range that has none, so a range over very many rows makes
// the sheet grow by as many cells. A new cell starts from its row's or column's look, and f is
// applied on top of that.
void Sheet::format(const CellRange& range, const CellFormat& f)
{
    Use(book_, data_);
    if (!data_) return;
    for (int r = range.firstRow; r <= range.lastRow; ++r)
        for (int c = range.firstCol; c <= range.lastCol; ++c) {
            Cell& cell = CellAt(*data_, r, c);
            cell.style = book_->styles.derive(cell.style, f);
        }
}

// Works on three levels: the column entry for cells made later, cells already in the column, and
// rows with a format of their own. Such a row would hide the column's style from a new cell, so it
// gets a real cell here that combines the row's look with the number format.
void Sheet::setColumnNumberFormat(int col, const QString& numberFormat)
{
    Use(book_, data_);
    if (!data_ || col < 1 || col > kMaxCol) return;
    CellFormat f;
    f.numberFormat = numberFormat;
    Styles& st = book_->styles;
    ForColumns(*data_, col, col, [&](ColRange& cr) { cr.style = st.derive(cr.style, f); });
    for (Row& r : data_->rows) {
        auto it = CellPos(r, col);
        if (it != r.cells.end() && it->col == col) it->style = st.derive(it->style, f);
        else if (r.customFormat) CellAt(*data_, r.r, col).style = st.derive(r.s, f);
    }
}

void Sheet::setSheetFont(const QString& name, double size)
{
    Use(book_, data_);
    if (!data_) return;
    CellFormat f;
    f.fontName = name;
    f.fontSize = size;
    f.plainFont = true;
    Styles& st = book_->styles;
    // Rows with their own format need the font as well, because CellAt prefers their style to the
    // column's.
    for (Row& r : data_->rows) {
        for (Cell& c : r.cells) c.style = st.derive(c.style, f);
        if (r.customFormat) r.s = st.derive(r.s, f);
    }
    // Covers columns without an entry too, so cells created later anywhere in the sheet start with
    // this font.
    ForColumns(*data_, 1, kMaxCol, [&](ColRange& cr) { cr.style = st.derive(cr.style, f); });
}

// Like the three setters after it, fills one field of a CellFormat and hands it to format, and so
// creates missing cells in the range too.
void Sheet::setFontColor(const CellRange& range, const QColor& color)
{
    Use(book_, data_);
    CellFormat f;
    f.fontColor = color;
    format(range, f);
}

void Sheet::setHorizontalAlignment(const CellRange& range, HAlign a)
{
    Use(book_, data_);
    CellFormat f;
    f.hAlign = a;
    format(range, f);
}

void Sheet::setVerticalAlignment(const CellRange& range, VAlign a)
{
    Use(book_, data_);
    CellFormat f;
    f.vAlign = a;
    format(range, f);
}

void Sheet::setWrapText(const CellRange& range, bool wrap)
{
    Use(book_, data_);
    CellFormat f;
    f.wrapText = wrap;
    format(range, f);
}

// For a missing cell, looks at the row and then the column in the same order as CellAt, so the
// answer is the format a cell created there would get.
QString Sheet::numberFormat(int row, int col) const
{
    Use(book_, data_);
    if (!data_) return {};
    if (const Cell* c = FindCell(*data_, row, col)) return book_->styles.numberFormatOf(c->style);
    const Row* r = FindRow(*data_, row);
    return book_->styles.numberFormatOf(r && r->customFormat ? r->s : ColStyle(*data_, col));
}

// A single cell is no merge and is ignored. Older merges touching the range are dropped, as merges
// may not overlap, and values outside the top left cell are cleared while their styles stay.
void Sheet::merge(const CellRange& range)
{
    Use(book_, data_);
    if (!data_ || (range.firstRow == range.lastRow && range.firstCol == range.lastCol)) return;
    auto& m = data_->merges;
    m.erase(std::remove_if(m.begin(), m.end(), [&](const CellRange& x) { return Intersects(x, range); }), m.end());
    m.push_back(range);
    for (int r = range.firstRow; r <= range.lastRow; ++r)
        for (int c = range.firstCol; c <= range.lastCol; ++c)
            if (r != range.firstRow || c != range.firstCol) clearValue(r, c);
}

QList<CellRange> Sheet::mergedRanges() const
{
    Use(book_, data_);
    QList<CellRange> out;
    if (data_)
        for (const CellRange& r : data_->merges) out.append(r);
    return out;
}

void Sheet::deleteRows(int row, int count)
{
    Use(book_, data_);
    if (!data_ || row < 1 || count < 1) return;
    int last = row + count - 1;
    auto b = RowPos(*data_, row);
    auto e = RowPos(*data_, last + 1);
    auto at = data_->rows.erase(b, e);
    // Rows below move up by renumbering; their order does not change, so no sort is needed.
    for (; at != data_->rows.end(); ++at) at->r -= count;
    std::vector<CellRange> kept;
    for (CellRange m : data_->merges) {
        if (m.firstRow >= row && m.lastRow <= last) continue;
        // New row number for one edge of a merge. Deleting rows 5..7 turns 6..10 into 5..7 and
        // 3..6 into 3..4: a start inside the deleted block goes to the first row after it, an end
        // inside goes to the last row before it.
        auto moved = [&](int r, bool start) {
            if (r < row) return r;
            if (r > last) return r - count;
            return start ? row : row - 1;
        };
        m.firstRow = moved(m.firstRow, true);
        m.lastRow = moved(m.lastRow, false);
        // A merge shrunk to one cell is no longer a merge.
        if (m.firstRow == m.lastRow && m.firstCol == m.lastCol) continue;
        kept.push_back(m);
    }
    data_->merges = std::move(kept);
    RefChange ch;
    ch.op = RefChange::DeleteRows;
    ch.sheet = ToUtf8(data_->name);
    ch.row = row;
    ch.count = count;
    book_->changeReferences(ch);
}

// Shifts the rows from atRow down by count and fills the space with copies of sourceRow, including
// its style, formulas and the merges lying within that row. If no such row is stored, the shift
// still happens and the new rows stay empty.
void Sheet::insertRowCopies(int sourceRow, int atRow, int count)
{
    Use(book_, data_);
    if (!data_ || sourceRow < 1 || atRow < 1 || count < 1) return;
    const Row* src = FindRow(*data_, sourceRow);
    Row proto;
    bool have = src != nullptr;
    // Copied by value, since src points into the row list, which is renumbered and may be
    // reallocated below. The row's merges are collected now for the same reason: the shift changes
    // their row numbers.
    if (have) proto = *src;
    std::vector<CellRange> rowMerges;
    for (const CellRange& m : data_->merges)
        if (m.firstRow == sourceRow && m.lastRow == sourceRow) rowMerges.push_back(m);

    size_t index = size_t(RowPos(*data_, atRow) - data_->rows.begin());
    for (size_t i = index; i < data_->rows.size(); ++i) data_->rows[i].r += count;
    for (CellRange& m : data_->merges) {
        // With atRow 5 and count 2, a merge 5..6 moves to 7..8 and a merge 3..6 grows to 3..8.
        if (m.firstRow >= atRow) {
            m.firstRow += count;
            m.lastRow += count;
        } else if (m.lastRow >= atRow) {
            m.lastRow += count;   // a merge around the insertion point grows
        }
    }
    RefChange ch;
    ch.op = RefChange::InsertRows;
    ch.sheet = ToUtf8(data_->name);
    ch.row = atRow;
    ch.count = count;
    book_->changeReferences(ch);
    if (!have) return;

    bool formulas = false;
    for (const Cell& c : proto.cells) formulas = formulas || c.kind == Kind::Formula;
    // the copies made in place, then numbered
    auto copies = data_->rows.insert(data_->rows.begin() + long(index), size_t(count), proto);
    std::string sheetName = ToUtf8(data_->name);
    for (int i = 0; i < count; ++i) {
        Row& r = copies[i];
        r.r = atRow + i;
        if (!formulas) continue;
        RefChange off;
        off.op = RefChange::Offset;
        // The distance from the source to this copy: source row 5 and copy row 9 give 4. The
        // cached result belongs to the source's formula and is dropped below.
        off.dr = r.r - sourceRow;
        for (Cell& c : r.cells)
            if (c.kind == Kind::Formula) {
                c.texts().str = ChangeFormula(c.str(), sheetName, off);
                c.clearCached();
                ++book_->formulaCells;
            }
    }
    for (int i = 0; i < count; ++i)
        for (CellRange m : rowMerges) {
            m.firstRow = m.lastRow = atRow + i;
            data_->merges.push_back(m);
        }
}

// Makes a block of sample rows exactly n rows long. Surplus rows are deleted from the top, so the
// last samples remain; n of 0 or less removes the whole block.
void Sheet::fitSampleRows(int firstRow, int samples, int n)
{
    Use(book_, data_);
    if (samples < 1) return;
    if (n < samples) {
        deleteRows(firstRow, samples - std::max(n, 0));
    } else if (n > samples) {
        // Adding in the middle keeps the first and last rows' looks at the ends, and a merge
        // spanning the block grows. firstRow 10, samples 3 and n 5 give middle 11: two copies land
        // in rows 11 and 12, and the old rows 11 and 12 move to 13 and 14.
        int middle = firstRow + (samples - 1) / 2;
        insertRowCopies(middle, middle, n - samples);
    }
}

// Replaces the destination columns with copies of the source: cells, column entry and merges. The
// source may itself lie among the destinations, so each of the three is copied before the old
// content is erased.
void Sheet::copyColumn(int sourceCol, int firstDest, int lastDest)
{
    Use(book_, data_);
    if (!data_ || sourceCol < 1 || firstDest < 1 || lastDest < firstDest || lastDest > kMaxCol) return;
    std::string sheetName = ToUtf8(data_->name);
    for (Row& r : data_->rows) {
        auto it = CellPos(r, sourceCol);
        std::optional<Cell> src;
        if (it != r.cells.end() && it->col == sourceCol) src = *it;
        // drop the destination cells, then put the copies in
        r.cells.erase(std::remove_if(r.cells.begin(), r.cells.end(),
                                     [&](const Cell& c) { return c.col >= firstDest && c.col <= lastDest; }),
                      r.cells.end());
        if (!src) continue;
        for (int d = firstDest; d <= lastDest; ++d) {
            Cell c = *src;
            c.col = d;
            if (c.kind == Kind::Formula) {
                RefChange off;
                off.op = RefChange::Offset;
                // Formulas shift sideways by the distance copied: from column 3 to column 5, dc is
                // 2.
                off.dc = d - sourceCol;
                c.texts().str = ChangeFormula(c.str(), sheetName, off);
                c.clearCached();
                ++book_->formulaCells;
            }
            // The position is looked up again for each copy, as the previous insertion moved the
            // cells and the row must stay sorted by column.
            r.cells.insert(CellPos(r, d), std::move(c));
        }
    }
    std::optional<ColRange> srcCol;
    for (const ColRange& cr : data_->cols)
        if (sourceCol >= cr.min && sourceCol <= cr.max) srcCol = cr;
    // Without a source entry the destinations end up with none either. With one, erasing first
    // leaves a single gap, so ForColumns makes one entry for the whole span.
    EraseColumns(*data_, firstDest, lastDest);
    if (srcCol)
        ForColumns(*data_, firstDest, lastDest, [&](ColRange& cr) {
            int a = cr.min, b = cr.max;
            cr = *srcCol;
            cr.min = a;
            cr.max = b;
        });
    // 1048576 is the last row of an xlsx sheet, so a merge that touches a destination column in
    // any row is dropped.
    CellRange dest(1, firstDest, 1048576, lastDest);
    auto& m = data_->merges;
    std::vector<CellRange> colMerges;
    for (const CellRange& x : m)
        if (x.firstCol == sourceCol && x.lastCol == sourceCol) colMerges.push_back(x);
    m.erase(std::remove_if(m.begin(), m.end(), [&](const CellRange& x) { return Intersects(x, dest); }), m.end());
    for (int d = firstDest; d <= lastDest; ++d)
        for (CellRange x : colMerges) {
            x.firstCol = x.lastCol = d;
            m.push_back(x);
        }
}

void Sheet::setColumnWidth(int col, double width)
{
    Use(book_, data_);
    if (!data_ || col < 1 || col > kMaxCol) return;
    ForColumns(*data_, col, col, [&](ColRange& cr) {
        cr.width = std::clamp(width, 0.0, 255.0);
        cr.customWidth = true;
    });
}

// 0 when no entry covers the column; PrintAsTable counts such a column at the default width.
double Sheet::columnWidth(int col) const
{
    Use(book_, data_);
    if (!data_) return 0;
    for (const ColRange& cr : data_->cols)
        if (col >= cr.min && col <= cr.max) return cr.width;
    return 0;
}

void Sheet::setRowHeight(int row, double points)
{
    Use(book_, data_);
    if (!data_ || row < 1) return;
    Row& r = RowAt(*data_, row);
    r.ht = std::clamp(points, 0.0, 409.0);
    // A height of 0 or less takes the custom mark off the row.
    r.customHeight = points > 0;
}

double Sheet::rowHeight(int row) const
{
    Use(book_, data_);
    const Row* r = data_ ? FindRow(*data_, row) : nullptr;
    return r ? r->ht : 0;
}

void Sheet::autoFitColumns()
{
    Use(book_, data_);
    if (!data_) return;
    // The cells a column's width does not follow: every cell of a merge over several columns, and
    // the hidden cells of a merge within one column (its first cell shows the merge's value and
    // counts as a cell of that column).
    std::unordered_set<long long> merged;
    std::unordered_set<int> mergedRows;
    for (const CellRange& m : data_->merges) {
        const bool oneColumn = m.firstCol == m.lastCol;
        for (int r = oneColumn ? m.firstRow + 1 : m.firstRow; r <= m.lastRow; ++r) {
            mergedRows.insert(r);
            // One number per cell: columns end at 16384, below 20000, so two cells cannot share a
            // key. For a merge B2:B4, B3 and B4 are entered and B2 is still measured.
            for (int c = m.firstCol; c <= m.lastCol; ++c) merged.insert((long long)r * 20000 + c);
        }
    }
    Styles& st = book_->styles;
    double base = st.defaultFontSize();
    std::vector<double> widest;            // per column, 0 until a cell is measured
    std::vector<double> textWidth;         // per shared string, -1 until measured
    std::vector<StyleLook> looks;          // per style, made when first needed
    auto look = [&](uint32_t style) -> const StyleLook& {
        if (style >= looks.size()) looks.resize(size_t(style) + 1);
        StyleLook& l = looks[style];
        if (!l.known) {
            l.known = true;
            l.fontSize = st.fontSizeOf(style);
            l.number = NumberLookOf(st.numberFormatOf(style));
        }
        return l;
    };
    for (const Row& r : data_->rows) {
        // A cheap test per row, so cells in rows without merges skip the lookup by cell.
        const bool rowMerged = !mergedRows.empty() && mergedRows.count(r.r);
        for (const Cell& c : r.cells) {
            if (c.kind == Kind::Blank) continue;
            if (rowMerged && merged.count((long long)r.r * 20000 + c.col)) continue;
            const StyleLook& l = look(c.style);
            double chars = 0;
            switch (c.kind) {
            case Kind::Text: {
                if (size_t(c.sst) >= textWidth.size()) textWidth.resize(size_t(c.sst) + 1, -1);
                double& tw = textWidth[size_t(c.sst)];
                // A shared string is measured once, however many cells use it.
                if (tw < 0) tw = DisplayWidth(book_->stringAt(c.sst));
                chars = tw;
                break;
            }
            case Kind::Number: chars = NumberWidth(c.num, l.number); break;
            // The lengths of TRUE and FALSE.
            case Kind::Boolean: chars = c.num != 0 ? 4 : 5; break;
            case Kind::Error: chars = DisplayWidth(c.str()); break;
            case Kind::Formula: chars = DisplayWidth(c.cached()); break;
            case Kind::Blank: break;
            }
            // Widths are counted in characters of the default font, so a larger font counts for
            // more: 10 characters at 12 points over a base of 10 give 12.
            double w = chars * l.fontSize / base;
            if (size_t(c.col) >= widest.size()) widest.resize(size_t(c.col) + 1, 0);
            double& best = widest[size_t(c.col)];
            best = std::max(best, w);
        }
    }
    for (size_t col = 1; col < widest.size(); ++col) {
        const double w = widest[col];
        if (w <= 0) continue;
        ForColumns(*data_, int(col), int(col), [&](ColRange& cr) {
            // 12 characters give 12.75: 0.75 is added for room, the result is rounded up to
            // hundredths and held to the limit of 255. Columns where nothing was measured keep
            // their width.
            cr.width = std::min(255.0, std::ceil((w + 0.75) * 100) / 100);
            cr.customWidth = true;
            cr.bestFit = true;
        });
    }
}

// Rows that hold no cells, such as one made by setRowHeight, are passed over; a blank cell kept
// for its style still counts.
int Sheet::lastRow() const
{
    Use(book_, data_);
    if (!data_) return 0;
    for (auto it = data_->rows.rbegin(); it != data_->rows.rend(); ++it)
        if (!it->cells.empty()) return it->r;
    return 0;
}

int Sheet::lastColumn() const
{
    Use(book_, data_);
    int c = 0;
    if (data_)
        for (const Row& r : data_->rows)
            if (!r.cells.empty()) c = std::max(c, r.cells.back().col);
    return c;
}

// Takes the first row and column that scroll: (2, 1) freezes the top row with ySplit 1 and
// topLeftCell A2. Old panes are removed first, so (1, 1) unfreezes the sheet.
void Sheet::freezePanes(int firstScrollRow, int firstScrollCol)
{
    Use(book_, data_);
    if (!data_) return;
    pugi::xml_node v = SheetView(*data_);
    while (pugi::xml_node p = v.child("pane")) v.remove_child(p);
    while (pugi::xml_node p = v.child("selection")) v.remove_child(p);
    if (firstScrollRow <= 1 && firstScrollCol <= 1) return;
    pugi::xml_node pane = v.prepend_child("pane");
    if (firstScrollCol > 1) pane.append_attribute("xSplit") = firstScrollCol - 1;
    if (firstScrollRow > 1) pane.append_attribute("ySplit") = firstScrollRow - 1;
    std::string ref;
    AppendCellRef(ref, std::max(firstScrollRow, 1), std::max(firstScrollCol, 1));
    pane.append_attribute("topLeftCell") = ref.c_str();
    const char* active = firstScrollRow > 1 && firstScrollCol > 1 ? "bottomRight"
                         : firstScrollRow > 1                      ? "bottomLeft"
                                                                   : "topRight";
    pane.append_attribute("activePane") = active;
    pane.append_attribute("state") = "frozen";
    // Has to come last: selectCell reads activePane from the pane to tie the selection to it.
    selectCell(firstScrollRow, firstScrollCol);
}

void Sheet::setPageSetup(const PageSetup& p)
{
    Use(book_, data_);
    if (!data_) return;
    pugi::xml_node root = data_->dom.child("worksheet");
    pugi::xml_node pr = WorksheetChild(root, "sheetPr");
    pugi::xml_node fit = pr.child("pageSetUpPr");
    if (!fit) fit = pr.prepend_child("pageSetUpPr");
    // Attributes are removed before being written because append_attribute adds a second one of
    // the same name instead of replacing the first.
    fit.remove_attribute("fitToPage");
    if (p.fitToPageWidth) fit.append_attribute("fitToPage") = 1;

    pugi::xml_node m = WorksheetChild(root, "pageMargins");
    for (const char* a : {"left", "right", "top", "bottom", "header", "footer"}) m.remove_attribute(a);
    m.append_attribute("left") = p.leftMargin;
    m.append_attribute("right") = p.rightMargin;
    m.append_attribute("top") = p.topMargin;
    m.append_attribute("bottom") = p.bottomMargin;
    // Half the page margin keeps header and footer inside a narrow one: a top margin of 0.4 gives
    // 0.2, and 0.75 gives 0.3.
    m.append_attribute("header") = std::min(0.3, p.topMargin / 2);
    m.append_attribute("footer") = std::min(0.3, p.bottomMargin / 2);

    pugi::xml_node ps = WorksheetChild(root, "pageSetup");
    for (pugi::xml_attribute a = ps.first_attribute(); a;) {
        // Fetched before the removal, which destroys a.
        pugi::xml_attribute next = a.next_attribute();
        ps.remove_attribute(a);
        a = next;
    }
    ps.append_attribute("paperSize") = 9;  // A4
    ps.append_attribute("orientation") = p.landscape ? "landscape" : "portrait";
    if (p.fitToPageWidth) {
        ps.append_attribute("fitToWidth") = 1;
        // 0 leaves the number of pages downwards open, so just the width is fitted.
        ps.append_attribute("fitToHeight") = 0;
    }

    // The rows on every page: the sheet's own print titles.
    auto& names = book_->names;
    // The old titles go in either case, so a setup without repeated rows also takes them away;
    // names local to other sheets stay. For rows 1 to 2 the new text ends in !$1:$2.
    names.erase(std::remove_if(names.begin(), names.end(),
                               [this](const DefinedName& n) {
                                   return n.local == data_ && n.name == "_xlnm.Print_Titles";
                               }),
                names.end());
    if (p.repeatFirstRow >= 1 && p.repeatLastRow >= p.repeatFirstRow) {
        DefinedName n;
        n.name = "_xlnm.Print_Titles";
        n.local = data_;
        n.text = QuotedSheetName(data_->name.toStdString()) + "!$" + std::to_string(p.repeatFirstRow) + ":$" +
                 std::to_string(p.repeatLastRow);
        names.push_back(n);
    }
}

// Replaces any earlier selection. The schema wants selection after pane, hence the two ways of
// inserting it, and in a split view it names the active pane.
void Sheet::selectCell(int row, int col)
{
    Use(book_, data_);
    if (!data_ || row < 1 || col < 1) return;
    pugi::xml_node v = SheetView(*data_);
    while (pugi::xml_node p = v.child("selection")) v.remove_child(p);
    pugi::xml_node pane = v.child("pane");
    pugi::xml_node sel = pane ? v.insert_child_after("selection", pane) : v.prepend_child("selection");
    if (pane) sel.append_attribute("pane") = pane.attribute("activePane").value();
    std::string ref;
    AppendCellRef(ref, row, col);
    sel.append_attribute("activeCell") = ref.c_str();
    sel.append_attribute("sqref") = ref.c_str();
}

} // namespace xlsx
