/*
 * Paints the backgrounds of the login and menu windows in code and reports where each word landed.
 * The two paint functions find the window's direct children by object name, draw the scenery
 * first, then draw each control's accessible name at or beside that control's geometry. They
 * return a DrawnWords that maps the control's name, or "title", to the rectangle its drawing took
 * up. BackgroundPicture is the widget behind the controls: it shows a set pixmap, or else calls
 * the painter it was given. Its words() runs that same painter on a scratch image, so the reported
 * rectangles follow the window's current layout.
 */
#include "PaintedBackground.h"

#include "basProcess.h"

#include <QImage>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

const QString kSystemName = QStringLiteral("Dovura");
const QString kSystemKind = QStringLiteral("學費管理系統");
const QStringList kWebLabels = {"lblHarvo", "lblVelmontbank", "lblOvrabank", "lblRemote"};
constexpr int kSmallestFace = 11;  // pixels; a word never shrinks below this

QFont face(int pixels, bool bold = false)
{
    InstallFontSubstitution();
    QFont f(QStringLiteral("新細明體"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// The largest face of at most `pixels` in which the text fits the box.
QFont fitting(const QString& text, const QSize& box, int pixels, bool bold = false)
{
    // Tries one pixel size after another downwards until both the width and the line height fit.
    // The smallest face is returned without being measured, so a long word in a narrow box can
    // still be too wide. A request of 11 or less skips the loop and gets 11.
    for (int px = pixels; px > kSmallestFace; --px) {
        const QFontMetrics m(face(px, bold));
        if (m.horizontalAdvance(text) <= box.width() && m.height() <= box.height())
            return face(px, bold);
    }
    return face(kSmallestFace, bold);
}

// Draws text in box (flags as QPainter::drawText); returns where its lines landed.
QRect drawText(QPainter& p, const QRect& box, int flags, const QString& text, const QFont& f, const QColor& c)
{
    p.setFont(f);
    p.setPen(c);
    QRect landed;
    // Qt sets landed to the rectangle the whole text needs, which can be larger than box when even
    // the smallest face does not fit.
    p.drawText(box, flags, text, &landed);
    return landed;
}

// Returns the named direct child only if it has something to draw: a hidden control or one with an
// empty accessible name gives nullptr, and the callers then draw nothing for it. isHidden() is
// asked rather than isVisible(), because children of a window that is not shown yet are not
// visible even when they are not hidden.
QWidget* control(const QWidget& window, const QString& name)
{
    QWidget* w = window.findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    return w && !w->isHidden() && !w->accessibleName().isEmpty() ? w : nullptr;
}

// An invalid edge colour means no outline. The painter keeps the pen and brush set here, so later
// drawing has to set its own.
void roundedBox(QPainter& p, const QRectF& r, qreal radius, const QBrush& fill, const QColor& edge)
{
    p.setPen(edge.isValid() ? QPen(edge, 1) : QPen(Qt::NoPen));
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
}

// A square with the word's first character: the picture of a link or a category.
QRect drawBadge(QPainter& p, const QRect& square, const QColor& colour, const QString& glyph)
{
    roundedBox(p, square, square.width() / 4.0, colour, colour.darker(130));
    // The glyph takes two thirds of the square's height but at least the smallest face: a square
    // of 22 gives 22 * 2 / 3 = 14 pixels.
    drawText(p, square, Qt::AlignCenter, glyph, face(qMax(kSmallestFace, square.height() * 2 / 3), true), Qt::white);
    return square;
}

// A web link: a small picture and the underlined name, inside the click area.
void drawLink(QPainter& p, const QWidget& window, const QString& name, const QColor& colour, DrawnWords& out)
{
    const QWidget* c = control(window, name);
    if (!c)
        return;
    // For a control of 104 x 34 the area is 100 x 30, the badge side is min(24, 22) = 22, and 100
    // - 27 = 73 pixels remain for the word, whose size starts at 16 because the area is lower than
    // 40.
    const QRect area = c->geometry().adjusted(2, 2, -2, -2);
    const int side = qMin(area.height() - 6, 22);
    const QString word = c->accessibleName();
    const QRect textArea = area.adjusted(side + 5, 0, 0, 0);
    QFont f = fitting(word, textArea.size(), area.height() >= 40 ? 22 : 16, true);
    f.setUnderline(true);
    const int used = side + 5 + QFontMetrics(f).horizontalAdvance(word);
    // Centres badge and word as one group. With an area 100 wide and a word of 50, used is 22 + 5
    // + 50 = 77 and the group starts 11 pixels in; qMax keeps a word that is too wide from
    // starting left of the area.
    const int left = area.left() + qMax(0, (area.width() - used) / 2);
    const QRect badge(left, area.center().y() - side / 2, side, side);
    drawBadge(p, badge, colour, word.left(1));
    // QRect::right() is left + width - 1, so taking off 4 for a start at badge.right() + 5 makes
    // the text box end exactly at area.right().
    const QRect text = drawText(p, QRect(badge.right() + 5, area.top(), area.right() - badge.right() - 4, area.height()),
                                Qt::AlignLeft | Qt::AlignVCenter, word, f, colour.darker(150));
    out.insert(name, badge.united(text));
}

void drawLinks(QPainter& p, const QWidget& window, DrawnWords& out)
{
    // Paired by index with kWebLabels, so a label added there needs a colour here, or the loop
    // reads past the end of the array.
    const QColor colours[] = {QColor(0xe0, 0x7a, 0x1f), QColor(0x1f, 0x6f, 0xc0), QColor(0x2e, 0x9a, 0x5a),
                              QColor(0x7a, 0x5a, 0xc0)};
    for (int i = 0; i < kWebLabels.size(); ++i)
        drawLink(p, window, kWebLabels[i], colours[i], out);
}

// Places the second line from where the first one landed, not from a fixed offset, so the two stay
// apart whatever the font's real height. The second line's face is 11/20 of the first: 40 gives
// 22, and 44 gives 24.
QRect drawTitle(QPainter& p, const QRect& box, int namePixels, QColor colour)
{
    const int nameHeight = QFontMetrics(face(namePixels, true)).height();
    const QRect name = drawText(p, QRect(box.left(), box.top(), box.width(), nameHeight), Qt::AlignCenter,
                                kSystemName, face(namePixels, true), colour);
    const QRect kind = drawText(p, QRect(box.left(), name.bottom() + 2, box.width(), box.bottom() - name.bottom() - 2),
                                Qt::AlignHCenter | Qt::AlignTop, kSystemKind, face(namePixels * 11 / 20), colour.lighter(130));
    return name.united(kind);
}

void drawSun(QPainter& p, const QPointF& centre, qreal radius)
{
    p.setPen(QPen(QColor(0xf5, 0xb9, 0x2c), 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 12; ++i) {
        // fromPolar starts its line at the origin, so once translated its p2 is a point on a
        // circle around centre. Each ray joins two such points at the same angle: for a radius of
        // 40, from 48 to 62 pixels out, every 30 degrees.
        const QLineF ray = QLineF::fromPolar(radius * 1.55, i * 30.0).translated(centre);
        p.drawLine(QLineF(QLineF::fromPolar(radius * 1.2, i * 30.0).translated(centre).p2(), ray.p2()));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xfb, 0xd0, 0x4b));
    p.drawEllipse(centre, radius, radius);
}

// The three ellipses are filled one by one with a translucent white, so the cloud is denser where
// they overlap.
void drawCloud(QPainter& p, const QPointF& at, qreal size)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawEllipse(at, size, size * 0.6);
    p.drawEllipse(at + QPointF(size * 0.8, size * 0.15), size * 0.75, size * 0.5);
    p.drawEllipse(at + QPointF(-size * 0.8, size * 0.2), size * 0.6, size * 0.4);
}

// Both centres lie below the bottom edge, so only the tops of the ellipses show: the left hill
// rises to 0.85 of the height and the right one, drawn over it, to 0.82.
void drawHills(QPainter& p, const QRect& all)
{
    p.setPen(Qt::NoPen);
    const qreal w = all.width();
    const qreal h = all.height();
    p.setBrush(QColor(0xa8, 0xd8, 0x8c));
    p.drawEllipse(QPointF(w * 0.2, h * 1.05), w * 0.45, h * 0.2);
    p.setBrush(QColor(0x8c, 0xc8, 0x74));
    p.drawEllipse(QPointF(w * 0.8, h * 1.08), w * 0.5, h * 0.26);
}

// A small school house with its flag.
void drawSchool(QPainter& p, const QRectF& r)
{
    // The walls take the lower 60% of r. The roof overhangs them by 8% of the width on each side,
    // so the drawing is wider than r.
    const QRectF body(r.left(), r.top() + r.height() * 0.4, r.width(), r.height() * 0.6);
    p.setPen(QPen(QColor(0x9a, 0x5b, 0x3c), 1.5));
    p.setBrush(QColor(0xf6, 0xe3, 0xc4));
    p.drawRect(body);
    QPainterPath roof;
    roof.moveTo(r.left() - r.width() * 0.08, body.top());
    roof.lineTo(r.center().x(), r.top() + r.height() * 0.12);
    roof.lineTo(r.right() + r.width() * 0.08, body.top());
    roof.closeSubpath();
    p.setBrush(QColor(0xd9, 0x5b, 0x43));
    p.drawPath(roof);
    p.setBrush(QColor(0x8a, 0xc4, 0xe8));
    const qreal pane = r.width() * 0.16;
    for (qreal x : {r.left() + r.width() * 0.1, r.right() - r.width() * 0.1 - pane})
        p.drawRect(QRectF(x, body.top() + body.height() * 0.2, pane, pane));
    p.setBrush(QColor(0x9a, 0x5b, 0x3c));
    p.drawRect(QRectF(r.center().x() - pane * 0.6, body.bottom() - pane * 1.8, pane * 1.2, pane * 1.8));
    // The pole starts at the roof's tip, 0.12 of the height down, and rises 0.14, so it ends
    // slightly above r. It is drawn with the outline pen set for the walls, which is why the pen
    // is switched off only afterwards, for the flag.
    const QPointF pole(r.center().x(), r.top() + r.height() * 0.12);
    p.drawLine(pole, pole - QPointF(0, r.height() * 0.14));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf5, 0xb9, 0x2c));
    p.drawRect(QRectF(pole.x(), pole.y() - r.height() * 0.14, r.width() * 0.14, r.height() * 0.07));
}

