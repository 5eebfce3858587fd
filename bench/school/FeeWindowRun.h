#pragma once
// The fee window's calculate and save of one class month, without the window, for the
// benchmarks that link the fee routines.
#include "FeeCalc.h"
#include "FeeCalcSave.h"

namespace bench {

// Calculates the class's month (ROC year and month as typed) and saves the lines as the fee
// window does; questions are answered by the message port in place. True when it saved.
inline bool CalculateAndSaveClass(const QString& classNo, const QString& rocYear, const QString& month)
{
    feecalc::SaveContext ctx;
    ctx.in = feecalc::FeeInputs{classNo, rocYear, month, true};
    ctx.keyChanged = true;
    const feecalc::CalcResult r = feecalc::CalculateFeeLines(ctx.in, ctx.keyChanged);
    if (r.status != feecalc::CalcResult::Done)
        return false;
    feecalc::PutLinesIntoGrid(r.lines);
    ctx.box = r.status_box;
    ctx.loadedClass = classNo;
    ctx.loadedYm = r.m;
    ctx.loadedRows = r.stamp;
    return feecalc::SaveFeeGrid(ctx).saved;
}

}  // namespace bench
