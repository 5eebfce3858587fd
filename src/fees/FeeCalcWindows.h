#pragma once
// Registers the monthly fee calculation window, its dialogs and the monthly fee-calculation
// analysis window with the program dispatch.
void RegisterFeeCalcWindows();
