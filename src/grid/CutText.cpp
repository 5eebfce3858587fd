/*
 * Finds cells whose text is wider than their visible part and shows the whole text as a tooltip.
 * ShowCutTextsWhole sets the elision and hangs an event filter on the viewport; for a tooltip
 * request the filter looks up the cell under the pointer and, unless that cell has a tip of its
 * own, asks IsCellTextCut. This test and CellWidthForText both start from cellOption, so they
 * measure with the view's own font and style.
 */
#include "CutText.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHelpEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QToolTip>

namespace {

// The options the view's delegate draws its cells with.
QStyleOptionViewItem cellOption(const QAbstractItemView* view)
{
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.widget = view;
    option.font = view->font();
    option.fontMetrics = view->fontMetrics();
    return option;
}

}  // namespace

bool IsCellTextCut(const QAbstractItemView* view, const QModelIndex& index)
{
    const QString text = index.data(Qt::DisplayRole).toString();
    // A text with a line break counts as not cut, whatever its width.
    if (!index.isValid() || text.isEmpty() || text.contains(QLatin1Char('\n')))
        return false;
    // Only the part inside the viewport counts: a 100-pixel cell scrolled so that 60 show is cut
    // by a text needing 80.
    const QRect cell = view->visualRect(index).intersected(view->viewport()->rect());
    if (cell.width() <= 0)
        return false;
    QStyleOptionViewItem option = cellOption(view);
    const int icon = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(icon, icon);
    option.textElideMode = view->textElideMode();
    option.rect = view->visualRect(index);
    return view->itemDelegateForIndex(index)->sizeHint(option, index).width() > cell.width();
}

int CellWidthForText(const QAbstractItemView* view, const QString& text)
{
    QStyleOptionViewItem option = cellOption(view);
    // Without HasDisplay the style leaves the text out of the size.
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = text;
    const int need = view->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), view).width();
    // A table's grid line takes the last pixel of each column.
    const auto* table = qobject_cast<const QTableView*>(view);
    return need + (table && table->showGrid() ? 1 : 0);
}

namespace {

class CutTextTips : public QObject {
public:
    explicit CutTextTips(QAbstractItemView* view) : QObject(view), view_(view) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex at = view_->indexAt(help->pos());
        // Returning false leaves the event to the view, which shows the cell's own tip.
        if (!at.isValid() || at.data(Qt::ToolTipRole).isValid())
            return false;
        if (IsCellTextCut(view_, at))
            QToolTip::showText(help->globalPos(), at.data(Qt::DisplayRole).toString(), view_->viewport(),
                               view_->visualRect(at));
        else
            QToolTip::hideText();
        return true;
    }

private:
    QAbstractItemView* view_;
};

}  // namespace

void ShowCutTextsWhole(QAbstractItemView* view)
{
    view->setTextElideMode(Qt::ElideRight);
    if (auto* table = qobject_cast<QTableView*>(view))
        table->setWordWrap(false);
    // The filter is a child of the view and goes with it; a second call would add a second filter.
    view->viewport()->installEventFilter(new CutTextTips(view));
}
