#include "BillWindows.h"

#include "ProgramDispatch.h"

void RegisterBillWindows()
{
}
