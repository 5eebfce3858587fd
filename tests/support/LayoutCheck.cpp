/*
 * Finds places where a window's widgets cut, cover or misplace text, by comparing the room that
 * text needs with the room it was given. Both checks walk the window's child widgets and add one
 * line per finding, beginning with the window's object name. LayoutProblems() measures labels,
 * buttons and item views one at a time, the views through viewProblems(), and then compares the
 * collected controls pairwise in window coordinates. CutTextProblems() looks at how a cut text is
 * presented: it sends tool tip events and reads the tip back, closing open tips as it goes.
 */
#include "LayoutCheck.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHelpEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QToolTip>
#include <QTreeView>
#include <algorithm>

namespace {

// Inside a grid, a combo box, a bar or a tab bar: their own parts, laid out by Qt.
bool isInternal(const QWidget* w, const QWidget* window)
{
    // The walk starts at the parent, so a grid or bar is not internal to itself, and it stops
    // before the window.
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QComboBox*>(p) ||
            qobject_cast<const QToolBar*>(p) || qobject_cast<const QMenuBar*>(p) ||
            qobject_cast<const QStatusBar*>(p) || qobject_cast<const QTabBar*>(p))
            return true;
    return false;
}

// The text as drawn, without the marks of its shortcut keys: "A&&B &C" becomes "A&B C".
QString plain(QString text)
{
    // A doubled ampersand is parked as a control character first; otherwise the removal of single
    // ones would take it away too.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The class name and object name of a widget, by which a finding tells which one it means.
QString nameOf(const QWidget* w)
{
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()),
                                       w->objectName().isEmpty() ? QStringLiteral("(unnamed)") : w->objectName());
}

// A control whose place another may not share.
bool isLeaf(const QWidget* w)
{
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return !l->text().isEmpty();  // an empty label is a frame or a click area
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractItemView*>(w);
}

// The least width a button needs for its text. Check boxes and radio buttons add their indicator
// and the gap the style puts before the label; other buttons get a fixed allowance.
int needForButton(const QAbstractButton* b)
{
    const QString text = plain(b->text());
    const int textWidth = b->fontMetrics().horizontalAdvance(text);
    QStyle* style = b->style();
    if (qobject_cast<const QCheckBox*>(b))
        return textWidth + style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) +
               style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
    if (qobject_cast<const QRadioButton*>(b))
        return textWidth + style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b) +
               style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b);
    return textWidth + 6;  // the frame of a push button
}


// As the header and the delegates draw them: a heading runs over its section when wider than its
// label's room (the section less a margin on each side); a cell when its delegate asks for more
// than the cell has.
QFont headingFont(const QHeaderView* h, int section)
{
    // A model may give a heading its own font through FontRole; without one the header's font
    // counts. Measuring with the wrong font would miss a bold heading that is cut.
    const QVariant f = h->model()->headerData(section, h->orientation(), Qt::FontRole);
    return f.canConvert<QFont>() ? f.value<QFont>() : h->font();
}

// The width the style leaves for a heading's label. The rectangle starts at 0 because only the
// width is used, not the section's place.
int roomForHeading(const QHeaderView* h, int section)
{
    QStyleOptionHeader opt;
    opt.initFrom(h);
    opt.orientation = h->orientation();
    opt.rect = QRect(0, 0, h->sectionSize(section), h->height());
    opt.section = section;
    return h->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, h).width();
}

// Whether a text of the given width, aligned as given in a column from x to x + width, shows
// whole: no wider than the column, and, in a column that reaches past the list's visible width,
// not half over that edge (a text wholly past it is reached by scrolling).
bool shownWhole(int need, int x, int width, int visible, Qt::Alignment align)
{
    // Takes need 40 in a column at x 80, 60 wide, with 100 visible. Left-aligned the text spans 80
    // to 120 and is cut by the edge; right-aligned it starts at 100, wholly past the edge, and
    // counts as reachable.
    if (need > width)
        return false;
    if (x + width <= visible)
        return true;
    // Where the text itself begins, as the free space of the column lies after it, before it, or
    // on both sides.
    const int start = (align & Qt::AlignRight) ? x + width - need
                      : (align & Qt::AlignHCenter) ? x + (width - need) / 2 : x;
    return start + need <= visible || start >= visible;
}

