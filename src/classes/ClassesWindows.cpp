/*
 * Ties each window name to a function that creates the dialog, so that the dispatch can open these
 * windows by name without knowing their classes.
 */
#include "ClassesWindows.h"

#include "ProgramDispatch.h"
#include "frmClassAutoAdd.h"
#include "frmClassMaster.h"
#include "frmClassMasterSelect.h"
#include "frmStudentClass.h"

void RegisterClassesWindows()
{
    // Nothing is built here; the dialog comes into being when the stored function is called.
    RegisterWindow(QStringLiteral("frmClassMasterSelect"), [](QWidget* parent) -> QDialog* {
        return new frmClassMasterSelect(parent);
    });
    RegisterWindow(QStringLiteral("frmClassMaster"), [](QWidget* parent) -> QDialog* { return new frmClassMaster(parent); });
    RegisterWindow(QStringLiteral("frmClassAutoAdd"), [](QWidget* parent) -> QDialog* { return new frmClassAutoAdd(parent); });
    RegisterWindow(QStringLiteral("frmStudentClass"), [](QWidget* parent) -> QDialog* { return new frmStudentClass(parent); });
}
