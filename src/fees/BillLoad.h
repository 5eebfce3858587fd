#pragma once
// Loading a fee month's fee lines and receipts into bill rows, per student and class, with the
// bill numbers, titles and signers of the bills saved before.
#include "BillRows.h"

// The load statement of a month (seventeen values and a sort key per line), for every student
// or, when studNo is given, for that student only.
QString BillLoadStatement(const QString& feeYm, const QString& studNo = QString());

// Reload: every fee line and receipt of the month, changed students marked, then narrowed to
// the window's student or class. Ends in "尚未存檔", or "無資料" with its message.
void LoadFeeData(BillWindowState& w);

// Reload of the changed students only (CheckFeeYm first); every row marked changed.
void LoadChangedFeeData(BillWindowState& w);