// Lists the headings and cells of one view that do not show whole. Headings are measured by font,
// cells by their delegate's size hint, and both are judged by shownWhole(). The caller makes sure
// that the view has a model.
QStringList viewProblems(const QString& win, QAbstractItemView* view)
{
    QStringList out;
    QAbstractItemModel* model = view->model();
    auto* table = qobject_cast<QTableView*>(view);
    auto* tree = qobject_cast<QTreeView*>(view);
    // Only tables and trees have a header here; for other views header stays null and each later
    // step has to allow for that.
    QHeaderView* header = table ? table->horizontalHeader() : tree ? tree->header() : nullptr;
    auto shown = [&](int column) {
        if (header)
            return !header->isSectionHidden(column) && header->sectionSize(column) > 0;
        // A list view draws a single column of its model, the one set as modelColumn(); other
        // views without a header are taken to show column 0.
        const auto* list = qobject_cast<QListView*>(view);
        return column == (list ? list->modelColumn() : 0);
    };
    // The last column shown: a list whose last column reaches past its visible width cuts it;
    // columns further right in a wider grid are reached by scrolling.
    int last = -1;
    // Goes through the sections by visual position from the right, because columns may have been
    // moved; logicalIndex() turns the position back into the model's column.
    if (header)
        for (int v = header->count() - 1; v >= 0 && last < 0; --v)
            if (shown(header->logicalIndex(v)))
                last = header->logicalIndex(v);
    const int visible = view->viewport()->width();
    auto headingOf = [&](int column) { return model->headerData(column, Qt::Horizontal).toString(); };
    if (header && !header->isHidden()) {
        for (int s = 0; s < header->count(); ++s) {
            const QString text = headingOf(s);
            if (!shown(s) || text.trimmed().isEmpty())
                continue;
            const int need = QFontMetrics(headingFont(header, s)).horizontalAdvance(text);
            const int room = roomForHeading(header, s);
            // The label's room is taken as centred in its section: a section at 100 that is 80
            // wide with room for 72 has its label at 104.
            const int x = header->sectionViewportPosition(s) + (header->sectionSize(s) - room) / 2;
            // Passing x + room as the visible width switches the edge test off, so for columns
            // other than the last only the heading's own room counts.
            if (!shownWhole(need, x, room, s == last ? visible : x + room, Qt::AlignHCenter))
                out << QStringLiteral("%1: %2 heading 「%3」 needs %4 px, has %5")
                           .arg(win, nameOf(view), text.trimmed()).arg(need).arg(std::min(room, visible - x));
        }
    }
    // The delegate's size hint depends on these fields, so they are filled from the view: font,
    // icon size and elide mode. Left at their defaults they could give a width for another font.
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.widget = view;
    option.font = view->font();
    option.fontMetrics = view->fontMetrics();
    const int icon = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    // A view without an icon size of its own gets the style's small icon size in both directions.
    option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(icon, icon);
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.textElideMode = view->textElideMode();
    for (int c = 0; c < model->columnCount(view->rootIndex()); ++c) {
        if (!shown(c))
            continue;
        for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
            const QModelIndex index = model->index(r, c, view->rootIndex());
            const QString text = index.data(Qt::DisplayRole).toString();
            // Blank cells have nothing to cut, and texts of several lines are left out of the
            // check.
            if (text.trimmed().isEmpty() || text.contains(QLatin1Char('\n')))
                continue;
            option.rect = view->visualRect(index);
            // A cell without an area on screen, such as one in a collapsed branch of a tree, is
            // passed over.
            if (option.rect.width() <= 0)
                continue;
            const int need = view->itemDelegateForIndex(index)->sizeHint(option, index).width();
            const QVariant align = index.data(Qt::TextAlignmentRole);
            const Qt::Alignment a = align.isValid() ? Qt::Alignment(align.toInt()) : Qt::AlignLeft;
            // Columns are placed as the view is scrolled to its left end.
            const int x = header ? header->sectionViewportPosition(c) : option.rect.x();
            // As with headings, the edge counts only for the last column shown, or for a view
            // without a header; elsewhere x + width makes the column itself the limit.
            if (!shownWhole(need, x, option.rect.width(), c == last || !header ? visible : x + option.rect.width(), a))
                out << QStringLiteral("%1: %2 cell 「%3」 under 「%4」 needs %5 px, has %6")
                           .arg(win, nameOf(view), text, headingOf(c).trimmed()).arg(need)
                           .arg(std::min(option.rect.width(), visible - x));
        }
    }
    return out;
}

}  // namespace

