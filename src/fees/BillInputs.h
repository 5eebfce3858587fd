#pragma once
// The bill window's gate in front of every load, the narrowing of loaded rows to one student
// or the students of one class, and the small routines around the class and student inputs.
#include "BillRows.h"

// True when a load may go on: the month given and valid, and a fee calculation exists.
// Refusals: "請先輸入【年月】！" (focus to the empty box), "【年月】錯誤，請更正！",
// "請先執行【學費計算作業】！".
bool CheckFeeYm(BillWindowState& w);

// w.lastFeeYm := the largest FEE_YM of FeeResult ("" when there is none).
void LoadLastFeeMonth(BillWindowState& w);

// Narrows the rows to the student given, or else to the students with a row of the class
// given; the kept rows move up and are numbered anew (ORI_SEQ kept). `shown` is true when no
// filter was given or a row was kept.
void FilterRows(BillWindowState& w, bool& shown);

// Empties the student boxes when the student given is not enrolled in the class given.
// A count that cannot be read leaves the boxes as they are.
void CheckStudentInClass(BillWindowState& w);

// Empties the class and student inputs.
void ClearClassAndStudent(BillWindowState& w);
