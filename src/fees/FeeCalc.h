#pragma once
// The monthly fee calculation of one class and month, without a window: the fee lines with the
// previous balance carried forward, their receipt locks and saved marks, and the save status.
#include "FeeCalcGrid.h"
#include "RowsGuard.h"

#include <QString>
#include <QVector>

namespace feecalc {

// What the window's boxes hold.
struct FeeInputs {
    QString classNo;   // as typed
    QString year;      // ROC year as typed
    QString month;     // month as typed
    bool carryOver = true;  // chkLAST_FEE ticked
};

// The ROC year-month of the boxes: trimmed year and the month's value in two digits,
// normalised by CheckRocYearMonth; "" when it is no valid year-month (or a box is blank).
QString RocYearMonthOf(const QString& year, const QString& month);
// The month's value formatted "00" ("7" -> "07", "abc" -> "00").
QString TwoDigitMonth(const QString& month);
// The ROC year-month of the month before ("10001" -> "09912").
QString RocMonthBefore(const QString& rocYm);

// The save-status box.
struct StatusBox {
    bool visible = false;
    QString text;  // "已存檔", "有異動資料請存檔", "尚未存檔"
};
inline const QString kStatusSaved = QStringLiteral("已存檔");
inline const QString kStatusChanged = QStringLiteral("有異動資料請存檔");
inline const QString kStatusUnsaved = QStringLiteral("尚未存檔");

// The select of a class month's saved rows, stamped when the grid is calculated and read again
// inside the save, so that rows changed by another seat in between are not overwritten.
QString SavedRowsSql(const QString& classNo, const QString& feeYm);

struct CalcResult {
    enum Status {
        Stopped,   // blank or invalid input: empty grid, nothing asked
        Declined,  // No to the cross-month question: empty grid
        Failed,    // a read failed (its box has been shown): empty grid
        Done,
    } status = Stopped;
    QVector<FeeLine> lines;
    QString m, p, r, l;       // Gregorian months of the calculation
    bool staleSavedRow = false;  // a saved row of the month has no line
    RowsStamp stamp;          // of SavedRowsSql when the lines were read
    StatusBox status_box;     // as ShowSaveStatus leaves it
};

// LoadFeeGrid without the window. keyChanged is the window's flag (read, and cleared on Yes to
// the cross-month question).
CalcResult CalculateFeeLines(const FeeInputs& in, bool& keyChanged);

// The status box after a calculation: hidden without lines (and without stale rows),
// else by the lines' SAVE_YN marks; a stale saved row makes it "有異動資料請存檔".
StatusBox SaveStatusOf(const QVector<FeeLine>& lines, bool staleSavedRow);

// Completes a grid row's student (QueryStudentInfo): exact number; no student or an empty
// number empties every data cell of the row.
void FillStudentInfo(int row);

}  // namespace feecalc
