#pragma once
// What the print menu of the student search produces from its result: the work tables of the
// student cards and the mailing labels (filled in one transaction on the student-report work
// database and printed through the print layer), the student list workbook and the birthday
// list workbook.
#include <QString>
#include <QStringList>
#include <functional>

// The student-report work database both the fill and the print layer use.
QString StudentReportDatabase();

// Drops and creates WK_QS11010_2 (39 fields, primary index SORT_NO) and fills it with one card
// per non-blank student number, SORT_NO being the number's grid row (1 for the first). False
// when nothing was read or, after its message, when the preparation or the fill failed.
bool FillStudentCardWorkTable(const QStringList& studNos);
// The labels: one row of 24 slots per 24 labels. The label table is created from the schema's
// description when the work database lacks it. False after "無資料" (title "訊息") when no grid
// row holds a student, or after the message of a failed preparation.
struct LabelSource {
    QString studNo, name, zip, addr;
};
bool FillMailingLabelWorkTable(const QList<LabelSource>& rows);
// Prints a report file of the folder Report through the print layer (preview, or the PDF file
// the tests ask for).
void PrintStudentReport(const QString& reportFile);

// The student list workbook: every grid cell as text, captions in row 1, panes frozen at A2,
// the window's font at 12 points, saved under NextExcelFileName and opened on the desktop.
// grid[0] is the caption row. Returns the saved path ("" after a message when it fails).
QString WriteStudentListWorkbook(const QList<QStringList>& grid, const QString& fontName);

// The birthday list.
QString BuildMonthList(const QString& first, const QString& last);
struct BirthdayRow {
    QString studNo, name, birth, classNo, className;
};
// The students of the months (not left, by class number then student number), of one class
// when classNo is not blank, else of the classes not ended. *ok false when the read failed.
// fetched hears the number of rows read so far after each row.
QList<BirthdayRow> ReadBirthdayRows(const QString& monthList, const QString& classNo, bool* ok = nullptr,
                                    const std::function<void(int)>& fetched = {});
// Fills the template Birthday into a new numbered workbook of 分析報表 and opens it; the saved
// path, or "" after a message when the template is missing or the save fails.
struct BirthdayHeader {
    QString firstMonth, lastMonth;  // the trimmed box texts
    QString classNo, className;     // trimmed
};
QString WriteBirthdayWorkbook(const QList<BirthdayRow>& rows, const BirthdayHeader& header,
                              const std::function<void(const QString&)>& status = {});
