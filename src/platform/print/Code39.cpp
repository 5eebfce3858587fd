/*
 * Turns a text into the bars of a Code 39 symbol, measured in whole modules rather than in the
 * library's drawing units. isEncodable gates encode, so the library gets only characters that the
 * symbol carries as they are.
 */
#include "Code39.h"

#include <cmath>
#include <memory>
#include <zint.h>

namespace Code39 {

bool isEncodable(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        const ushort u = c.unicode();
        // An asterisk fails here too, as Code 39 keeps it for the start and stop characters.
        const bool ok = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || u == ' ' || u == '-'
                        || u == '.' || u == '$' || u == '/' || u == '+' || u == '%';
        if (!ok)
            return false;
    }
    return true;
}

bool encode(const QString& text, Symbol* out, QString* error)
{
    *out = Symbol{};
    if (!isEncodable(text)) {
        if (error)
            *error = QStringLiteral("條碼內容不符 Code 39：%1").arg(text);
        return false;
    }
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> sym(ZBarcode_Create(), ZBarcode_Delete);
    if (!sym) {
        if (error)
            *error = QStringLiteral("條碼程式庫無法使用");
        return false;
    }
    sym->symbology = BARCODE_CODE39;
    sym->option_2 = 0;  // no check character: the slips carry their own check digits
    sym->show_hrt = 0;  // the text under the bars is painted by the report in its own font
    sym->whitespace_width = 0;
    sym->border_width = 0;
    const QByteArray data = text.toLatin1();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(
        sym.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()), 0);
    // Warnings rank below ZINT_ERROR and are accepted; the width test also keeps the division for
    // unit from dividing by zero.
    if (rc >= ZINT_ERROR || !sym->vector || sym->width <= 0) {
        if (error)
            *error = QStringLiteral("條碼產生失敗：%1（%2）").arg(text, QString::fromLatin1(sym->errtxt));
        return false;
    }
    const double unit = double(sym->vector->width) / double(sym->width);  // vector units per module
    out->modules = sym->width;
    for (const zint_vector_rect* r = sym->vector->rectangles; r; r = r->next) {
        Bar b;
        // With a vector width of 200 for 100 modules unit is 2, so a rectangle at x 6 of width 4
        // becomes start 3, width 2.
        b.start = int(std::lround(r->x / unit));
        b.width = int(std::lround(r->width / unit));
        if (b.width > 0)
            out->bars.push_back(b);
    }
    return !out->bars.empty();
}

}  // namespace Code39
