#include "ReportWindows.h"

#include "ProgramDispatch.h"
#include "ReportBDispatch.h"
#include "frmReportA.h"

void RegisterReportWindows()
{
    // the posting tables: all three writers exist
    RegisterWindow(QStringLiteral("frmReportA"), [](QWidget* parent) -> QDialog* { return new frmReportA(parent); });
    // the analysis window: under each report id that has a writer
    RegisterReportBWindow();
}
