#include "ReceiptWindows.h"

#include "ProgramDispatch.h"

void RegisterReceiptWindows()
{
}
