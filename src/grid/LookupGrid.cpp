/*
 * Searches a column's lookup table for the text of a detail cell and lets the user pick a row from
 * a pop-up. Each entry function goes through runLookup, which plans the SQL, takes a single match
 * at once or else loads and places the pop-up. TakeLookupPick later copies the chosen row into the
 * detail row. Search and pick share only globals: gLookupData holds the rows and gLookupCol the
 * column, so both must be set before a pick arrives. Data rows count from 1 and model rows from 0,
 * hence the "+ 1" wherever a row leaves the view.
 */
#include "LookupGrid.h"

#include "ColumnTable.h"
#include "CutText.h"
#include "DetailData.h"
#include "DetailGrid.h"
#include "MessagePort.h"
#include "SqlTemplate.h"
#include "WindowConventions.h"
#include "basComFunc.h"
#include "basOdbc.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

namespace {
const QColor kLookupFore = BgrColor(8388608);  // dark blue
const QColor kSilver = BgrColor(12632256);
}  // namespace

// ---- model

int LookupModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }
int LookupModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 5; }

QVariant LookupModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::DisplayRole)
        return LookupCellText(MakeBookmark(index.row()), index.column()).toString();
    if (role == Qt::ForegroundRole)
        return kLookupFore;
    if (role == Qt::BackgroundRole && index.column() == 0)
        return kSilver;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | Qt::AlignLeft);
    return QVariant();
}

// The model answers rowCount from its own copy of gLookupRows, so a new search stays invisible to
// the view until this runs. The copy changes between begin and end of the reset because the view
// drops its current cell and selection there; placePopup sets a current cell again.
void LookupModel::rebind()
{
    beginResetModel();
    rows_ = gLookupRows;
    endResetModel();
}

// ---- pop-up

LookupGrid::LookupGrid(QWidget* parent) : QTableView(parent), model_(new LookupModel(this))
{
    setModel(model_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    horizontalHeader()->hide();
    // Fixed mode keeps the rows at the default section size, which placePopup multiplies by the
    // row count to get the height.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ShowCutTextsWhole(this);
    // A child widget that was never hidden explicitly would appear together with its parent.
    hide();
}

void LookupGrid::pick(int lookupRow) { emit picked(lookupRow); }

// A model reset leaves no valid current cell, and then no signal goes out.
void LookupGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (current.isValid())
        emit currentCellChanged(current.row() + 1, current.column());
}

// Column 1 is the target because BuildLookupGrid hides column 0. The row is kept.
void LookupGrid::homeToFirstColumn()
{
    const QModelIndex at = currentIndex();
    if (at.isValid() && at.column() != 1)
        setCurrentIndex(model_->index(at.row(), 1));
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
}

void LookupGrid::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    // A left click on a row picks it; a click beside the rows picks nothing.
    const QModelIndex at = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && at.isValid())
        pick(at.row() + 1);
}

void LookupGrid::keyPressEvent(QKeyEvent* event)
{
    // Return without a current row falls through to the base class. A handled key is not passed
    // on, so the table does not act on it a second time.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        pick(currentIndex().row() + 1);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        dismiss(true);
        return;
    }
    QTableView::keyPressEvent(event);
}

void LookupGrid::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    dismiss(false);
}

// Hiding takes the focus away, so focusOutEvent may call this again; the hidden test turns that
// call into nothing and dismissed goes out once per showing. The signal follows hide(), so a
// receiver finds the pop-up already closed.
void LookupGrid::dismiss(bool escapeKey)
{
    if (isHidden())
        return;  // already closed, by a pick or before
    hide();
    emit dismissed(escapeKey);
}

void BuildLookupGrid(LookupGrid* popup)
{
    // gLookupRows must be final by now, since the model copies it here.
    popup->lookupModel()->rebind();
    // These widths are only a starting point: placePopup replaces them with the widths of the
    // matching detail columns.
    const int widths[5] = {0, 1650, 1350, 1350, 15};
    for (int c = 0; c < 5; ++c) {
        popup->setColumnWidth(c, Twips(widths[c]));
        popup->setColumnHidden(c, c == 0);
    }
    popup->horizontalHeader()->setStretchLastSection(true);
}

// ---- derivation and plan

