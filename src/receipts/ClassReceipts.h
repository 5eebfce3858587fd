#pragma once
// Payments taken at the school for a whole class: the grid's columns, the load of a class, the
// cell rules, the bulk fills, the checks before a save and the save, all on the grid engine's
// column table and gDetailData.
#include <QColor>
#include <QString>

class DetailGrid;

// The column table of the class receipt grid, with the template markers "$", "@", "#".
void DefineReceiptGridFields();

// Fills gDetailData (already created for the grid) with the students of the class in STUD_NO
// order: the latest fee month of the class, what is due for it, what is received for it and the
// earliest receipt's remark; the data grows for a class larger than the grid. Returns the number
// of students, or -1 when the read failed (its statement box was shown; the rows stay empty).
int LoadClassReceiptRows(const QString& classNo);
// The one statement of that load: STUD_NO, NAME_CHI, the latest month, due, received, remark.
QString ClassReceiptLoadStatement(const QString& classNo);

// Empties every row of gDetailData (row numbers stay).
void ClearReceiptRows();

// The rules for a cell that was changed (its trimmed text already in gDetailData): read-only
// cells, the date, the amount, no overpayment and no negative amount. The cell ends with its
// accepted display form or empty; the grid is redisplayed.
void ApplyReceiptCellRules(DetailGrid* grid, int row, int entry, const QString& oldValue);

// The text colour of a cell of the grid (entry 0 the row numbers): the row numbers and the
// payment amount and date are red on a row with a student, dark blue on an empty row; the other
// columns keep the grid's own (an invalid colour).
QColor ReceiptCellTextColour(int row, int entry);

// Auto-fill: every student row with something outstanding gets it as its payment amount.
void FillOutstandingAmounts();
// The ROC date (with slashes) into every student row with a positive amount.
void SetReceiptDateForAll(const QString& rocDate);
// The prompt of the date input: "請輸入欲設定的【繳費日期】" and an example made of today.
QString ReceiptDatePrompt(const QString& todayAd);

// The checks before a save; "Error" (after its message) or "Currect"; rows becomes the number of
// rows above the first empty one.
QString CheckReceiptRows(int& rows);

// Inserts one on-site receipt per student row with a positive amount, in one transaction with one
// set of audit stamps. False when a statement failed (nothing is written).
bool SaveClassReceipts(const QString& classNo, int rows, const QString& userId);
