#pragma once
// Window helpers of the administration windows that the shared window conventions do not
// cover: drop-down menus over the maintenance actions, password boxes, the status panel,
// starting Dovura, and statements whose shown text hides a password.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

class MaintenanceActions;
class QLabel;
class QLineEdit;

namespace admin {

// Puts the actions of the maintenance menu bar under drop-down menus: each group is a menu
// caption and its keys in order ("-" a separator); a group without caption leaves its keys
// on the bar itself. Each menu's object name is given with its caption ("mnuFile|檔案").
void ArrangeMenus(MaintenanceActions& actions, const QList<QPair<QString, QStringList>>& groups);

// A password box: every character shown as "*".
void MaskAsPassword(QLineEdit* box);

// The status text of a window's first status panel: replaced and repainted at once when it differs.
void ShowStatus(QLabel* panel, const QString& text);

// Starts a program without waiting for it (QProcess::startDetached); tests install a stand-in
// that records the path. Returns whether it started.
using ProgramStarter = std::function<bool(const QString& path)>;
ProgramStarter SetProgramStarter(ProgramStarter starter);  // returns the previous one
bool StartProgram(const QString& path);
// The program file of that name in the program folder, found without regard to letter case
// and to an ".exe" ending; the plain path when none is there.
QString ProgramFile(const QString& name);

// A statement that changes data on pair 2 whose text holds a secret: on failure the error
// box shows the statement and the driver's message with every occurrence of the secret
// replaced by a mask. Sets gExecStatus like ExecSql; the cursor is closed. True on success.
bool ExecWriteHidden(const QString& sql, const QString& secret);

}  // namespace admin
