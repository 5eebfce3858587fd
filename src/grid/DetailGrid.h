#pragma once
// The editable grid of a grid window (trg_Detl_grid): a table view over gDetailData laid out
// from the column table, with the row numbers fixed at the left, locks, colours, required
// headings and cell buttons.
#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

class QLabel;
class QLineEdit;
class LookupGrid;
class DetailGrid;

// What a window says about one shown cell. The grid fills in its own defaults first (no colours,
// light grey and locked for a read-only or not-stored column); the window changes what it wants.
// A locked cell never opens an editor; a column the column table locks stays locked.
struct CellStyle {
    QColor text;        // invalid: the grid's own
    QColor background;  // invalid: the grid's own
    bool locked = false;
};
// Asked for each cell the grid shows: the data row and the entry, entry 0 being the row-number
// column (whose lock means nothing).
using CellStyleFunction = std::function<void(int row, int entry, CellStyle& style)>;

// The model behind the grid: model row b is data row b + 1, model column k - 1 is entry k
// (data column k + 1). The row number (data column 1) is the vertical header.
class DetailModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void rebuild();  // after the column table or the store was made anew
    void rebind();   // after cells changed or the store grew
    void setCellStyle(CellStyleFunction style) { style_ = std::move(style); }
    CellStyle cellStyle(int row, int entry) const;
private:
    CellStyleFunction style_;
    int rows_ = 0;
    int cols_ = 0;
};

class DetailDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DetailDelegate(DetailGrid* grid);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QLineEdit* currentEditor() const;
protected:
    bool eventFilter(QObject* object, QEvent* event) override;
private:
    DetailGrid* grid_;
    mutable QPointer<QWidget> editor_;
};

class FrozenPart;

class DetailGrid : public QTableView {
    Q_OBJECT
public:
    explicit DetailGrid(QWidget* parent = nullptr);

    // Lays the grid out from the column table and creates gDetailData with the given number
    // of rows (0 means 1000), numbered "0001" onward. The current cell becomes row 1, entry 1.
    void build(int rows = 0);
    // Makes the grid read gDetailData again (after cells changed, lines moved or the store grew).
    void ReBind();

    // The data row (bookmark + 1) and the entry of the current cell; 0 when there is none.
    int currentRow() const;
    int currentEntry() const;
    void setCurrentCell(int row, int entry);
    // Width in pixels that the layout gave the field's column (also while it is hidden).
    int fieldWidth(int entry) const;
    // A window's own width for a field's column (pixels), kept for the pop-up widths too.
    void setFieldWidth(int entry, int width);
    // Where the cell button of the cell is drawn, in viewport coordinates (empty without one).
    QRect cellButtonRect(int row, int entry) const;
    // The editor of the cell in edit mode, else null.
    QLineEdit* editor() const;
    // True while a cell is in edit mode.
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    // What pressing the button of a lookup cell does: the cell becomes current, its text as
    // typed goes into gDetailData without a commit (the lookup searches by it), and
    // cellButtonClicked is emitted. When the lookup ends without a pick (no pop-up, or the
    // pop-up dismissed), a text that differs from the cell's value before the typing is
    // committed then, as leaving the cell would.
    void pressCellButton(int row, int entry);
    // Commits the text of an open editor, as leaving the cell would, and a text the cell button
    // took while its pop-up is open (the pop-up closes).
    void commitEdit();
    // Puts the text of an open editor, trimmed, into gDetailData and closes the editor without
    // reporting a commit (the cell button and the lookup take the text as it stands).
    void takeEditorText();

    // The pop-up lookup grid whose picks this grid takes (trg_Brng_grid).
    void setLookupGrid(LookupGrid* popup);
    LookupGrid* lookupGrid() const;

    DetailModel* detailModel() const { return model_; }

    // Cell styles: the window's function is asked for every shown cell (see CellStyle).
    void setCellStyle(CellStyleFunction style);
    CellStyle cellStyle(int row, int entry) const { return model_->cellStyle(row, entry); }
    // True when the cell may not be edited (its column's lock or the window's).
    bool cellLocked(int row, int entry) const;

    // Refuses an edit from a cellCommitted handler: the previous value goes back into
    // gDetailData and into the cell (an open editor shows it again); with a message, it is
    // shown first (title "檢查", information icon unless told otherwise).
    void refuseEdit(int row, int entry, const QString& oldValue, const QString& message = QString(),
                    const QString& title = QStringLiteral("檢查"));

    // Frozen left part: the row numbers and fields 1..count stay in place while the other
    // fields scroll (0, the default: only the row numbers). Set after build(); build() keeps it.
    void setFrozenFields(int count);
    int frozenFields() const { return frozen_; }
    // Shows or hides a field's column in its part (fields 1..frozenFields() in the frozen part).
    void setFieldHidden(int entry, bool hidden);
    bool fieldHidden(int entry) const { return isColumnHidden(entry - 1); }
    // The view that draws the frozen part (null while no field is frozen).
    QTableView* frozenView() const;
    // Where the cell is drawn, in viewport coordinates of the grid (the frozen part lies over
    // the left of the viewport); empty when it is not shown.
    QRect cellRect(int row, int entry) const;
    // Left edge of the field's column in viewport coordinates, as shown (frozen or scrolled).
    int fieldViewportX(int entry) const;

    // Takes row lookupRow of gLookupData into the current row as a pick from the pop-up does
    // (TakeLookupPick), then emits lookupPicked. The lookup engines use it for a single match.
    void pickLookupRow(int lookupRow);

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

signals:
    // A cell was edited: its new text, trimmed, is already in gDetailData. A handler that
    // refuses the text calls refuseEdit.
    void cellCommitted(int row, int entry, const QString& oldValue);
    // The button of a lookup cell was pressed.
    void cellButtonClicked(int row, int entry);
    // A pop-up row was picked and copied into the row (after the Tab that moves on); also when
    // the cell button's search found exactly one row and filled it (lookupRow is then 1).
    void lookupPicked(int entry, int lookupRow);
    // A key or mouse button was pressed in the grid (windows clear their status text).
    void userInput();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

private:
    friend class DetailDelegate;
    friend class FrozenPart;
    void commitText(const QModelIndex& index, const QString& text);
    bool focusable(int column) const;
    QModelIndex nextCell(const QModelIndex& from, int step, bool wrap) const;
    void placeCorner();
    void placeFrozen();
    int frozenWidth() const;
    bool isFrozen(int entry) const { return entry >= 1 && entry <= frozen_; }
    void pressAt(const QModelIndex& at, const QPoint& viewportPos);
    void popupDismissed(bool escapeKey);
    void commitTypedText();

    DetailModel* model_;
    DetailDelegate* delegate_;
    QLabel* corner_;
    QPointer<QTableView> popup_;
    FrozenPart* frozenView_ = nullptr;
    int frozen_ = 0;
    std::vector<int> widths_;  // by entry
    // The cell whose typed text the cell button took without a commit, and its value before.
    int typedRow_ = 0;
    int typedEntry_ = 0;
    QString typedBefore_;
};

// BuildDetailGrid of the grid windows: grid.build(rows).
void BuildDetailGrid(DetailGrid* grid, int rows = 0);
// The lines of the grid's current row: insert an empty line there / remove it, then ReBind.
void InsertGridLine(DetailGrid* grid);
void DeleteGridLine(DetailGrid* grid);
// Width basis and width in twips of a field's column, as the layout computes them.
int DetailColumnWidthTwips(int entry);
