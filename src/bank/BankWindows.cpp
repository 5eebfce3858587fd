#include "BankWindows.h"

#include "ProgramDispatch.h"
#include "frmFeeReceiveVirtualAcct.h"

void RegisterBankWindows()
{
    RegisterWindow(QStringLiteral("frmFeeReceiveVirtualAcct"),
                   [](QWidget* parent) -> QDialog* { return new frmFeeReceiveVirtualAcct(parent); });
}
