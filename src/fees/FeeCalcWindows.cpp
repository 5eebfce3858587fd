#include "FeeCalcWindows.h"

#include "ProgramDispatch.h"
#include "frmFeeResult.h"

void RegisterFeeCalcWindows()
{
    RegisterWindow(QStringLiteral("frmFeeResult"), [](QWidget* parent) { return new frmFeeResult(parent); });
}
