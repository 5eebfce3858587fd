#pragma once
// The list grids of the windows (lists and pick lists): a table widget addressed by grid
// rows, row 0 being the heading row and rows 1.. the data rows.
#include <QString>
#include <QStyledItemDelegate>
#include <QTableWidget>

class ListGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit ListGrid(QWidget* parent = nullptr);

    // Header format: pieces separated by "|", each an alignment mark ("^" centred, "<" left,
    // ">" right; none means left) and the caption; the caption with its full-width spaces sets
    // the column's width in the grid's font. Sets the column count to the number of pieces.
    void setFormatString(const QString& format);

    // Rows counted with the heading row, as the flex grid counts them (1 = heading only).
    int rows() const { return rowCount() + 1; }
    void setRows(int rows);
    int cols() const { return columnCount(); }
    void setCols(int cols) { setColumnCount(cols); }
    // Row 0 is the heading.
    QString textMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    // Appends a data row with the texts in columns 0.. onward.
    void addRow(const QStringList& texts);
    // Column width in pixels; 0 hides the column (its cells keep their values).
    void setColWidth(int col, int width);
    int colWidth(int col) const;
    // Number of fixed columns at the left (the row-number column); they take no selection mark.
    int fixedCols() const { return fixedCols_; }
    void setFixedCols(int n) { fixedCols_ = n; }
    // The current row and the other end of the selection (flex grid rows, 0 = heading).
    int row() const;
    int rowSel() const;
    void setRow(int row);
    // Selects the data rows first..last across the whole width.
    void selectRows(int first, int last);
    // The alignment a piece of the format string gave a column.
    Qt::Alignment colAlignment(int col) const;

signals:
    // A mouse button was released over the list (the windows toggle their marks here).
    void mouseReleased();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int fixedCols_ = 0;
    QList<Qt::Alignment> aligns_;
};

// Marks the selected rows in the mark column with "v": one row toggles its mark, several rows
// are all marked; the heading row as current row changes nothing. The selection then runs
// across the whole width.
void ToggleGridCheck(ListGrid* grid, int markColumn);

// The chosen mark of a list cell: the picture "Sel_Yes" (a ticked box) or "Sel_No" (an empty
// box), drawn centred by CentredPictureDelegate. The picture's key is kept with the cell.
void SetChosenMark(QTableWidgetItem* item, bool chosen);
bool IsChosenMark(const QTableWidgetItem* item);

// Draws a cell's picture centred in the cell.
class CentredPictureDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