LookupColumns DeriveLookupColumns(int field)
{
    // Each slot reads "expression[field]": "A.CODE[ITEM]" selects A.CODE and fills ITEM. Without a
    // complete bracket pair the whole entry serves as both, so "ITEM" selects ITEM and fills ITEM.
    LookupColumns lc;
    const GridColumn& col = ColumnTable[field];
    QStringList select, order;
    for (int i = 1; i <= 4; ++i) {
        const QString entry = TrimText(col.lookupCols[std::size_t(i)]);
        const int open = entry.indexOf('[');
        const int close = open < 0 ? -1 : entry.indexOf(']', open);
        if (open >= 0 && close > open) {
            lc.expr[i] = TrimText(entry.left(open));
            lc.field[i] = TrimText(entry.mid(open + 1, close - open - 1));
        } else {
            lc.expr[i] = entry;
            lc.field[i] = entry;
        }
        lc.entry[i] = lc.field[i].isEmpty() ? 0 : FieldIndex(lc.field[i]);
        // The first slot that fills the clicked field gives the key name; it stays empty when no
        // slot does. Unnamed slots have entry 0, so field 0 must not be allowed to match them.
        if (lc.keyName.isEmpty() && lc.entry[i] == field && field > 0)
            lc.keyName = lc.field[i];
        // An empty slot still selects '', so result column i stays slot i for the code that reads
        // the rows.
        select << (lc.expr[i].isEmpty() ? QStringLiteral("''") : lc.expr[i]);
        if (!lc.expr[i].isEmpty())
            order << lc.expr[i];
    }
    for (int i = 4; i >= 1; --i)
        if (!lc.expr[i].isEmpty()) {
            lc.lastExpr = lc.expr[i];
            lc.lastSlot = i;
            break;
        }
    lc.selectList = select.join(',');
    lc.orderList = order.join(',');
    return lc;
}

// Further text is appended behind condition, so it must be empty or begin with its own And, and it
// cannot carry an Order By. "Where 1=1" gives that And something to join to.
LookupSearch PlanLookupSearch(int field, int row, const QString& searchText, const QString& condition)
{
    const LookupColumns lc = DeriveLookupColumns(field);
    const QString table = ColumnTable[field].lookupTable;
    const QString base = "Select " + lc.selectList + " From " + table + " Where 1=1 " + condition;
    const QString orderBy = " Order By " + lc.orderList;
    const QString text = TrimText(searchText);
    const QString pattern = SqlLiteral("%" + text + "%");
    LookupSearch s;
    // The key search below uses keyName as an SQL column, which holds only if the first slot's
    // expression is that very name. Otherwise the list is narrowed by what the row already
    // contains.
    if (lc.expr[1] != lc.keyName) {
        QString where;
        for (int i = 1; i <= 4; ++i) {
            // The last slot never narrows the list.
            if (lc.expr[i].isEmpty() || i == lc.lastSlot)
                continue;
            // Other slots narrow by equality with their filled cells, the clicked one by partial
            // text. With "A1" in slot 1's cell and "bo" typed in slot 2, the rows must equal A1 in
            // the first expression and contain "bo" in the second.
            if (lc.entry[i] != field) {
                const QString cell = TrimText(gDetailData.cell(row, lc.entry[i] + 1));
                if (lc.entry[i] > 0 && !cell.isEmpty())
                    where += " And " + lc.expr[i] + " = " + SqlLiteral(cell);
            } else if (!text.isEmpty()) {
                where += " And ( " + lc.expr[i] + " Like " + pattern + " ) ";
            }
        }
        s.kind = LookupSearch::ListGiven;
        s.listStatement = base + where + orderBy;
        return s;
    }
    s.listStatement = base + orderBy;
    if (text.isEmpty()) {
        s.kind = LookupSearch::ListAll;
        return s;
    }
    s.kind = LookupSearch::ExactThenCount;
    const QString likePair = " And ( " + lc.keyName + " Like " + pattern + " Or " + lc.lastExpr
                             + " Like " + pattern + " ) ";
    // Selects the key itself, so any non-empty result means the code exists.
    s.exactStatement = "Select " + lc.keyName + " From " + table + " Where 1=1 " + condition + " And "
                       + lc.keyName + " = " + SqlLiteral(text);
    // The count and the two row statements share one condition, so a count of 1 means that
    // oneStatement finds that same row.
    s.countStatement = "Select Count(*) From " + table + " Where 1=1 " + condition + likePair;
    s.oneStatement = base + likePair;
    s.manyStatement = base + likePair + orderBy;
    return s;
}

// ---- the engines

