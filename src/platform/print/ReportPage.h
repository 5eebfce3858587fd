#pragma once
// Painting one report page in millimetres at the device's own resolution: text in the report
// font, frames, cut lines and Code 39 barcodes.
#include <QColor>
#include <QMarginsF>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QString>
#include <Qt>
#include <algorithm>
#include <map>

class QPainter;

namespace ReportFonts {
// The family the reports ask for. A font substitution maps it (and its usual aliases) to the
// Traditional Chinese font that the installation provides ("Noto Serif CJK TC", then
// "Noto Sans CJK TC").
QString family();
// Installs the substitution once; every report calls it before painting.
void install();
// The installed family that `family()` resolves to ("" when none is installed).
QString resolvedFamily();
}  // namespace ReportFonts

// The A4 page that the layouts paint, and the border they leave blank: many office printers
// cannot print near the paper's edge, so no mark comes closer to it than kMarginMm.
namespace ReportPaper {
constexpr qreal kWidthMm = 210.0;
constexpr qreal kHeightMm = 297.0;
constexpr qreal kMarginMm = 7.0;
inline QRectF page() { return QRectF(0, 0, kWidthMm, kHeightMm); }
inline QRectF printable() { return page().marginsRemoved(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm)); }
// The nearest point of the printable area, for lines drawn from edge to edge.
inline QPointF within(const QPointF& mm)
{
    const QRectF r = printable();
    return QPointF(std::clamp(mm.x(), r.left(), r.right()), std::clamp(mm.y(), r.top(), r.bottom()));
}
}  // namespace ReportPaper

class ReportPage {
public:
    ReportPage(QPainter& painter, qreal dotsPerInch);

    QPainter& painter() { return p_; }
    qreal dotsPerMm() const { return dpmm_; }
    QPointF point(qreal xMm, qreal yMm) const { return {xMm * dpmm_, yMm * dpmm_}; }
    QRectF rect(const QRectF& mm) const;

    // Text in a box, `sizeMm` the height of the em square. A text too long for the box is set
    // smaller, wrapped over up to `maxLines` lines that fit the box, and finally squeezed
    // sideways; no character is ever dropped. "\r" and "\n" break lines when maxLines > 1.
    void text(const QRectF& boxMm, const QString& text, qreal sizeMm,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, bool bold = false,
              int maxLines = 1);

    void frame(const QRectF& boxMm, qreal penMm = 0.2);
    void line(const QPointF& fromMm, const QPointF& toMm, qreal penMm = 0.2);
    void cutLine(const QPointF& fromMm, const QPointF& toMm);  // dashed, for cutting the parts apart
    void fill(const QRectF& boxMm, const QColor& colour);

    // A Code 39 barcode centred at the top of `areaMm`: bars `barHeightMm` high in whole device
    // dots, a narrow bar of the fewest whole dots at least `moduleMm` wide (0.34 mm reads from a
    // cheap office scan at 150 dpi; narrower only when the area is too narrow, never under one
    // dot), wide elements 2.5 narrow ones, ten narrow elements of quiet zone on each side, and
    // the text under the bars. A text that Code 39 cannot carry is printed with a note instead
    // of bars; the result is then false.
    bool barcode(const QRectF& areaMm, const QString& text, qreal barHeightMm, qreal textSizeMm,
                 qreal moduleMm = kModuleMm);

    static constexpr qreal kModuleMm = 0.34;

private:
    struct Line {
        int from = 0;
        int to = 0;  // code points [from, to)
        qreal width = 0;
    };
    QRawFont& rawFont(qreal pixelSize, bool bold);
    bool shape(const QString& text, const QRawFont& font, QList<quint32>* glyphs,
               QList<qreal>* advances);
    void drawRun(const QRawFont& font, const QList<quint32>& glyphs, const QList<qreal>& advances,
                 int from, int to, qreal x, qreal baseline, qreal squeeze);

    QPainter& p_;
    qreal dpmm_;
    std::map<qint64, QRawFont> fonts_;  // node-based: references stay valid
};
