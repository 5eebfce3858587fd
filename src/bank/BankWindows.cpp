#include "BankWindows.h"

#include "ProgramDispatch.h"

void RegisterBankWindows()
{
}
