// References in formulas moved for inserted, deleted or copied rows and renamed sheets.
#include "XlsxInternal.h"
#include <cctype>

namespace xlsx {
namespace {

// Rewrites the cell references inside one formula's text after rows were inserted or deleted, the
// formula was copied elsewhere, or a sheet was renamed. ChangeFormula walks the text once from
// left to right and copies what is not a reference unchanged. Each candidate word goes through
// ParseEnd into an End, the End's numbers are changed, and AppendEnd writes it back with its "$"
// signs. An End with col or row 0 lacks that part, so every step must test for 0 before doing
// arithmetic on it.
constexpr int kMaxRow = 1048576;
constexpr int kMaxCol = 16384;

bool WordChar(unsigned char c)
{
    // Dots, backslashes and bytes of UTF-8 letters belong to a word, so a name such as "Tax.A1" is
    // read whole and its "A1" is not taken for a cell.
    return std::isalnum(c) || c == '_' || c == '.' || c == '$' || c == '\\' || c >= 0x80;
}

// One end of a reference: a cell (col and row), a whole column (row 0) or a whole row (col 0).
struct End {
    int col = 0, row = 0;
    bool absCol = false, absRow = false;
};

bool ParseEnd(const std::string& w, End& e)
{
    size_t i = 0, n = w.size();
    e = End{};
    if (i < n && w[i] == '$') { e.absCol = true; ++i; }
    size_t letters = 0;
    int col = 0;
    while (i < n && std::isalpha(static_cast<unsigned char>(w[i]))) {
        // Letters count in base 26 without a zero: "AB" is 1 * 26 + 2 = 28.
        col = col * 26 + (std::toupper(static_cast<unsigned char>(w[i])) - 'A' + 1);
        ++i;
        // Stopping at the fourth letter, and below at the eighth digit, keeps both numbers small
        // enough not to overflow.
        if (++letters > 3) return false;
    }
    // The first "$" was booked to the column before it was known whether letters follow.
    if (letters == 0 && e.absCol) {   // "$5": an absolute row
        e.absCol = false;
        e.absRow = true;
    }
    if (letters > 0 && i < n && w[i] == '$') { e.absRow = true; ++i; }
    size_t digits = 0;
    long row = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(w[i]))) {
        row = row * 10 + (w[i] - '0');
        ++i;
        if (++digits > 7) return false;
    }
    // The whole word must be used up, so "A1x" is no reference.
    if (i != n || (letters == 0 && digits == 0)) return false;
    if (letters > 0 && col > kMaxCol) return false;
    if (digits > 0 && (row < 1 || row > kMaxRow)) return false;
    e.col = letters ? col : 0;
    e.row = digits ? int(row) : 0;
    return true;
}

void AppendEnd(std::string& out, const End& e)
{
    // A part that is 0 is left out, so column 3 with row 0 gives "C".
    if (e.col) {
        if (e.absCol) out += '$';
        out += ToUtf8(ColumnName(e.col));
    }
    if (e.row) {
        if (e.absRow) out += '$';
        out += std::to_string(e.row);
    }
}

bool SameSheet(const std::string& a, const std::string& b)
{
    return QString::compare(FromUtf8(a), FromUtf8(b), Qt::CaseInsensitive) == 0;
}

std::string QuoteSheet(const std::string& name)
{
    bool plain = !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0]));
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == '_')) plain = false;
    End probe;
    // A sheet called "Q1" or "ABC" would read as a cell or a column, so it needs quotes.
    if (plain && ParseEnd(name, probe)) plain = false;   // looks like a reference
    if (plain) return name;
    std::string q = "'";
    for (char c : name) {
        // An apostrophe inside quotes is doubled, which ChangeFormula undoes when it reads the
        // name.
        if (c == '\'') q += '\'';
        q += c;
    }
    return q + "'";
}

// Moves one end for inserted rows.
void InsertInto(End& e, int at, int count)
{
    // The row at the insertion point moves too. Two rows inserted at 3 turn A1:A5 into A1:A7, and
    // row 0 stays 0.
    if (e.row && e.row >= at) e.row += count;
}

} // namespace

std::string QuotedSheetName(const std::string& name) { return QuoteSheet(name); }

