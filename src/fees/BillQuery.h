#pragma once
// The query of a month's saved bills into the bill rows.
#include "BillRows.h"

// The select of the month's saved lines, 22 columns in the order of the bill fields 1..22.
QString SavedBillsStatement(const QString& feeYm);

// Query: the right Q, CheckFeeYm, then the month's saved lines (or, for a month never saved,
// the reload of its fee lines), narrowed by FilterRows, stale lines removed and the banner set.
void QuerySavedBills(BillWindowState& w);
