#include "ReceiptWindows.h"

#include "ProgramDispatch.h"
#include "StudentReceiptWindow.h"

void RegisterReceiptWindows()
{
    RegisterWindow(QStringLiteral("frmFeeReceive"), [](QWidget* parent) -> QDialog* { return new frmFeeReceive(parent); });
    RegisterWindow(QStringLiteral("frmFeeReceiveUpdate"),
                   [](QWidget* parent) -> QDialog* { return new frmFeeReceiveUpdate(parent); });
}
