/*
 * Lets the user edit the rows of gDetailData in a table with optional frozen columns and a pop-up
 * lookup on some cells. DetailModel keeps no texts: it reads gDetailData and ColumnTable on
 * request, and ReBind tells the views of changes in the store. An edited text goes from the
 * delegate's line edit through setModelData to commitText, which writes it and emits
 * cellCommitted. The cell button takes a detour: the text is stored unannounced, and
 * commitTypedText announces it once the pop-up closes without a pick. FrozenPart shares model and
 * current cell with the grid and hands its input back to it.
 */
#include "DetailGrid.h"
#include "TextLimit.h"

#include "basBig5.h"
#include "ColumnTable.h"
#include "CutText.h"
#include "DetailData.h"
#include "LookupGrid.h"
#include "MessagePort.h"
#include "WindowConventions.h"
#include "basComFunc.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {
constexpr int kDefaultRows = 1000;
const QColor kLockedBack = BgrColor(14737632);   // light grey
const QColor kRowNumberBack = BgrColor(12632256); // silver
const QColor kRequiredHead = BgrColor(128);       // dark red
const QColor kEditBack = BgrColor(65535);         // yellow

int buttonWidth() { return 18; }

// Entry 0, the row number, and entries past the table count as not locked; the range test keeps
// ColumnTable from being indexed with them.
bool columnLocked(int entry)
{
    return entry >= 1 && entry <= ColumnTable.count() && ColumnTable[entry].locked();
}
}  // namespace

// The frozen left part: a view over the same model and current cell, laid over the left of the
// grid's viewport. It never edits itself: the grid opens the editor for its cells on top of it.
class FrozenPart : public QTableView {
public:
    explicit FrozenPart(DetailGrid* grid) : QTableView(grid), grid_(grid)
    {
        // Sharing the model and the selection model gives both views one current cell, so a move
        // in either is seen in the other.
        setModel(grid->model());
        setSelectionModel(grid->selectionModel());
        setItemDelegate(new DetailDelegate(grid));
        setSelectionMode(QAbstractItemView::NoSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setFocusPolicy(Qt::NoFocus);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setCornerButtonEnabled(false);
        verticalHeader()->hide();
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        horizontalHeader()->setSectionsClickable(false);
        horizontalHeader()->setHighlightSections(false);
        // Scroll bar values are copied from the grid, so both must count in the same unit, rows or
        // pixels.
        setVerticalScrollMode(grid->verticalScrollMode());
        ShowCutTextsWhole(this);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // The base class is not called, as it would handle the press by itself. The grid takes the
        // focus before pressAt moves the current cell or presses the button.
        emit grid_->userInput();
        const QModelIndex at = indexAt(event->position().toPoint());
        if (at.isValid() && event->button() == Qt::LeftButton) {
            event->accept();
            grid_->setFocus();
            grid_->pressAt(at, event->position().toPoint());
            return;
        }
        event->accept();
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        const QModelIndex at = indexAt(event->position().toPoint());
        // Opened through the grid, because this view has no edit triggers and the editor belongs
        // to the grid's delegate; an editor already open is left alone.
        if (at.isValid() && event->button() == Qt::LeftButton && !grid_->isEditing())
            grid_->edit(at);
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    // The grid does the scrolling, and its vertical scroll bar then moves this view through the
    // connection made in setFrozenFields.
    void wheelEvent(QWheelEvent* event) override { QApplication::sendEvent(grid_->viewport(), event); }

private:
    DetailGrid* grid_;
};

// ---- model

int DetailModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }
int DetailModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

// Model indexes count from 0, entries and store rows from 1, and store column 1 is the row number.
// So the index at row 0, column 0 is entry 1 and reads gDetailData.cell(1, 2).
QVariant DetailModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int entry = index.column() + 1;
    if (entry > ColumnTable.count())
        return QVariant();
    const GridColumn& c = ColumnTable[entry];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return gDetailData.cell(index.row() + 1, entry + 1);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter | (c.isAmount() ? Qt::AlignRight : Qt::AlignLeft));
    case Qt::BackgroundRole: {
        const QColor back = cellStyle(index.row() + 1, entry).background;
        return back.isValid() ? QVariant(back) : QVariant();
    }
    case Qt::ForegroundRole: {
        const QColor text = cellStyle(index.row() + 1, entry).text;
        return text.isValid() ? QVariant(text) : QVariant();
    }
    default:
        return QVariant();
    }
}

