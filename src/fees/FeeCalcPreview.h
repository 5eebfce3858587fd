#pragma once
// The fee preview workbook: the fee grid's lines, one row per student and one column per fee item.
#include <QString>

namespace feecalc {

// Fills a copy of the template Preview_01 from the lines of gDetailData, saves it as the next
// "學費預覽表" workbook of the day and opens it on the desktop. Returns its path; "" after
// "無資料!!!!" or a template that cannot be opened (both shown).
QString PreviewToExcel(const QString& year, const QString& month, const QString& className);

}  // namespace feecalc
