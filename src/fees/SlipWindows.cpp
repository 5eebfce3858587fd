#include "SlipWindows.h"

#include "ProgramDispatch.h"

void RegisterSlipWindows()
{
}
