/*
 * Takes an analysis from its statement to the finished sheet: the public functions differ only in
 * the entry they hand to Write. Write begins a run, fetches and converts the rows, stops when
 * ReadyToWrite refuses, then describes the header lines and passes a fill callback to WriteReport.
 * The statement and the cell function of an entry must share one column form, because the cells
 * are picked by index.
 */
#include "AnalysisReports.h"

#include "AnalysisRows.h"
#include "ReportBInput.h"
#include "ReportFrame.h"
#include "WindowConventions.h"

namespace {

// How one analysis fills its template.
struct AnalysisSheet {
    QString (*sql)(const ReportBInput&);
    CellRows (*cells)(const FetchedRows&);
    enum Lines { MonthClass, MonthClassWindow, MonthTypeClass } lines;  // condition lines of rows 3 to 5
    // In the entries below this equals the number of data columns, which is the column of the
    // remark.
    int printCol;        // print date and time in rows 3 and 4
    int dateHeadingCol;  // "繳款日期" in row 6; 0: none
};

void Write(const ReportBInput& in, const AnalysisSheet& a)
{
    reports::ReportRun run = reports::BeginRun(in.classNo, in.className, in.signer, in.status);
    bool ok = false;
    CellRows cells;
    {
        // The block ends the wait object before ReadyToWrite is called.
        HourGlass wait;
        cells = a.cells(analysis::ReadRows(a.sql(in), &ok));
    }
    if (!reports::ReadyToWrite(ok, cells.size(), run))
        return;
    reports::SheetSpec s;
    s.rows = int(cells.size());
    s.lastSignerCol = 11;  // K, whatever the width of the data
    s.printCol = a.printCol;
    s.leftConditionLines = true;
    s.headers << reports::HeaderCell{3, 1, QStringLiteral("學費年月：") + in.feeYmText};
    if (a.lines == AnalysisSheet::MonthTypeClass) {
        s.headers << reports::HeaderCell{4, 1, QStringLiteral("班級類別：") + in.classTypeText};
        s.classLineRow = 5;
    } else {
        s.classLineRow = 4;
    }
    if (a.lines == AnalysisSheet::MonthClassWindow)
        s.headers << reports::HeaderCell{5, 1, in.paymentWindowLine()};
    if (a.dateHeadingCol > 0)
        s.headers << reports::HeaderCell{6, a.dateHeadingCol, QStringLiteral("繳款日期"), false};
    // The callback holds cells by reference, so it may only run while Write is still active.
    s.fill = [&cells](reports::CellSink& sink) { analysis::PutCells(cells, sink); };
    reports::WriteReport(run, s);
}

using namespace analysis;

}  // namespace

void WriteUnpaidByStudent(const ReportBInput& in)
{
    Write(in, {UnpaidByStudentSql, UnpaidStudentCells, AnalysisSheet::MonthClassWindow, 10, 0});
}

void WriteUnpaidByClass(const ReportBInput& in)
{
    Write(in, {UnpaidByClassSql, UnpaidStudentCells, AnalysisSheet::MonthClass, 10, 0});
}

void WriteUnpaidByClassType(const ReportBInput& in)
{
    Write(in, {UnpaidByClassTypeSql, UnpaidClassTypeCells, AnalysisSheet::MonthTypeClass, 7, 0});
}

void WritePaidByStudent(const ReportBInput& in)
{
    // Heading column 10 is where PaidStudentCells puts the payment date; in WholeSchoolCells the
    // second balance column moves it to 11.
    Write(in, {PaidByStudentSql, PaidStudentCells, AnalysisSheet::MonthClassWindow, 11, 10});
}

void WritePaidByClass(const ReportBInput& in)
{
    Write(in, {PaidByClassSql, PaidStudentCells, AnalysisSheet::MonthClass, 11, 10});
}

void WritePaidByClassType(const ReportBInput& in)
{
    Write(in, {PaidByClassTypeSql, PaidClassTypeCells, AnalysisSheet::MonthTypeClass, 7, 0});
}

void WriteWholeSchool(const ReportBInput& in)
{
    Write(in, {WholeSchoolSql, WholeSchoolCells, AnalysisSheet::MonthClassWindow, 12, 11});
}
