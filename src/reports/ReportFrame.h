#pragma once
// The frame every report workbook is written in: the template from 報表格式 named after the
// report id, the three sample rows fitted to the data, the writer's data rows from row 7, the
// signers' row, auto-fit, the header cells with the print date and time, A1 selected, saved
// under the next numbered name in the output folder, opened for the user, and the signers'
// text remembered in UserSign. A writer reads its rows, checks them with ReadyToWrite and
// hands a SheetSpec (one sheet) or a book builder (several sheets) to the frame.
#include "ReportCells.h"

#include <QList>
#include <QString>
#include <functional>

namespace xlsx {
class Sheet;
class Workbook;
}

namespace reports {

// The rows of the template: data from row 7 (three sample rows 7 to 9), the signers' row 14,
// which with n data rows becomes row n + 11.
inline constexpr int kFirstDataRow = 7;
inline constexpr int kSampleRows = 3;
inline constexpr int SignerRow(int n) { return n + 11; }
// The rows an xlsx sheet holds, and the most data rows a report sheet takes (its signers' row
// is the last row of the sheet).
inline constexpr int kSheetRows = 1048576;
inline constexpr int kMaxReportRows = kSheetRows - 11;
// Signers' line width in Big5 display bytes.
inline constexpr int kSignerWidth = 120;

// What one run of a report uses besides its rows: the report, the window's boxes the frame
// reads, the time the run began (the UserSign audit columns) and the window's status routine.
struct ReportRun {
    QString reportId;    // gRptID: the template's name and UserSign's PROG_ID and REPT_ID
    QString title;       // gRptTitle: the output file's prefix
    QString templateId;  // the template, when not the report id
    QString classNo;     // the class box (blank: every class)
    QString className;   // the class name box
    QString signText;    // the signers' box, titles separated by half-width commas
    QString startDate;   // CurrentDateText at the writer's start
    QString startTime;   // CurrentTimeText at the writer's start
    std::function<void(const QString&)> status;  // the window's ReportStatus; may be empty
    bool rememberSigner = true;  // false: UserSign is left as it is
};

// A run of gRptID and gRptTitle begun now, with the window's class, class name and signers.
ReportRun BeginRun(const QString& classNo, const QString& className, const QString& signText,
                   std::function<void(const QString&)> status = {});

// A text the writer puts into the header rows, after the columns were fitted.
struct HeaderCell {
    int row = 0;
    int col = 1;
    QString text;
    bool left = true;  // aligned left
};

// One sheet of a report.
struct SheetSpec {
    int rows = 0;            // n data rows, at least 1, at most kMaxReportRows
    int sampleRows = kSampleRows;  // the template's sample rows from row 7; 0: none to fit
    int lastSignerCol = 12;  // the signers' row is merged from A to this column (L)
    int printCol = 12;       // "列印日期：" in row 3, "列印時間：" in row 4 of this column; 0: none
    int classLineRow = 3;    // the class line in column A of this row, left-aligned; 0: none
    QList<HeaderCell> headers;  // condition lines (rows 3 to 5) and heading overrides (row 6)
    bool leftConditionLines = false;  // A3, A4 and A5 aligned left, whether written or not
    // Writes data row k (k = 1 .. rows) into sheet row kFirstDataRow - 1 + k.
    std::function<void(CellSink& cells)> fill;
    // Anything else the writer shapes on the sheet, after the data and before auto-fit.
    std::function<void(xlsx::Sheet& sheet)> shape;
    bool autoFit = true;     // false: the template's column widths stay
};

// After the writer read its rows: true when there is a report to write. A failed read stops
// (its statement box has been shown); no row says "無符合條件之資料！" after clearing the status;
// more rows than a sheet takes says so. Nothing is made in either case.
bool ReadyToWrite(bool readOk, qint64 rows, const ReportRun& run);

// A sheet's row counter in the status bar, label followed by "row／rows": shown every 500 rows and
// at the last row, as a repaint for every row would slow a long sheet.
void ShowRowProgress(const ReportRun& run, const QString& label, int row, int rows);

// Fills one sheet of an opened template: sample rows fitted, data rows, signers' row, columns
// fitted, A1 the institution, the class line and the writer's header cells, the print date and
// time, A1 selected.
void FillReportSheet(xlsx::Sheet sheet, const SheetSpec& sheetSpec, const ReportRun& run);

// A one-sheet report on the template's first sheet. Returns the saved workbook's path, or ""
// when nothing was saved (the reason has been shown). The status text is the writer's: a
// successful save leaves it as it is.
QString WriteReport(const ReportRun& run, const SheetSpec& sheet);
// A report of several sheets: build receives the opened template and fills its sheets (clones
// of a template sheet, each through FillReportSheet); false from build saves nothing. Then the
// active sheet is made the first, the book saved, opened and the signers remembered.
QString WriteReportBook(const ReportRun& run, const std::function<bool(xlsx::Workbook& book)>& build);

// The class line: "班級：" number "-" name, or "班級：全部班級" when the class box is blank.
QString ClassLine(const QString& classNo, const QString& className);
// A date in the header: trimmed year "/" month "/" day, or "" when the year box is blank;
// HeaderMonth the same without the day.
QString HeaderDate(const QString& yy, const QString& mm, const QString& dd);
QString HeaderMonth(const QString& yy, const QString& mm);
// label, the start date, " ～ ", the end date (each left out when its year box is blank).
QString RangeLine(const QString& label, const QString& startDate, const QString& endDate);

// The user's remembered signers' text for a report id ("" when none), as the windows load it.
QString LoadSignerText(const QString& userId, const QString& reportId);
// Rewrites the user's UserSign row of the run's report in one transaction; false (the old row
// kept) when a statement failed.
bool RememberSignerText(const ReportRun& run);

}  // namespace reports