// A word drawn as the face of a button over its click area.
void drawButton(QPainter& p, const QWidget& window, const QString& name, const QColor& colour, DrawnWords& out)
{
    const QWidget* c = control(window, name);
    if (!c)
        return;
    const QRect faceRect = c->geometry().adjusted(1, 1, -1, -1);
    QLinearGradient fill(faceRect.topLeft(), faceRect.bottomLeft());
    fill.setColorAt(0, colour.lighter(125));
    fill.setColorAt(1, colour);
    roundedBox(p, faceRect, 6, fill, colour.darker(130));
    const QString word = c->accessibleName();
    const QRect text = drawText(p, faceRect, Qt::AlignCenter, word,
                                fitting(word, faceRect.adjusted(3, 0, -3, 0).size(), 16, true), Qt::white);
    // The whole button face is reported, not just the word, and it grows if the word spills over.
    out.insert(name, faceRect.united(text));
}

// A text box's caption, right-aligned to its left.
void drawCaption(QPainter& p, const QWidget& window, const QString& name, DrawnWords& out)
{
    const QWidget* c = control(window, name);
    if (!c)
        return;
    const QRect box = c->geometry();
    // The area is 64 wide and starts 72 left of the box, which leaves a gap of 8 pixels. It is 4
    // pixels taller at top and bottom so that a low text box does not force a smaller face.
    const QRect area(box.left() - 72, box.top() - 4, 64, box.height() + 8);
    out.insert(name, drawText(p, area, Qt::AlignRight | Qt::AlignVCenter, c->accessibleName(),
                              fitting(c->accessibleName(), area.size(), 16, true), QColor(0x33, 0x44, 0x55)));
}

