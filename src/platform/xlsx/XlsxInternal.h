#pragma once
// Inner model of the workbook layer; not for callers outside src/platform/xlsx.
#include "Workbook.h"
#include <pugixml.hpp>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct zip;
struct zip_source;

namespace xlsx {

enum class Kind : uint8_t { Blank, Number, Text, Boolean, Error, Formula };

// The texts of an error or formula cell, held apart: most cells are numbers or shared strings.
struct CellTexts {
    std::string str;          // Error: its text; Formula: the expression
    std::string cached;       // Formula: cached result as stored in <v>
    std::string cachedType;   // Formula: the t attribute of the cached result
    std::string fAttrs;       // Formula: further attributes of <f> (array formulas)
};

struct Cell {
    int col = 0;
    uint32_t style = 0;
    int sst = -1;             // Text: index into the shared strings
    Kind kind = Kind::Blank;
    double num = 0;

    Cell() = default;
    Cell(const Cell& o) : col(o.col), style(o.style), sst(o.sst), kind(o.kind), num(o.num),
                          texts_(o.texts_ ? std::make_unique<CellTexts>(*o.texts_) : nullptr) {}
    Cell(Cell&&) noexcept = default;
    Cell& operator=(const Cell& o)
    {
        if (this != &o) *this = Cell(o);
        return *this;
    }
    Cell& operator=(Cell&&) noexcept = default;

    const std::string& str() const { return texts_ ? texts_->str : Empty(); }
    const std::string& cached() const { return texts_ ? texts_->cached : Empty(); }
    const std::string& cachedType() const { return texts_ ? texts_->cachedType : Empty(); }
    const std::string& fAttrs() const { return texts_ ? texts_->fAttrs : Empty(); }
    // The texts to change, made when the cell has none.
    CellTexts& texts()
    {
        if (!texts_) texts_ = std::make_unique<CellTexts>();
        return *texts_;
    }
    void clearTexts() { texts_.reset(); }
    void clearCached()
    {
        if (texts_) {
            texts_->cached.clear();
            texts_->cachedType.clear();
        }
    }

private:
    static const std::string& Empty()
    {
        static const std::string none;
        return none;
    }
    std::unique_ptr<CellTexts> texts_;
};

struct Row {
    int r = 0;
    std::vector<Cell> cells;  // sorted by col
    double ht = 0;
    bool customHeight = false;
    uint32_t s = 0;
    bool customFormat = false;
    bool hidden = false;
    std::string extra;        // further attributes, serialised
};

struct ColRange {
    int min = 1, max = 1;
    double width = 0;         // 0: not given
    uint32_t style = 0;
    bool customWidth = false, bestFit = false, hidden = false;
    std::string extra;
};

struct SheetData {
    QString name;
    int sheetId = 1;
    std::string state;                     // "" visible, "hidden", "veryHidden"
    pugi::xml_document dom;                // the worksheet part without rows, cols, merges
    std::vector<Row> rows;                 // sorted by r
    size_t rowHint = 0;                    // where a row was last looked for (a guess)
    std::vector<ColRange> cols;            // sorted, not overlapping
    std::vector<CellRange> merges;
    std::string rels;                      // the part's relationships, as read
    std::string sourcePart;                // where it came from in the opened file

    // Written out to the book's sheet store: rows, cols, merges and dom are empty then and
    // come back on the next use.
    bool stored = false;
    int64_t storeOffset = 0, storeLength = 0;
    size_t storedTextCells = 0;            // text cells of the stored sheet
    bool storedForeignRefs = false;        // a formula of the stored sheet may name another sheet
    size_t rowsNoted = 0;                  // rows when it was last counted among those in memory
    uint64_t lastUse = 0;
};

struct DefinedName {
    std::string name;
    SheetData* local = nullptr;
    std::string text;
    std::vector<std::pair<std::string, std::string>> attrs;   // others than name, localSheetId
};

// Adds a part to the zip being written, deflated; false (the source freed) when refused.
bool AddZipPart(::zip* za, const std::string& name, ::zip_source* src);
// Parses a part as the layer reads every part.
bool ParseXml(pugi::xml_document& doc, const std::string& xml);
// The worksheet part's child of that name, made where the schema's order puts it when missing.
pugi::xml_node WorksheetChild(pugi::xml_node worksheet, const char* name);
// Marks the worksheet part's view selected (the active sheet) or not.
void SelectSheetView(pugi::xml_document& dom, bool selected);
// A sheet name as a formula writes it ('It''s' quoted when needed).
std::string QuotedSheetName(const std::string& name);

// How a structural change moves references in formulas.
struct RefChange {
    enum Op { InsertRows, DeleteRows, Offset, Rename } op = Offset;
    std::string sheet;        // the sheet whose rows change (InsertRows/DeleteRows), old name (Rename)
    std::string newName;      // Rename
    int row = 0, count = 0;   // InsertRows/DeleteRows
    int dr = 0, dc = 0;       // Offset: relative parts move by this much
};
// The formula rewritten for the change; formulaSheet is the sheet the formula stands on.
std::string ChangeFormula(const std::string& formula, const std::string& formulaSheet,
                          const RefChange& change);

class Styles {
public:
    void loadDefault();
    bool load(const std::string& xml);
    std::string save();
    uint32_t derive(uint32_t xf, const CellFormat& f);
    QString numberFormatOf(uint32_t xf) const;
    double fontSizeOf(uint32_t xf) const;
    double defaultFontSize() const;
    uint32_t count() const { return uint32_t(xfs_.size()); }
private:
    void index();
    int numFmtId(const QString& code);
    uint32_t deriveFont(uint32_t font, const CellFormat& f);
    uint32_t addFill(const QColor& c);
    uint32_t addBorder(bool thin);
    uint32_t keep(pugi::xml_node parent, std::vector<pugi::xml_node>& nodes, pugi::xml_node n);
    pugi::xml_document doc_;
    pugi::xml_node root_, numFmts_, fonts_, fills_, borders_, cellXfs_;
    std::vector<pugi::xml_node> fontNodes_, fillNodes_, borderNodes_, xfs_;
    std::map<int, QString> customFmts_;
    std::unordered_map<std::string, uint32_t> derived_;      // base xf + change -> xf
    std::unordered_map<std::string, uint32_t> xfBySig_, fontBySig_;
    bool sigsBuilt_ = false;
};

// The rows of a sheet one after another as saveSheet writes them, with the extent of those
// that hold cells (each row passed to note() first).
struct RowFeed {
    virtual ~RowFeed() = default;
    virtual const Row* next() = 0;   // nullptr after the last
    void note(const Row& r);
    int minR = 0, maxR = 0, minC = 0, maxC = 0;
    size_t rows = 0, cells = 0;
};

// Rows of the sheets in memory besides the one in use above which the least recently used
// are written out to the sheet store. Tests lower it to make every sheet go out.
size_t StoreThreshold();
void SetStoreThreshold(size_t rows);   // 0: the default

class Book {
public:
    // Takes a piece of a worksheet part being made (see saveSheet).
    using PartFlush = std::function<void(std::string& piece)>;
    static constexpr size_t kPartChunk = 1 << 20;

