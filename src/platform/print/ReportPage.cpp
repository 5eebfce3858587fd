#include "ReportPage.h"

#include "Code39.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <mutex>

namespace ReportFonts {

namespace {
const QStringList& installedChoices()
{
    static const QStringList choices = {QStringLiteral("Noto Serif CJK TC"),
                                        QStringLiteral("Noto Sans CJK TC"),
                                        QStringLiteral("AR PL UMing TW")};
    return choices;
}
}  // namespace

QString family() { return QStringLiteral("新細明體"); }

void install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (const QString& alias : {family(), QStringLiteral("PMingLiU")})
            QFont::insertSubstitutions(alias, installedChoices());
        // "細明體" is the fixed-pitch face: a monospaced one first.
        for (const QString& alias : {QStringLiteral("細明體"), QStringLiteral("MingLiU")})
            QFont::insertSubstitutions(alias, QStringList{QStringLiteral("Noto Sans Mono CJK TC"),
                                                          QStringLiteral("Noto Sans Mono CJK HK")}
                                                  + installedChoices());
    });
}

QString resolvedFamily()
{
    install();
    const QStringList families = QFontDatabase::families();
    for (const QString& f : installedChoices())
        if (families.contains(f, Qt::CaseInsensitive))
            return f;
    return QString();
}

}  // namespace ReportFonts

namespace {

// Proportions of the em square of the report font (ascent above the baseline, descent below)
// used to place lines: the CJK ideographs fill the em square.
constexpr qreal kAscent = 0.88;
constexpr qreal kDescent = 0.12;
constexpr qreal kLineSpacing = 1.18;
constexpr qreal kSmallest = 0.7;  // a long text is set down to this share of its size

bool isBreakSpace(uint cp) { return cp == ' ' || cp == 0x3000; }

}  // namespace

ReportPage::ReportPage(QPainter& painter, qreal dotsPerInch)
    : p_(painter), dpmm_(dotsPerInch / 25.4)
{
    ReportFonts::install();
}

QRectF ReportPage::rect(const QRectF& mm) const
{
    return {mm.x() * dpmm_, mm.y() * dpmm_, mm.width() * dpmm_, mm.height() * dpmm_};
}

QRawFont& ReportPage::rawFont(qreal pixelSize, bool bold)
{
    const qint64 key = (qint64(std::lround(pixelSize * 16)) << 1) | (bold ? 1 : 0);
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
        QFont f(ReportFonts::family());
        f.setBold(bold);
        f.setPixelSize(std::max(1, int(std::lround(pixelSize))));
        QRawFont raw = QRawFont::fromFont(f);
        raw.setPixelSize(pixelSize);
        it = fonts_.emplace(key, raw).first;
    }
    return it->second;
}

// Glyphs straight from the font's character map, one per code point, without shaping: the
// texts are Chinese, digits and Latin letters, and unshaped glyphs keep every character
// findable in a PDF. False when the font lacks a character.
bool ReportPage::shape(const QString& text, const QRawFont& font, QList<quint32>* glyphs,
                       QList<qreal>* advances)
{
    const QList<uint> cps = text.toUcs4();
    *glyphs = font.glyphIndexesForString(text);
    if (glyphs->size() != cps.size())
        return false;
    for (int i = 0; i < cps.size(); ++i)
        if ((*glyphs)[i] == 0 && cps[i] >= 0x20)
            return false;
    const QList<QPointF> adv = font.advancesForGlyphIndexes(*glyphs);
    advances->resize(adv.size());
    for (int i = 0; i < adv.size(); ++i)
        (*advances)[i] = (cps[i] < 0x20) ? 0 : adv[i].x();
    return true;
}

void ReportPage::drawRun(const QRawFont& font, const QList<quint32>& glyphs,
                         const QList<qreal>& advances, int from, int to, qreal x, qreal baseline,
                         qreal squeeze)
{
    QList<quint32> g;
    QList<QPointF> pos;
    qreal cx = 0;
    for (int i = from; i < to; ++i) {
        if (advances[i] > 0 || glyphs[i] != 0) {
            g << glyphs[i];
            pos << QPointF(cx, 0);
        }
        cx += advances[i];
    }
    if (g.isEmpty())
        return;
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(g);
    run.setPositions(pos);
    p_.save();
    p_.translate(x, baseline);
    if (squeeze < 1.0)
        p_.scale(squeeze, 1.0);
    p_.drawGlyphRun(QPointF(0, 0), run);
    p_.restore();
}

