/*
 * Measures how many pixels each label lacks for its text and widens it on one side, asking
 * makeRoom first whether the neighbours there can shrink. Labels are handled one after another on
 * live geometry, so room taken for one is already gone when the next is measured. A label that
 * would cross its parent's edge, or whose neighbour refuses, keeps its size.
 */
#include "LabelFit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// The strict comparisons mean that widgets which only touch, or overlap by a single pixel row, do
// not count as on one line.
bool sameLine(const QRect& a, const QRect& b) { return a.top() < b.bottom() && b.top() < a.bottom(); }

// The siblings of `l` on its line between `from` and `to` (x coordinates in the parent); false when
// one of them cannot give up the room.
bool makeRoom(QLabel* l, int from, int to, bool leftwards)
{
    QList<QWidget*> boxes;
    for (QObject* o : l->parentWidget()->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w == l || w->isHidden() || !sameLine(w->geometry(), l->geometry()))
            continue;
        const QRect g = w->geometry();
        if (g.right() < from || g.left() > to)
            continue;
        // The width the neighbour would keep. A box at x 10, 100 wide, beside a label at 112 that
        // lacks 6 pixels gives from = 106 and keep = 95, above the limit of 75.
        const int keep = leftwards ? from - 1 - g.left() : g.right() - (to + 1);
        if (auto* other = qobject_cast<QLabel*>(w)) {
            // A label gives up only room its own text does not use.
            if (keep < other->fontMetrics().horizontalAdvance(other->text()) + 1)
                return false;
        } else if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w)) {
            return false;
        } else if (keep < g.width() * 3 / 4) {
            return false;
        }
        boxes << w;
    }
    // Nothing moves until every neighbour has agreed, so a refusal leaves the line untouched.
    for (QWidget* w : boxes) {
        const QRect g = w->geometry();
        if (leftwards)
            w->setGeometry(g.left(), g.top(), from - 1 - g.left(), g.height());
        else
            w->setGeometry(to + 1, g.top(), g.right() - to, g.height());
    }
    return true;
}

}  // namespace

void FitLabelsToText(QWidget* window)
{
    for (QLabel* l : window->findChildren<QLabel*>()) {
        if (l->text().isEmpty() || l->wordWrap() || !l->parentWidget())
            continue;
        const int deficit = l->fontMetrics().horizontalAdvance(l->text()) + 1 - l->contentsRect().width();
        if (deficit <= 0)
            continue;
        const QRect g = l->geometry();
        if (l->alignment() & Qt::AlignRight) {
            const int left = g.left() - deficit;
            if (left >= 0 && makeRoom(l, left, g.left() - 1, true))
                l->setGeometry(left, g.top(), g.width() + deficit, g.height());
        } else {
            const int right = g.right() + deficit;
            if (right < l->parentWidget()->width() && makeRoom(l, g.right() + 1, right, false))
                l->setGeometry(g.left(), g.top(), g.width() + deficit, g.height());
        }
    }
}
