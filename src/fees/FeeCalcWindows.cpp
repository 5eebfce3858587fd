#include "FeeCalcWindows.h"

#include "ProgramDispatch.h"

void RegisterFeeCalcWindows()
{
}
