/*
 * Runs the updater between two runs of Dovura. RunUpdateLauncher waits on Dovura's lock, has
 * UpdaterToRun pick or copy a DownLoad in the update folder, waits for that to end and then starts
 * Dovura. The last step is tried whatever became of the update, so a refused or failed one still
 * brings Dovura back.
 */
#include "UpdateLauncher.h"

#include "FileReplace.h"
#include "MessagePort.h"
#include "SingleInstance.h"
#include "UpdateList.h"
#include "basProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {
void Say(const QString& text) { ShowMessage(text, QStringLiteral("檢查"), MsgPort::Icon::Information); }

// The DownLoad to run: the update's own when it carries one (checked against the update's list),
// else a copy of the installed one. "" when there is none to run (said in a message).
QString UpdaterToRun(const QString& programFolder, const QString& updateFolder)
{
    const QString carried = FindProgramFile(updateFolder, QStringLiteral("DownLoad"));
    if (!carried.isEmpty()) {
        // The name is passed as spelled on disk, and the list is searched with letter case
        // respected: a carried "download.exe" is not covered by an entry "DownLoad.exe".
        const QString refused = FirstUnverified(updateFolder, {QFileInfo(carried).fileName()}, programFolder);
        if (!refused.isEmpty()) {
            Say(QStringLiteral("更新檔案驗證失敗：") + refused);
            return {};
        }
        QFile::setPermissions(carried, kProgramMode);
        return carried;
    }
    const QString installed = FindProgramFile(programFolder, QStringLiteral("DownLoad"));
    const QString copy = QDir(updateFolder).filePath(QStringLiteral("DownLoad"));
    if (installed.isEmpty()) {
        Say(QStringLiteral("找不到更新程式：\n") + QDir::toNativeSeparators(QDir(programFolder).filePath(QStringLiteral("DownLoad"))));
        return {};
    }
    // The copy is run from the update folder because RunDownLoad refuses to work from inside
    // ExeFile.
    if (!PutFileInPlace(installed, copy)) {
        Say(QStringLiteral("檔案下載失敗！\n") + QDir::toNativeSeparators(copy));
        return {};
    }
    return copy;
}
}  // namespace

QString FindProgramFile(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    const QStringList files = dir.entryList(QDir::Files);
    // The plain name is tried against all files before the ".exe" one, so with both "dovura.exe"
    // and "Dovura" present, "Dovura" is returned.
    for (const QString& wanted : {name, name + QStringLiteral(".exe")})
        for (const QString& f : files)
            if (f.compare(wanted, Qt::CaseInsensitive) == 0)
                return dir.filePath(f);
    return {};
}

void RunUpdateLauncher(const QString& programFolder, int lockWaitMs)
{
    {
        // Waits for the lock (a restart's wait) and lets it go again at once: DownLoad takes it.
        SingleInstance dovura(QStringLiteral("Dovura"));
        dovura.setRestartWait(lockWaitMs);
        // The result is not looked at: once the wait is over the run goes on either way.
        dovura.acquire(QStringLiteral("RESTART"));
    }
    const QString updateFolder = QDir::cleanPath(programFolder + QStringLiteral("/../更新/本次更新"));
    const QString downLoad = UpdaterToRun(programFolder, updateFolder);
    // An empty path means UpdaterToRun has already shown its message.
    if (!downLoad.isEmpty() && !RunAndWait(downLoad, QStringList()))
        Say(QStringLiteral("找不到更新程式：\n") + QDir::toNativeSeparators(downLoad));
    const QString dovura = FindProgramFile(programFolder, QStringLiteral("Dovura"));
    if (dovura.isEmpty() || !QProcess::startDetached(dovura, {QStringLiteral("RESTART")}, programFolder))
        Say(QStringLiteral("檔案遺失，無法執行!") + QStringLiteral("\n") +
            QDir::toNativeSeparators(QDir(programFolder).filePath(QStringLiteral("Dovura"))));
}
