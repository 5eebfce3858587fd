// The style part: cell formats derived from existing ones, shared wherever they are equal.
#include "XlsxInternal.h"
#include <sstream>

namespace xlsx {
namespace {

// The smallest style part to start from. The first two fills, none and gray125, are reserved by
// spreadsheet programs, so a fill of our own begins at index 2.
const char* kDefaultStyles =
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"12\"/><name val=\"新細明體\"/><family val=\"1\"/>"
    "<charset val=\"136\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";

const std::map<int, QString>& BuiltinFormats()
{
    // Ids with a meaning fixed by the format, which a file may use without declaring them. The
    // backslash in one of the fraction codes keeps the compiler from seeing a trigraph and is not
    // part of the code.
    static const std::map<int, QString> m = {
        {0, "General"}, {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"}, {9, "0%"},
        {10, "0.00%"}, {11, "0.00E+00"}, {12, "# ?/?"}, {13, "# ?\?/??"}, {14, "mm-dd-yy"},
        {15, "d-mmm-yy"}, {16, "d-mmm"}, {17, "mmm-yy"}, {18, "h:mm AM/PM"}, {19, "h:mm:ss AM/PM"},
        {20, "h:mm"}, {21, "h:mm:ss"}, {22, "m/d/yy h:mm"}, {37, "#,##0 ;(#,##0)"},
        {38, "#,##0 ;[Red](#,##0)"}, {39, "#,##0.00;(#,##0.00)"}, {40, "#,##0.00;[Red](#,##0.00)"},
        {45, "mm:ss"}, {46, "[h]:mm:ss"}, {47, "mmss.0"}, {48, "##0.0E+0"}, {49, "@"}};
    return m;
}

// The node's XML text serves as its identity: two nodes are equal when they are written alike,
// attribute order included.
std::string Sig(const pugi::xml_node& n)
{
    std::ostringstream os;
    n.print(os, "", pugi::format_raw);
    return os.str();
}

// Puts the children of n into the order the schema asks for; unknown ones go last.
void Reorder(pugi::xml_node n, std::initializer_list<const char*> order)
{
    // Collected first and moved afterwards, since moving children while walking over them would
    // upset the walk. Children of the same name keep their order.
    std::vector<pugi::xml_node> sorted;
    for (const char* name : order)
        for (pugi::xml_node k : n.children(name)) sorted.push_back(k);
    for (pugi::xml_node k : n.children()) {
        bool known = false;
        for (const char* name : order)
            if (std::string(k.name()) == name) known = true;
        if (!known) sorted.push_back(k);
    }
    // Each move puts the node last, so after all of them the children stand in the sorted order.
    for (auto& k : sorted) n.append_move(k);
}

// Alpha is always FF, whatever the colour has: 255, 128, 0 gives FFFF8000.
std::string Argb(const QColor& c)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "FF%02X%02X%02X", c.red(), c.green(), c.blue());
    return buf;
}

// Text that tells two formats apart. Only fields that are set go in, so bold unset adds nothing
// while bold false adds b0. A new field of CellFormat that derive() uses must be added here, or
// formats that differ in it would share one cached id.
std::string FormatKey(const CellFormat& f)
{
    std::string k;
    auto add = [&](const char* tag, const std::string& v) { k += tag; k += v; k += '\x1f'; };
    if (f.numberFormat) add("n", ToUtf8(*f.numberFormat));
    if (f.fontName) add("f", ToUtf8(*f.fontName));
    if (f.fontSize) add("z", std::to_string(*f.fontSize));
    if (f.bold) add("b", *f.bold ? "1" : "0");
    if (f.fontColor) add("c", Argb(*f.fontColor));
    if (f.plainFont) add("p", "");
    if (f.hAlign) add("h", std::to_string(int(*f.hAlign)));
    if (f.vAlign) add("v", std::to_string(int(*f.vAlign)));
    if (f.wrapText) add("w", *f.wrapText ? "1" : "0");
    if (f.thinBorder) add("t", *f.thinBorder ? "1" : "0");
    if (f.fillColor) add("l", Argb(*f.fillColor));
    return k;
}

pugi::xml_node Ensure(pugi::xml_node parent, const char* name)
{
    pugi::xml_node n = parent.child(name);
    return n ? n : parent.append_child(name);
}

// Drops the attributes the node had, so val is the only one left.
void SetVal(pugi::xml_node parent, const char* name, const std::string& v)
{
    pugi::xml_node n = Ensure(parent, name);
    n.remove_attributes();
    n.append_attribute("val") = v.c_str();
}

} // namespace

