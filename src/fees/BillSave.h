#pragma once
// Saving the bill rows into FeeResultVirtualAcct, removing the saved lines of students without
// fee lines, and the tests of whether a month's saved bills still agree with its fee lines.
#include "BillRows.h"

#include <QStringList>

// The three agreement tests of a month, each selecting STUD_NO: A a fee line without a saved
// fee line, B a saved fee line without a fee line, C a fee amount that differs from the sum
// of its saved fee lines.
QString FeeLineWithoutBillSql(const QString& feeYm);
QString BillWithoutFeeLineSql(const QString& feeYm);
QString BillAmountDiffersSql(const QString& feeYm);

// The students whose fee lines no longer agree with their saved bills, distinct, ascending.
// False (the list empty) when the statement failed.
bool CheckFeeChanged(const QString& feeYm, QStringList& changed);

// The month's saved lines as the stamp of a load reads them (see RowsGuard.h).
QString BillLinesSql(const QString& feeYm);

// Deletes the month's saved lines of students without any fee line of the month, then raises
// or lowers the change banner (UpdateChangeBanner).
void RemoveStaleBills(BillWindowState& w, const QString& feeYm);
// The delete of RemoveStaleBills.
QString StaleBillsDeleteSql(const QString& feeYm);
// Runs the tests A, B, C: any finding raises the banner (with a message box when it was
// hidden), none lowers it. A test that cannot be run keeps the banner raised.
void UpdateChangeBanner(BillWindowState& w, const QString& feeYm);
// The banner raised because the tests could not be run; no message box of its own.
void RaiseUncheckedBanner(BillWindowState& w, const QString& feeYm);

// Save: CheckBills, then in one transaction the month's lines of the students in the rows
// replaced and the stale lines removed; "存檔完畢！" and "已存檔" only after the commit.
// Returns whether the lines were saved.
bool SaveBills(BillWindowState& w);
