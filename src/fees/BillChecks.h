#pragma once
// The checks before bills are saved.
#include "BillRows.h"

// True when the rows may be saved: the month given, valid and that of the rows; a fee
// calculation exists; rows loaded; every row with a bill number (a whole number of 1 or more),
// a bank and a due date; one bank per bill; and bills above 20000 and above 40000 confirmed.
bool CheckBills(BillWindowState& w);