void Styles::loadDefault()
{
    load(kDefaultStyles);
}

// Must go through index(), since the node lists are handles into doc_ and mean nothing once it is
// reset.
bool Styles::load(const std::string& xml)
{
    doc_.reset();
    if (!doc_.load_buffer(xml.data(), xml.size(), pugi::parse_default)) return false;
    root_ = doc_.child("styleSheet");
    if (!root_) return false;
    index();
    return true;
}

void Styles::index()
{
    // Finds a section or makes it where the schema wants it: before the named follower if that
    // exists, otherwise at the end. Missing fonts, for example, are put in front of fills.
    auto section = [&](const char* name, const char* before) {
        pugi::xml_node n = root_.child(name);
        if (!n) {
            pugi::xml_node b = before ? root_.child(before) : pugi::xml_node();
            n = b ? root_.insert_child_before(name, b) : root_.append_child(name);
        }
        return n;
    };
    // May stay empty; numFmtId() makes the section when the first custom code needs it.
    numFmts_ = root_.child("numFmts");
    fonts_ = section("fonts", "fills");
    fills_ = section("fills", "borders");
    borders_ = section("borders", "cellStyleXfs");
    cellXfs_ = section("cellXfs", "cellStyles");
    // Each list needs an entry 0, because ids out of range fall back to it.
    if (!fonts_.child("font")) {
        pugi::xml_node f = fonts_.append_child("font");
        SetVal(f, "sz", "12");
        SetVal(f, "name", "新細明體");
    }
    if (!fills_.child("fill")) {
        fills_.append_child("fill").append_child("patternFill").append_attribute("patternType") = "none";
        fills_.append_child("fill").append_child("patternFill").append_attribute("patternType") = "gray125";
    }
    if (!borders_.child("border")) borders_.append_child("border");
    if (!cellXfs_.child("xf")) {
        pugi::xml_node x = cellXfs_.append_child("xf");
        for (const char* a : {"numFmtId", "fontId", "fillId", "borderId"}) x.append_attribute(a) = 0;
    }
    // The place of a node in its list is the id that cell formats write, so the lists follow
    // document order and later only grow at the end.
    fontNodes_.clear();
    fillNodes_.clear();
    borderNodes_.clear();
    xfs_.clear();
    for (auto n : fonts_.children("font")) fontNodes_.push_back(n);
    for (auto n : fills_.children("fill")) fillNodes_.push_back(n);
    for (auto n : borders_.children("border")) borderNodes_.push_back(n);
    for (auto n : cellXfs_.children("xf")) xfs_.push_back(n);
    customFmts_.clear();
    for (auto n : numFmts_.children("numFmt"))
        customFmts_[n.attribute("numFmtId").as_int()] = QString::fromUtf8(n.attribute("formatCode").value());
    // The caches hold ids of the former document, so they go too. The signatures are built again
    // by the next derive().
    derived_.clear();
    xfBySig_.clear();
    fontBySig_.clear();
    sigsBuilt_ = false;
}

// Nodes are added without touching the count attributes, so these are set from the real children
// just before writing.
std::string Styles::save()
{
    auto setCount = [](pugi::xml_node n, const char* child) {
        if (!n) return;
        size_t c = 0;
        for (auto k : n.children(child)) { (void)k; ++c; }
        pugi::xml_attribute a = n.attribute("count");
        if (!a) a = n.append_attribute("count");
        a = unsigned(c);
    };
    setCount(numFmts_, "numFmt");
    setCount(fonts_, "font");
    setCount(fills_, "fill");
    setCount(borders_, "border");
    setCount(cellXfs_, "xf");
    std::ostringstream os;
    doc_.save(os, "", pugi::format_raw | pugi::format_no_declaration);
    return os.str();
}

// Returns the id of a format code, using a known one where it can and adding a new entry
// otherwise.
int Styles::numFmtId(const QString& code)
{
    for (const auto& [id, c] : BuiltinFormats())
        if (c == code) return id;
    if (code.compare("General", Qt::CaseInsensitive) == 0) return 0;
    // Custom ids begin at 164, above the range kept for built-in ones. If 164 and 170 are taken,
    // the next is 171.
    int maxId = 163;
    for (const auto& [id, c] : customFmts_) {
        if (c == code) return id;
        maxId = std::max(maxId, id);
    }
    // The schema wants numFmts as the first child of the style sheet.
    if (!numFmts_) numFmts_ = root_.prepend_child("numFmts");
    pugi::xml_node n = numFmts_.append_child("numFmt");
    n.append_attribute("numFmtId") = maxId + 1;
    n.append_attribute("formatCode") = code.toUtf8().constData();
    customFmts_[maxId + 1] = code;
    return maxId + 1;
}

