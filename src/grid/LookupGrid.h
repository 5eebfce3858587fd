#pragma once
// The pop-up lookup of a grid window (trg_Brng_grid) and the three lookup engines that search
// a column's lookup table for the text of its cell.
#include <QAbstractTableModel>
#include <QString>
#include <QTableView>
#include <array>

class DetailGrid;

// Model over gLookupData: model row b is data row b + 1, model column c (0..4) data column c + 1.
class LookupModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void rebind();
private:
    int rows_ = 0;
};

class LookupGrid : public QTableView {
    Q_OBJECT
public:
    explicit LookupGrid(QWidget* parent = nullptr);
    LookupModel* lookupModel() const { return model_; }
    // Number of rows shown before the pop-up scrolls, as the last engine set it.
    int rowsShown() const { return rowsShown_; }
    void setRowsShown(int rows) { rowsShown_ = rows; }
    // Picks the pop-up row (data row of gLookupData), as a click on it does.
    void pick(int lookupRow);
    // Makes column 1 current in the current row and scrolls so that it is the leftmost shown.
    void homeToFirstColumn();
signals:
    void picked(int lookupRow);
    // The current cell moved (data row of gLookupData, pop-up column).
    void currentCellChanged(int lookupRow, int column);
protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
private:
    LookupModel* model_;
    int rowsShown_ = 10;
};

// Base layout of the pop-up: column 0 hidden; columns 1..4 locked, left-aligned, dark blue,
// 1650, 1350, 1350 and 15 twips; whole-row highlight; no record selectors; last column stretched.
void BuildLookupGrid(LookupGrid* popup);

// The three lookup engines, run from the detail grid's cell button. window: the calling window
// (its ReportStatus shows the progress); field: the clicked entry; container: the control that
// holds the detail grid (placement is measured on the window either way).
void ShowLookupGrid(QWidget* window, int field, DetailGrid* grid, LookupGrid* popup,
                    QWidget* container, const QString& keyNo = QString(), const QString& keyDate = QString());
void ShowLookupGridShort(QWidget* window, int field, DetailGrid* grid, LookupGrid* popup,
                         QWidget* container, const QString& keyNo = QString(), const QString& keyDate = QString());
void ShowLookupGridAtColumn(QWidget* window, int field, DetailGrid* grid, LookupGrid* popup,
                            const QString& keyNo = QString(), const QString& keyDate = QString());

// What a pick does: hides the pop-up, copies the picked row's lookup values into the fields of
// the detail row (the empty last row empties them), gives the grid the focus and sends Tab.
void TakeLookupPick(DetailGrid* grid, LookupGrid* popup, int lookupRow);

// The columns of one lookup, derived from the field's lookup slots.
struct LookupColumns {
    std::array<QString, 5> expr;    // slots 1..4: the SQL expression selected
    std::array<QString, 5> field;   // slots 1..4: the detail field that receives it
    std::array<int, 5> entry{};     // slots 1..4: FieldIndex of the field (0 when unnamed)
    QString keyName;                // the field name of the slot that fills the clicked field
    QString lastExpr;               // the last non-empty expression
    int lastSlot = 0;
    QString selectList;             // four expressions, "''" for an empty one
    QString orderList;              // the non-empty expressions
};
LookupColumns DeriveLookupColumns(int field);

// The search chosen for a lookup, with its statements (every value through SqlLiteral).
struct LookupSearch {
    enum Kind { ListGiven, ExactThenCount, ListAll } kind = ListAll;
    QString listStatement;   // ListGiven: the pop-up's statement; ListAll: all rows
    QString exactStatement;  // ExactThenCount: the exact test
    QString countStatement;  // ExactThenCount: the count of partial matches
    QString oneStatement;    // ExactThenCount: the single match's row
    QString manyStatement;   // ExactThenCount: the partial matches for the pop-up
};
LookupSearch PlanLookupSearch(int field, int row, const QString& searchText, const QString& condition);
