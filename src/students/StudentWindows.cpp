#include "StudentWindows.h"

#include "ProgramDispatch.h"
#include "StudentReportLayouts.h"
#include "frmBirthPrint.h"
#include "frmStudentEnd.h"
#include "frmStudentMaster.h"
#include "frmStudentMasterBrowse.h"

void RegisterStudentWindows()
{
    RegisterStudentReports();
    RegisterWindow(QStringLiteral("frmStudentMasterBrowse"),
                   [](QWidget* parent) -> QDialog* { return new frmStudentMasterBrowse(parent); });
    RegisterWindow(QStringLiteral("frmStudentMaster"),
                   [](QWidget* parent) -> QDialog* { return new frmStudentMaster(parent); });
    RegisterWindow(QStringLiteral("frmStudentEnd"), [](QWidget* parent) -> QDialog* { return new frmStudentEnd(parent); });
    RegisterWindow(QStringLiteral("frmBirthPrint"), [](QWidget* parent) -> QDialog* { return new frmBirthPrint(parent); });
    RegisterWindow(QStringLiteral("frmStudentReback"),
                   [](QWidget* parent) -> QDialog* { return new frmStudentReback(parent); });
}
