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

// The rule checks that both fee grids' saves make on gDetailData (each shows its refusal).
// The filled rows: those before the first blank row (every row when none is blank); -1 after
// "資料間有空行" when a row after the first blank one is filled.
int FilledRowCount();
// Every required field of the column table is filled in rows 1..rows.
bool CheckRequiredFields(int rows);
// One past the last row of the walk from row 1 to the first row without a student number.
int StudentWalkEnd();
// On every row of the walk an adjustment has a reason and a reason an adjustment.
bool CheckAdjustReasons(int walkEnd);

// The first checks of both saves: blank rows between, the required fields, the question on an
// empty store, the class, the month given and valid. The ROC month (normalised), or "" after a
// refusal; rowCount gets the filled rows once they are counted, focus where the focus goes.
QString CheckRowsClassAndMonth(const QString& classNo, const QString& year, const QString& month, int& rowCount,
                               Focus& focus);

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
