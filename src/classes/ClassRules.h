#pragma once
// The class window's routines that need no window: date boxes, fee months, the fee lock, the
// checks before a save, the save itself, the deletion and the copy of another class's fee items.
// The fee rows are the grid engine's gDetailData under the fee grid's column table (FeeGrid.h).
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

struct RowsStamp;

namespace classes {

// ---- Date boxes --------------------------------------------------------------------------
// ROC year, month and day as typed into three boxes.
struct DateBoxes {
    QString yy, mm, dd;
    bool allEmpty() const { return yy.isEmpty() && mm.isEmpty() && dd.isEmpty(); }
    bool anyEmpty() const { return yy.isEmpty() || mm.isEmpty() || dd.isEmpty(); }
};
// The boxes of a stored "YYYYMMDD": year - 1911 without leading zeros, month and day with two
// digits; all empty for an empty date.
DateBoxes BoxesOfDate(const QString& stored);
// "YYYYMMDD": the year box's value + 1911, month and day values with two digits.
QString GregorianOfBoxes(const DateBoxes& boxes);
// A month or day box when it is left: its value with two digits; a blank box stays as it is.
QString TwoDigitBox(const QString& text);
// True when the year box, trimmed, is all digits and reads 1 or more.
bool YearBoxValid(const QString& yy);
// A class's month for comparisons, five digits: year value, month value with two digits ("09803").
QString ClassMonthDigits(const QString& yy, const QString& mm);
// A fee cell's month for comparisons: slashes removed, five digits ("98/03" -> "09803").
QString FeeCellMonthDigits(const QString& cell);
// The default month of the month defaults: "98/03" when both boxes are filled, the year reads
// above 0 and the month 1..12; else "".
QString BoxMonthText(const QString& yy, const QString& mm);

// The months "YYYYMM" of a fee row from its first to its last month cell (ROC display form),
// both included; only the first month when the last is empty or earlier.
QStringList FeeMonthList(const QString& stCell, const QString& endCell);
// The month after "YYYYMM".
QString NextMonth(const QString& ym);

// ---- What the window shows -----------------------------------------------------------------
struct ClassScreen {
    QString classNo;        // txtCLASS_NO as typed
    QString name;           // txtCLASS_NAME_CHI
    int typeIndex = -1;     // cboCLASS_TYPE's item (-1 none); item p is code list entry p + 1
    QString typeText;
    int grdIndex = -1;      // cboCLASS_GRD
    QString grdText;
    QString endYnText;      // cboEND_YN's text ("Y-是", "N-否", "" none)
    DateBoxes st, end;
    QString remark;
};

// The controls a check puts the focus on.
enum class ClassField { None, Name, Type, Grd, EndYn, StYy, StMm, StDd, EndYy, EndMm, EndDd };

// The checks before a save, in their order; the first that fails shows its message (title
// "檢查") and the result names the control for the focus. True when every check passed.
// The fee lock, the last step of the window's check, is not part of it.
bool CheckClassScreen(const ClassScreen& screen, ClassField* focus);

// ---- The fee lock ---------------------------------------------------------------------------
enum class FeeLock { Editable, Locked, Unreadable };
// A class without number is editable; a class with FeeResult or FeeReceive rows locked; a class
// whose counts cannot be read is treated as locked (the statement box has been shown).
FeeLock ReadFeeLock(const QString& classNo);
// "此班級已有"收費計算"或"繳款記錄"時，收費設定不可在此修改！" with its second line.
void ShowFeeLockMessage();

// ---- Fee rows ----------------------------------------------------------------------------
struct FeeRow {
    int row = 0;  // data row of gDetailData
    QString code, st, end, amount, remark;
};
// The rows of gDetailData whose fee code, trimmed, is not blank, in row order, trimmed.
QList<FeeRow> FilledFeeRows();

// ---- Save ---------------------------------------------------------------------------------
struct ClassSaveOutcome {
    bool saved = false;
    QString classNo;                       // the number the class is stored under
    QList<QPair<int, QString>> endCells;   // END_YM cells of monthly items to show after the save
};
// Steps after the checks: the end-month guard, the numbering question, then one transaction
// for the class row, its fee items and its schedule (feeEditable: rewrite them; else only the
// monthly items follow a changed class end). Messages through the message port; the success
// message is the caller's. Nothing is written when it fails.
// loadedSql/loaded: the fee items as the window loaded them (FeeItemsSql of the loaded class);
// when the class on screen is that class and another seat changed them since, nothing is written.
ClassSaveOutcome SaveClass(const ClassScreen& screen, bool feeEditable, const QString& loadedSql = QString(),
                           const RowsStamp* loaded = nullptr);
// The select whose rows stamp a class's fee items at load.
QString FeeItemsSql(const QString& classNo);

// ---- Deletion ----------------------------------------------------------------------------
// The checks (students, fee results, receipts; a count that cannot be read refuses), the
// question and one transaction of the three deletes. True when the class was deleted; the
// caller then says "刪除完畢！". The number must not be empty.
bool DeleteClass(const QString& classNo);

// ---- Copy --------------------------------------------------------------------------------
// The source's ClassFee rows as fee grid rows (code, name, months by period type from the
// boxes, amount in display form, remark). ok false when the read did not finish.
struct CopiedFeeRow {
    QString code, desc, st, end, amount, remark;
};
QList<CopiedFeeRow> ReadCopiedFeeRows(const QString& sourceClassNo, const QString& stMonthText,
                                      const QString& endMonthText, bool* ok);
// The date tests of the paste for one date ("起始日期" or "結束日期"); the focus goes to the
// last empty box. True when the boxes hold a real date.
bool CheckPasteDate(const DateBoxes& boxes, const QString& caption, ClassField yy, ClassField mm, ClassField dd,
                    ClassField* focus);
// The month text of a date's boxes: year value, "/", month value with two digits ("98/09").
QString PasteMonthText(const DateBoxes& boxes);

}  // namespace classes