// Works in three steps: the defaults, the callback given to setCellStyle, then the column's lock
// again. The callback may recolour a cell or lock one in an open column, but it can't unlock a
// cell of a locked column. Entry 0 stands for the row number.
CellStyle DetailModel::cellStyle(int row, int entry) const
{
    CellStyle style;
    if (entry == 0) {
        style.background = kRowNumberBack;
    } else if (columnLocked(entry)) {
        style.background = kLockedBack;
        style.locked = true;
    }
    if (style_)
        style_(row, entry, style);
    if (columnLocked(entry))
        style.locked = true;
    return style;
}

QVariant DetailModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole)
            return gDetailData.cell(section + 1, 1);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        if (role == Qt::BackgroundRole || role == Qt::ForegroundRole) {
            const CellStyle style = cellStyle(section + 1, 0);
            const QColor colour = role == Qt::BackgroundRole ? style.background : style.text;
            return colour.isValid() ? QVariant(colour) : QVariant();
        }
        return QVariant();
    }
    const int entry = section + 1;
    if (entry > ColumnTable.count())
        return QVariant();
    if (role == Qt::DisplayRole)
        return TrimText(ColumnTable[entry].caption);
    if (role == Qt::ForegroundRole && ColumnTable[entry].required)
        return kRequiredHead;
    return QVariant();
}

Qt::ItemFlags DetailModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int entry = index.column() + 1;
    if (entry <= ColumnTable.count() && !cellStyle(index.row() + 1, entry).locked)
        f |= Qt::ItemIsEditable;
    return f;
}

// A full reset, needed when the columns change too. It costs the views their current cell, which
// build sets anew.
void DetailModel::rebuild()
{
    beginResetModel();
    rows_ = gDetailData.rows();
    cols_ = ColumnTable.count();
    endResetModel();
}

// Brings the row count in line with the store by inserting or removing rows at the end, so the
// current cell can stay where a reset would lose it. Growing from 1000 to 1002 rows inserts 1000
// to 1001, as the end is inclusive. The column count isn't updated here; a new set of columns
// needs rebuild.
void DetailModel::rebind()
{
    const int rows = gDetailData.rows();
    if (rows > rows_) {
        beginInsertRows(QModelIndex(), rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    } else if (rows < rows_) {
        beginRemoveRows(QModelIndex(), rows, rows_ - 1);
        rows_ = rows;
        endRemoveRows();
    }
    if (rows_ > 0 && cols_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
    emit headerDataChanged(Qt::Vertical, 0, rows_ - 1);
}

// ---- delegate

DetailDelegate::DetailDelegate(DetailGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

QWidget* DetailDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                      const QModelIndex& index) const
{
    // A cell of the frozen part is edited on top of that part.
    if (grid_->isFrozen(index.column() + 1) && grid_->frozenView())
        parent = grid_->frozenView()->viewport();
    auto* edit = new QLineEdit(parent);
    edit->setObjectName("gridEditor");
    edit->setFrame(false);
    const int entry = index.column() + 1;
    if (entry <= ColumnTable.count()) {
        const GridColumn& c = ColumnTable[entry];
        if (c.length > 0)
            SetTextLimit(edit, c.length);
        edit->setAlignment(c.isAmount() ? Qt::AlignRight : Qt::AlignLeft);
    }
    if (entry <= ColumnTable.count() && !ColumnTable[entry].lookupTable.isEmpty()) {
        // The cell button stays on the cell while it is edited; pressing it keeps the focus here.
        QAction* button = edit->addAction(grid_->style()->standardIcon(QStyle::SP_ArrowDown),
                                          QLineEdit::TrailingPosition);
        button->setObjectName("cellButton");
        // A persistent index follows its row when rows are inserted or removed, and turns invalid
        // when the row is gone or the model is reset.
        const QPersistentModelIndex at(index);
        connect(button, &QAction::triggered, grid_, [grid = grid_, at] {
            if (at.isValid())
                grid->pressCellButton(at.row() + 1, at.column() + 1);
        });
    }
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Base, kEditBack);
    edit->setPalette(pal);
    edit->setAutoFillBackground(true);
    editor_ = edit;
    return edit;
}

QLineEdit* DetailDelegate::currentEditor() const { return qobject_cast<QLineEdit*>(editor_.data()); }

void DetailDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit)
        return;
    edit->setText(index.data(Qt::EditRole).toString());
    // Marks the text as untouched, so leaving the cell without typing commits nothing in
    // setModelData.
    edit->setModified(false);
    edit->selectAll();
}

void DetailDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit || !edit->isModified())
        return;
    // Cleared before the commit: if a handler of cellCommitted causes the same editor to be
    // committed again, that second pass finds nothing to write.
    edit->setModified(false);
    grid_->commitText(index, edit->text());
}

// The editor of a frozen cell is a child of the frozen part, so it is placed by cellRect and not
// by the grid's own rectangle, which moves with horizontal scrolling.
void DetailDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    if (grid_->isFrozen(index.column() + 1) && grid_->frozenView())
        editor->setGeometry(grid_->cellRect(index.row() + 1, index.column() + 1));
    else
        editor->setGeometry(option.rect);
}

void DetailDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    const int entry = index.column() + 1;
    // The button is painted and not a widget: it appears over the text of the current cell, and
    // cellButtonRect gives the same rectangle to this drawing and to the tests of mouse presses. A
    // locked cell gets an empty rectangle and so no button.
    if (entry <= ColumnTable.count() && !ColumnTable[entry].lookupTable.isEmpty()
        && grid_->currentIndex() == index) {
        const QRect b = grid_->cellButtonRect(index.row() + 1, entry);
        if (b.isEmpty())
            return;
        QStyleOptionButton opt;
        opt.rect = b;
        opt.state = QStyle::State_Enabled | QStyle::State_Raised;
        opt.text = QStringLiteral("…");
        grid_->style()->drawControl(QStyle::CE_PushButton, &opt, painter, grid_);
    }
}

bool DetailDelegate::eventFilter(QObject* object, QEvent* event)
{
    // A key or a click in the cell being edited counts as input in the grid (windows clear
    // their status text on it).
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)
        emit grid_->userInput();
    // Enter moves on to the next cell as Tab does.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (auto* editor = qobject_cast<QWidget*>(object)) {
                // The text is committed before the editor closes. EditNextItem makes the view ask
                // moveCursor for MoveNext, so Enter skips the same cells as Tab.
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::EditNextItem);
                return true;
            }
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// ---- grid

DetailGrid::DetailGrid(QWidget* parent)
    : QTableView(parent), model_(new DetailModel(this)), delegate_(new DetailDelegate(this)),
      corner_(new QLabel(QStringLiteral("序號"), this))
{
    setModel(model_);
    setItemDelegate(delegate_);
    setSelectionMode(QAbstractItemView::NoSelection);
    // A new current cell opens in edit mode (its text selected); a typed key starts editing too.
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::AnyKeyPressed
                    | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setTabKeyNavigation(true);
    setAttribute(Qt::WA_InputMethodEnabled);
    setCornerButtonEnabled(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    verticalHeader()->setFixedWidth(Twips(600));
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->setSectionsClickable(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    ShowCutTextsWhole(this);
    corner_->setAlignment(Qt::AlignCenter);
    corner_->setAutoFillBackground(true);
    QPalette pal = corner_->palette();
    pal.setColor(QPalette::Window, kRowNumberBack);
    corner_->setPalette(pal);
    // A column the user widens keeps its width for the pop-up too (hidden columns keep theirs).
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // Hiding a column reports size 0, which must not replace the remembered width. Element 0
        // of widths_ is unused.
        const std::size_t entry = std::size_t(section) + 1;
        if (size > 0 && entry < widths_.size() && !isColumnHidden(section))
            widths_[entry] = size;
    });
}

