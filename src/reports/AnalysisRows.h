#pragma once
// The statements of the paid and unpaid analyses and how their fetched rows become the cells
// of the data rows. Fetched rows hold the statement's columns in order, as trimmed texts; a
// data row holds its cells from column A: numbers as double, texts as QString.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

struct ReportBInput;

using FetchedRows = QList<QStringList>;
using CellRows = QList<QVariantList>;

namespace reports {
class CellSink;
}

namespace analysis {

// Every row of a select on pair 1, each column as trimmed text (NULL as ""); *ok false when
// the statement or a fetch failed (its box has been shown).
FetchedRows ReadRows(const QString& sql, bool* ok);
// Puts data row k (from 1) of the cells into sheet row 6 + k: numbers as numbers, texts that
// are not empty as text.
void PutCells(const CellRows& cells, reports::CellSink& sink);

// Unpaid by student ("Report_04", payment window and student filter) and by class
// ("Report_05", neither): eleven columns: STUD_NO, CLASS_NO, FEE_YM, RECE_CODE, receipt amount,
// REMK, student name, class name, RECE_DESC, VRTL_ACCT_NO, fee total.
QString UnpaidByStudentSql(const ReportBInput& in);
QString UnpaidByClassSql(const ReportBInput& in);
// Paid by student ("Report_07", window and student) and by class ("Report_08"), one receipt a
// row, and the whole-school analysis ("Report_10"): twelve columns: STUD_NO, CLASS_NO, FEE_YM,
// RECE_DATE, RECE_CODE, receipt amount, REMK, student name, class name, RECE_DESC, VRTL_ACCT_NO,
// fee total.
QString PaidByStudentSql(const ReportBInput& in);
QString PaidByClassSql(const ReportBInput& in);
QString WholeSchoolSql(const ReportBInput& in);
// By class type ("Report_06" unpaid, "Report_09" paid): CLASS_NO, FEE_YM, RECE_CODE, receipt
// amount, REMK, class name, RECE_DESC, the class's fee total; the unpaid one adds a ninth
// column, 0 on a fee line's row and 1 on a receipt line's.
QString UnpaidByClassTypeSql(const ReportBInput& in);
QString PaidByClassTypeSql(const ReportBInput& in);

// Ten cells (04, 05): number, source, class, student number, name, account sequence, the fee
// total on a group's first row, the receipt, the balance on its last row, remark. A group is
// one student's class and month.
CellRows UnpaidStudentCells(const FetchedRows& rows);
// Eleven cells (07, 08): as above with the payment date before the remark.
CellRows PaidStudentCells(const FetchedRows& rows);
// Twelve cells (10): the balance of a group goes by its sign: what is owed in the ninth cell,
// what was paid in excess in the tenth.
CellRows WholeSchoolCells(const FetchedRows& rows);
// Seven cells (06, 09): number, source, class name, the class's fee total on a group's first
// row, the receipt, the balance on its last row, remark. A group is a class's month; in the
// unpaid analysis a class without receipts forms one group per remark of its fee lines.
CellRows UnpaidClassTypeCells(const FetchedRows& rows);
CellRows PaidClassTypeCells(const FetchedRows& rows);

}  // namespace analysis
