#pragma once
// The rules of the fee grid's cells and lines: what an edit may change, the cell buttons, adding
// and deleting lines, and each cell's colours and lock.
#include "FeeCalc.h"

#include <QColor>
#include <QStringList>

namespace feecalc {

// After the grid has put the edited cell's new text (trimmed) into gDetailData: applies the
// rules; a refused edit gets its previous value back. box is the window's save-status box.
// Returns true when the row data changed (the window redraws the grid in any case).
bool ApplyFeeCellEdit(int row, int entry, const QString& oldValue, const FeeInputs& in, StatusBox& box);

// The refusal of a cell button on the row's field ("" when the lookup may open): the field's own
// checks, then the locks of a line sent to the bank or of a student who has paid in the month.
QString CellButtonRefusal(int row, const QString& field);

// The cells of a data row (index = data column), to compare a row with its earlier state.
QStringList RowCells(int row);
// After a pick from the lookup pop-up of the field has written its values into the row (before:
// RowCells when the button was pressed): a picked student with a receipt in the month (or whose
// count cannot be read, or with the fee month invalid) is refused and the row gets its cells
// back; otherwise a picked student gets his data and an empty pick empties the row. A row that
// changed is marked as not saved (box as for ApplyFeeCellEdit).
void ApplyFeeLookupPick(int row, const QString& field, const QStringList& before, const FeeInputs& in, StatusBox& box);

// Adds a line below the row with the row's student; false after the refusal (shown).
bool AddFeeLine(int row);
// Deletes the row's line; false after the refusal (shown).
bool DeleteFeeLine(int row);

struct FeeCellStyle {
    QColor background;
    QColor text;
    bool locked = false;
};
// entry 0 is the row-number column.
FeeCellStyle FeeCellStyleOf(int row, int entry);

}  // namespace feecalc