// The width follows the field's size in bytes, 12 for an amount and 10 for type D, or the
// caption's if that is larger. Up to 6 bytes give 795; 10 give 10 * 90 + 255 = 1155; 18 give 1875,
// which is cut to 1800, or becomes 3000 for REMK.
int DetailColumnWidthTwips(int entry)
{
    const GridColumn& c = ColumnTable[entry];
    int b = c.isAmount() ? 12 : (c.type == "D" ? 10 : c.length);
    const int captionBytes = AnsiLen(c.caption);
    if (captionBytes >= b)
        b = captionBytes;
    int w = b > 6 ? b * 90 + 255 : 795;
    if (w > 1800)
        w = c.name == "REMK" ? 3000 : 1800;
    return w;
}

// ColumnTable must be filled beforehand, as the field count, widths and visibility come from it.
// The store is created before the model is rebuilt, because rebuild reads its row count. Earlier
// rows are discarded, and so is a typed text still waiting for its commit.
void DetailGrid::build(int rows)
{
    if (rows <= 0)
        rows = kDefaultRows;
    const int fields = ColumnTable.count();
    gDetailData.create(rows, fields + 1, true);
    typedRow_ = typedEntry_ = 0;
    model_->rebuild();
    widths_.assign(std::size_t(fields) + 1, 0);
    for (int k = 1; k <= fields; ++k) {
        widths_[std::size_t(k)] = Twips(DetailColumnWidthTwips(k));
        setColumnWidth(k - 1, widths_[std::size_t(k)]);
        setColumnHidden(k - 1, !ColumnTable[k].visible);
    }
    if (frozen_ > fields)
        frozen_ = fields;
    // Called again with the same count, so the frozen part takes over the new widths and hidden
    // columns.
    setFrozenFields(frozen_);
    scrollToTop();
    horizontalScrollBar()->setValue(0);
    if (fields > 0)
        setCurrentIndex(model_->index(0, 0));
    placeCorner();
}

// Needed after writing to gDetailData directly, as the store sends no signal.
void DetailGrid::ReBind()
{
    model_->rebind();
    viewport()->update();
    if (frozenView_)
        frozenView_->viewport()->update();
}

void DetailGrid::setCellStyle(CellStyleFunction style)
{
    model_->setCellStyle(std::move(style));
    ReBind();
}

bool DetailGrid::cellLocked(int row, int entry) const
{
    return entry >= 1 && entry <= ColumnTable.count() && model_->cellStyle(row, entry).locked;
}

// Takes back a text already written. The old value goes straight to the store, so cellCommitted
// isn't emitted again. An editor open on that same cell gets the old text too and counts as
// unmodified, or it would commit the refused text once more.
void DetailGrid::refuseEdit(int row, int entry, const QString& oldValue, const QString& message,
                            const QString& title)
{
    if (!message.isEmpty())
        ShowMessage(message, title, MsgPort::Icon::Information);
    gDetailData.setCell(row, entry + 1, oldValue);
    if (QLineEdit* edit = editor()) {
        const QModelIndex cur = currentIndex();
        if (cur.row() + 1 == row && cur.column() + 1 == entry) {
            edit->setText(oldValue);
            edit->setModified(false);
            edit->selectAll();
        }
    }
    ReBind();
}

// Null while nothing is frozen, even though the view object, once made, is kept hidden for reuse.
QTableView* DetailGrid::frozenView() const { return frozen_ > 0 ? frozenView_ : nullptr; }