namespace {

// The engines search alike and differ only in placePopup: Full shows up to 10 rows, the others 5,
// and AtColumn adds a small gap above the pop-up.
enum class Engine { Full, Short, AtColumn };

void endLookup(QWidget* window)
{
    ReportStatus(window, QString());
    SetHourGlass(false);
}

// Fills gLookupData from data column 2 on; column 1 belongs to the hidden model column and stays
// empty.
void loadPopup(const QString& statement, LookupGrid* popup)
{
    gLookupCols = 5;
    gLookupData.create(0, 5, false);
    int n = 0;
    OdbcReader reader(statement);
    while (reader.next()) {
        ++n;
        gLookupData.ensureRows(n);
        for (int i = 1; i <= 4; ++i)
            gLookupData.setCell(n, i + 1, reader.text(i));
    }
    reader.close();
    SetHourGlass(false);
    // One blank row follows the results, and picking it empties the lookup fields. Three matches
    // give gLookupRows 4, and no match still gives 1.
    gLookupData.ensureRows(n + 1);
    gLookupRows = n + 1;
    BuildLookupGrid(popup);
}

void placePopup(Engine engine, int field, DetailGrid* grid, LookupGrid* popup)
{
    const LookupColumns lc = DeriveLookupColumns(field);
    // Geometry is relative to the pop-up's parent. mapTo below needs the host to be an ancestor of
    // the grid.
    QWidget* host = popup->parentWidget() ? popup->parentWidget() : grid->window();
    popup->raise();
    const int rowHeight = grid->verticalHeader()->defaultSectionSize();
    popup->verticalHeader()->setDefaultSectionSize(rowHeight);

    // Left edge: the detail column that the first slot fills, clipped to the scrolling part.
    const int row = grid->currentRow();
    // Viewport positions start to the right of the row header, so its width is added. A negative
    // position leaves the pop-up at that left edge.
    int x = grid->verticalHeader()->width();
    if (lc.entry[1] > 0) {
        const int vx = grid->fieldViewportX(lc.entry[1]);
        if (vx >= 0)
            x += vx;
    }
    // Top edge: under the current row (measured on the row, so a hidden or scrolled-off clicked
    // column does not matter).
    const int rowBottom = grid->rowViewportPosition(row > 0 ? row - 1 : 0) + grid->rowHeight(row > 0 ? row - 1 : 0);
    // A font set in pixels reports a point size of -1 and so adds no gap.
    const int extra = (engine == Engine::AtColumn || popup->font().pointSizeF() > 10) ? Twips(30) : 0;
    const int y = grid->horizontalHeader()->height() + rowBottom + extra;
    const QPoint at = grid->mapTo(host, QPoint(x + grid->frameWidth() + Twips(45), y + grid->frameWidth()));

    int width = 0;
    for (int i = 1; i <= 4; ++i) {
        // A slot without a visible detail column is hidden in the pop-up too, but its value is
        // still loaded and written by a pick.
        const int w = lc.entry[i] > 0 && !lc.expr[i].isEmpty() ? grid->fieldWidth(lc.entry[i]) : 0;
        popup->setColumnHidden(i, w < 1);
        if (w >= 1)
            popup->setColumnWidth(i, w);
        width += w;
    }
    width -= Twips(15);
    const int shown = engine == Engine::Full ? 10 : 5;
    popup->setRowsShown(shown);
    int height;
    // The blank row counts here: in the 5-row engines four matches make 5 rows and just fit, while
    // five make 6 and bring the scroll bar, whose width is added to the pop-up.
    if (gLookupRows <= shown) {
        height = gLookupRows * rowHeight;
        popup->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        height = shown * rowHeight - Twips(45);
        popup->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        width += popup->verticalScrollBar()->sizeHint().width();
    }
    // With no slot column shown the width is below zero before the scroll bar is added, hence the
    // minimum of 1.
    popup->setGeometry(at.x(), at.y(), qMax(width, 1), height + 2 * popup->frameWidth());
    gLookupCol = field;
    popup->show();
    // The pop-up must own the focus, because losing it is what closes it when the user goes
    // elsewhere.
    popup->setFocus();
    // Makes the first row current so that Return can pick it straight away.
    if (gLookupRows > 0)
        popup->setCurrentIndex(popup->model()->index(0, 1));
    popup->viewport()->update();
}

// A null values empties the slots' fields. Slots without an expression or a known field leave the
// row alone.
void writeSlots(int row, const LookupColumns& lc, const QStringList* values)
{
    for (int i = 1; i <= 4; ++i) {
        if (lc.expr[i].isEmpty() || lc.entry[i] < 1)
            continue;
        gDetailData.setCell(row, lc.entry[i] + 1, values ? values->value(i - 1) : QString());
    }
}

void sendTab(QWidget* grid)
{
    grid->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    // sendEvent delivers at once and takes no ownership, so the event can live on the stack.
    QApplication::sendEvent(grid, &press);
}

void runLookup(Engine engine, QWidget* window, int field, DetailGrid* grid, LookupGrid* popup,
               const QString& keyNo, const QString& keyDate)
{
    if (field < 1 || field > ColumnTable.count())
        return;
    SetHourGlass(true);
    ReportStatus(window, QStringLiteral("資料搜尋中 ..."));

    // Text still in the cell editor has to reach gDetailData before the cell is read below.
    grid->takeEditorText();
    const int row = grid->currentRow() > 0 ? grid->currentRow() : 1;
    const QString text = gDetailData.cell(row, field + 1);

    QString condition = ColumnTable[field].lookupCond;
    bool templ = false;
    for (int m = 1; m < gTemplateMarkers.size(); ++m)
        if (!gTemplateMarkers[m].isEmpty() && condition.contains(gTemplateMarkers[m]))
            templ = true;
    if (templ) {
        // Expansion needs the row because placeholders may name other columns of it.
        condition = ExpandSqlTemplate(condition, row, keyNo, keyDate);
        if (condition == QLatin1String("Error")) {
            SetHourGlass(false);
            ShowMessage(QStringLiteral("系統參數錯誤"), QStringLiteral("檢查"), MsgPort::Icon::Information);
            endLookup(window);
            return;
        }
    }

    const LookupSearch s = PlanLookupSearch(field, row, text, condition);
    QString open;
    if (s.kind != LookupSearch::ExactThenCount) {
        open = s.listStatement;
    } else if (!FetchSingleValue(s.exactStatement).isEmpty()) {
        // A cell that already holds an existing code opens the whole list, not just its own row.
        open = s.listStatement;
    } else {
        const double count = NumberValue(FetchSingleValue(s.countStatement));
        const LookupColumns lc = DeriveLookupColumns(field);
        if (count == 1) {
            // The one match is taken as a pick of it: the window hears of it the same way.
            gLookupCols = 5;
            gLookupData.create(0, 5, false);
            int n = 0;
            OdbcReader reader(s.oneStatement);
            while (reader.next()) {
                n = 1;
                gLookupData.ensureRows(1);
                for (int i = 1; i <= 4; ++i)
                    gLookupData.setCell(1, i + 1, reader.text(i));
            }
            reader.close();
            gLookupData.ensureRows(n + 1);
            gLookupRows = n + 1;
            // Must precede the pick, since TakeLookupPick finds its column through it.
            gLookupCol = field;
            SetHourGlass(false);
            // If the row disappeared between the count and this select, n is still 0 and nothing
            // is picked.
            if (n == 1)
                grid->pickLookupRow(1);
            endLookup(window);
            return;
        }
        if (count > 1) {
            open = s.manyStatement;
        } else {
            // The fields are emptied before the question, so they stay empty when the answer is
            // no.
            writeSlots(row, lc, nullptr);
            grid->ReBind();
            SetHourGlass(false);
            const MsgPort::Answer a = ShowMessage(QStringLiteral("無符合條件之資料,是否要全部顯示？"),
                                                  QStringLiteral("檢查"), MsgPort::Icon::Question,
                                                  MsgPort::Buttons::YesNo);
            if (a != MsgPort::Answer::Yes) {
                endLookup(window);
                return;
            }
            SetHourGlass(true);
            open = s.listStatement;
        }
    }
    // Loading comes first because the height of the pop-up depends on gLookupRows.
    loadPopup(open, popup);
    placePopup(engine, field, grid, popup);
    endLookup(window);
}

}  // namespace