QString Styles::numberFormatOf(uint32_t xf) const
{
    if (xf >= xfs_.size()) return "General";
    int id = xfs_[xf].attribute("numFmtId").as_int();
    // The file's own codes are asked first, so a file that declares a built-in id itself gets its
    // own code.
    auto c = customFmts_.find(id);
    if (c != customFmts_.end()) return c->second;
    auto b = BuiltinFormats().find(id);
    return b != BuiltinFormats().end() ? b->second : QString("General");
}

// A format or font out of range, or a size missing or not above zero, gives the default size.
double Styles::fontSizeOf(uint32_t xf) const
{
    if (xf >= xfs_.size()) return defaultFontSize();
    size_t font = xfs_[xf].attribute("fontId").as_uint();
    if (font >= fontNodes_.size()) return defaultFontSize();
    double sz = fontNodes_[font].child("sz").attribute("val").as_double();
    return sz > 0 ? sz : defaultFontSize();
}

// Font 0 is the workbook's default font; 11 stands in when it has no usable size.
double Styles::defaultFontSize() const
{
    double sz = fontNodes_.empty() ? 0 : fontNodes_[0].child("sz").attribute("val").as_double();
    return sz > 0 ? sz : 11;
}

// Copies the font and changes only what f sets, so italics or underline, say, carry over. Needs
// fontBySig_ filled, which derive() does before calling.
uint32_t Styles::deriveFont(uint32_t font, const CellFormat& f)
{
    if (font >= fontNodes_.size()) font = 0;
    pugi::xml_node n = fonts_.append_copy(fontNodes_[font]);
    if (f.fontName) {
        SetVal(n, "name", ToUtf8(*f.fontName));
        n.remove_child("scheme");   // a theme font would win over the name
    }
    if (f.fontSize) {
        std::ostringstream v;
        // The stream writes 12 and not 12.000000, as std::to_string would.
        v << *f.fontSize;
        SetVal(n, "sz", v.str());
    }
    if (f.bold) {
        // Removed in either case, so true does not leave two of them and false leaves none.
        n.remove_child("b");
        if (*f.bold) n.append_child("b");
    }
    if (f.fontColor) {
        n.remove_child("color");
        n.append_child("color").append_attribute("rgb") = Argb(*f.fontColor).c_str();
    }
    if (f.plainFont)
        for (const char* c : {"strike", "outline", "shadow", "vertAlign"}) n.remove_child(c);
    // New children were added at the end. The fixed order satisfies the schema and also lets equal
    // fonts have equal signatures.
    Reorder(n, {"b", "i", "strike", "condense", "extend", "outline", "shadow", "u", "vertAlign",
                "sz", "color", "name", "family", "charset", "scheme"});
    std::string sig = Sig(n);
    auto it = fontBySig_.find(sig);
    if (it != fontBySig_.end()) {
        // The copy is already in the document; left there, it would shift the fonts after it away
        // from their ids.
        fonts_.remove_child(n);
        return it->second;
    }
    uint32_t id = uint32_t(fontNodes_.size());
    fontNodes_.push_back(n);
    fontBySig_.emplace(sig, id);
    return id;
}

// A new node, or the equal one already there.
uint32_t Styles::keep(pugi::xml_node parent, std::vector<pugi::xml_node>& nodes, pugi::xml_node n)
{
    // Compares against each node in the list. n is already attached to parent, so when an equal
    // one exists n is taken out again and positions keep matching ids.
    std::string sig = Sig(n);
    for (uint32_t i = 0; i < nodes.size(); ++i)
        if (Sig(nodes[i]) == sig) {
            parent.remove_child(n);
            return i;
        }
    nodes.push_back(n);
    return uint32_t(nodes.size() - 1);
}

uint32_t Styles::addFill(const QColor& c)
{
    pugi::xml_node n = fills_.append_child("fill");
    pugi::xml_node p = n.append_child("patternFill");
    // In a solid pattern the foreground colour is the one that fills the cell.
    p.append_attribute("patternType") = "solid";
    p.append_child("fgColor").append_attribute("rgb") = Argb(c).c_str();
    p.append_child("bgColor").append_attribute("indexed") = 64;
    return keep(fills_, fillNodes_, n);
}