void DetailGrid::setFrozenFields(int count)
{
    const int fields = ColumnTable.count();
    count = std::clamp(count, 0, fields);
    frozen_ = count;
    if (count == 0) {
        if (frozenView_) {
            frozenView_->hide();
            setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
        }
        return;
    }
    if (!frozenView_) {
        frozenView_ = new FrozenPart(this);
        connect(verticalScrollBar(), &QScrollBar::valueChanged, frozenView_->verticalScrollBar(),
                &QScrollBar::setValue);
        connect(frozenView_->horizontalHeader(), &QHeaderView::sectionResized, this,
                [this](int section, int, int size) {
                    // setFieldWidth sizes the grid's column first and the frozen one after it, so
                    // the signal this raises finds equal widths and stops here.
                    if (section < frozen_ && size > 0 && columnWidth(section) != size)
                        setFieldWidth(section + 1, size);
                });
    }
    // Scrolled fields pass under the frozen part pixel by pixel.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    for (int c = 0; c < model_->columnCount(); ++c) {
        frozenView_->setColumnHidden(c, c >= count || isColumnHidden(c));
        if (c < count)
            frozenView_->setColumnWidth(c, columnWidth(c));
    }
    frozenView_->show();
    placeFrozen();
}

void DetailGrid::setFieldHidden(int entry, bool hidden)
{
    if (entry < 1 || entry > model_->columnCount())
        return;
    setColumnHidden(entry - 1, hidden);
    if (isFrozen(entry) && frozenView_) {
        frozenView_->setColumnHidden(entry - 1, hidden);
        if (!hidden)
            frozenView_->setColumnWidth(entry - 1, columnWidth(entry - 1));
    }
    // The frozen part is as wide as its shown columns together, so it has to be placed again.
    placeFrozen();
}

int DetailGrid::frozenWidth() const
{
    int w = 0;
    for (int c = 0; c < frozen_; ++c)
        if (!isColumnHidden(c))
            w += columnWidth(c);
    return w;
}

// Header height, row height and left edge are matched so that both viewports start at the same
// point and their rows line up; cellRect relies on this. The height runs from the grid's frame to
// the bottom of its viewport: with a frame of 1 and a bottom of 200 it is 200. The corner label is
// raised last and stays on top.
void DetailGrid::placeFrozen()
{
    if (!frozenView_ || frozen_ == 0)
        return;
    frozenView_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    frozenView_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    const QRect vp = viewport()->geometry();
    frozenView_->setGeometry(vp.x(), frameWidth(), std::min(frozenWidth(), vp.width()),
                             vp.bottom() - frameWidth() + 1);
    frozenView_->verticalScrollBar()->setValue(verticalScrollBar()->value());
    frozenView_->raise();
    corner_->raise();
}

QRect DetailGrid::cellRect(int row, int entry) const
{
    const QModelIndex at = model_->index(row - 1, entry - 1);
    const QRect r = visualRect(at);
    if (r.isEmpty() || !isFrozen(entry) || !frozenView_)
        return r;
    // Across as the frozen part draws it, down as the grid's rows lie.
    const QRect f = frozenView_->visualRect(at);
    return QRect(f.x(), r.y(), f.width(), r.height());
}

int DetailGrid::fieldViewportX(int entry) const
{
    if (isFrozen(entry) && frozenView_)
        return frozenView_->columnViewportPosition(entry - 1);
    return columnViewportPosition(entry - 1);
}

void DetailGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (frozen_ == 0 || !index.isValid()) {
        QTableView::scrollTo(index, hint);
        return;
    }
    // Noted before the base class scrolls, since that may move sideways to bring the column into
    // view.
    const int h = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    if (index.column() < frozen_) {
        horizontalScrollBar()->setValue(h);  // only the rows move for a frozen cell
        return;
    }
    // A scrolled field is not left under the frozen part.
    const int x = columnViewportPosition(index.column());
    const int f = frozenWidth();
    // With the field's left edge at 30 and a frozen width of 100, the bar goes back by 70 and the
    // field starts at 100.
    if (x < f)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (f - x));
}

