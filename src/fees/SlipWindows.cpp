/*
 * Registers the slip layouts, then two slip windows under their class names, each with a function
 * that builds the window for a given parent.
 */
#include "SlipWindows.h"

#include "ProgramDispatch.h"
#include "SlipReports.h"
#include "frmFeeResultPrint.h"
#include "frmFeeResultVirtualPrint.h"

void RegisterSlipWindows()
{
    RegisterSlipReports();
    RegisterWindow(QStringLiteral("frmFeeResultVirtualPrint"),
                   [](QWidget* parent) { return new frmFeeResultVirtualPrint(parent); });
    RegisterWindow(QStringLiteral("frmFeeResultPrint"), [](QWidget* parent) { return new frmFeeResultPrint(parent); });
}