// Unlike control(), this counts hidden and unnamed children too, so hiding a control does not move
// the strip or card measured from it. Names not found are skipped; if none is found the result is
// a null rectangle.
QRect unitedGeometry(const QWidget& window, const QStringList& names)
{
    QRect r;
    for (const QString& n : names)
        if (const QWidget* c = window.findChild<QWidget*>(n, Qt::FindDirectChildrenOnly))
            r = r.united(c->geometry());
    return r;
}

}  // namespace

DrawnWords PaintLoginBackground(QPainter& p, const QWidget& window)
{
    DrawnWords out;
    // Child geometry is in the window's coordinates, so the painter's origin must be the window's
    // top left corner.
    const QRect all = window.rect();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient sky(all.topLeft(), all.bottomLeft());
    sky.setColorAt(0, QColor(0xcf, 0xe8, 0xfa));
    sky.setColorAt(1, QColor(0xf8, 0xfb, 0xef));
    p.fillRect(all, sky);
    drawSun(p, QPointF(all.width() - 120, 140), 40);
    drawCloud(p, QPointF(all.width() - 300, 120), 34);
    drawCloud(p, QPointF(all.width() - 80, 250), 26);
    drawHills(p, all);
    drawSchool(p, QRectF(all.width() * 0.66, all.height() * 0.5, all.width() * 0.22, all.height() * 0.3));

    // The strip of web links along the top.
    const QRect links = unitedGeometry(window, {"lblHarvo", "lblVelmontbank", "lblOvrabank"});
    // The strip reaches 6 pixels below the lowest of the three measured links and is translucent,
    // so the sky shows through. It has to come before drawLinks, or it would veil the words.
    p.fillRect(QRect(0, 0, all.width(), links.bottom() + 6), QColor(255, 255, 255, 200));
    p.fillRect(QRect(0, links.bottom() + 6, all.width(), 2), QColor(0x9c, 0xc4, 0xe4));
    drawLinks(p, window, out);

    // The card around the account boxes and the three buttons, the system's name at its top.
    const QRect fields = unitedGeometry(window, {"txtUSER_ID", "txtPSWD", "lblLOGIN", "lblCHN_PSWD", "lblEND"});
    // Adds 56 pixels at each side, 190 above for the title and 26 below. Fields of 300 x 150 at
    // (400, 300) give a card of 412 x 366 at (344, 110).
    const QRect card(fields.left() - 56, fields.top() - 190, fields.width() + 2 * 56, fields.height() + 190 + 26);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 28));
    // The shadow goes first, shifted by 4 and 5 pixels, so that the card covers all but its right
    // and lower rim.
    p.drawRoundedRect(card.translated(4, 5), 16, 16);
    roundedBox(p, card, 16, QColor(255, 255, 255, 235), QColor(0xa8, 0xc8, 0xe0));
    out.insert(QStringLiteral("title"),
               drawTitle(p, QRect(card.left(), card.top() + 22, card.width(), 110), 40, QColor(0x1f, 0x4e, 0x86)));
    // This rule lies 158 pixels below the card's top, clear of the title's box, which ends at 132.
    p.fillRect(QRect(card.left() + 24, fields.top() - 32, card.width() - 48, 1), QColor(0xc8, 0xd8, 0xe6));
    drawCaption(p, window, QStringLiteral("txtUSER_ID"), out);
    drawCaption(p, window, QStringLiteral("txtPSWD"), out);
    drawButton(p, window, QStringLiteral("lblLOGIN"), QColor(0x1f, 0x6f, 0xc0), out);
    drawButton(p, window, QStringLiteral("lblCHN_PSWD"), QColor(0x4a, 0x8a, 0x6a), out);
    drawButton(p, window, QStringLiteral("lblEND"), QColor(0x8a, 0x8f, 0x98), out);
    return out;
}

