#pragma once
// The checks before saving the fee grid and the save into FeeResult, without a window.
// Both work on the grid's rows in gDetailData (laid out by DefineGridFields).
#include "FeeCalc.h"

#include <QStringList>

namespace feecalc {

enum class Focus { None, ClassNo, Year, Month };

// What the save needs of the window.
struct SaveContext {
    FeeInputs in;             // the boxes as they stand
    bool keyChanged = false;  // fKey_Changed
    StatusBox box;            // txtSAVE_STATUS
    // The class and Gregorian month the grid was calculated for, and its saved rows then.
    QString loadedClass, loadedYm;
    RowsStamp loadedRows;
    QStringList newStudNo, newNameChi;  // fNew_Stud_No, fNew_Name_Chi
};

struct CheckOutcome {
    bool ok = false;   // "Currect"
    int rowCount = 0;  // the data rows
    Focus focus = Focus::None;
};
// CheckFeeGrid: refuses at the first rule that fails (its message shown).
CheckOutcome CheckFeeGrid(SaveContext& ctx);

struct SaveOutcome {
    bool saved = false;       // committed and "存檔完畢" shown
    Focus focus = Focus::None;
    bool billWarning = false;
};
// SaveFeeGrid: rights, checks, then one transaction; the SAVE_YN marks, the status box and the
// stamp in ctx change only after the commit.
SaveOutcome SaveFeeGrid(SaveContext& ctx);

}  // namespace feecalc
