#pragma once
// The bill rows of the bill window: the 25 fields of the bill grid in gDetailData, the
// window state that the bill routines share, and small helpers over both.
#include "RowsGuard.h"

#include <QString>
#include <functional>

// Rows the bill window's store starts with; it grows when a month has more lines.
constexpr int kBillRows = 5000;

// Describes the bill grid's 25 fields to the grid engine (column table and template markers).
void DefineBillGridFields();

namespace bill {

// Data columns (FieldIndex + 1) of the bill fields, looked up once from the column table.
struct Cols {
    Cols();
    int studNo, nameChi, classNo, className, listSeq, feeCode, feeDesc, feeAmt, bankNo, bankNick,
        remk, dueDate, listTitle, vocaDesc1, vocaDesc2, vocaDesc3, vocaName1, vocaName2, vocaName3,
        pdfRemk, feeYm, dataSour, listClassAmt, oriSeq, changeYn;
};

inline const QString kFeeReceive = QStringLiteral("FeeReceive");
inline const QString kProgId = QStringLiteral("FeeResultVirtualAcct");
inline const QString kCheckTitle = QStringLiteral("檢查");

// The store made anew with `rows` rows (at least kBillRows): every row numbered "0001"... in
// the row-number cell and in ORI_SEQ, every other cell empty.
void CreateBillRows(int rows = kBillRows);
// Rows 1.. that hold a student, the used rows being at the top without gaps.
int UsedBillRows();
// The trimmed STUD_NO of a row.
QString StudentOf(int row);

// A bill number as the checks accept it: a whole number of 1 or more written in digits
// (blanks around it allowed); 0 when the text is anything else.
int BillNumber(const QString& text);

// The month's two digits as the windows build them: the numeric value of the trimmed text,
// rounded, written with at least two digits.
QString TwoDigitMonth(const QString& text);

// A progress text for loops over many rows: passed on for the first row, every `every` rows
// and the last one, so that the window is not repainted for each row.
bool ReportThisRow(int n, int total, int every = 250);

}  // namespace bill

// What the bill routines read from and set on the bill window. The window copies its boxes
// in before a routine and shows the result afterwards; the tests drive the routines with it.
enum class BillSaveStatus { Hidden, NotSaved, Saved, NoData };
enum class BillFocus { None, Year, Month, ClassNo, StudNo };

struct BillWindowState {
    // Inputs (txtFEE_YM_YY, txtFEE_YM_MM, the class boxes, the student boxes).
    QString feeYy, feeMm;
    QString classNo, className, classTypeDesc, stDate, endDate, endYnDesc;
    QString studNo, studName;
    // The latest FEE_YM of FeeResult when the window opened ("" when none).
    QString lastFeeYm;
    // txtSAVE_STATUS and txtSAVE_CHANGED.
    BillSaveStatus saveStatus = BillSaveStatus::Hidden;
    bool bannerShown = false;
    QString bannerText;
    // The control a refusal puts the focus on.
    BillFocus focus = BillFocus::None;
    // The month's saved bill lines as they were when the rows were loaded (BillLinesSql); a
    // save refuses to write over lines that another seat changed since.
    RowsStamp loaded;
    QString loadedMonth;
    // The window's ReportStatus and the grid's refresh (either may be empty).
    std::function<void(const QString&)> report;
    std::function<void()> refreshGrid;

    void status(const QString& text) const { if (report) report(text); }
    void refresh() const { if (refreshGrid) refreshGrid(); }
};

// The fee month "YYYYMM" of the window's year and month boxes.
QString BillFeeMonth(const BillWindowState& w);
// The same month as shown: "113/05".
QString BillMonthShown(const QString& feeYm);
