#pragma once
// Registers the monthly fee calculation window and its dialogs with the program dispatch.
void RegisterFeeCalcWindows();