void DetailGrid::updateGeometries()
{
    QTableView::updateGeometries();
    placeFrozen();
}

int DetailGrid::currentRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

int DetailGrid::currentEntry() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() + 1 : 0;
}

void DetailGrid::setCurrentCell(int row, int entry)
{
    const QModelIndex i = model_->index(row - 1, entry - 1);
    if (i.isValid())
        setCurrentIndex(i);
}

int DetailGrid::fieldWidth(int entry) const
{
    if (entry < 1 || entry >= int(widths_.size()))
        return 0;
    return widths_[std::size_t(entry)];
}

void DetailGrid::setFieldWidth(int entry, int width)
{
    if (entry < 1 || entry >= int(widths_.size()))
        return;
    widths_[std::size_t(entry)] = width;
    setColumnWidth(entry - 1, width);
    if (isFrozen(entry) && frozenView_) {
        frozenView_->setColumnWidth(entry - 1, width);
        placeFrozen();
    }
}

QRect DetailGrid::cellButtonRect(int row, int entry) const
{
    if (entry < 1 || entry > ColumnTable.count() || ColumnTable[entry].lookupTable.isEmpty()
        || cellLocked(row, entry))
        return QRect();
    const QRect cell = cellRect(row, entry);
    if (cell.isEmpty())
        return QRect();
    // QRect::right() is the last pixel inside, hence the + 1: a right of 99 puts an 18-pixel
    // button on 82 to 99.
    return QRect(cell.right() - buttonWidth() + 1, cell.top(), buttonWidth(), cell.height());
}

void DetailGrid::commitEdit()
{
    // A text the cell button took, its pop-up still open, is committed as well (the pop-up
    // closes without a pick).
    if (typedRow_ > 0 && popup_ && !popup_->isHidden())
        lookupGrid()->dismiss(false);
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QLineEdit* edit = delegate_->currentEditor()) {
        commitData(edit);
    }
}

LookupGrid* DetailGrid::lookupGrid() const { return static_cast<LookupGrid*>(popup_.data()); }

// Stores the typed text, then emits cellButtonClicked, whose handlers can look it up. The text is
// announced later: by popupDismissed when the pop-up closes without a pick, or at the end of this
// method when no pop-up is showing. A pick drops the announcement, as pickLookupRow clears
// typedRow_.
void DetailGrid::pressCellButton(int row, int entry)
{
    const QModelIndex at = model_->index(row - 1, entry - 1);
    if (!at.isValid() || ColumnTable[entry].lookupTable.isEmpty() || cellLocked(row, entry))
        return;
    commitTypedText();  // a text left by an earlier press goes through its rules first
    if (currentIndex() != at) {
        commitEdit();
        setCurrentIndex(at);
    }
    // Read before takeEditorText overwrites the cell; commitTypedText compares with it to see
    // whether the text changed.
    typedBefore_ = gDetailData.cell(row, entry + 1);
    takeEditorText();
    typedRow_ = row;
    typedEntry_ = entry;
    emit cellButtonClicked(row, entry);
    // Ended without a pop-up to pick from (a refused button, no match, a failed condition).
    if (!popup_ || popup_->isHidden())
        commitTypedText();
}

void DetailGrid::popupDismissed(bool escapeKey)
{
    // After Escape the user goes back to the cell whose button was pressed; otherwise focus and
    // current cell are left alone. This comes before commitTypedText, which clears typedRow_ and
    // typedEntry_.
    if (escapeKey) {
        setFocus();
        if (typedRow_ > 0 && (currentRow() != typedRow_ || currentEntry() != typedEntry_))
            setCurrentCell(typedRow_, typedEntry_);
    }
    commitTypedText();
}

