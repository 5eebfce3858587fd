// Reading and writing the package: the zip container, the workbook, its sheets and strings.
#include "XlsxInternal.h"
#include <QFile>
#include <QSaveFile>
#include <zip.h>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <set>
#include <sstream>

namespace xlsx {
namespace {

const char* kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* kRelWorksheet = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
const char* kRelStrings = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";
const char* kRelStyles = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
const char* kCtSheet = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
const char* kCtStrings = "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
const char* kCtStyles = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
// pugixml is told not to write a declaration of its own, so this line goes in front of the parts
// that are built here: in SaveXml(), saveSheet(), the string table and the styles.
const char* kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// Types for a new package. It names just the workbook part, since save() adds an Override for the
// styles, the strings and the sheets.
const char* kNewTypes =
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "</Types>";
// Unlike its neighbours this text carries its own XML declaration: reset() keeps it in others_ as
// raw text, and save() writes it out without passing it through SaveXml().
const char* kNewRootRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";
const char* kNewWorkbook =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<bookViews><workbookView activeTab=\"0\"/></bookViews><sheets/><calcPr calcId=\"191029\"/></workbook>";
const char* kNewWorkbookRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>";
// Sheet skeleton for newSheet(). Its sheetData is empty because rows live in SheetData::rows and
// are spliced in as text by saveSheet().
const char* kNewSheet =
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
    "<sheetFormatPr defaultRowHeight=\"16.5\"/><sheetData/>"
    "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
    "</worksheet>";

// Children of a worksheet form a fixed sequence in the schema, and a file that breaks it may be
// refused on opening. ChildInOrder() finds the insertion point from the positions in this list, so
// a new element name must be added at its schema place.
const std::vector<std::string>& SheetOrder()
{
    static const std::vector<std::string> o = {
        "sheetPr", "dimension", "sheetViews", "sheetFormatPr", "cols", "sheetData", "sheetCalcPr",
        "sheetProtection", "protectedRanges", "scenarios", "autoFilter", "sortState",
        "dataConsolidate", "customSheetViews", "mergeCells", "phoneticPr", "conditionalFormatting",
        "dataValidations", "hyperlinks", "printOptions", "pageMargins", "pageSetup", "headerFooter",
        "rowBreaks", "colBreaks", "customProperties", "cellWatches", "ignoredErrors", "smartTags",
        "drawing", "legacyDrawing", "legacyDrawingHF", "drawingHF", "picture", "oleObjects",
        "controls", "webPublishItems", "tableParts", "extLst"};
    return o;
}

const std::vector<std::string>& WorkbookOrder()
{
    static const std::vector<std::string> o = {
        "fileVersion", "fileSharing", "workbookPr", "workbookProtection", "bookViews", "sheets",
        "functionGroups", "externalReferences", "definedNames", "calcPr", "oleSize",
        "customWorkbookViews", "pivotCaches", "smartTagPr", "smartTagTypes", "webPublishing",
        "fileRecoveryPr", "webPublishObjects", "extLst"};
    return o;
}

// The child of that name, made where the schema's order puts it when missing.
pugi::xml_node ChildInOrder(pugi::xml_node root, const char* name, const std::vector<std::string>& order)
{
    if (pugi::xml_node n = root.child(name)) return n;
    // The index in the list stands for the rank of the element. A name that is not listed gets
    // order.size(), finds nothing ranked after it, and is appended at the end.
    auto pos = std::find(order.begin(), order.end(), name) - order.begin();
    for (pugi::xml_node c : root.children()) {
        auto p = std::find(order.begin(), order.end(), c.name()) - order.begin();
        // Inserts before the first child of higher rank. With children sheetFormatPr (3) and
        // sheetData (5), a new cols (4) lands between them. Children whose name is not listed rank
        // as order.size() and are passed over, so they cannot decide the place.
        if (p > pos && p < long(order.size())) return root.insert_child_before(name, c);
    }
    return root.append_child(name);
}


// Raw format adds no indentation or line breaks, so no stray white space gets into the parts.
std::string SaveXml(const pugi::xml_document& doc)
{
    std::ostringstream os;
    doc.save(os, "", pugi::format_raw | pugi::format_no_declaration);
    return kDecl + os.str();
}

// Keeps the trailing slash, so a result can be put straight in front of a relative target:
// "xl/workbook.xml" gives "xl/". A part at the top of the package gives an empty string.
std::string DirOf(const std::string& part)
{
    auto p = part.rfind('/');
    return p == std::string::npos ? std::string() : part.substr(0, p + 1);
}

// Relationships of a part lie in a _rels folder next to it: "xl/workbook.xml" gives
// "xl/_rels/workbook.xml.rels".
std::string RelsOf(const std::string& part)
{
    auto p = part.rfind('/');
    std::string dir = p == std::string::npos ? std::string() : part.substr(0, p + 1);
    return dir + "_rels/" + part.substr(p == std::string::npos ? 0 : p + 1) + ".rels";
}

// Turns a relationship target into a zip entry name without a leading slash. With base "xl/", both
// "styles.xml" and "/xl/styles.xml" give "xl/styles.xml", and "../a.xml" gives "a.xml". A ".." at
// the top of the package is dropped.
std::string Resolve(const std::string& baseDir, const std::string& target)
{
    std::string path = !target.empty() && target[0] == '/' ? target.substr(1) : baseDir + target;
    std::vector<std::string> parts;
    std::stringstream ss(path);
    std::string seg;
    while (std::getline(ss, seg, '/')) {
        if (seg == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!seg.empty() && seg != ".") {
            parts.push_back(seg);
        }
    }
    std::string out;
    for (auto& s : parts) out += (out.empty() ? "" : "/") + s;
    return out;
}

// Matches on the ":id" ending because the namespace prefix is the file's own choice. An attribute
// named plain "id" does not match; with no match the result is empty, which loadParts() then fails
// to find among the sheet parts.
std::string RelIdOf(const pugi::xml_node& n)
{
    for (pugi::xml_attribute a : n.attributes()) {
        std::string name = a.name();
        if (name.size() > 3 && name.compare(name.size() - 3, 3, ":id") == 0) return a.value();
    }
    return {};
}

// Relationship types are compared by their last segment, because the transitional and the strict
// form of the format use different namespaces in front of the same ending.
bool EndsWith(const std::string& s, const char* tail)
{
    size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// from_chars ignores the locale, so the decimal sign is a point on any system. It reads as far as
// the text is a number, and text that does not start with one gives 0.
double ToDouble(const char* s)
{
    double d = 0;
    std::from_chars(s, s + std::strlen(s), d);
    return d;
}

// Undoes the _xHHHH_ form that EscapeXml() writes. Decoded output is not scanned again:
// "_x005F_x0041_" yields "_" for the first seven characters, then copies "x0041_" as it stands,
// which gives the literal text "_x0041_".
std::string Unescape(const std::string& s)
{
    if (s.find("_x") == std::string::npos) return s;
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // The sequence is seven characters long, so index i + 6 must exist and hold the closing
        // underscore before the four hex digits are looked at.
        if (s[i] == '_' && i + 6 < s.size() + 0 && s[i + 1] == 'x' && s[i + 6] == '_' &&
            std::all_of(s.begin() + long(i) + 2, s.begin() + long(i) + 6,
                        [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) {
            unsigned v = unsigned(std::stoul(s.substr(i + 2, 4), nullptr, 16));
            out += QString(QChar(char16_t(v))).toStdString();
            // Six here and one from the loop step over the whole sequence.
            i += 6;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Serialises the children without the element itself. The string table keeps rich text this way,
// so its runs and their formatting go back into the file as they were read.
std::string Inner(const pugi::xml_node& n)
{
    std::ostringstream os;
    for (pugi::xml_node c : n.children()) c.print(os, "", pugi::format_raw);
    return os.str();
}

void AppendNumber(std::string& out, double v)
{
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

} // namespace

// Takes over src whatever the outcome. On success the archive owns it, on failure it is freed
// here, so a caller must not free it. A null src, as from a failed zip_source_buffer(), just gives
// false.
bool AddZipPart(zip_t* za, const std::string& name, zip_source_t* src)
{
    zip_int64_t idx = src ? zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
    if (idx < 0) {
        if (src) zip_source_free(src);
        return false;
    }
    // Level 1 is the fastest deflate setting: it trades some file size for speed.
    zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_DEFLATE, 1);
    return true;
}

bool ParseXml(pugi::xml_document& doc, const std::string& xml)
{
    // parse_ws_pcdata_single keeps white space that is the sole content of an element. Without it
    // a cell text of one blank, <t> </t>, would be read as empty. White space between elements is
    // still dropped. load_buffer() works on its own copy, so the caller's string may go
    // afterwards.
    return bool(doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single));
}

pugi::xml_node WorksheetChild(pugi::xml_node worksheet, const char* name)
{
    // Not a plain lookup: when the element is missing, an empty one is added to the worksheet.
    return ChildInOrder(worksheet, name, SheetOrder());
}

// ---- shared helpers -------------------------------------------------------------------------

std::string ToUtf8(const QString& s) { return s.toStdString(); }
QString FromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Letters count in base 26 without a zero digit, hence the c - 1. They come out last first and are
// reversed into buf. For column 28, 27 % 26 = 1 gives B and 27 / 26 = 1 leaves A, so row 5 becomes
// "AB5".
void AppendCellRef(std::string& out, int row, int col)
{
    char buf[16];
    int n = 0;
    char letters[4];
    int c = col;
    while (c > 0) {
        letters[n++] = char('A' + (c - 1) % 26);
        c = (c - 1) / 26;
    }
    int k = 0;
    while (n > 0) buf[k++] = letters[--n];
    auto r = std::to_chars(buf + k, buf + sizeof buf, row);
    out.append(buf, r.ptr);
}

// Reads letters and then digits up to the end of the text, in either letter case; "$" signs must
// be gone already. row and col are overwritten even when the result is false, so a caller that
// wants a fallback must set it again afterwards.
bool ParseCellRef(const char* p, size_t n, int& row, int& col)
{
    size_t i = 0;
    col = 0;
    row = 0;
    while (i < n && std::isalpha(static_cast<unsigned char>(p[i]))) {
        col = col * 26 + (std::toupper(static_cast<unsigned char>(p[i])) - 'A' + 1);
        ++i;
    }
    // Three letters reach the last column: XFD is 24 * 676 + 6 * 26 + 4 = 16384.
    if (i == 0 || i > 3) return false;
    size_t d = i;
    while (i < n && std::isdigit(static_cast<unsigned char>(p[i]))) row = row * 10 + (p[i++] - '0');
    // i == n refuses trailing characters, i > d a reference without a row such as "AB", and row >=
    // 1 refuses "A0".
    return i == n && i > d && row >= 1 && col <= 16384;
}

// Escapes for element text or, with attribute set, for a double-quoted attribute value. There line
// breaks and tabs become character references, because an XML parser would turn the raw characters
// into blanks. Input is UTF-8 and is handled byte by byte; multi-byte characters pass through
// unchanged apart from the two treated under 0xEF.
std::string EscapeXml(const std::string& s, bool attribute)
{
    std::string out;
    out.reserve(s.size() + 8);
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = s[i];
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"':
            if (attribute) out += "&quot;"; else out += '"';
            break;
        case '\n': if (attribute) out += "&#10;"; else out += '\n'; break;
        case '\r': if (attribute) out += "&#13;"; else out += '\r'; break;
        case '\t': if (attribute) out += "&#9;"; else out += '\t'; break;
        // The underscore alone is replaced, and the loop goes on with the "x". So "_x0041_" is
        // written as "_x005F_x0041_", which Unescape() turns back into the original text.
        case '_':
            // a literal "_xHHHH_" would read back as an escaped character
            if (i + 6 < s.size() && s[i + 1] == 'x' && s[i + 6] == '_' &&
                std::all_of(s.begin() + long(i) + 2, s.begin() + long(i) + 6,
                            [](char h) { return std::isxdigit(static_cast<unsigned char>(h)); }))
                out += "_x005F_";
            else
                out += '_';
            break;
        case 0xEF:
            // U+FFFE and U+FFFF may not stand in XML; they take the escape form as control characters do
            if (i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xBF &&
                (static_cast<unsigned char>(s[i + 2]) & 0xFE) == 0xBE) {
                // In UTF-8 the two are EF BF BE and EF BF BF. The mask 0xFE drops the lowest bit,
                // so one comparison covers both last bytes, and i += 2 then skips the bytes
                // already used. Other characters that begin with EF, such as EF BC 81, are copied.
                out += static_cast<unsigned char>(s[i + 2]) == 0xBE ? "_xFFFE_" : "_xFFFF_";
                i += 2;
            } else {
                out += char(c);
            }
            break;
        default:
            // Tab, line feed and carriage return have cases of their own above. The remaining
            // control characters are not allowed in XML 1.0, so byte 1 is written as "_x0001_":
            // seven characters, which with the closing zero just fill buf.
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "_x%04X_", c);
                out += buf;
            } else {
                out += char(c);
            }
        }
    }
    return out;
}

// Builds the reference for row 1 and cuts off its single digit: 28 gives "AB1" and then "AB".
QString ColumnName(int col)
{
    std::string s;
    AppendCellRef(s, 1, col);
    s.pop_back();
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

// Returns 0 for anything that is not a column from A to XFD. "AB" gives 1 * 26 + 2 = 28. A
// character outside Latin-1 becomes 0 in toLatin1() and fails the range test.
int ColumnNumber(const QString& letters)
{
    if (letters.isEmpty() || letters.size() > 3) return 0;
    int col = 0;
    for (QChar ch : letters) {
        char c = ch.toUpper().toLatin1();
        if (c < 'A' || c > 'Z') return 0;
        col = col * 26 + (c - 'A' + 1);
    }
    return col <= 16384 ? col : 0;
}

// Accepts one cell or two corners in any order, with or without "$": "$B$3:A1" gives rows 1 to 3
// and columns 1 to 2. Whole columns or rows, such as "A:C", are refused because ParseCellRef()
// wants both letters and digits.
std::optional<CellRange> CellRange::parse(const QString& address)
{
    QString a = address.trimmed().remove('$');
    QStringList parts = a.split(':');
    if (parts.size() > 2) return std::nullopt;
    int r1, c1, r2, c2;
    QByteArray p1 = parts[0].toLatin1();
    if (!ParseCellRef(p1.constData(), size_t(p1.size()), r1, c1)) return std::nullopt;
    r2 = r1;
    c2 = c1;
    if (parts.size() == 2) {
        QByteArray p2 = parts[1].toLatin1();
        if (!ParseCellRef(p2.constData(), size_t(p2.size()), r2, c2)) return std::nullopt;
    }
    return CellRange(std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2));
}

// A range of one cell is written without a colon, so "C4" rather than "C4:C4".
QString CellRange::address() const
{
    std::string s;
    AppendCellRef(s, firstRow, firstCol);
    if (lastRow != firstRow || lastCol != firstCol) {
        s += ':';
        AppendCellRef(s, lastRow, lastCol);
    }
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

// ---- Book -----------------------------------------------------------------------------------

Book::Book() { reset(); }

// Returns the book to an empty package with no sheet in it. The caller must add or load one at
// once, since a workbook needs at least one sheet and an active one. The names go together with
// the sheets because their local pointers refer to them. error is left as it is.
void Book::reset()
{
    sheets.clear();
    inMemory_.clear();
    memoryRows_ = 0;
    current_ = nullptr;
    closeStore();
    storeFailed_ = false;
    names.clear();
    active = nullptr;
    sst_.clear();
    sstRaw_.clear();
    sstIndex_.clear();
    others_.clear();
    styles.loadDefault();
    ParseXml(contentTypes_, kNewTypes);
    ParseXml(workbook_, kNewWorkbook);
    ParseXml(workbookRels_, kNewWorkbookRels);
    // Kept as raw text, since nothing here edits the root relationships. load() has to clear this
    // entry before it takes over those of a file.
    others_["_rels/.rels"] = kNewRootRels;
    workbookPart_ = "xl/workbook.xml";
    stylesPart_ = "xl/styles.xml";
    stringsPart_ = "xl/sharedStrings.xml";
    formulaCells = 0;
}

// Returns the index of the text in the shared string table, adding it when new. sst_ and sstRaw_
// run in parallel, so both grow by one. The lookup knows plain strings alone: a rich text entry
// with the same characters is not reused, as its formatting would come along.
int Book::addString(const std::string& utf8)
{
    auto it = sstIndex_.find(utf8);
    if (it != sstIndex_.end()) return it->second;
    int i = int(sst_.size());
    sst_.push_back(utf8);
    sstRaw_.emplace_back();
    sstIndex_.emplace(utf8, i);
    return i;
}

// position counts from 1 and names the place the new sheet will take; 0 or a value past the end
// appends. With two sheets, 2 inserts between them and 3 appends.
SheetData* Book::newSheet(const QString& name, int position)
{
    auto s = std::make_unique<SheetData>();
    ParseXml(s->dom, kNewSheet);
    // The sheet is not in the list yet, so there is no sheet of its own to leave out of the name
    // check.
    s->name = uniqueName(Workbook::CleanSheetName(name), nullptr);
    // Ids must be unique but need not follow the tab order: with ids 1 and 7 present the new sheet
    // gets 8.
    int maxId = 0;
    for (auto& o : sheets) maxId = std::max(maxId, o->sheetId);
    s->sheetId = maxId + 1;
    // The pointer stays valid after the move, and also when sheets grows later, because the vector
    // holds unique_ptrs and the SheetData itself does not move.
    SheetData* raw = s.get();
    if (position < 1 || position > int(sheets.size())) sheets.push_back(std::move(s));
    else sheets.insert(sheets.begin() + (position - 1), std::move(s));
    if (!active) active = raw;
    adopt(raw);
    return raw;
}

// Names are compared without regard to case. self is the sheet being renamed; leaving it out lets
// a sheet keep its name or change just its case.
QString Book::uniqueName(const QString& wanted, const SheetData* self) const
{
    auto taken = [&](const QString& n) {
        if (n.compare("History", Qt::CaseInsensitive) == 0) return true;   // reserved by Excel
        for (auto& s : sheets)
            if (s.get() != self && s->name.compare(n, Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    if (!taken(wanted)) return wanted;
    for (int k = 2;; ++k) {
        QString tail = QString(" (%1)").arg(k);
        // Sheet names hold at most 31 UTF-16 units, so the base gives way to the number: a name of
        // 31 units keeps 27 and gets the four of " (2)".
        QString base = wanted.left(31 - tail.size());
        // The cut may fall inside a surrogate pair; half of one is not a valid character.
        if (!base.isEmpty() && base.back().isHighSurrogate()) base.chop(1);
        QString candidate = base + tail;
        if (!taken(candidate)) return candidate;
    }
}

// Carries a change, such as a rename, into everything that refers to cells: cell formulas, defined
// names, and the ranges and formulas left in the sheet parts. The name of the sheet a formula
// stands on goes with it to ChangeFormula(). Rows skipFirst to skipLast of skipSheet, both
// included, keep their cell formulas untouched.
void Book::changeReferences(const RefChange& change, const SheetData* skipSheet, int skipFirst,
                            int skipLast)
{
    // A sheet written out is read back only when it may name another sheet: its own
    // references move only with its own rows, and those are changed while it is in use.
    std::vector<SheetData*> readBack;
    for (auto& s : sheets)
        if (s->stored && s->storedForeignRefs) {
            resident(s.get());
            readBack.push_back(s.get());
        }
    // The count spans the whole book and spares a walk over the cells when there is no formula.
    // Code that adds or drops formula cells must therefore keep it right, or references would go
    // unchanged.
    if (formulaCells > 0) {
        for (auto& s : sheets) {
            if (s->stored) continue;
            std::string sheetName = ToUtf8(s->name);
            for (Row& row : s->rows) {
                if (s.get() == skipSheet && row.r >= skipFirst && row.r <= skipLast) continue;
                for (Cell& c : row.cells) {
                    if (c.kind != Kind::Formula) continue;
                    std::string f = ChangeFormula(c.str(), sheetName, change);
                    // The cached result is dropped just where the text changed; other formulas
                    // keep their last value.
                    if (f != c.str()) {
                        c.texts().str = std::move(f);
                        c.clearCached();
                    }
                }
            }
        }
    }
    // A name scoped to a sheet is read from that sheet; a workbook-wide name has none and passes
    // an empty string.
    for (DefinedName& n : names)
        n.text = ChangeFormula(n.text, n.local ? ToUtf8(n.local->name) : std::string(), change);
    // ranges and formulas the sheet part holds: conditional formats, validations, links, filter
    for (auto& s : sheets) {
        if (s->stored) continue;
        std::string own = ToUtf8(s->name);
        pugi::xml_node root = s->dom.child("worksheet");
        // Rewrites a blank-separated list of ranges. A range that became #REF! is left out: if C5
        // is deleted, "A1:A3 C5" shrinks to "A1:A3". Returns false when nothing is left, which
        // tells the caller to remove the element. An element without the attribute counts as still
        // valid.
        auto ranges = [&](pugi::xml_node n, const char* attr) {
            pugi::xml_attribute a = n.attribute(attr);
            if (!a) return true;
            std::string out, token;
            std::stringstream ss(a.value());
            while (ss >> token) {
                std::string moved = ChangeFormula(token, own, change);
                if (moved.find("#REF!") != std::string::npos) continue;
                out += (out.empty() ? "" : " ") + moved;
            }
            a = out.c_str();
            return !out.empty();
        };
        // Conditional formats keep their formulas in "formula" below each cfRule, validations in
        // "formula1" and "formula2" directly below the element. That is why each() runs this on
        // the node and on its cfRule children.
        auto formulas = [&](pugi::xml_node n) {
            for (pugi::xml_node f : n.children())
                if (std::string name = f.name(); name == "formula" || name == "formula1" || name == "formula2")
                    f.text() = ChangeFormula(f.text().get(), own, change).c_str();
        };
        auto each = [&](pugi::xml_node parent, const char* child, const char* attr, bool inner) {
            // Nodes are gathered first and removed after the loop, because removing the current
            // node would break the iteration.
            std::vector<pugi::xml_node> gone;
            for (pugi::xml_node n : parent.children(child)) {
                if (!ranges(n, attr)) gone.push_back(n);
                if (inner) {
                    formulas(n);
                    for (pugi::xml_node rule : n.children("cfRule")) formulas(rule);
                }
            }
            for (auto& n : gone) parent.remove_child(n);
            // Of the parents passed in, just those that carry a count attribute get it corrected.
            if (pugi::xml_attribute c = parent.attribute("count"); c && !gone.empty())
                c = unsigned(std::distance(parent.children(child).begin(), parent.children(child).end()));
        };
        each(root, "conditionalFormatting", "sqref", true);
        each(root.child("dataValidations"), "dataValidation", "sqref", true);
        each(root.child("hyperlinks"), "hyperlink", "ref", false);
        if (pugi::xml_node f = root.child("autoFilter"); f && !ranges(f, "ref")) root.remove_child(f);
    }
    // Written out again last, since both loops above pass over stored sheets.
    for (SheetData* s : readBack) store(s);
}

// Reads the whole package into memory before it touches the book. If the file cannot be opened or
// an entry cannot be read, the present workbook stays as it was. Once reset() has run the old
// content is gone, and a failure in loadParts() leaves a new workbook with one empty sheet.
bool Book::load(const QString& path)
{
    std::map<std::string, std::string> parts;
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!za) {
        error = QFile::exists(path) ? QString("「%1」不是可讀取的活頁簿檔案。").arg(path)
                                    : QString("找不到活頁簿檔案「%1」。").arg(path);
        return false;
    }
    zip_int64_t n = zip_get_num_entries(za, 0);
    bool ok = true;
    for (zip_int64_t i = 0; i < n && ok; ++i) {
        zip_stat_t st;
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0 || !st.name) { ok = false; break; }
        std::string name = st.name;
        // Entries that end in a slash are folders and hold no data.
        if (name.empty() || name.back() == '/') continue;
        zip_file_t* zf = zip_fopen_index(za, zip_uint64_t(i), 0);
        if (!zf) { ok = false; break; }
        std::string data(size_t(st.size), '\0');
        zip_int64_t got = data.empty() ? 0 : zip_fread(zf, data.data(), st.size);
        zip_fclose(zf);
        // A short read, or the -1 that libzip returns on an error, counts as a damaged file.
        if (got != zip_int64_t(st.size)) { ok = false; break; }
        parts.emplace(std::move(name), std::move(data));
    }
    zip_discard(za);
    if (!ok) {
        error = QString("活頁簿檔案「%1」已損壞。").arg(path);
        return false;
    }
    reset();
    // reset() has put default root relationships here. loadParts() fills the map with emplace(),
    // which keeps an existing entry, so without this the file's own "_rels/.rels" would be
    // ignored.
    others_.clear();
    if (!loadParts(parts)) {
        // The reason is copied first because error is then replaced by a message that contains it.
        QString why = error;
        reset();
        newSheet("Sheet1", 0);
        error = QString("無法讀取活頁簿檔案「%1」：%2").arg(path, why);
        return false;
    }
    error.clear();
    return true;
}

// Expects a freshly reset book with others_ empty. The order matters: strings come before sheets,
// because cells check their index against the table, and names come after sheets, because they
// point to them. On false, error is set and the book is half filled, so the caller has to reset
// it.
bool Book::loadParts(const std::map<std::string, std::string>& parts)
{
    // The pointer leads into parts and is null for a missing part, including the empty name left
    // when the root relationships point to no workbook.
    auto part = [&](const std::string& name) -> const std::string* {
        auto it = parts.find(name);
        return it == parts.end() ? nullptr : &it->second;
    };
    const std::string* types = part("[Content_Types].xml");
    const std::string* rootRels = part("_rels/.rels");
    if (!types || !ParseXml(contentTypes_, *types) || !rootRels) {
        error = "缺少檔案結構說明";
        return false;
    }
    pugi::xml_document rr;
    ParseXml(rr, *rootRels);
    workbookPart_.clear();
    for (auto r : rr.child("Relationships").children("Relationship"))
        if (EndsWith(r.attribute("Type").value(), "/officeDocument"))
            workbookPart_ = Resolve("", r.attribute("Target").value());
    const std::string* wb = part(workbookPart_);
    if (!wb || !ParseXml(workbook_, *wb) || !workbook_.child("workbook")) {
        error = "缺少活頁簿內容";
        return false;
    }
    std::string wbDir = DirOf(workbookPart_);
    // Names of the parts that are taken apart here and made anew by save(). What is not in this
    // set is carried along unread in others_, so a part that save() rebuilds or drops has to be
    // added.
    std::set<std::string> consumed = {"[Content_Types].xml", workbookPart_, RelsOf(workbookPart_)};
    workbookRels_.reset();
    if (const std::string* rels = part(RelsOf(workbookPart_))) ParseXml(workbookRels_, *rels);
    // save() appends to this element, so it has to exist even when the workbook has no readable
    // relationships.
    if (!workbookRels_.child("Relationships")) ParseXml(workbookRels_, kNewWorkbookRels);
    std::map<std::string, std::string> sheetParts;
    // Default places, used when no relationship names the part. They also decide where save()
    // writes it.
    stylesPart_ = wbDir + "styles.xml";
    stringsPart_ = wbDir + "sharedStrings.xml";
    for (auto r : workbookRels_.child("Relationships").children("Relationship")) {
        std::string type = r.attribute("Type").value();
        std::string target = Resolve(wbDir, r.attribute("Target").value());
        // Sheets are found later through this map from relationship Id to part name. The
        // calculation chain is just marked as consumed: it lists the formula cells and would go
        // stale after an edit, so it is dropped, and save() removes its relationship and content
        // type too.
        if (EndsWith(type, "/worksheet")) sheetParts[r.attribute("Id").value()] = target;
        else if (EndsWith(type, "/sharedStrings")) stringsPart_ = target;
        else if (EndsWith(type, "/styles")) stylesPart_ = target;
        else if (EndsWith(type, "/calcChain")) consumed.insert(target);
        else if (EndsWith(type, "/chartsheet")) {
            error = "含圖表工作表的活頁簿不支援";
            return false;
        }
    }
    // Styles are optional; without the part the defaults from reset() stay in force.
    if (const std::string* st = part(stylesPart_)) {
        if (!styles.load(*st)) {
            error = "樣式內容無法讀取";
            return false;
        }
    }
    consumed.insert(stylesPart_);
    if (const std::string* ss = part(stringsPart_)) {
        pugi::xml_document d;
        if (!ParseXml(d, *ss)) {
            error = "文字內容無法讀取";
            return false;
        }
        for (auto si : d.child("sst").children("si")) {
            pugi::xml_node t = si.child("t");
            // Plain means a single t with nothing after it. Any other entry is rich text: its runs
            // are joined into sst_ for reading, while sstRaw_ keeps the markup for saving. Runs
            // "Ab" and "c" give the text "Abc".
            bool plain = t && !t.next_sibling();
            std::string text;
            if (plain) {
                text = Unescape(t.text().get());
            } else {
                for (auto r : si.children("r")) text += r.child("t").text().get();
                text = Unescape(text);
            }
            // Cells refer to strings by position, so an entry is added for every si, duplicates
            // included.
            sst_.push_back(text);
            sstRaw_.push_back(plain ? std::string() : Inner(si));
            // With duplicates emplace() keeps the first index, which addString() then hands out.
            if (plain) sstIndex_.emplace(text, int(sst_.size() - 1));
        }
    }
    consumed.insert(stringsPart_);

    pugi::xml_node wroot = workbook_.child("workbook");
    // The order in the workbook part is the tab order, and positions and localSheetId count along
    // it. The order of entries in the zip plays no part.
    for (auto s : wroot.child("sheets").children("sheet")) {
        auto it = sheetParts.find(RelIdOf(s));
        const std::string* xml = it == sheetParts.end() ? nullptr : part(it->second);
        if (!xml) {
            error = "缺少工作表內容";
            return false;
        }
        auto sd = std::make_unique<SheetData>();
        sd->name = QString::fromUtf8(s.attribute("name").value());
        sd->sheetId = s.attribute("sheetId").as_int();
        sd->state = s.attribute("state").value();
        sd->sourcePart = it->second;
        // Kept as text and written back beside the sheet, whose part name may change on saving.
        if (const std::string* rels = part(RelsOf(it->second))) sd->rels = *rels;
        consumed.insert(it->second);
        consumed.insert(RelsOf(it->second));
        if (!loadSheet(*sd, *xml)) {
            error = QString("工作表「%1」無法讀取").arg(sd->name);
            return false;
        }
        sheets.push_back(std::move(sd));
        adopt(sheets.back().get());
    }
    if (sheets.empty()) {
        error = "活頁簿沒有工作表";
        return false;
    }
    if (pugi::xml_node dn = wroot.child("definedNames")) {
        for (auto d : dn.children("definedName")) {
            DefinedName n;
            n.name = d.attribute("name").value();
            n.text = d.text().get();
            // localSheetId is an index from 0 into the sheet list. It becomes a pointer here, so
            // the name stays with its sheet when positions shift; save() turns it back into an
            // index. An index out of range leaves the name workbook-wide.
            if (pugi::xml_attribute l = d.attribute("localSheetId")) {
                size_t idx = l.as_uint();
                if (idx < sheets.size()) n.local = sheets[idx].get();
            }
            for (auto a : d.attributes()) {
                std::string an = a.name();
                if (an != "name" && an != "localSheetId") n.attrs.emplace_back(an, a.value());
            }
            names.push_back(std::move(n));
        }
        // From here on names is the single copy; save() builds the element from it.
        wroot.remove_child(dn);
    }
    // A missing activeTab reads as 0, and one past the end falls back to the first sheet.
    size_t tab = wroot.child("bookViews").child("workbookView").attribute("activeTab").as_uint();
    active = sheets[tab < sheets.size() ? tab : 0].get();
    // Drawings, themes, document properties and whatever else was not read go back into the file
    // unchanged.
    for (auto& [name, data] : parts)
        if (!consumed.count(name)) others_.emplace(name, data);
    return true;
}

// Moves columns, merges and rows out of the DOM into SheetData, and leaves the rest, such as
// views, validations and page setup, in the DOM. What is moved is also removed there, so that
// saveSheet() can add it again without writing it twice.
bool Book::loadSheet(SheetData& s, const std::string& xml)
{
    if (!ParseXml(s.dom, xml)) return false;
    pugi::xml_node root = s.dom.child("worksheet");
    if (!root) return false;
    // saveSheet() works out the used range anew.
    if (pugi::xml_node d = root.child("dimension")) root.remove_child(d);
    if (pugi::xml_node cols = root.child("cols")) {
        for (auto c : cols.children("col")) {
            // Attributes without a field of their own are collected in extra, already escaped and
            // with a leading blank, and saveSheet() appends them as they are. Rows below do the
            // same.
            ColRange cr;
            for (auto a : c.attributes()) {
                std::string an = a.name();
                if (an == "min") cr.min = a.as_int();
                else if (an == "max") cr.max = a.as_int();
                else if (an == "width") cr.width = ToDouble(a.value());
                else if (an == "style") cr.style = a.as_uint();
                else if (an == "customWidth") cr.customWidth = a.as_bool();
                else if (an == "bestFit") cr.bestFit = a.as_bool();
                else if (an == "hidden") cr.hidden = a.as_bool();
                else cr.extra += " " + an + "=\"" + EscapeXml(a.value(), true) + "\"";
            }
            // Ranges that start before column 1 or end before they start are dropped.
            if (cr.min >= 1 && cr.max >= cr.min) s.cols.push_back(cr);
        }
        std::sort(s.cols.begin(), s.cols.end(), [](auto& a, auto& b) { return a.min < b.min; });
        root.remove_child(cols);
    }
    if (pugi::xml_node mc = root.child("mergeCells")) {
        for (auto m : mc.children("mergeCell"))
            if (auto r = CellRange::parse(QString::fromUtf8(m.attribute("ref").value())))
                s.merges.push_back(*r);
        root.remove_child(mc);
    }
    pugi::xml_node data = root.child("sheetData");
    if (!data) data = ChildInOrder(root, "sheetData", SheetOrder());
    // In a shared formula one cell holds the text and the others refer to it by the si key. The
    // map keeps the cell that holds the text, with its position, for the cells that follow in the
    // file.
    struct Shared { int row, col; std::string f; };
    std::map<std::string, Shared> shared;
    int lastR = 0;
    for (auto rn : data.children("row")) {
        Row row;
        // A row without a number follows the one before it; the first is row 1.
        row.r = lastR + 1;
        // spans is dropped on purpose: it is an optional hint about the columns in use and could
        // be wrong after an edit.
        for (auto a : rn.attributes()) {
            std::string an = a.name();
            if (an == "r") row.r = a.as_int();
            else if (an == "spans") {}
            else if (an == "ht") row.ht = ToDouble(a.value());
            else if (an == "customHeight") row.customHeight = a.as_bool();
            else if (an == "s") row.s = a.as_uint();
            else if (an == "customFormat") row.customFormat = a.as_bool();
            else if (an == "hidden") row.hidden = a.as_bool();
            else row.extra += " " + an + "=\"" + EscapeXml(a.value(), true) + "\"";
        }
        lastR = row.r;
        int lastC = 0;
        for (auto cn : rn.children("c")) {
            Cell c;
            int rr = row.r, cc = lastC + 1;
            if (pugi::xml_attribute ra = cn.attribute("r")) {
                const char* v = ra.value();
                // A failed parse has already overwritten cc, hence the second assignment. The row
                // in the reference is not used: a cell belongs to the row element around it.
                if (!ParseCellRef(v, std::strlen(v), rr, cc)) cc = lastC + 1;
            }
            c.col = cc;
            lastC = cc;
            c.style = cn.attribute("s").as_uint();
            std::string t = cn.attribute("t").value();
            pugi::xml_node v = cn.child("v");
            pugi::xml_node f = cn.child("f");
            // Tested before the type, because on a formula cell t describes the cached result and
            // not the kind of cell.
            if (f) {
                c.kind = Kind::Formula;
                CellTexts& ct = c.texts();
                ct.str = f.text().get();
                std::string ft = f.attribute("t").value();
                if (ft == "shared") {
                    std::string si = f.attribute("si").value();
                    if (!ct.str.empty()) {
                        shared[si] = {row.r, cc, ct.str};
                    } else if (auto m = shared.find(si); m != shared.end()) {
                        // Moves the shared text by the distance between the two cells. If C2 holds
                        // "A2+B2", cell C5 has dr = 3 and dc = 0 and gets "A5+B5". From then on it
                        // is a formula of its own.
                        RefChange off;
                        off.op = RefChange::Offset;
                        off.dr = row.r - m->second.row;
                        off.dc = cc - m->second.col;
                        ct.str = ChangeFormula(m->second.f, ToUtf8(s.name), off);
                    }
                } else {
                    // Other formulas, such as array formulas, keep their attributes word for word
                    // for writing back.
                    for (auto a : f.attributes())
                        ct.fAttrs += std::string(" ") + a.name() + "=\"" + EscapeXml(a.value(), true) + "\"";
                }
                ct.cached = v.text().get();
                ct.cachedType = t;
                ++formulaCells;
                if (ct.str.empty()) {   // a formula we cannot rebuild keeps its last value
                    c.kind = v ? Kind::Number : Kind::Blank;
                    // The number has to be read before clearTexts(), since ct refers to the texts
                    // that are dropped there.
                    c.num = ToDouble(ct.cached.c_str());
                    c.clearTexts();
                    --formulaCells;
                }
            } else if (t == "s") {
                size_t idx = v.text().as_uint();
                // v is tested too, because a missing value would read as index 0 and show the
                // first string.
                if (v && idx < sst_.size()) { c.kind = Kind::Text; c.sst = int(idx); }
            } else if (t == "inlineStr") {
                // Inline strings go into the shared table, so text cells have one form in memory
                // and are saved with t="s".
                std::string text;
                pugi::xml_node is = cn.child("is");
                if (pugi::xml_node tt = is.child("t")) text = tt.text().get();
                for (auto r : is.children("r")) text += r.child("t").text().get();
                c.kind = Kind::Text;
                c.sst = addString(Unescape(text));
            } else if (t == "str" || t == "d") {
                c.kind = Kind::Text;
                c.sst = addString(Unescape(v.text().get()));
            } else if (t == "b") {
                c.kind = Kind::Boolean;
                c.num = v.text().as_int() ? 1 : 0;
            } else if (t == "e") {
                c.kind = Kind::Error;
                c.texts().str = v.text().get();
            } else if (v) {
                c.kind = Kind::Number;
                c.num = ToDouble(v.text().get());
            }
            row.cells.push_back(std::move(c));
        }
        // Cells must stand in column order: RowFeed::note() takes the first and the last cell of a
        // row as its extent.
        std::sort(row.cells.begin(), row.cells.end(), [](auto& a, auto& b) { return a.col < b.col; });
        s.rows.push_back(std::move(row));
    }
    // The stable sort leaves rows with the same number in file order. The row elements are then
    // deleted, because saveSheet() relies on an empty sheetData.
    std::stable_sort(s.rows.begin(), s.rows.end(), [](auto& a, auto& b) { return a.r < b.r; });
    while (data.first_child()) data.remove_child(data.first_child());
    return true;
}

// Expects rows in ascending order, so the first one with cells gives minR and the latest maxR.
// Rows without cells are counted but do not widen the range. minR stays 0 while no cell has been
// seen.
void RowFeed::note(const Row& r)
{
    ++rows;
    cells += r.cells.size();
    if (r.cells.empty()) return;
    if (!minR) minR = r.r;
    maxR = r.r;
    minC = minC ? std::min(minC, r.cells.front().col) : r.cells.front().col;
    maxC = std::max(maxC, r.cells.back().col);
}

namespace {
// The rows a sheet holds in memory.
class HeldRows : public RowFeed {
public:
    // Goes through the rows once up front, because the dimension and the size estimate are needed
    // before the first row is written.
    explicit HeldRows(const std::vector<Row>& rows) : rows_(rows)
    {
        for (const Row& r : rows) note(r);
    }
    // Returns null at the end. The pointer leads into the sheet's own vector, so the rows must not
    // change while they are being fed.
    const Row* next() override { return at_ < rows_.size() ? &rows_[at_++] : nullptr; }

private:
    const std::vector<Row>& rows_;
    size_t at_ = 0;
};
} // namespace

// The DOM is written with an empty sheetData, its text is cut in two there, and the rows are added
// between the halves as text, without a DOM node per cell. Rows come from feed if given, otherwise
// from the sheet. With flush the part is handed over in pieces and the result is empty.
std::string Book::saveSheet(SheetData& s, const PartFlush* flush, RowFeed* feed)
{
    pugi::xml_node root = s.dom.child("worksheet");
    HeldRows held(s.rows);
    RowFeed& rows = feed ? *feed : held;
    const int maxR = rows.maxR, maxC = rows.maxC, minR = rows.minR, minC = rows.minC;
    const size_t cells = rows.cells, rowCount = rows.rows;
    std::vector<pugi::xml_node> temp;
    pugi::xml_node dim = ChildInOrder(root, "dimension", SheetOrder());
    // minR is 0 for a sheet without cells, which gets "A1".
    dim.append_attribute("ref") = minR ? ToUtf8(CellRange(minR, minC, maxR, maxC).address()).c_str() : "A1";
    temp.push_back(dim);
    // Just an empty element to mark the place; its content is put into the text further down.
    if (!s.cols.empty()) {
        pugi::xml_node cols = ChildInOrder(root, "cols", SheetOrder());
        temp.push_back(cols);
    }
    if (!s.merges.empty()) {
        pugi::xml_node mc = ChildInOrder(root, "mergeCells", SheetOrder());
        mc.append_attribute("count") = unsigned(s.merges.size());
        for (const CellRange& m : s.merges)
            mc.append_child("mergeCell").append_attribute("ref") = ToUtf8(m.address()).c_str();
        temp.push_back(mc);
    }
    ChildInOrder(root, "sheetData", SheetOrder());
    std::ostringstream os;
    s.dom.save(os, "", pugi::format_raw | pugi::format_no_declaration);
    // The helper elements leave the DOM again, so the next save does not find them twice.
    for (auto& n : temp) root.remove_child(n);
    std::string head = os.str();

    std::string out;
    // room for the usual row and cell (a long formula may still make it grow)
    out.reserve(flush ? head.size() + kPartChunk + (kPartChunk >> 2)
                      : head.size() + rowCount * 96 + cells * 64 + 64);
    out += kDecl;
    // Since sheetData has no children it is written as one closed tag, and the first "/>" after
    // its name is its own end. Row elements left in the DOM would break this search.
    size_t at = head.find("<sheetData");
    size_t end = head.find("/>", at);
    out.append(head, 0, at);
    if (!s.cols.empty()) {
        // the cols element was written empty: fill it
        size_t cAt = out.find("<cols");
        size_t cEnd = out.find("/>", cAt);
        std::string cols = "<cols>";
        for (const ColRange& c : s.cols) {
            cols += "<col min=\"" + std::to_string(c.min) + "\" max=\"" + std::to_string(c.max) + "\"";
            cols += " width=\"";
            // A range without a width of its own is written with 8.43.
            AppendNumber(cols, c.width > 0 ? c.width : 8.43);
            cols += "\"";
            if (c.style) cols += " style=\"" + std::to_string(c.style) + "\"";
            if (c.hidden) cols += " hidden=\"1\"";
            if (c.bestFit) cols += " bestFit=\"1\"";
            if (c.customWidth) cols += " customWidth=\"1\"";
            cols += c.extra + "/>";
        }
        cols += "</cols>";
        out.replace(cAt, cEnd + 2 - cAt, cols);
    }
    out += "<sheetData>";
    while (const Row* next = rows.next()) {
        const Row& r = *next;
        // A row with neither cells nor attributes is left out. customHeight does not count here
        // because it is written together with ht.
        bool attrs = r.ht > 0 || r.customFormat || r.hidden || !r.extra.empty();
        if (r.cells.empty() && !attrs) continue;
        out += "<row r=\"";
        AppendNumber(out, r.r);
        out += '"';
        // The row style goes out together with customFormat, which tells the reader to apply it.
        if (r.customFormat) {
            out += " s=\"" + std::to_string(r.s) + "\" customFormat=\"1\"";
        }
        if (r.ht > 0) {
            out += " ht=\"";
            AppendNumber(out, r.ht);
            out += r.customHeight ? "\" customHeight=\"1\"" : "\"";
        }
        if (r.hidden) out += " hidden=\"1\"";
        out += r.extra;
        if (r.cells.empty()) {
            out += "/>";
            continue;
        }
        out += '>';
        for (const Cell& c : r.cells) {
            out += "<c r=\"";
            AppendCellRef(out, r.r, c.col);
            out += '"';
            if (c.style) {
                out += " s=\"";
                AppendNumber(out, c.style);
                out += '"';
            }
            switch (c.kind) {
            // continue leaves the switch and moves on to the next cell; a blank cell is a single
            // closed tag that carries its style.
            case Kind::Blank: out += "/>"; continue;
            case Kind::Number:
                out += "><v>";
                AppendNumber(out, c.num);
                out += "</v></c>";
                break;
            case Kind::Text:
                out += " t=\"s\"><v>";
                AppendNumber(out, c.sst);
                out += "</v></c>";
                break;
            case Kind::Boolean:
                out += c.num != 0 ? " t=\"b\"><v>1</v></c>" : " t=\"b\"><v>0</v></c>";
                break;
            case Kind::Error:
                out += " t=\"e\"><v>" + EscapeXml(c.str(), false) + "</v></c>";
                break;
            case Kind::Formula:
                // The type describes the cached value, so it is left out when there is none. It is
                // also left out for "n", which is the default.
                if (!c.cached().empty() && !c.cachedType().empty() && c.cachedType() != "n")
                    out += " t=\"" + c.cachedType() + "\"";
                // fAttrs brings its leading blank and was escaped on loading; escaping it here
                // would do it twice.
                out += "><f" + c.fAttrs() + ">" + EscapeXml(c.str(), false) + "</f>";
                if (!c.cached().empty()) out += "<v>" + EscapeXml(c.cached(), false) + "</v>";
                out += "</c>";
                break;
            }
        }
        out += "</row>";
        // Pieces end after a complete row once the buffer has passed kPartChunk, so the buffer
        // stays near that size however long the sheet is.
        if (flush && out.size() >= kPartChunk) {
            (*flush)(out);
            out.clear();
        }
    }
    out += "</sheetData>";
    // The + 2 steps over the "/>" of the empty sheetData, whose place the rows have taken.
    out.append(head, end + 2, std::string::npos);
    if (flush) {
        (*flush)(out);
        return {};
    }
    return out;
}

// The attribute is first removed and then set for the selected sheet alone. Several sheets with
// tabSelected would open as a group, and an edit in one would reach the others.
void SelectSheetView(pugi::xml_document& dom, bool selected)
{
    pugi::xml_node view = ChildInOrder(dom.child("worksheet"), "sheetViews", SheetOrder()).child("sheetView");
    if (!view) {
        view = dom.child("worksheet").child("sheetViews").append_child("sheetView");
        // workbookViewId is a required attribute; 0 refers to the first workbookView, which save()
        // makes sure exists.
        view.append_attribute("workbookViewId") = 0;
    }
    view.remove_attribute("tabSelected");
    if (selected) view.prepend_attribute("tabSelected") = 1;
}

// A stored sheet is streamed from the store when there is a flush to take the pieces. Otherwise
// its rows are read back for saveSheet() and released again afterwards. A failed read from the
// store is not returned but noted in storeFailed_.
std::string Book::sheetPart(SheetData& s, const PartFlush* flush)
{
    if (s.stored && flush) {
        // made from the store as it is read: the sheet's rows stay out of memory
        if (!storedSheetPart(s, *flush)) storeFailed_ = true;
        return {};
    }
    const bool wasStored = s.stored;
    resident(&s);
    // only the active sheet is selected
    SelectSheetView(s.dom, &s == active);
    std::string xml = saveSheet(s, flush);
    if (wasStored) unloadUnchanged(&s);
    return xml;
}

// Builds the parts as text in the list out, then zips them. Relationships, content types and the
// sheet list are stripped of the entries from the last load or save before new ones are added, so
// saving repeatedly does not pile them up.
bool Book::save(const QString& path)
{
    // A sheet could not be read from the store, so a new file would lack its rows. The flag stays
    // set until reset().
    if (storeFailed_) {
        error = QString("活頁簿「%1」無法存檔：暫存的工作表無法讀回").arg(path);
        return false;
    }
    std::string wbDir = DirOf(workbookPart_);
    std::vector<std::pair<std::string, std::string>> out;   // part name, content
    std::vector<std::pair<size_t, SheetData*>> sheetEntries;  // made last, or while zipping

    // workbook relationships: sheets and strings are written anew, the rest kept
    pugi::xml_node rels = workbookRels_.child("Relationships");
    for (pugi::xml_node r = rels.first_child(); r;) {
        // Taken before the node may be removed, since a removed node no longer leads to its
        // sibling.
        pugi::xml_node next = r.next_sibling();
        std::string type = r.attribute("Type").value();
        if (EndsWith(type, "/worksheet") || EndsWith(type, "/sharedStrings") || EndsWith(type, "/calcChain"))
            rels.remove_child(r);
        r = next;
    }
    bool hasStyles = false;
    for (auto r : rels.children("Relationship"))
        if (EndsWith(r.attribute("Type").value(), "/styles")) hasStyles = true;
    auto addRel = [&](const std::string& id, const char* type, const std::string& target) {
        pugi::xml_node r = rels.append_child("Relationship");
        r.append_attribute("Id") = id.c_str();
        r.append_attribute("Type") = type;
        r.append_attribute("Target") = target.c_str();
    };
    // A part below the workbook's folder gets a relative target, "xl/styles.xml" becoming
    // "styles.xml". Any other gets an absolute one with a leading slash. Resolve() reads both.
    auto relTarget = [&](const std::string& part) {
        return part.compare(0, wbDir.size(), wbDir) == 0 ? part.substr(wbDir.size()) : "/" + part;
    };
    if (!hasStyles) addRel("xlsxStyles", kRelStyles, relTarget(stylesPart_));
    addRel("xlsxStrings", kRelStrings, relTarget(stringsPart_));

    // content types
    pugi::xml_node types = contentTypes_.child("Types");
    for (pugi::xml_node o = types.first_child(); o;) {
        pugi::xml_node next = o.next_sibling();
        std::string ct = o.attribute("ContentType").value();
        // Default entries, which go by file extension, stay. The overrides removed here are added
        // again under the part names used by this save, apart from the one for the calculation
        // chain.
        if (std::string(o.name()) == "Override" &&
            (ct == kCtSheet || ct == kCtStrings || EndsWith(ct, "calcChain+xml") || ct == kCtStyles))
            types.remove_child(o);
        o = next;
    }
    auto addType = [&](const std::string& part, const char* ct) {
        pugi::xml_node o = types.append_child("Override");
        o.append_attribute("PartName") = ("/" + part).c_str();
        o.append_attribute("ContentType") = ct;
    };
    addType(stylesPart_, kCtStyles);
    addType(stringsPart_, kCtStrings);

    // workbook: the sheet list, names, active tab, recalculation on load
    pugi::xml_node wroot = workbook_.child("workbook");
    // A loaded workbook may bind the relationships namespace to another prefix, and the id on a
    // sheet element must use that one. substr(6) cuts off "xmlns:".
    std::string relPrefix = "r";
    bool hasRelNs = false;
    for (auto a : wroot.attributes()) {
        std::string an = a.name();
        if (an.rfind("xmlns:", 0) == 0 && std::string(a.value()) == kRelNs) {
            relPrefix = an.substr(6);
            hasRelNs = true;
        }
    }
    if (!hasRelNs) wroot.append_attribute("xmlns:r") = kRelNs;
    pugi::xml_node sheetsNode = ChildInOrder(wroot, "sheets", WorkbookOrder());
    while (sheetsNode.first_child()) sheetsNode.remove_child(sheetsNode.first_child());
    size_t activeIdx = 0;
    for (size_t i = 0; i < sheets.size(); ++i) {
        SheetData& s = *sheets[i];
        if (&s == active) activeIdx = i;
        // Parts are named by position, so the names from the loaded file are not reused.
        // loadParts() marked those as consumed, so no old copy returns through others_.
        std::string part = wbDir + "worksheets/sheet" + std::to_string(i + 1) + ".xml";
        std::string id = "xlsxSheet" + std::to_string(i + 1);
        addRel(id, kRelWorksheet, relTarget(part));
        addType(part, kCtSheet);
        pugi::xml_node n = sheetsNode.append_child("sheet");
        n.append_attribute("name") = ToUtf8(s.name).c_str();
        n.append_attribute("sheetId") = s.sheetId;
        // The active sheet is written as visible, because a hidden one cannot be shown on opening.
        if (!s.state.empty() && &s != active) n.append_attribute("state") = s.state.c_str();
        n.append_attribute((relPrefix + ":id").c_str()) = id.c_str();
        sheetEntries.emplace_back(out.size() + 1, &s);   // + 1: the content types go first
        out.emplace_back(part, std::string());
        if (!s.rels.empty()) out.emplace_back(RelsOf(part), s.rels);
    }
    if (pugi::xml_node old = wroot.child("definedNames")) wroot.remove_child(old);
    if (!names.empty()) {
        pugi::xml_node dn = ChildInOrder(wroot, "definedNames", WorkbookOrder());
        for (const DefinedName& n : names) {
            pugi::xml_node d = dn.append_child("definedName");
            d.append_attribute("name") = n.name.c_str();
            if (n.local) {
                // Back from the pointer to the index from 0: a name local to the third sheet gets
                // 2.
                for (size_t i = 0; i < sheets.size(); ++i)
                    if (sheets[i].get() == n.local) d.append_attribute("localSheetId") = unsigned(i);
            }
            for (auto& [k, v] : n.attrs) d.append_attribute(k.c_str()) = v.c_str();
            d.text() = n.text.c_str();
        }
    }
    pugi::xml_node bv = ChildInOrder(wroot, "bookViews", WorkbookOrder());
    pugi::xml_node wv = bv.child("workbookView");
    if (!wv) wv = bv.append_child("workbookView");
    wv.remove_attribute("activeTab");
    wv.append_attribute("activeTab") = unsigned(activeIdx);
    // firstSheet is the leftmost visible tab. If it lay beyond the active tab, that tab would be
    // scrolled out of sight.
    if (wv.attribute("firstSheet").as_uint() > activeIdx) wv.remove_attribute("firstSheet");
    pugi::xml_node calc = ChildInOrder(wroot, "calcPr", WorkbookOrder());
    calc.remove_attribute("fullCalcOnLoad");
    // Cached results may be missing or out of date after edits, so the program that opens the file
    // is told to calculate everything anew.
    calc.append_attribute("fullCalcOnLoad") = 1;

    // shared strings
    std::string sst;
    sst.reserve(sst_.size() * 24 + 128);
    sst += kDecl;
    sst += "<sst xmlns=\"";
    sst += kMainNs;
    size_t uses = 0;   // cells that show a shared string
    for (auto& sh : sheets) uses += textCells(*sh);
    // count is the number of cells that show a string, uniqueCount the length of the table. The
    // table is written whole, because leaving an entry out would shift the indexes held by the
    // cells.
    sst += "\" count=\"" + std::to_string(uses) + "\" uniqueCount=\"" + std::to_string(sst_.size()) + "\">";
    for (size_t i = 0; i < sst_.size(); ++i) {
        sst += "<si>";
        if (!sstRaw_[i].empty()) {
            sst += sstRaw_[i];
        } else {
            const std::string& t = sst_[i];
            // Without xml:space a reader may trim blanks at either end of the text.
            bool keepSpace = !t.empty() && (std::isspace(static_cast<unsigned char>(t.front())) ||
                                            std::isspace(static_cast<unsigned char>(t.back())));
            sst += keepSpace ? "<t xml:space=\"preserve\">" : "<t>";
            sst += EscapeXml(t, false);
            sst += "</t>";
        }
        sst += "</si>";
    }
    sst += "</sst>";

    out.emplace_back(workbookPart_, SaveXml(workbook_));
    out.emplace_back(RelsOf(workbookPart_), SaveXml(workbookRels_));
    out.emplace_back(stylesPart_, kDecl + styles.save());
    out.emplace_back(stringsPart_, std::move(sst));
    for (auto& [name, data] : others_) {
        // A part made above takes precedence over a carried one of the same name, as a zip should
        // not hold a name twice.
        bool written = false;
        for (auto& o : out) written = written || o.first == name;
        if (!written) out.emplace_back(name, data);
    }
    // Has to come after the last addType(). It moves the other parts up by one, which the indexes
    // in sheetEntries already allow for: the first sheet was noted as 1 and now stands there.
    out.insert(out.begin(), {"[Content_Types].xml", SaveXml(contentTypes_)});

    // A big workbook goes straight into the file, each sheet made as it is written.
    size_t rows = 0;
    for (auto& sh : sheets) rows += sh->rows.size();
    if (anyStored() || rows > StoreThreshold()) return saveStreaming(path, out, sheetEntries);
    for (auto& [index, sh] : sheetEntries) out[index].second = sheetPart(*sh);

    // zip in memory, then one atomic write
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* mem = zip_source_buffer_create(nullptr, 0, 0, &ze);
    bool ok = mem != nullptr;
    zip_t* za = nullptr;
    if (ok) {
        // The archive takes over one reference and gives it up on closing. This second one keeps
        // the buffer alive, so the finished zip can be read from it.
        zip_source_keep(mem);
        za = zip_open_from_source(mem, ZIP_TRUNCATE, &ze);
        ok = za != nullptr;
    }
    // The data is not copied, and libzip reads it when the archive is closed. out must therefore
    // stay unchanged until zip_close() has returned.
    for (size_t i = 0; ok && i < out.size(); ++i)
        ok = AddZipPart(za, out[i].first, zip_source_buffer(za, out[i].second.data(), out[i].second.size(), 0));
    QByteArray bytes;
    if (za) {
        if (!ok) zip_discard(za);
        else ok = zip_close(za) == 0;
    }
    if (ok && zip_source_open(mem) == 0) {
        zip_source_seek(mem, 0, SEEK_END);
        zip_int64_t size = zip_source_tell(mem);
        zip_source_seek(mem, 0, SEEK_SET);
        bytes.resize(qsizetype(size));
        ok = size >= 0 && zip_source_read(mem, bytes.data(), zip_uint64_t(size)) == size;
        zip_source_close(mem);
    } else {
        ok = false;
    }
    if (mem) zip_source_free(mem);
    zip_error_fini(&ze);
    if (!ok) {
        error = QString("活頁簿「%1」無法組成。").arg(path);
        return false;
    }
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a failure before
    // that leaves an existing workbook as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = QString("活頁簿「%1」無法存檔：%2").arg(path, file.errorString());
        return false;
    }
    error.clear();
    return true;
}

// ---- Workbook -------------------------------------------------------------------------------

Workbook::Workbook() : book_(std::make_unique<Book>()) { book_->newSheet("Sheet1", 0); }
Workbook::~Workbook() = default;
// After a move the source has no book any more, and the methods below use book_ without a test, so
// it may just be assigned to or destroyed.
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;

bool Workbook::open(const QString& path) { return book_->load(path); }
bool Workbook::saveAs(const QString& path) { return book_->save(path); }
QString Workbook::errorText() const { return book_->error; }
int Workbook::sheetCount() const { return int(book_->sheets.size()); }

// Positions count from 1; one out of range gives an invalid Sheet. A handle is made from plain
// pointers, so it must not be used after open(), which destroys the sheets it refers to.
Sheet Workbook::sheet(int position)
{
    if (position < 1 || position > sheetCount()) return {};
    return Sheet(book_.get(), book_->sheets[size_t(position - 1)].get());
}

Sheet Workbook::sheet(const QString& name)
{
    int p = sheetPosition(name);
    return p ? sheet(p) : Sheet();
}

// Compares without regard to case and returns 0 when there is no such sheet, a value sheet()
// treats as out of range.
int Workbook::sheetPosition(const QString& name) const
{
    for (size_t i = 0; i < book_->sheets.size(); ++i)
        if (book_->sheets[i]->name.compare(name, Qt::CaseInsensitive) == 0) return int(i + 1);
    return 0;
}

Sheet Workbook::activeSheet() { return Sheet(book_.get(), book_->active); }

void Workbook::setActiveSheet(int position)
{
    if (position >= 1 && position <= sheetCount()) {
        book_->active = book_->sheets[size_t(position - 1)].get();
        // Clearing the state makes a hidden sheet visible, as the active sheet has to be. A
        // position out of range changes nothing.
        book_->active->state.clear();
    }
}

Sheet Workbook::addSheet(const QString& name, int position)
{
    return Sheet(book_.get(), book_->newSheet(name, position));
}

// Copies content, layout and local names of a sheet. Text cells need no work, since both sheets
// index the same string table. The copy is visible even if its source is hidden.
Sheet Workbook::cloneSheet(int sourcePosition, const QString& name, int position)
{
    Sheet src = sheet(sourcePosition);
    if (!src.isValid()) return {};
    SheetData* from = src.data_;
    const bool wasStored = from->stored;
    // A sheet that was written out must have its rows back in memory before they can be copied.
    book_->resident(from);
    SheetData* to = book_->newSheet(name, position);
    to->dom.reset(from->dom);
    to->rows = from->rows;
    to->cols = from->cols;
    to->merges = from->merges;
    to->state.clear();
    book_->recount(to);
    if (wasStored) book_->unloadUnchanged(from);
    // parts the source refers to (drawings, printer settings) stay with the source
    pugi::xml_node root = to->dom.child("worksheet");
    for (const char* n : {"drawing", "legacyDrawing", "legacyDrawingHF", "drawingHF", "picture",
                          "oleObjects", "controls", "tableParts", "webPublishItems", "hyperlinks"})
        while (pugi::xml_node c = root.child(n)) root.remove_child(c);
    if (pugi::xml_node pr = root.child("sheetPr")) pr.remove_attribute("codeName");   // one per sheet
    if (pugi::xml_node ps = root.child("pageSetup"))
        for (pugi::xml_attribute a = ps.first_attribute(); a;) {
            // Fetched first, because the attribute may be removed below.
            pugi::xml_attribute next = a.next_attribute();
            std::string an = a.name();
            if (an.size() > 3 && an.compare(an.size() - 3, 3, ":id") == 0) ps.remove_attribute(a);
            a = next;
        }
    // references to the source sheet by name now mean the copy
    RefChange rename;
    // If Sheet1 is copied as "Sheet1 (2)", a formula on the copy that says Sheet1!A1 is changed to
    // name the copy. Formulas on other sheets still mean the source.
    rename.op = RefChange::Rename;
    rename.sheet = ToUtf8(from->name);
    rename.newName = ToUtf8(to->name);
    for (Row& r : to->rows)
        for (Cell& c : r.cells)
            if (c.kind == Kind::Formula) {
                // The copied formulas must be counted too, or changeReferences() could skip them.
                ++book_->formulaCells;
                c.texts().str = ChangeFormula(c.str(), rename.newName, rename);
            }
    // Collected apart and added after the loop, since growing names during the loop would
    // invalidate the iteration.
    std::vector<DefinedName> copies;
    for (const DefinedName& n : book_->names)
        if (n.local == from) {
            DefinedName c = n;
            c.local = to;
            c.text = ChangeFormula(n.text, rename.newName, rename);
            copies.push_back(c);
        }
    book_->names.insert(book_->names.end(), copies.begin(), copies.end());
    return Sheet(book_.get(), to);
}

// Returns the name the sheet really got, which can differ from the one asked for after cleaning or
// to avoid a duplicate. The result is empty for a bad position.
QString Workbook::renameSheet(int position, const QString& name)
{
    Sheet s = sheet(position);
    if (!s.isValid()) return {};
    QString given = book_->uniqueName(CleanSheetName(name), s.data_);
    if (given == s.data_->name) return given;
    RefChange rename;
    rename.op = RefChange::Rename;
    rename.sheet = ToUtf8(s.data_->name);
    rename.newName = ToUtf8(given);
    // Has to run before the name is set: ChangeFormula() is handed each sheet's current name, and
    // that must still match the old name in rename.sheet.
    book_->changeReferences(rename);
    s.data_->name = given;
    return given;
}

// Makes any text a valid sheet name: "'Q1/Q2'" becomes "Q1|Q2". It does not look at other sheets;
// uniqueName() does that.
QString Workbook::CleanSheetName(const QString& name)
{
    QString n = name;
    n.remove(':').remove('?').remove('*').remove('[').remove(']');
    n.replace('\\', '|').replace('/', '|');
    // Removed here, before the loop below would turn it into a blank like the other control
    // characters.
    n.remove(QChar(0x0000));
    for (QChar& c : n)
        if (c.unicode() < 0x20 || c.unicode() >= 0xFFFE) c = ' ';
    while (n.startsWith('\'')) n.remove(0, 1);
    // The cut comes before the trailing apostrophes are removed, because it may itself leave one
    // at the end, which is not allowed there. It may also split a surrogate pair, whose first half
    // is then dropped.
    n = n.left(31);
    if (!n.isEmpty() && n.back().isHighSurrogate()) n.chop(1);
    while (n.endsWith('\'')) n.chop(1);
    // A name of nothing but blanks, or one with nothing left after cleaning, becomes "Sheet".
    if (n.trimmed().isEmpty()) n = "Sheet";
    return n;
}

} // namespace xlsx
