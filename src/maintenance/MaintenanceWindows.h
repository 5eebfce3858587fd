#pragma once
// The windows of the maintenance tools, registered with the program dispatch.
#include <QString>
#include <functional>

class QDialog;
class QWidget;

// Registers frmBackUp and frmRestore. Each opens only for a user with some right of its
// program id ("ProgBackup", "ProgRestore"); otherwise "無執行權限！" and nothing opens.
void RegisterMaintenanceWindows(
    const std::function<void(const QString&, std::function<QDialog*(QWidget*)>)>& registerWindow);

// The folder the safety copies of a restore go to: the installation's "Database".
QString SafetyCopyFolder();
