/*
 * Registers the three receipt windows under their names, each with a function that creates a new
 * dialog on the given parent when called; no window is opened here.
 */
#include "ReceiptWindows.h"

#include "ProgramDispatch.h"
#include "StudentReceiptWindow.h"
#include "frmFeeReceiveClass.h"

void RegisterReceiptWindows()
{
    RegisterWindow(QStringLiteral("frmFeeReceive"), [](QWidget* parent) -> QDialog* { return new frmFeeReceive(parent); });
    RegisterWindow(QStringLiteral("frmFeeReceiveUpdate"),
                   [](QWidget* parent) -> QDialog* { return new frmFeeReceiveUpdate(parent); });
    RegisterWindow(QStringLiteral("frmFeeReceiveClass"),
                   [](QWidget* parent) -> QDialog* { return new frmFeeReceiveClass(parent); });
}
