#include "AnalysisReports.h"

#include "AnalysisRows.h"
#include "ReportBInput.h"

namespace {

// How one analysis is laid out on its template.
struct AnalysisSheet {
    QString (*sql)(const ReportBInput&);
    CellRows (*cells)(const FetchedRows&);
    int columns;             // fetched columns
    QStringList (*conditions)(const ReportBInput&);  // A3, A4, A5 (an empty text leaves the cell)
    int printCol;            // print date and time in rows 3 and 4
    int dateHeadingCol;      // "繳款日期" in row 6, 0: none
};

QStringList MonthClass(const ReportBInput& in) { return {QStringLiteral("學費年月：") + in.feeYmText, in.classLine()}; }
QStringList MonthClassWindow(const ReportBInput& in) { return MonthClass(in) << in.paymentWindowLine(); }
QStringList MonthTypeClass(const ReportBInput& in)
{
    return {QStringLiteral("學費年月：") + in.feeYmText, QStringLiteral("班級類別：") + in.classTypeText, in.classLine()};
}

void Write(const ReportBInput& in, const AnalysisSheet& sheet)
{
    (void)in;
    (void)sheet;
}

}  // namespace

void WriteUnpaidByStudent(const ReportBInput& in)
{
    Write(in, {analysis::UnpaidByStudentSql, analysis::UnpaidStudentCells, 11, MonthClassWindow, 10, 0});
}

void WriteUnpaidByClass(const ReportBInput& in)
{
    Write(in, {analysis::UnpaidByClassSql, analysis::UnpaidStudentCells, 11, MonthClass, 10, 0});
}

void WriteUnpaidByClassType(const ReportBInput& in)
{
    Write(in, {analysis::UnpaidByClassTypeSql, analysis::UnpaidClassTypeCells, 9, MonthTypeClass, 7, 0});
}

void WritePaidByStudent(const ReportBInput& in)
{
    Write(in, {analysis::PaidByStudentSql, analysis::PaidStudentCells, 12, MonthClassWindow, 11, 10});
}

void WritePaidByClass(const ReportBInput& in)
{
    Write(in, {analysis::PaidByClassSql, analysis::PaidStudentCells, 12, MonthClass, 11, 10});
}

void WritePaidByClassType(const ReportBInput& in)
{
    Write(in, {analysis::PaidByClassTypeSql, analysis::PaidClassTypeCells, 8, MonthTypeClass, 7, 0});
}

void WriteWholeSchool(const ReportBInput& in)
{
    Write(in, {analysis::WholeSchoolSql, analysis::WholeSchoolCells, 12, MonthClassWindow, 12, 11});
}

void WriteClassStatusBook(const ReportBInput& in) { (void)in; }
