/*
 * Maps grid rows, where 0 is the heading, onto a QTableWidget whose items start at 0, so data row
 * r is item row r - 1. The format string sets up columns and alignments, and cells are created on
 * their first write with the alignment kept for their column. A released mouse button emits a
 * signal after the selection is settled; row and rowSel then give its two ends, which
 * ToggleGridCheck uses to mark rows. The rest draws the ticked and empty box pictures and centres
 * them in their cells.
 */
#include "ListGrid.h"

#include "CutText.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QPainter>

ListGrid::ListGrid(QWidget* parent) : QTableWidget(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    setWordWrap(false);
    ShowCutTextsWhole(this);
}

void ListGrid::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class goes first so that handlers of mouseReleased read the final selection from
    // row and rowSel.
    QTableWidget::mouseReleaseEvent(event);
    emit mouseReleased();
}

// Empty pieces count as columns too, so "^A||>B" makes three. Columns hidden earlier are shown
// again, and cells that already exist take the new alignment; later ones get it from aligns_ in
// setTextMatrix.
void ListGrid::setFormatString(const QString& format)
{
    const QStringList pieces = format.split('|');
    setColumnCount(int(pieces.size()));
    aligns_.clear();
    const QFontMetrics fm(font());
    for (int c = 0; c < pieces.size(); ++c) {
        QString caption = pieces[c];
        Qt::Alignment align = Qt::AlignLeft;
        if (caption.startsWith('^')) {
            align = Qt::AlignHCenter;
            caption.remove(0, 1);
        } else if (caption.startsWith('<')) {
            caption.remove(0, 1);
        } else if (caption.startsWith('>')) {
            align = Qt::AlignRight;
            caption.remove(0, 1);
        }
        aligns_ << align;
        auto* head = new QTableWidgetItem(caption);
        head->setTextAlignment(Qt::AlignCenter);
        setHorizontalHeaderItem(c, head);
        setColumnHidden(c, false);
        setColumnWidth(c, fm.horizontalAdvance(caption) + 8);
        for (int r = 0; r < rowCount(); ++r)
            if (QTableWidgetItem* it = item(r, c))
                it->setTextAlignment(align | Qt::AlignVCenter);
    }
}

// The count includes the heading: 5 leaves four data rows, and 1 or less leaves none.
void ListGrid::setRows(int rows) { setRowCount(rows > 1 ? rows - 1 : 0); }

QString ListGrid::textMatrix(int row, int col) const
{
    if (row == 0) {
        const QTableWidgetItem* h = horizontalHeaderItem(col);
        return h ? h->text() : QString();
    }
    const QTableWidgetItem* it = item(row - 1, col);
    return it ? it->text() : QString();
}

Qt::Alignment ListGrid::colAlignment(int col) const
{
    return col >= 0 && col < aligns_.size() ? aligns_[col] : Qt::AlignLeft;
}

void ListGrid::setTextMatrix(int row, int col, const QString& text)
{
    if (col < 0 || col >= columnCount())
        return;
    if (row == 0) {
        auto* head = new QTableWidgetItem(text);
        setHorizontalHeaderItem(col, head);
        return;
    }
    // Writing below the last row grows the table: with three data rows, a write to row 5 makes
    // five, row 4 staying without items.
    if (row - 1 >= rowCount())
        setRowCount(row);
    QTableWidgetItem* it = item(row - 1, col);
    if (!it) {
        it = new QTableWidgetItem();
        it->setTextAlignment(colAlignment(col) | Qt::AlignVCenter);
        setItem(row - 1, col, it);
    }
    it->setText(text);
}

void ListGrid::addRow(const QStringList& texts)
{
    // The count with the heading equals the number of the row to add: with three data rows, rows()
    // is 4, which is both the new row count and the new row's grid number.
    const int r = rows();
    setRowCount(r);
    for (int c = 0; c < texts.size() && c < columnCount(); ++c)
        setTextMatrix(r, c, texts[c]);
}

void ListGrid::setColWidth(int col, int width)
{
    // Hiding leaves the old width alone, and colWidth reports 0 while the column is hidden.
    setColumnHidden(col, width <= 0);
    if (width > 0)
        setColumnWidth(col, width);
}

