#include "ReportWindows.h"

#include "ProgramDispatch.h"
#include "frmReportA.h"

void RegisterReportWindows()
{
    // the posting tables: all three writers exist
    RegisterWindow(QStringLiteral("frmReportA"), [](QWidget* parent) -> QDialog* { return new frmReportA(parent); });
}