    Book();
    ~Book();
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;
    bool load(const QString& path);
    bool save(const QString& path);
    void reset();

    int addString(const std::string& utf8);
    const std::string& stringAt(int i) const { return sst_[size_t(i)]; }

    // Runs a reference change over every formula and defined name of the workbook.
    void changeReferences(const RefChange& change, const SheetData* skipRowsFrom = nullptr,
                          int skipFirst = 0, int skipLast = -1);
    QString uniqueName(const QString& wanted, const SheetData* self) const;
    SheetData* newSheet(const QString& name, int position);

    // The sheet's data in memory (read back when it was written out); it becomes the sheet in
    // use, and the other sheets over the threshold are written out.
    void use(SheetData* s);
    // The sheet's data in memory without making it the sheet in use.
    void resident(SheetData* s);
    // Writes a sheet out and frees its rows (not the sheet in use); false when the store failed,
    // the sheet then stays in memory.
    bool store(SheetData* s);
    // Frees a sheet read back from the store and not changed since: its stored copy holds.
    void unloadUnchanged(SheetData* s);
    // A new sheet's data counts among those in memory.
    void adopt(SheetData* s);
    // Counts the rows of a sheet in memory again after they changed while it was not in use.
    void recount(SheetData* s);
    size_t textCells(const SheetData& s) const;
    bool anyStored() const;

    std::vector<std::unique_ptr<SheetData>> sheets;
    SheetData* active = nullptr;
    std::vector<DefinedName> names;
    Styles styles;
    QString error;
    int formulaCells = 0;   // formulas seen so far; none means no reference needs moving

private:
    bool loadParts(const std::map<std::string, std::string>& parts);
    bool loadSheet(SheetData& s, const std::string& xml);
    // The worksheet part; with a flush, handed over in pieces of about kPartChunk bytes (each
    // piece emptied after the call) and "" returned.
    // The rows come from feed when given (a written-out sheet's, read from the store), else
    // from s.rows.
    std::string saveSheet(SheetData& s, const PartFlush* flush = nullptr, RowFeed* feed = nullptr);
    // A written-out sheet's part made from the store without bringing its rows back;
    // false when the store could not be read.
    bool storedSheetPart(SheetData& s, const PartFlush& flush);
    // The worksheet part of a sheet as saved, its view selected when it is the active one.
    std::string sheetPart(SheetData& s, const PartFlush* flush = nullptr);
    // Writes the package straight into the file, each sheet part made while it is compressed.
    // parts[i].second is empty for the sheet parts listed in sheetParts (index, sheet).
    bool saveStreaming(const QString& path, const std::vector<std::pair<std::string, std::string>>& parts,
                       const std::vector<std::pair<size_t, SheetData*>>& sheetParts);
    void trimMemory();
    void closeStore();

    SheetData* current_ = nullptr;
    std::vector<SheetData*> inMemory_;    // sheets whose rows are in memory
    size_t memoryRows_ = 0;               // their rows, the sheet in use left out
    uint64_t useClock_ = 0;
    int storeFd_ = -1;                    // unlinked owner-only file of the written-out sheets
    int64_t storeEnd_ = 0;
    bool storeFailed_ = false;            // a stored sheet could not be read back

    std::vector<std::string> sst_;
    std::vector<std::string> sstRaw_;     // rich text items kept as read
    std::unordered_map<std::string, int> sstIndex_;

    pugi::xml_document workbook_, contentTypes_, workbookRels_;
    std::string rootRels_;
    std::string workbookPart_ = "xl/workbook.xml";
    std::string stylesPart_ = "xl/styles.xml";
    std::string stringsPart_ = "xl/sharedStrings.xml";
    std::map<std::string, std::string> others_;   // parts kept as they are
};

// Small shared helpers.
std::string ToUtf8(const QString& s);
QString FromUtf8(const std::string& s);
void AppendCellRef(std::string& out, int row, int col);
bool ParseCellRef(const char* p, size_t n, int& row, int& col);
std::string EscapeXml(const std::string& s, bool attribute);

} // namespace xlsx
