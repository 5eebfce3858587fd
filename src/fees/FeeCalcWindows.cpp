/*
 * Ties two window names to factories, so each window is built with its parent only when asked for.
 */
#include "FeeCalcWindows.h"

#include "ProgramDispatch.h"
#include "frmFeeResult.h"
#include "frmReportD.h"

void RegisterFeeCalcWindows()
{
    RegisterWindow(QStringLiteral("frmFeeResult"), [](QWidget* parent) { return new frmFeeResult(parent); });
    RegisterWindow(QStringLiteral("frmReportD"), [](QWidget* parent) { return new frmReportD(parent); });
}
