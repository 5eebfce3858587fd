#pragma once
// Checks and display forms of what is typed into a grid cell, and the required check of a save.
// Refusals are shown with the title "檢查" and the information icon.
#include <QString>

class DetailGrid;

// Amount in display form ("###,###,###,##0" with up to `decimals` decimals, trailing zeros
// dropped); "" for zero. The argument becomes the trimmed text without commas, or "" when it
// holds a character other than digits, "." and "-" (after "數字輸入錯誤，請更正").
QString FormatAmountText(QString& text, int decimals = 0);
// As FormatAmountText, but "0" for zero.
QString FormatAmountTextZero(QString& text, int decimals = 0);
// ROC date with slashes, or "" (after "日期輸入錯誤，請更正！" when it is no real day).
// The argument loses its slashes, or becomes "" after a refusal.
QString CheckDateText(QString& text);
// ROC year-month with a slash, or "" (after "年月輸入錯誤，請更正！").
QString CheckYearMonthText(QString& text);
// "Currect" when rows 1..rows of the field hold a value (an amount other than 0), else "Error"
// after "【caption】不可空白" for the first row without one.
QString CheckRequiredField(int rows, const QString& fieldName);
// "" when the entry may be changed; else puts the previous value back into the cell, shows
// "【caption】不可修改" and returns "Error".
QString CheckReadOnlyCell(int row, int entry, const QString& previousValue);

// The past-date check of a typed date. The comparison date is empty: no date is refused
// (see the notes of the grid engine). With a comparison date, a date before it is refused with
// "【caption】不可輸入今天以前的日期，請更正", the cell emptied and the grid rebound.
extern QString gPastDateLimit;  // "YYYYMMDD" or ""
void CheckNotPastDate(DetailGrid* grid, int row, int entry);

// The usual handling of an edited cell (its trimmed text already in gDetailData): the edit
// check, the lookup fill and check (with fill), then the display form of its kind; amounts
// through FormatAmountTextZero when zeroAmounts. Dates also pass CheckNotPastDate.
struct CellChangeOptions {
    bool fill = true;
    bool zeroAmounts = false;
    bool pastDateCheck = true;
};
void HandleCellChange(DetailGrid* grid, int row, int entry, const QString& oldValue,
                      const CellChangeOptions& options = CellChangeOptions());