void ShowLookupGrid(QWidget* window, int field, DetailGrid* grid, LookupGrid* popup, QWidget*,
                    const QString& keyNo, const QString& keyDate)
{
    runLookup(Engine::Full, window, field, grid, popup, keyNo, keyDate);
}

void ShowLookupGridShort(QWidget* window, int field, DetailGrid* grid, LookupGrid* popup, QWidget*,
                         const QString& keyNo, const QString& keyDate)
{
    runLookup(Engine::Short, window, field, grid, popup, keyNo, keyDate);
}

// Has no container argument, so keyNo is the fifth argument here but the sixth in the other two.
void ShowLookupGridAtColumn(QWidget* window, int field, DetailGrid* grid, LookupGrid* popup,
                            const QString& keyNo, const QString& keyDate)
{
    runLookup(Engine::AtColumn, window, field, grid, popup, keyNo, keyDate);
}

void TakeLookupPick(DetailGrid* grid, LookupGrid* popup, int lookupRow)
{
    // Hidden before anything else, so the focus change caused by sendTab finds it closed and emits
    // no dismissal.
    if (popup)
        popup->hide();
    const int field = gLookupCol;
    if (field < 1 || field > ColumnTable.count())
        return;
    // Derived anew from the remembered column, giving the same slot order in which the rows were
    // loaded.
    const LookupColumns lc = DeriveLookupColumns(field);
    const int row = grid->currentRow();
    if (row < 1)
        return;
    QStringList values;
    for (int i = 1; i <= 4; ++i)
        values << gLookupData.cell(lookupRow, i + 1);
    writeSlots(row, lc, &values);
    // The grid must show the new values before Tab moves on from the cell.
    grid->ReBind();
    sendTab(grid);
}