void ReportPage::text(const QRectF& boxMm, const QString& input, qreal sizeMm,
                      Qt::Alignment align, bool bold, int maxLines)
{
    if (input.isEmpty() || sizeMm <= 0)
        return;
    QString text = input;
    if (maxLines <= 1) {
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        text.replace('\r', ' ').replace('\n', ' ');
    }
    const QRectF box = rect(boxMm);
    if (box.width() <= 0 || box.height() <= 0)
        return;
    const QList<uint> cps = text.toUcs4();

    qreal px = sizeMm * dpmm_;
    QList<quint32> glyphs;
    QList<qreal> adv;
    QList<Line> lines;
    const QRawFont* font = nullptr;

    // Greedy line breaking at the given size; false when the text needs more lines than allowed.
    auto layout = [&](qreal size, int allowed) {
        font = &rawFont(size, bold);
        lines.clear();
        Line cur;
        int lastSpace = -1;
        for (int i = 0; i < cps.size(); ++i) {
            const uint cp = cps[i];
            if (cp == '\r' || cp == '\n') {
                cur.to = i;
                lines << cur;
                if (cp == '\r' && i + 1 < cps.size() && cps[i + 1] == '\n')
                    ++i;
                cur = Line{i + 1, i + 1, 0};
                lastSpace = -1;
                continue;
            }
            if (cur.width + adv[i] > box.width() && i > cur.from && allowed > 1) {
                int breakAt = i;
                if (!isBreakSpace(cp) && lastSpace > cur.from && i - lastSpace < 16)
                    breakAt = lastSpace + 1;
                Line done{cur.from, breakAt, 0};
                for (int k = done.from; k < done.to; ++k)
                    done.width += adv[k];
                lines << done;
                cur = Line{breakAt, breakAt, 0};
                for (int k = breakAt; k < i; ++k)
                    cur.width += adv[k];
                lastSpace = -1;
            }
            if (isBreakSpace(cp))
                lastSpace = i;
            cur.width += adv[i];
        }
        cur.to = int(cps.size());
        lines << cur;
        if (lines.size() > allowed)
            return false;
        for (const Line& l : lines)
            if (l.width > box.width() + 0.5)
                return false;
        return true;
    };

    QFont fallback(ReportFonts::family());
    fallback.setBold(bold);
    const qreal basePx = sizeMm * dpmm_;
    if (!shape(text, rawFont(basePx, bold), &glyphs, &adv)) {
        // A character the report font lacks: let Qt find a font that has it.
        fallback.setPixelSize(std::max(1, int(std::lround(basePx))));
        p_.save();
        p_.setFont(fallback);
        p_.drawText(box, int(align) | (maxLines > 1 ? Qt::TextWordWrap : 0), text);
        p_.restore();
        return;
    }
    // How many lines of this size the box holds, within what the caller allows.
    auto linesFor = [&](qreal size) {
        const int fit = int(std::floor((box.height() / size - (kAscent + kDescent)) / kLineSpacing)) + 1;
        return std::max(1, std::min(maxLines, fit));
    };

    int allowed = 1;
    bool fitted = false;
    for (qreal scale : {1.0, 0.9, 0.8, kSmallest}) {
        px = basePx * scale;
        if (scale != 1.0)
            shape(text, rawFont(px, bold), &glyphs, &adv);
        allowed = linesFor(px);
        if (layout(px, allowed)) {
            fitted = true;
            break;
        }
    }
    if (!fitted && lines.size() > allowed) {
        // Smallest size and still too long: what does not fit goes into the last line, squeezed.
        Line last = lines[allowed - 1];
        last.to = lines.last().to;
        last.width = 0;
        for (int k = last.from; k < last.to; ++k)
            last.width += adv[k];
        lines.resize(allowed);
        lines[allowed - 1] = last;
    }

    const qreal lineStep = px * kLineSpacing;
    const qreal blockHeight = px * (kAscent + kDescent) + lineStep * (lines.size() - 1);
    qreal top;
    if (align & Qt::AlignTop)
        top = box.top();
    else if (align & Qt::AlignBottom)
        top = box.bottom() - blockHeight;
    else
        top = box.top() + (box.height() - blockHeight) / 2;

    for (int n = 0; n < lines.size(); ++n) {
        const Line& l = lines[n];
        // Trailing blanks do not count when a line is aligned.
        qreal w = l.width;
        int end = l.to;
        while (end > l.from && isBreakSpace(cps[end - 1])) {
            w -= adv[end - 1];
            --end;
        }
        const qreal squeeze = w > box.width() ? box.width() / w : 1.0;
        const qreal shown = w * squeeze;
        qreal x = box.left();
        if (align & Qt::AlignRight)
            x = box.right() - shown;
        else if (align & Qt::AlignHCenter)
            x = box.left() + (box.width() - shown) / 2;
        const qreal baseline = top + px * kAscent + lineStep * n;
        drawRun(*font, glyphs, adv, l.from, end, x, baseline, squeeze);
    }
}