void DetailGrid::commitTypedText()
{
    const int row = typedRow_;
    const int entry = typedEntry_;
    // Cleared before the signal, so a handler that leads back here finds nothing pending and the
    // text isn't announced twice.
    typedRow_ = typedEntry_ = 0;
    if (row < 1 || row > gDetailData.rows() || entry < 1 || entry > ColumnTable.count())
        return;
    const QString before = typedBefore_;
    if (gDetailData.cell(row, entry + 1) == before)
        return;
    if (cellLocked(row, entry)) {
        // Locked meanwhile: the text may not stand unchecked.
        gDetailData.setCell(row, entry + 1, before);
    } else {
        emit cellCommitted(row, entry, before);
    }
    ReBind();
}

void DetailGrid::takeEditorText()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    QLineEdit* edit = delegate_->currentEditor();
    const QModelIndex cur = currentIndex();
    if (!edit || !cur.isValid())
        return;
    if (edit->isModified() && !cellLocked(cur.row() + 1, cur.column() + 1))
        gDetailData.setCell(cur.row() + 1, cur.column() + 2, TrimText(edit->text()));
    // setModelData ignores an unmodified editor, so closing this one can't commit the text a
    // second time.
    edit->setModified(false);
    closeEditor(edit, QAbstractItemDelegate::NoHint);
    ReBind();
}

void DetailGrid::setLookupGrid(LookupGrid* popup)
{
    if (popup_)
        disconnect(popup_, nullptr, this, nullptr);
    popup_ = popup;
    if (popup) {
        connect(popup, &LookupGrid::picked, this, &DetailGrid::pickLookupRow);
        connect(popup, &LookupGrid::dismissed, this, &DetailGrid::popupDismissed);
    }
}

void DetailGrid::pickLookupRow(int lookupRow)
{
    typedRow_ = typedEntry_ = 0;  // the pick fills the cell in place of the typed text
    TakeLookupPick(this, lookupGrid(), lookupRow);
    emit lookupPicked(gLookupCol, lookupRow);
}

void DetailGrid::commitText(const QModelIndex& index, const QString& text)
{
    const int row = index.row() + 1;
    const int entry = index.column() + 1;
    if (cellLocked(row, entry))
        return;  // the cell was locked while its editor was open
    // The old value is read before the write and goes out with the signal, so a handler can put it
    // back through refuseEdit. ReBind comes last, to show what handlers changed in other cells.
    const QString old = gDetailData.cell(row, entry + 1);
    gDetailData.setCell(row, entry + 1, TrimText(text));
    emit cellCommitted(row, entry, old);
    ReBind();
}

// Looks at the column's own lock only: a cell that the style callback locks can still be entered,
// though flags keeps it from being edited.
bool DetailGrid::focusable(int column) const
{
    const int entry = column + 1;
    return entry >= 1 && entry <= ColumnTable.count() && !isColumnHidden(column)
           && !ColumnTable[entry].locked();
}

// Walks in steps of +1 or -1 to the next focusable column and, with wrap, on into the neighbouring
// row. With 5 focusable columns, Tab from column 4 goes to column 0 of the next row. When no cell
// qualifies or the table ends, from is returned and the current cell stays.
QModelIndex DetailGrid::nextCell(const QModelIndex& from, int step, bool wrap) const
{
    const int cols = model_->columnCount();
    const int rows = model_->rowCount();
    if (!from.isValid() || cols == 0)
        return from;
    int r = from.row();
    int c = from.column();
    // Two rows' worth of steps suffice, as focusable doesn't depend on the row; without the bound,
    // a table with no focusable column would be walked to its end.
    for (int guard = 0; guard < cols * 2 + 2; ++guard) {
        c += step;
        if (c >= cols || c < 0) {
            if (!wrap)
                return from;
            r += step;
            if (r >= rows || r < 0)
                return from;
            c = step > 0 ? 0 : cols - 1;
        }
        if (focusable(c))
            return model_->index(r, c);
    }
    return from;
}

