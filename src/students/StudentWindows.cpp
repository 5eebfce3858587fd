/*
 * Hands the window dispatch a factory that creates frmStudentMasterBrowse under its own class
 * name.
 */
#include "StudentWindows.h"

#include "ProgramDispatch.h"
#include "frmStudentMasterBrowse.h"

void RegisterStudentWindows()
{
    RegisterWindow(QStringLiteral("frmStudentMasterBrowse"),
                   [](QWidget* parent) -> QDialog* { return new frmStudentMasterBrowse(parent); });
}