void ReportPage::frame(const QRectF& boxMm, qreal penMm)
{
    p_.save();
    QPen pen(Qt::black);
    pen.setWidthF(penMm * dpmm_);
    p_.setPen(pen);
    p_.setBrush(Qt::NoBrush);
    p_.drawRect(rect(boxMm));
    p_.restore();
}

void ReportPage::line(const QPointF& fromMm, const QPointF& toMm, qreal penMm)
{
    p_.save();
    QPen pen(Qt::black);
    pen.setWidthF(penMm * dpmm_);
    p_.setPen(pen);
    p_.drawLine(point(fromMm.x(), fromMm.y()), point(toMm.x(), toMm.y()));
    p_.restore();
}

void ReportPage::cutLine(const QPointF& fromMm, const QPointF& toMm)
{
    p_.save();
    QPen pen(Qt::black);
    pen.setWidthF(0.15 * dpmm_);
    pen.setStyle(Qt::DashLine);
    p_.setPen(pen);
    p_.drawLine(point(fromMm.x(), fromMm.y()), point(toMm.x(), toMm.y()));
    p_.restore();
}

void ReportPage::fill(const QRectF& boxMm, const QColor& colour)
{
    p_.fillRect(rect(boxMm), colour);
}

bool ReportPage::barcode(const QRectF& areaMm, const QString& code, qreal barHeightMm,
                         qreal textSizeMm, qreal moduleMm)
{
    if (code.isEmpty())
        return true;
    const QRectF textBox(areaMm.left(), areaMm.top() + barHeightMm + 0.4, areaMm.width(),
                         textSizeMm * 1.2);
    Code39::Symbol sym;
    if (!Code39::encode(code, &sym)) {
        text(QRectF(areaMm.left(), areaMm.top(), areaMm.width(), barHeightMm),
             QStringLiteral("（條碼無法產生）"), textSizeMm, Qt::AlignCenter);
        text(textBox, code, textSizeMm, Qt::AlignHCenter | Qt::AlignTop);
        return false;
    }
    // Whole device dots per element, so that every narrow bar and every wide bar prints alike.
    // The library draws wide elements two modules wide; they are printed 2.5 narrow ones wide
    // (Code 39 asks for 2.2 or more under a 0.5 mm narrow bar), which a blurred low-resolution
    // scan still tells from narrow ones.
    const int quiet = 10;  // narrow elements of blank each side
    // Lays the symbol out at `narrow` dots a narrow element: `bar(x, w)` for each bar, in dots
    // from the symbol's left edge; returns the symbol's width.
    auto layOut = [&sym](int narrow, auto&& bar) {
        const int wide = int(std::lround(2.5 * narrow));
        int x = 0, end = 0;
        for (const Code39::Bar& b : sym.bars) {
            if (b.start > end)
                x += b.start - end > 1 ? wide : narrow;
            const int w = b.width > 1 ? wide : narrow;
            bar(x, w);
            x += w;
            end = b.start + b.width;
        }
        return x;
    };
    auto widthOf = [&](int narrow) { return layOut(narrow, [](int, int) {}) + 2 * quiet * narrow; };
    const qreal areaDots = areaMm.width() * dpmm_;
    // The fewest whole dots not narrower than the module asked for (a hair of tolerance, so that
    // a module of exactly so many dots is not taken one dot wider).
    int dots = std::max(1, int(std::ceil(moduleMm * dpmm_ - 1e-6)));
    while (dots > 1 && widthOf(dots) > areaDots)
        --dots;
    const qreal left = std::round(areaMm.left() * dpmm_ + (areaDots - widthOf(dots)) / 2) + quiet * dots;
    const qreal top = std::round(areaMm.top() * dpmm_);
    const qreal height = std::max(1.0, std::round(barHeightMm * dpmm_));
    p_.save();
    p_.setPen(Qt::NoPen);
    p_.setBrush(Qt::black);
    layOut(dots, [&](int x, int w) { p_.drawRect(QRectF(left + x, top, w, height)); });
    p_.restore();
    text(textBox, code, textSizeMm, Qt::AlignHCenter | Qt::AlignTop);
    return true;
}
