/*
 * Corrects the text that a PDF yields when copied or searched, working on the finished bytes.
 * lookAlikes builds a table by comparing glyphs of the report font, repair walks the character
 * maps in the PDF and picks the destination codes that may change, and fixCode looks each one up
 * and overwrites its digits. The maps are found by plain byte search, so one inside a compressed
 * stream is passed over.
 */
#include "PdfToUnicode.h"

#include "ReportPage.h"

#include <QFont>
#include <QRawFont>
#include <mutex>

namespace PdfToUnicode {

namespace {

// Zero, the index of a font's missing glyph, is also returned when the character gives anything
// but exactly one glyph.
quint32 glyphOf(const QRawFont& font, uint cp)
{
    const QList<quint32> g = font.glyphIndexesForString(QString(QChar(char16_t(cp))));
    return g.size() == 1 ? g[0] : 0;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Replaces the four-digit hex code starting at `at` (just after "<") when it is a look-alike.
bool fixCode(QByteArray& pdf, qsizetype at)
{
    // Only codes of exactly four digits qualify; a longer one, such as a surrogate pair, has no
    // closing bracket at this place.
    if (at + 5 > pdf.size() || pdf[at + 4] != '>')
        return false;
    uint cp = 0;
    for (int i = 0; i < 4; ++i) {
        const int v = hexValue(pdf[at + i]);
        if (v < 0)
            return false;
        cp = cp * 16 + uint(v);
    }
    const auto it = lookAlikes().constFind(cp);
    if (it == lookAlikes().constEnd())
        return false;
    // 2F49 becomes 6708: padding to four digits lets the new code overwrite the old one without
    // moving a byte.
    const QByteArray hex = QByteArray::number(it.value(), 16).toUpper().rightJustified(4, '0');
    for (int i = 0; i < 4; ++i)
        pdf[at + i] = hex[i];
    return true;
}

}  // namespace

const QHash<uint, uint>& lookAlikes()
{
    static QHash<uint, uint> map;
    static std::once_flag once;
    // Built on first use; other threads wait here until the map is filled, and afterwards it is
    // only read.
    std::call_once(once, [] {
        ReportFonts::install();
        QFont f(ReportFonts::family());
        f.setPixelSize(32);
        const QRawFont font = QRawFont::fromFont(f);
        QHash<quint32, uint> ideographOfGlyph;
        for (uint u = 0x4E00; u <= 0x9FFF; ++u) {
            const quint32 g = glyphOf(font, u);
            // Glyph 0 must stay out, or characters that the font lacks would count as sharing one
            // shape. When two ideographs share a glyph, the lower code point is kept.
            if (g && !ideographOfGlyph.contains(g))
                ideographOfGlyph.insert(g, u);
        }
        // CJK radicals supplement and Kangxi radicals.
        for (uint r = 0x2E80; r <= 0x2FDF; ++r) {
            const quint32 g = glyphOf(font, r);
            if (g && ideographOfGlyph.contains(g))
                map.insert(r, ideographOfGlyph.value(g));
        }
        // Spaces of other widths that share the glyph of the ideographic space.
        const quint32 ideoSpace = glyphOf(font, 0x3000);
        for (uint s = 0x2000; s <= 0x200A; ++s)
            if (ideoSpace && glyphOf(font, s) == ideoSpace)
                map.insert(s, 0x3000);
    });
    return map;
}

int repair(QByteArray& pdf)
{
    int changed = 0;
    qsizetype pos = 0;
    while ((pos = pdf.indexOf("begincmap", pos)) >= 0) {
        const qsizetype end = pdf.indexOf("endcmap", pos);
        if (end < 0)
            break;
        for (const char* kind : {"bfrange", "bfchar"}) {
            const QByteArray begin = QByteArray("begin") + kind;
            const QByteArray stop = QByteArray("end") + kind;
            qsizetype s = pos;
            while ((s = pdf.indexOf(begin, s)) >= 0 && s < end) {
                const qsizetype e = pdf.indexOf(stop, s);
                if (e < 0 || e > end)
                    break;
                // Entries start on the line after the begin keyword; with no line break left this
                // gives 0 and the loop is skipped.
                qsizetype line = pdf.indexOf('\n', s) + 1;
                while (line > 0 && line < e) {
                    qsizetype next = pdf.indexOf('\n', line);
                    if (next < 0 || next > e)
                        next = e;
                    // Codes of the line: the sources come first (two for a range, one for a
                    // character), then the destinations.
                    QList<qsizetype> codes;
                    bool array = false;
                    for (qsizetype i = line; i < next; ++i) {
                        if (pdf[i] == '<')
                            codes << i + 1;
                        else if (pdf[i] == '[')
                            array = true;
                    }
                    const int sources = kind[2] == 'r' ? 2 : 1;
                    // A range without an array maps its sources to consecutive codes; only a
                    // range of one code may change.
                    const bool single = kind[2] != 'r' || array
                                        || (codes.size() == 3
                                            && pdf.mid(codes[0], 4) == pdf.mid(codes[1], 4));
                    // Sources 0003 to 0003 with destination 2F49 are changed to 6708. Sources 0003
                    // to 0005 with 2F49 are left: the later codes count on from the first, so a
                    // new start would also turn 2F4A into 6709.
                    if (single)
                        for (int k = sources; k < codes.size(); ++k)
                            changed += fixCode(pdf, codes[k]) ? 1 : 0;
                    line = next + 1;
                }
                s = e;
            }
        }
        pos = end;
    }
    return changed;
}

}  // namespace PdfToUnicode
