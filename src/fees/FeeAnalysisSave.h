#pragma once
// The checks and the save of the analysis grid into FeeResult, without the window. Both work on
// the rows of gDetailData laid out by DefineAnalysisGridFields.
#include "FeeAnalysis.h"
#include "FeeCalcSave.h"

#include <QStringList>
#include <functional>

namespace feeanalysis {

inline const QString kStaleGridMessage = QStringLiteral("畫面資料與目前的班級或年月不符，請重新查詢！");

// What the save needs of the window.
struct AnalysisSaveContext {
    MonthInputs in;               // the boxes as they stand
    bool statusVisible = false;   // txtSAVE_STATUS shown
    QString statusText;           // and its text
    // The class and Gregorian month of the last calculation, and the saved rows it read.
    QString loadedClass, loadedYm;
    RowsStamp loadedRows;
    QStringList newStudNo, newNameChi;  // the new-student list of the e-bill path
    std::function<void(const QString&)> reportStatus;  // the window's status text (may be empty)
};

struct AnalysisCheck {
    bool ok = false;   // "Currect"
    int rowCount = 0;  // the filled rows
    feecalc::Focus focus = feecalc::Focus::None;
};
// CheckBeforeSave: refuses at the first rule that fails (its message shown).
AnalysisCheck CheckAnalysisGrid(AnalysisSaveContext& ctx);

struct AnalysisSaveOutcome {
    bool saved = false;  // committed and "存檔完畢" shown
    feecalc::Focus focus = feecalc::Focus::None;
};
// SaveFeeGrid: the rights, the checks, then one transaction; on success ctx's status box and
// stamp follow what was written.
AnalysisSaveOutcome SaveAnalysisGrid(AnalysisSaveContext& ctx);

}  // namespace feeanalysis
