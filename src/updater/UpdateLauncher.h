#pragma once
// Update: started by the update window just before Dovura ends. It waits until Dovura has
// ended, runs the updater DownLoad from 更新/本次更新 and starts Dovura again with "RESTART".
#include <QString>

// The file of a program in a folder: name or name + ".exe", letter case ignored; "" when none.
QString FindProgramFile(const QString& folder, const QString& name);

// The launcher's run from the program folder (ExeFile). lockWaitMs: how long it waits for
// Dovura's lock before it goes on (DownLoad then refuses to replace a running program).
void RunUpdateLauncher(const QString& programFolder, int lockWaitMs = 60000);