// Works in two passes: the first measures each widget and collects leaves and bars, the second
// compares places. The second needs the full collection, so it cannot be merged into the first.
QStringList LayoutProblems(QWidget* window)
{
    QStringList out;
    const QString win = window->objectName();
    QList<QWidget*> leaves, bars;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Widgets of other top-level windows, such as a dialog whose parent is this window, are
        // also found as children but have their own coordinates and are left out.
        if (!w->isVisibleTo(window) || w->window() != window)
            continue;
        // Bars are collected before the test for internal parts, so that one nested in another bar
        // still counts as something that can cover a control.
        if (qobject_cast<QStatusBar*>(w) || qobject_cast<QToolBar*>(w) || qobject_cast<QMenuBar*>(w))
            bars << w;
        if (isInternal(w, window))
            continue;
        // Pictures, wrapped labels and rich text are left out, since the width of a plain line
        // does not tell how much room they need.
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty() && l->pixmap().isNull() &&
                                                !l->wordWrap() && l->textFormat() != Qt::RichText &&
                                                !Qt::mightBeRichText(l->text())) {
            // The widest line decides whether a label is cut, so each line is measured by itself
            // and reported by itself.
            for (const QString& line : l->text().split(QLatin1Char('\n'))) {
                const int need = l->fontMetrics().horizontalAdvance(plain(line));
                // A label's indent is negative when none is set; max() keeps it from adding room
                // that is not there.
                const int has = l->contentsRect().width() - 2 * l->margin() - std::max(0, l->indent());
                // One pixel over is tolerated, here and for buttons.
                if (need > has + 1)
                    out << QStringLiteral("%1: %2 「%3」 needs %4 px, has %5").arg(win, nameOf(l), line).arg(need).arg(has);
            }
        }
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty()) {
            const int need = needForButton(b);
            if (need > b->width() + 1)
                out << QStringLiteral("%1: %2 「%3」 needs %4 px, has %5").arg(win, nameOf(b), b->text()).arg(need).arg(b->width());
        }
        if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model())
            out << viewProblems(win, view);
        if (isLeaf(w))
            leaves << w;
    }
    // Places are taken relative to the window, because widgets with different parents have
    // different origins.
    auto rectOf = [window](const QWidget* w) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); };
    for (int i = 0; i < leaves.size(); ++i) {
        const QRect a = rectOf(leaves[i]);
        // Starting at i + 1 looks at each pair once and never compares a control with itself.
        for (int j = i + 1; j < leaves.size(); ++j) {
            // A control lies inside its ancestor by nature, so such a pair is no overlap.
            if (leaves[i]->isAncestorOf(leaves[j]) || leaves[j]->isAncestorOf(leaves[i]))
                continue;
            // A tick-all box without text stands over its column's heading on purpose.
            auto overHeading = [](const QWidget* a, const QWidget* b) {
                const auto* box = qobject_cast<const QCheckBox*>(a);
                return box && box->text().isEmpty() && qobject_cast<const QAbstractItemView*>(b);
            };
            if (overHeading(leaves[i], leaves[j]) || overHeading(leaves[j], leaves[i]))
                continue;
            // Controls that merely touch or share a line one pixel wide are not reported: both
            // sides of the common area must exceed 1.
            const QRect overlap = a.intersected(rectOf(leaves[j]));
            if (overlap.width() > 1 && overlap.height() > 1)
                out << QStringLiteral("%1: %2 and %3 overlap").arg(win, nameOf(leaves[i]), nameOf(leaves[j]));
        }
        for (const QWidget* bar : bars) {
            // Controls placed in a bar belong there; only those outside it can be under it.
            if (bar->isAncestorOf(leaves[i]))
                continue;
            const QRect overlap = a.intersected(rectOf(bar));
            if (overlap.width() > 1 && overlap.height() > 1)
                out << QStringLiteral("%1: %2 is under %3").arg(win, nameOf(leaves[i]), nameOf(bar));
        }
        // Cut by the window's edge, or a text against it.
        if (!window->rect().contains(a))
            out << QStringLiteral("%1: %2 reaches past the window's edge").arg(win, nameOf(leaves[i]));
        else if (auto* l = qobject_cast<QLabel*>(leaves[i]); l && a.left() < 2 && !(l->alignment() & Qt::AlignRight))
            out << QStringLiteral("%1: %2 「%3」 touches the window's left edge").arg(win, nameOf(l), l->text());
    }
    return out;
}