std::string ChangeFormula(const std::string& f, const std::string& formulaSheet,
                          const RefChange& ch)
{
    std::string out;
    out.reserve(f.size() + 8);
    size_t i = 0, n = f.size();
    while (i < n) {
        unsigned char c = f[i];
        if (c == '"') {                                  // text literal
            size_t j = i + 1;
            while (j < n) {
                if (f[j] == '"') {
                    // A doubled quote is a character of the text, not its end.
                    if (j + 1 < n && f[j + 1] == '"') { j += 2; continue; }
                    break;
                }
                ++j;
            }
            // An unclosed literal leaves j at n. The min then copies just what is left, and i
            // passes n, which ends the loop.
            out.append(f, i, std::min(n, j + 1) - i);
            i = j + 1;
            continue;
        }
        // Copied as it stands, so a table column named "A1" in "Table1[A1]" is not moved.
        if (c == '[') {                                  // external or structured reference
            size_t j = f.find(']', i);
            j = j == std::string::npos ? n : j + 1;
            out.append(f, i, j - i);
            i = j;
            continue;
        }
        if (c != '\'' && !WordChar(c)) {
            out += char(c);
            ++i;
            continue;
        }
        // A word, or a quoted sheet name, possibly followed by "!" and a reference.
        size_t start = i;
        std::string sheet;
        bool qualified = false;
        if (c == '\'') {
            size_t j = i + 1;
            std::string name;
            while (j < n) {
                if (f[j] == '\'') {
                    if (j + 1 < n && f[j + 1] == '\'') { name += '\''; j += 2; continue; }
                    break;
                }
                name += f[j++];
            }
            if (j + 1 < n && f[j + 1] == '!') {
                sheet = name;
                qualified = true;
                i = j + 2;
            } else {                                     // not a sheet prefix: copy as is
                out.append(f, i, std::min(n, j + 1) - i);
                i = j + 1;
                continue;
            }
        }
        size_t w0 = i;
        while (i < n && WordChar(static_cast<unsigned char>(f[i]))) ++i;
        std::string word = f.substr(w0, i - w0);
        if (!qualified && i < n && f[i] == '!') {
            sheet = word;
            qualified = true;
            ++i;
            w0 = i;
            while (i < n && WordChar(static_cast<unsigned char>(f[i]))) ++i;
            word = f.substr(w0, i - w0);
        }
        End a, b;
        bool isRange = false;
        bool ok = !word.empty() && ParseEnd(word, a);
        // i stays behind the first word until the reference is accepted. If it is rejected, a
        // following ":" and second word are scanned afresh.
        size_t afterRef = i;
        if (ok && i < n && f[i] == ':') {
            size_t j = i + 1;
            size_t k = j;
            while (k < n && WordChar(static_cast<unsigned char>(f[k]))) ++k;
            if (ParseEnd(f.substr(j, k - j), b)) {
                isRange = true;
                afterRef = k;
            }
        }
        // A reference needs both parts of a cell, or a range of whole rows or columns.
        if (ok && !isRange && (a.col == 0 || a.row == 0)) ok = false;
        // Both ends must be of the same kind: A1:B2, A:C or 2:5, but not A1:C.
        if (ok && isRange && ((a.col == 0) != (b.col == 0) || (a.row == 0) != (b.row == 0))) ok = false;
        // "LOG10(" would otherwise pass as column LOG, row 10.
        if (ok && afterRef < n && f[afterRef] == '(') ok = false;   // a function name
        if (ok && !qualified && start > 0 && f[start - 1] == '!') ok = false;
        if (!ok) {
            out.append(f, start, i - start);
            continue;
        }
        i = afterRef;
        // With b equal to a, a single cell goes through the same steps as a range.
        if (!isRange) b = a;
        // A reference without a sheet name means the sheet the formula stands on.
        const std::string& refSheet = qualified ? sheet : formulaSheet;
        bool onChanged = SameSheet(refSheet, ch.sheet);
        bool gone = false;
        switch (ch.op) {
        case RefChange::InsertRows:
            if (onChanged) {
                InsertInto(a, ch.row, ch.count);
                InsertInto(b, ch.row, ch.count);
            }
            break;
        case RefChange::DeleteRows:
            // Ranges of whole columns have no rows to lose and stay as they are.
            if (onChanged && a.row && b.row) {
                int first = ch.row, last = ch.row + ch.count - 1;
                int r1 = std::min(a.row, b.row), r2 = std::max(a.row, b.row);
                if (r1 >= first && r2 <= last) {
                    gone = true;
                } else {
                    // An end inside the deleted block moves to the nearest row that remains: a
                    // start to the row now at first, an end to the row before it. Deleting rows 3
                    // to 5 turns A4:A8 into A3:A5 and A1:A4 into A1:A2.
                    auto moved = [&](int r, bool isStart) {
                        if (r < first) return r;
                        if (r > last) return r - ch.count;
                        return isStart ? first : first - 1;
                    };
                    int n1 = moved(r1, true), n2 = moved(r2, false);
                    // The new rows go back to the ends they came from, so a range written bottom
                    // to top keeps its order and its "$" signs.
                    if (a.row <= b.row) { a.row = n1; b.row = n2; }
                    else { b.row = n1; a.row = n2; }
                }
            }
            break;
        // A copy shifts references to any sheet, but a part with "$" stays. With dr 2 and dc 1,
        // A$1 becomes B$1.
        case RefChange::Offset: {
            auto shift = [&](End& e) {
                if (e.row && !e.absRow) e.row += ch.dr;
                if (e.col && !e.absCol) e.col += ch.dc;
                if ((e.row && (e.row < 1 || e.row > kMaxRow)) || (e.col && (e.col < 1 || e.col > kMaxCol)))
                    gone = true;
            };
            shift(a);
            shift(b);
            break;
        }
        case RefChange::Rename:
            // An unqualified reference names no sheet, so a rename leaves it alone.
            if (qualified && SameSheet(sheet, ch.sheet)) sheet = ch.newName;
            break;
        }
        if (gone) {
            // Replaces the whole reference, including its sheet name and both ends of a range.
            out += "#REF!";
            continue;
        }
        if (qualified) {
            // The name was stored without quotes, so they are decided anew, also for a new name
            // that needs them.
            out += QuoteSheet(sheet);
            out += '!';
        }
        AppendEnd(out, a);
        if (isRange) {
            out += ':';
            AppendEnd(out, b);
        }
    }
    return out;
}

} // namespace xlsx
