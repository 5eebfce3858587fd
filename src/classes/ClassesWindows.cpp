#include "ClassesWindows.h"

#include "ProgramDispatch.h"
#include "frmClassMasterSelect.h"

void RegisterClassesWindows()
{
    RegisterWindow(QStringLiteral("frmClassMasterSelect"), [](QWidget* parent) -> QDialog* {
        return new frmClassMasterSelect(parent);
    });
}
