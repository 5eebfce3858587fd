#pragma once
// The fee grid of the class window: its column table and the month defaults of a fee code.
#include <QString>

namespace classes {

// The six fee-grid columns: FEE_CODE (lookup on CodeFee, check and name fill), FEE_DESC (shown
// only), ST_YM, END_YM, FEE_AMT, REMK.
void DefineFeeGridFields();

// The month defaults of the row's fee code by its period type (gCodeFeeCode / gCodeFeePerdType):
// a term fee gets the class's start month as first and last month when its first month is
// blank; a monthly fee the class's start and end months when both its months are blank.
// stMonth and endMonth are BoxMonthText of the class's date boxes. True when cells were filled.
bool ApplyFeeMonthDefaults(int row, const QString& stMonth, const QString& endMonth);

}  // namespace classes
