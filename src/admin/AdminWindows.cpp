/*
 * Passes three window names with their factories to the given callback; a window is created only
 * when its factory is called, and then belongs to the parent given there.
 */
#include "AdminWindows.h"

#include "frmChangePassword.h"
#include "frmUserMaster.h"
#include "frmUserProgFunc.h"

void RegisterAdminWindows(const std::function<void(const QString&, AdminWindowFactory)>& registerWindow)
{
    registerWindow(QStringLiteral("frmUserMaster"), [](QWidget* parent) { return new frmUserMaster(parent); });
    registerWindow(QStringLiteral("frmUserProgFunc"), [](QWidget* parent) { return new frmUserProgFunc(parent); });
    registerWindow(QStringLiteral("frmChangePassword"), [](QWidget* parent) { return new frmChangePassword(parent); });
}
