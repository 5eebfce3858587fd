/*
 * Turns an SQL template into a statement by putting quoted values in place of [NAME] placeholders.
 * ExpandSqlTemplate makes one pass per marker, and each pass splits the text at the marker, lets
 * expandSegment fill one placeholder per segment and hands the joined result to the next pass.
 * Text is kept as pieces so that inserted values stay apart: a marker or bracket inside the data
 * is never expanded.
 */
#include "SqlTemplate.h"

#include "ColumnTable.h"
#include "DetailData.h"
#include "MessagePort.h"
#include "basComFunc.h"
#include "basDate.h"

#include <vector>

// Entry 0 is always an empty filler, so real parts count from 1: "A,,B" gives "", "A", "", "B",
// and blank text gives the filler alone. Only the first character of separator is used.
void SplitToArray(const QString& text, QStringList& parts, const QString& separator)
{
    parts = QStringList{QString()};
    const QString t = TrimText(text);
    if (t.isEmpty())
        return;
    if (separator.isEmpty()) {
        parts.append(t);
        return;
    }
    parts.append(t.split(separator.left(1), Qt::KeepEmptyParts, Qt::CaseSensitive));
}

namespace {

// Text in the making: template text, and literals that later passes carry through untouched.
struct Piece {
    QString text;
    bool literal = false;
};
using Pieces = std::vector<Piece>;

bool holds(const Pieces& p, const QString& marker)
{
    for (const Piece& x : p)
        if (!x.literal && x.text.contains(marker))
            return true;
    return false;
}

// Trims spaces as if the pieces were one string: it goes on past pieces that become empty and
// stops at a literal, whose own spaces belong to the value.
void trimEnds(Pieces& p)
{
    for (Piece& x : p) {
        if (x.literal)
            break;
        int i = 0;
        while (i < x.text.size() && x.text[i] == ' ')
            ++i;
        x.text.remove(0, i);
        if (!x.text.isEmpty())
            break;
    }
    for (auto it = p.rbegin(); it != p.rend(); ++it) {
        if (it->literal)
            break;
        int n = int(it->text.size());
        while (n > 0 && it->text[n - 1] == ' ')
            --n;
        it->text.truncate(n);
        if (!it->text.isEmpty())
            break;
    }
}

// The markers themselves are dropped, and n of them give n + 1 segments, empty ones included. A
// literal stays in the segment where it stands.
std::vector<Pieces> split(const Pieces& input, const QString& marker)
{
    std::vector<Pieces> segs(1);
    for (const Piece& x : input) {
        if (x.literal) {
            segs.back().push_back(x);
            continue;
        }
        const QStringList bits = x.text.split(marker, Qt::KeepEmptyParts);
        for (int i = 0; i < bits.size(); ++i) {
            if (i > 0)
                segs.emplace_back();
            if (!bits[i].isEmpty())
                segs.back().push_back({bits[i], false});
        }
    }
    return segs;
}

// Position of a character in the template pieces of a segment, from (piece, offset) on.
bool find(const Pieces& seg, QChar ch, std::size_t fromPiece, int fromOffset, std::size_t* piece, int* offset)
{
    for (std::size_t i = fromPiece; i < seg.size(); ++i) {
        if (seg[i].literal)
            continue;
        const int at = int(seg[i].text.indexOf(ch, i == fromPiece ? fromOffset : 0));
        if (at >= 0) {
            *piece = i;
            *offset = at;
            return true;
        }
    }
    return false;
}

enum class Outcome { Ok, Error };

Outcome expandSegment(const Pieces& seg, const QString& marker, int row, const QString& keyNo,
                      const QString& keyDate, Pieces& out)
{
    std::size_t op = 0, cp = 0;
    int oo = 0, co = 0;
    // A segment without a complete bracket pair passes through unchanged. Only the first pair is
    // filled, so a second one in the same segment stays for a later marker's pass.
    if (!find(seg, '[', 0, 0, &op, &oo) || !find(seg, ']', op, oo + 1, &cp, &co)) {
        out.insert(out.end(), seg.begin(), seg.end());
        return Outcome::Ok;
    }
    // The name between the first "[" and the "]" after it.
    QString name;
    for (std::size_t i = op; i <= cp; ++i) {
        const QString& t = seg[i].text;
        const int from = i == op ? oo + 1 : 0;
        const int to = i == cp ? co : int(t.size());
        name += t.mid(from, to - from);
    }
    name = TrimText(name);

    QString value;
    QString caption;
    bool column = false;
    if (name == QLatin1String("KEY_NO")) {
        value = keyNo;
    } else if (name == QLatin1String("KEY_DATE")) {
        // A date of four characters or fewer counts as not given.
        value = TrimText(keyDate).size() <= 4 ? QString() : RocToAdDate(keyDate);
    } else {
        const int k = FieldIndex(name);
        if (k == 0)
            return Outcome::Error;
        value = TrimText(gDetailData.cell(row, k + 1));
        caption = ColumnTable[k].caption;
        column = true;
    }
    // The marker decides what a blank value does: "$" reports it and fails the whole expansion,
    // "@" drops the segment with its condition, and others insert an empty literal. For "@ And
    // NO='[NO]'" a blank NO leaves nothing of the condition.
    const bool empty = TrimText(value).isEmpty();
    if (empty && marker == QLatin1String("$")) {
        ShowMessage((column ? caption : QString()) + QStringLiteral("不可空白"), QStringLiteral("檢查"),
                    MsgPort::Icon::Information);
        return Outcome::Error;
    }
    if (empty && marker == QLatin1String("@"))
        return Outcome::Ok;

    // The quotes written around the placeholder are taken up by the literal.
    QString before = seg[op].text.left(oo);
    QString after = seg[cp].text.mid(co + 1);
    // Both quotes must touch the brackets to be removed; otherwise they would double those of the
    // literal.
    if (before.endsWith('\'') && after.startsWith('\'')) {
        before.chop(1);
        after.remove(0, 1);
    }
    for (std::size_t i = 0; i < op; ++i)
        out.push_back(seg[i]);
    if (!before.isEmpty())
        out.push_back({before, false});
    out.push_back({SqlLiteral(value), true});
    if (!after.isEmpty())
        out.push_back({after, false});
    for (std::size_t i = cp + 1; i < seg.size(); ++i)
        out.push_back(seg[i]);
    return Outcome::Ok;
}

}  // namespace

QString ExpandSqlTemplate(const QString& templ, int row, const QString& keyNo, const QString& keyDate)
{
    Pieces text{{templ, false}};
    // Markers count from 1. The text before a pass's first marker is a segment as well, so a
    // placeholder there is filled under that marker's rules.
    for (int m = 1; m < gTemplateMarkers.size(); ++m) {
        const QString marker = gTemplateMarkers[m];
        if (marker.isEmpty() || !holds(text, marker))
            continue;
        trimEnds(text);
        Pieces out;
        // A failure discards everything done so far; callers recognise it by comparing with the
        // word "Error".
        for (const Pieces& seg : split(text, marker))
            if (expandSegment(seg, marker, row, keyNo, keyDate, out) == Outcome::Error)
                return QStringLiteral("Error");
        text = out;
    }
    QString result;
    for (const Piece& p : text)
        result += p.text;
    return result;
}
