/*
 * Registers a factory for each maintenance window under its name. A factory checks the user's
 * rights before it builds the dialog and returns nullptr when they are lacking.
 */
#include "MaintenanceWindows.h"

#include "Folders.h"
#include "MessagePort.h"
#include "RunState.h"
#include "basRights.h"
#include "frmBackUp.h"
#include "frmRestore.h"

namespace {
// The menu lists a program only for a user with a right of it; the window asks again.
bool MayRun(const QString& progId)
{
    // Must run before the loop: gUserRights is shared state, and the loop should see the rights
    // for this progId.
    LoadUserRights(progId, gUserID);
    // One non-empty entry is enough; which right it is does not matter here.
    for (const QString& letter : gUserRights)
        if (!letter.isEmpty())
            return true;
    ShowMessage(QStringLiteral("無執行權限！"), QStringLiteral("檢查"), MsgPort::Icon::Information);
    return false;
}
}  // namespace

QString SafetyCopyFolder() { return InstallPath(FolderName::Database); }

void RegisterMaintenanceWindows(
    const std::function<void(const QString&, std::function<QDialog*(QWidget*)>)>& registerWindow)
{
    registerWindow(QStringLiteral("frmBackUp"), [](QWidget* parent) -> QDialog* {
        return MayRun(QStringLiteral("ProgBackup")) ? new frmBackUp(parent) : nullptr;
    });
    registerWindow(QStringLiteral("frmRestore"), [](QWidget* parent) -> QDialog* {
        return MayRun(QStringLiteral("ProgRestore")) ? new frmRestore(parent) : nullptr;
    });
}