// With thin false the sides are empty, which means a border without lines. In the default styles
// this text equals border 0, so that id is returned and nothing is added.
uint32_t Styles::addBorder(bool thin)
{
    pugi::xml_node n = borders_.append_child("border");
    for (const char* side : {"left", "right", "top", "bottom", "diagonal"}) {
        pugi::xml_node s = n.append_child(side);
        if (thin && std::string(side) != "diagonal") {
            s.append_attribute("style") = "thin";
            s.append_child("color").append_attribute("indexed") = 64;
        }
    }
    return keep(borders_, borderNodes_, n);
}

// Returns the id of format xf changed by f. It looks in derived_ first, then builds a changed copy
// and looks for an equal format, and only then keeps the copy as a new one. The source format is
// left alone, since other cells may use it.
uint32_t Styles::derive(uint32_t xf, const CellFormat& f)
{
    if (xf >= xfs_.size()) xf = 0;
    // Format 3 made bold gives the key 3|b1 and a separator.
    std::string key = std::to_string(xf) + '|' + FormatKey(f);
    auto hit = derived_.find(key);
    if (hit != derived_.end()) return hit->second;
    // Put off until the first change of format, so a workbook that is only read does not pay for
    // it. Where the file has equal entries, emplace keeps the first id.
    if (!sigsBuilt_) {
        for (uint32_t i = 0; i < fontNodes_.size(); ++i) fontBySig_.emplace(Sig(fontNodes_[i]), i);
        for (uint32_t i = 0; i < xfs_.size(); ++i) xfBySig_.emplace(Sig(xfs_[i]), i);
        sigsBuilt_ = true;
    }
    pugi::xml_node n = cellXfs_.append_copy(xfs_[xf]);
    auto setAttr = [&](const char* name, unsigned v) {
        pugi::xml_attribute a = n.attribute(name);
        if (!a) a = n.append_attribute(name);
        a = v;
    };
    if (f.numberFormat) {
        setAttr("numFmtId", unsigned(numFmtId(*f.numberFormat)));
        setAttr("applyNumberFormat", 1);
    }
    if (f.fontName || f.fontSize || f.bold || f.fontColor || f.plainFont) {
        // The copy still has the font id of the source here, so the new font starts from that one.
        setAttr("fontId", deriveFont(n.attribute("fontId").as_uint(), f));
        setAttr("applyFont", 1);
    }
    if (f.fillColor) {
        setAttr("fillId", addFill(*f.fillColor));
        setAttr("applyFill", 1);
    }
    if (f.thinBorder) {
        setAttr("borderId", addBorder(*f.thinBorder));
        setAttr("applyBorder", 1);
    }
    if (f.hAlign || f.vAlign || f.wrapText) {
        pugi::xml_node al = n.child("alignment");
        // The schema wants alignment as the first child of a cell format.
        if (!al) al = n.prepend_child("alignment");
        if (f.hAlign) {
            al.remove_attribute("horizontal");
            // Indexed by the value of the enum, so its order and this table must change together.
            // A null entry leaves the attribute out, which means the general alignment.
            static const char* h[] = {nullptr, "left", "center", "right"};
            if (h[int(*f.hAlign)]) al.append_attribute("horizontal") = h[int(*f.hAlign)];
        }
        if (f.vAlign) {
            al.remove_attribute("vertical");
            // The same kind of table; here the missing attribute means bottom.
            static const char* v[] = {nullptr, "center", "top"};
            if (v[int(*f.vAlign)]) al.append_attribute("vertical") = v[int(*f.vAlign)];
        }
        if (f.wrapText) {
            al.remove_attribute("wrapText");
            if (*f.wrapText) al.append_attribute("wrapText") = 1;
        }
        setAttr("applyAlignment", 1);
    }
    std::string sig = Sig(n);
    uint32_t id;
    auto same = xfBySig_.find(sig);
    if (same != xfBySig_.end()) {
        // An equal format exists, so the copy goes and the ids of later formats stay in step with
        // their places.
        cellXfs_.remove_child(n);
        id = same->second;
    } else {
        id = uint32_t(xfs_.size());
        xfs_.push_back(n);
        xfBySig_.emplace(sig, id);
    }
    // Both outcomes are remembered, so the same request next time needs no copy and no signature.
    derived_.emplace(key, id);
    return id;
}

} // namespace xlsx