int ListGrid::colWidth(int col) const { return isColumnHidden(col) ? 0 : columnWidth(col); }

int ListGrid::row() const
{
    const QModelIndex cur = currentIndex();
    return cur.isValid() ? cur.row() + 1 : 0;
}

// With rows 3 to 6 selected, this gives 6 when the current row is 3, and 3 when it is 6. Without a
// selection it equals row(), so callers see a single row.
int ListGrid::rowSel() const
{
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    const int cur = row();
    if (ranges.isEmpty())
        return cur;
    const QTableWidgetSelectionRange& s = ranges.last();
    const int top = s.topRow() + 1;
    const int bottom = s.bottomRow() + 1;
    return cur == top ? bottom : top;
}

void ListGrid::setRow(int row)
{
    if (row < 1 || row > rowCount())
        return;
    // The current cell goes to the first column after the fixed ones, held within the existing
    // columns; the selection still covers the whole row.
    setCurrentCell(row - 1, qMax(0, qMin(fixedCols_, columnCount() - 1)),
                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ListGrid::selectRows(int first, int last)
{
    if (columnCount() == 0 || rowCount() == 0)
        return;
    // The ends may come in either order and are cut to the data rows, so 0 to 3 selects 1 to 3. A
    // range wholly outside the data leaves the old selection in place.
    const int top = qMax(1, qMin(first, last));
    const int bottom = qMin(rowCount(), qMax(first, last));
    if (top > bottom)
        return;
    clearSelection();
    setRangeSelected(QTableWidgetSelectionRange(top - 1, 0, bottom - 1, columnCount() - 1), true);
}

void ToggleGridCheck(ListGrid* grid, int markColumn)
{
    const int cur = grid->row();
    const int other = grid->rowSel();
    const int top = qMin(cur, other);
    const int bottom = qMax(cur, other);
    if (top == bottom) {
        if (top <= 0)
            return;
        // Any text in the cell counts as a mark and is cleared; only an empty cell gets "v". A
        // negative markColumn skips the marking and leaves just the selection.
        if (markColumn >= 0)
            grid->setTextMatrix(top, markColumn, grid->textMatrix(top, markColumn).isEmpty() ? "v" : "");
    } else if (markColumn >= 0) {
        for (int r = qMax(1, top); r <= bottom; ++r)
            grid->setTextMatrix(r, markColumn, QStringLiteral("v"));
    }
    // The selection runs across the whole width.
    grid->selectRows(top, bottom);
    grid->viewport()->update();
}

namespace {
// The key is stored beside the icon because a QIcon cannot be compared to tell which picture it
// holds.
constexpr int kMarkRole = Qt::UserRole + 1;  // the picture's key: "Sel_Yes" or "Sel_No"

QIcon MarkPicture(bool marked)
{
    QPixmap pm(18, 18);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(80, 80, 80), 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 1.5, 15, 15));
    if (marked) {
        p.setPen(QPen(QColor(0, 128, 0), 2.5));
        p.drawPolyline(QPolygonF({QPointF(4.5, 9), QPointF(8, 13), QPointF(14, 4.5)}));
    }
    return QIcon(pm);
}
}  // namespace

void SetChosenMark(QTableWidgetItem* item, bool chosen)
{
    if (!item)
        return;
    // Both pictures are drawn once, on the first call, and shared by all cells. Pixmaps need the
    // running GUI application, so they must not be built during static initialisation.
    static const QIcon yes = MarkPicture(true), no = MarkPicture(false);
    item->setData(kMarkRole, chosen ? QStringLiteral("Sel_Yes") : QStringLiteral("Sel_No"));
    item->setIcon(chosen ? yes : no);
}

bool IsChosenMark(const QTableWidgetItem* item)
{
    // A missing item, or one that never got a mark, counts as not chosen.
    return item && item->data(kMarkRole).toString() == QLatin1String("Sel_Yes");
}

void CentredPictureDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Cells without a picture keep the alignment of their item.
    if (!option->icon.isNull()) {
        option->decorationAlignment = Qt::AlignCenter;
        option->decorationPosition = QStyleOptionViewItem::Top;
        option->displayAlignment = Qt::AlignCenter;
    }
}