namespace {

// Whether the cell's text, as its delegate sizes it, is wider than the part of the cell shown.
bool cellCut(QAbstractItemView* view, const QModelIndex& index, const QRect& shown)
{
    // Asks the delegate with the same option fields as viewProblems(), but compares with the
    // visible part of the cell, so a cell that fits its column and is cut by the viewport counts
    // as cut.
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.widget = view;
    option.font = view->font();
    option.fontMetrics = view->fontMetrics();
    const int icon = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(icon, icon);
    option.rect = view->visualRect(index);
    return view->itemDelegateForIndex(index)->sizeHint(option, index).width() > shown.width();
}

// Closes a tip at once (QToolTip::hideText lets it fade out a moment later).
void closeTip()
{
    // The tip window's class is internal to Qt, so it is recognised by its class name among the
    // top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel"))
            w->hide();
}

// The tip shown when the pointer rests at the point of the window.
QString tipAt(QWidget* window, const QPoint& at)
{
    // A tip left open from an earlier cell would otherwise be read as the answer for this one.
    closeTip();
    // childAt() gives null where no child covers the point; the event then goes to the window
    // itself.
    QWidget* under = window->childAt(at);
    if (!under)
        under = window;
    const QPoint global = window->mapToGlobal(at);
    // The event carries the point twice: in the coordinates of the widget that receives it, by
    // which a view finds its cell, and in screen coordinates.
    QHelpEvent help(QEvent::ToolTip, under->mapFromGlobal(global), global);
    // sendEvent() delivers at once, so the tip can be read in the next line without running the
    // event loop.
    QApplication::sendEvent(under, &help);
    const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
    closeTip();
    return tip;
}

}  // namespace

// Checks read-only text boxes first, then the cells of item views. Cells are judged by what is
// visible now, so the result depends on how far each view is scrolled.
QStringList CutTextProblems(QWidget* window)
{
    QStringList out;
    const QString win = window->objectName();
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
        if (!box->isVisibleTo(window) || !box->isReadOnly() || box->text().isEmpty())
            continue;
        // The style tells how much of the box is left for text once its frame is taken off.
        QStyleOptionFrame opt;
        opt.initFrom(box);
        const QRect room = box->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box);
        // A box scrolls to keep its cursor in view, so a text too long for it shows its beginning
        // when the cursor stands at 0.
        if (box->fontMetrics().horizontalAdvance(box->text()) > room.width() && box->cursorPosition() != 0)
            out << QStringLiteral("%1: %2 「%3」 shows the end of its text").arg(win, nameOf(box), box->text());
    }
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        if (!view->isVisibleTo(window) || !view->model() || isInternal(view, window))
            continue;
        QAbstractItemModel* model = view->model();
        for (int c = 0; c < model->columnCount(view->rootIndex()); ++c) {
            for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
                const QModelIndex index = model->index(r, c, view->rootIndex());
                const QString text = index.data(Qt::DisplayRole).toString();
                if (text.trimmed().isEmpty() || text.contains(QLatin1Char('\n')))
                    continue;
                // The part of the cell inside the viewport; cells scrolled wholly out of sight
                // have none and are skipped.
                const QRect shown = view->visualRect(index).intersected(view->viewport()->rect());
                if (shown.width() <= 0 || shown.height() <= 0 || !cellCut(view, index, shown))
                    continue;
                const QString where = QStringLiteral("%1: %2 cell 「%3」").arg(win, nameOf(view), text);
                // The elide mode and the tip are tested independently, so one cell can give two
                // lines.
                if (view->textElideMode() != Qt::ElideRight)
                    out << where + QStringLiteral(" is cut without 「…」");
                // tipAt() takes a point of the window, while visualRect() is in viewport
                // coordinates. The centre of the visible part is used, as the middle of the whole
                // cell may be out of sight.
                const QString tip = tipAt(window, view->viewport()->mapTo(window, shown.center()));
                if (tip != text)
                    out << where + QStringLiteral(" shows 「%1」 as its tip").arg(tip);
            }
        }
    }
    return out;
}
