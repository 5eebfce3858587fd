#pragma once
// The class paid and unpaid workbook: for each class a sheet of the students who have settled
// and one of those who still owe, with their fee lines and the receipts that count for them.
#include <QString>
#include <QStringList>

struct ReportBInput;

namespace xlsx {
class Sheet;
}

namespace classbook {

// The statement of one class's sheet: settled (balance 0 or less) or owing. Eleven columns:
// STUD_NO, name, FEE_YM, FEE_CODE, FEE_DESC, fee amount, receipt amount, the student's balance
// (on every row), RECE_DATE, RECE_CODE, RECE_DESC. Fee code "00" is neither listed nor counted;
// receipts count inside the payment window.
QString ClassStatusSql(const ReportBInput& in, const QString& classNo, bool settled);

// The sheet's name: position, "-", the class name cleaned for a sheet name and "(已銷)" or
// "(未銷)"; the name is shortened so that the whole fits in 31 characters.
QString StatusSheetName(int position, const QString& className, bool settled);

// Writes the fetched rows from row 6: per student the serial, number, name and balance on its
// first row (merged down over its rows), on every row the month, fee, receipt and their texts.
void WriteStatusRows(xlsx::Sheet& sheet, const QList<QStringList>& rows);

}  // namespace classbook