// Tab wraps into the next row, while the left and right arrows stop at the row's end. Other
// actions, such as up and down, keep the table's usual behaviour.
QModelIndex DetailGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex cur = currentIndex();
    switch (action) {
    case MoveNext:
        return nextCell(cur, +1, true);
    case MovePrevious:
        return nextCell(cur, -1, true);
    case MoveRight:
        return nextCell(cur, +1, false);
    case MoveLeft:
        return nextCell(cur, -1, false);
    default:
        return QTableView::moveCursor(action, modifiers);
    }
}

void DetailGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // The painted button follows the current cell, so both viewports are redrawn to remove it from
    // the old one.
    viewport()->update();
    if (frozenView_)
        frozenView_->viewport()->update();
}

QLineEdit* DetailGrid::editor() const
{
    return state() == QAbstractItemView::EditingState ? delegate_->currentEditor() : nullptr;
}

void DetailGrid::keyPressEvent(QKeyEvent* event)
{
    emit userInput();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Handles Enter while no editor is open; inside an editor the delegate's eventFilter does
        // it.
        const QModelIndex next = nextCell(currentIndex(), +1, true);
        if (next.isValid())
            setCurrentIndex(next);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DetailGrid::mousePressEvent(QMouseEvent* event)
{
    emit userInput();
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.isValid() && event->button() == Qt::LeftButton) {
        const int row = at.row() + 1;
        const int entry = at.column() + 1;
        // The button is on the current cell only; elsewhere a click just moves there.
        const QRect button = at == currentIndex() ? cellButtonRect(row, entry) : QRect();
        if (button.contains(event->position().toPoint())) {
            event->accept();
            pressCellButton(row, entry);
            return;
        }
    }
    QTableView::mousePressEvent(event);
}

// The counterpart of mousePressEvent for presses on the frozen part. Its positions fit
// cellButtonRect because cellRect takes a frozen cell's horizontal place from that part.
void DetailGrid::pressAt(const QModelIndex& at, const QPoint& viewportPos)
{
    const int row = at.row() + 1;
    const int entry = at.column() + 1;
    const QRect button = at == currentIndex() ? cellButtonRect(row, entry) : QRect();
    if (button.contains(viewportPos)) {
        pressCellButton(row, entry);
        return;
    }
    if (currentIndex() != at)
        setCurrentIndex(at);
}

void DetailGrid::inputMethodEvent(QInputMethodEvent* event)
{
    // A character composed through the input method starts editing, as a typed key does.
    const QModelIndex cur = currentIndex();
    if (state() != QAbstractItemView::EditingState && cur.isValid()
        && (model_->flags(cur) & Qt::ItemIsEditable)
        && (!event->commitString().isEmpty() || !event->preeditString().isEmpty())) {
        edit(cur);
        if (QLineEdit* edit = delegate_->currentEditor()) {
            edit->setFocus();
            // The event that opened the editor is passed on to it, otherwise the first composed
            // character would be lost.
            QApplication::sendEvent(edit, event);
            return;
        }
    }
    QTableView::inputMethodEvent(event);
}

void DetailGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    placeCorner();
    placeFrozen();
}

void DetailGrid::placeCorner()
{
    const int x = frameWidth();
    corner_->setGeometry(x, x, verticalHeader()->width(), horizontalHeader()->height());
    corner_->raise();
}

void BuildDetailGrid(DetailGrid* grid, int rows) { grid->build(rows); }

void InsertGridLine(DetailGrid* grid)
{
    const int row = grid->currentRow();
    if (row < 1)
        return;
    gDetailData.insertLine(row);
    grid->ReBind();
}

void DeleteGridLine(DetailGrid* grid)
{
    const int row = grid->currentRow();
    if (row < 1)
        return;
    // The lines below move up and the row count stays, so the current cell then shows the line
    // that followed.
    gDetailData.deleteLine(row);
    grid->ReBind();
}
