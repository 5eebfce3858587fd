/*
 * Ties report ids to the dialogs that serve them: the five channel ids share one window class, and
 * each request creates a new dialog under the given parent.
 */
#include "ChannelReportWindows.h"

#include "ProgramDispatch.h"
#include "frmReportC.h"
#include "frmReportE.h"

void RegisterChannelReportWindows()
{
    for (const char* id : {"Report_12", "Report_13", "Report_14", "Report_15", "Report_16"})
        RegisterWindow(QString::fromLatin1(id), [](QWidget* parent) -> QDialog* { return new frmReportC(parent); });
    RegisterWindow(QStringLiteral("Report_21"), [](QWidget* parent) -> QDialog* { return new frmReportE(parent); });
}