DrawnWords PaintMenuBackground(QPainter& p, const QWidget& window)
{
    static const QStringList categories = {"lblCLASS",  "lblSTUD",    "lblFEE",    "lblRECE",
                                           "lblREPORT", "lblEMP",     "lblFINANCE", "lblBACKUP",
                                           "lblPERMISSION", "lblUPDATE", "lblEND"};
    // One colour per category, matched by index; a new category needs an entry in both lists at
    // the same position.
    static const QColor colours[] = {QColor(0x2f, 0x7f, 0xd0), QColor(0x29, 0x9d, 0x8f), QColor(0xe0, 0x8a, 0x1f),
                                     QColor(0xd0, 0x5a, 0x3c), QColor(0x7a, 0x5a, 0xc0), QColor(0x4a, 0x9a, 0x4a),
                                     QColor(0xb0, 0x80, 0x30), QColor(0x3c, 0x6e, 0x9e), QColor(0x9a, 0x4a, 0x7a),
                                     QColor(0x2e, 0x8a, 0xb0), QColor(0x8a, 0x8f, 0x98)};
    DrawnWords out;
    const QRect all = window.rect();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(all, QColor(0xf3, 0xf6, 0xf9));

    // The head band with the system's name and the links.
    const QRect first = unitedGeometry(window, {"lblCLASS"});
    // lblCLASS anchors the layout: its top sets where the band ends, and its width sets the width
    // of the side panel and of the title's box.
    const int bandBottom = first.top() - 10;
    QLinearGradient band(all.topLeft(), QPoint(all.left(), bandBottom));
    band.setColorAt(0, QColor(0xcf, 0xe8, 0xfa));
    band.setColorAt(1, QColor(0xe9, 0xf4, 0xfc));
    p.fillRect(QRect(0, 0, all.width(), bandBottom), band);
    p.fillRect(QRect(0, bandBottom, all.width(), 2), QColor(0x9c, 0xc4, 0xe4));
    drawSun(p, QPointF(all.width() * 0.47, 92), 24);
    drawCloud(p, QPointF(all.width() * 0.62, 120), 26);
    drawSchool(p, QRectF(all.width() * 0.74, 84, 96, 70));
    out.insert(QStringLiteral("title"), drawTitle(p, QRect(16, 40, first.width() + 80, 110), 44, QColor(0x1f, 0x4e, 0x86)));
    drawLinks(p, window, out);

    // The categories down the left, the program list's panel beside them.
    const QRect side(0, bandBottom + 2, first.width(), all.height() - bandBottom - 2);
    p.fillRect(side, QColor(0xe2, 0xec, 0xf5));
    p.fillRect(QRect(side.right() + 1, side.top(), 1, side.height()), QColor(0xb8, 0xcc, 0xde));
    const QRect grid = unitedGeometry(window, {"grdPROG"});
    // Without the grid the null rectangle, widened by 7 on each side, would leave a stray box in
    // the window's corner.
    if (!grid.isEmpty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 24));
        p.drawRoundedRect(grid.adjusted(-6, -6, 10, 11), 8, 8);
        roundedBox(p, grid.adjusted(-7, -7, 7, 7), 8, Qt::white, QColor(0xb8, 0xcc, 0xde));
    }
    for (int i = 0; i < categories.size(); ++i) {
        const QWidget* c = control(window, categories[i]);
        // A category that is skipped leaves its place empty; the others keep their positions and
        // colours, since each is drawn at its own control.
        if (!c)
            continue;
        const QRect area = c->geometry().adjusted(2, 2, -2, -2);
        const int sideLength = qMin(area.height() - 4, 22);
        const QRect badge = drawBadge(p, QRect(area.left() + 14, area.center().y() - sideLength / 2, sideLength, sideLength),
                                      colours[i], c->accessibleName().left(1));
        const QRect textArea(badge.right() + 10, area.top(), area.right() - badge.right() - 10, area.height());
        const QRect text = drawText(p, textArea, Qt::AlignLeft | Qt::AlignVCenter, c->accessibleName(),
                                    fitting(c->accessibleName(), textArea.size(), 18, true), QColor(0x22, 0x33, 0x44));
        out.insert(categories[i], badge.united(text));
    }
    return out;
}

// Takes the window's rectangle once, at construction, and goes to the bottom of the stacking order
// so that the sibling controls lie over it. Sitting at the window's origin, it shares the
// coordinates of the controls the painter measures.
BackgroundPicture::BackgroundPicture(QWidget* window, Painter painter) : QWidget(window), painter_(painter)
{
    setObjectName(QStringLiteral("picture"));
    setGeometry(window->rect());
    lower();
}

void BackgroundPicture::setPicture(const QPixmap& picture)
{
    picture_ = picture;
    update();
}

// The rectangles are known only once the text has been drawn, so this paints everything onto a
// throwaway image of the window's size. It does so on each call, and also while a set pixmap is
// what the window shows.
DrawnWords BackgroundPicture::words() const
{
    QImage canvas(parentWidget()->size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    return painter_(p, *parentWidget());
}

void BackgroundPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // A set pixmap is stretched to the widget's rectangle without keeping its proportions.
    // Otherwise the painter gets the parent, because the controls it looks up are the parent's
    // children, not this widget's.
    if (hasPicture())
        p.drawPixmap(rect(), picture_);
    else
        painter_(p, *parentWidget());
}
