#include "basDownLoad.h"

#include "FileReplace.h"
#include "MessagePort.h"
#include "SingleInstance.h"
#include "UpdateList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace updater {

namespace {
const QString kCheck = QStringLiteral("檢查");
const QString kCrLf = QStringLiteral("\r\n");
const QString kAdminHint = QStringLiteral("如果作業系統是Windows 7，請【以系統管理員身分執行】更新程式！");
const QString kInstallPathValue = QStringLiteral("InstallPath");

QSettings Registry() { return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Dravik"), kProductTitle); }

void Stop(const QString& text) { ShowMessage(text, kCheck, MsgPort::Icon::Information); }

QString WithSlash(const QString& folder) { return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'); }

bool SameFolder(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// The installation whose update folder ("更新/本次更新") the source folder is; "" when it is none.
QString InstallationOf(const QString& sourceFolder)
{
    const QString root = QDir::cleanPath(sourceFolder + QStringLiteral("/../.."));
    if (!QFileInfo(root + QStringLiteral("/ExeFile")).isDir() ||
        !SameFolder(sourceFolder, root + QStringLiteral("/更新/本次更新")))
        return {};
    return root;
}

// One target: a new file goes straight into place; an installed one is backed up as "<name>Bk"
// while the new content replaces it, and the backup is removed again.
bool CopyOne(const QString& sourceFolder, const QString& targetFolder, const QString& name, QFile::Permissions mode)
{
    const QString source = sourceFolder + name;
    const QString target = targetFolder + name;
    const QString backup = target + QStringLiteral("Bk");
    const QString cannotBackUp = QStringLiteral("無法產生更新的備份檔：") + name + QStringLiteral("Bk") + kCrLf + kAdminHint;
    const QString cannotUpdate = QStringLiteral("無法更新檔案：") + name + kCrLf + kAdminHint;
    if (!QFileInfo(targetFolder).isDir()) {
        Stop(cannotBackUp);
        return false;
    }
    const QFileInfo installed(target);
    if (!installed.exists() && !installed.isSymLink()) {
        if (PutFileInPlace(source, target, mode))
            return true;
        Stop(cannotUpdate);
        return false;
    }
    QFile::remove(backup);
    if (QFileInfo::exists(backup)) {
        Stop(QStringLiteral("無法移除之前更新的備份檔：") + name + QStringLiteral("Bk") + kCrLf + kAdminHint);
        return false;
    }
    if (!QFile::copy(target, backup) || !QFileInfo::exists(backup)) {
        Stop(cannotBackUp);
        return false;
    }
    if (!PutFileInPlace(source, target, mode)) {
        // The installed file is as it was: its backup is not needed.
        QFile::remove(backup);
        Stop(cannotUpdate);
        return false;
    }
    QFile::remove(backup);
    return true;
}
}  // namespace

QString RegistryFile() { return Registry().fileName(); }

bool ReadInstallPath(QString* value)
{
    value->clear();
    if (!QFileInfo(RegistryFile()).isFile())
        return false;
    *value = Registry().value(kInstallPathValue).toString();
    return true;
}

void WriteInstallPath(const QString& root)
{
    QSettings s = Registry();
    s.setValue(kInstallPathValue, root);
    s.sync();
}

QString DefaultInstallFolder() { return QDir::homePath() + QStringLiteral("/Dovura"); }

bool IsProgramFile(const QFileInfo& file)
{
    if (!file.isFile() || file.isSymLink() || file.fileName().startsWith(QLatin1Char('.')))
        return false;
    const QString upper = file.fileName().toUpper();
    if (upper.endsWith(QLatin1String(".TXT")) || upper.endsWith(QLatin1String(".SIG")) ||
        upper == QLatin1String("DOWNLOAD.EXE") || upper == QLatin1String("DOWNLOAD") ||
        upper == kUpdateListName.toUpper() || IsKeptFileName(file.fileName()))
        return false;
    return upper.endsWith(QLatin1String(".EXE")) || file.permissions().testFlag(QFile::ExeOwner);
}

bool IsDescriptorFile(const QFileInfo& file)
{
    if (!file.isFile() || file.isSymLink() || file.fileName().startsWith(QLatin1Char('.')))
        return false;
    const QString upper = file.fileName().toUpper();
    return upper.endsWith(QLatin1String(".TXT")) && upper != QLatin1String("DOWNLOAD.TXT");
}

SourceFiles ListSourceFolder(const QString& folder)
{
    QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    std::sort(entries.begin(), entries.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return QString::compare(a.fileName(), b.fileName(), Qt::CaseSensitive) < 0;
    });
    SourceFiles files;
    for (const QFileInfo& f : entries) {
        if (IsDescriptorFile(f))
            files.descriptors << f.fileName();
        else if (IsProgramFile(f))
            files.programs << f.fileName();
    }
    return files;
}

bool RunDownLoad(const QString& sourceFolder)
{
    // Run from an installation's update folder it updates that installation, whichever the
    // setup recorded last.
    QString install = InstallationOf(sourceFolder);
    if (install.isEmpty() && !ReadInstallPath(&install)) {
        Stop(QStringLiteral("請先安裝【") + kProductTitle + QStringLiteral("】"));
        return false;
    }
    if (install.trimmed().isEmpty()) {
        install = DefaultInstallFolder();
        if (!QFileInfo(install).isDir()) {
            Stop(QStringLiteral("請確定安裝路徑是否為：") + kCrLf + QDir::toNativeSeparators(install));
            return false;
        }
    }
    install = WithSlash(install);
    const QString source = WithSlash(sourceFolder);
    const QString exeFolder = install + QStringLiteral("ExeFile/");
    const QString localFolder = install + QStringLiteral("更新/本機/");
    // Run from a target folder it would copy each file onto itself.
    if (SameFolder(source, exeFolder) || SameFolder(source, localFolder)) {
        Stop(QStringLiteral("更新程式不可在安裝資料夾內執行！"));
        return false;
    }
    const SourceFiles files = ListSourceFolder(source);
    if (!files.programs.isEmpty() || !files.descriptors.isEmpty()) {
        // Nothing is copied unless the maker's list of this update names every file with its bytes.
        SignedUpdate update;
        if (!update.load(source, exeFolder)) {
            Stop(QStringLiteral("更新檔案驗證失敗：") + kUpdateListName);
            return false;
        }
        for (const QStringList* list : {&files.programs, &files.descriptors})
            for (const QString& name : *list)
                if (!update.covers(name)) {
                    Stop(QStringLiteral("更新檔案驗證失敗：") + name);
                    return false;
                }
        // A running Dovura or Corp would be replaced under its feet: both stay locked until the end.
        SingleInstance dovura(QStringLiteral("Dovura"));
        SingleInstance corp(QStringLiteral("Corp"));
        for (auto [lock, program] : {std::pair{&dovura, QStringLiteral("Dovura")}, std::pair{&corp, QStringLiteral("Corp")}})
            if (!lock->acquire(QString())) {
                Stop(QStringLiteral("程式正在執行中：") + program + kCrLf + QStringLiteral("請先結束程式，再執行更新程式！"));
                return false;
            }
        // The version is recorded before the first file goes into place: a run cut short never
        // leaves a program newer than the record (an older list would put it back), and the same
        // update, as old as the record, completes it when run again.
        if (!WriteInstalledVersion(exeFolder, update.version())) {
            Stop(QStringLiteral("無法更新檔案：") + kInstalledVersionName + kCrLf + kAdminHint);
            return false;
        }
        for (const QString& name : files.programs)
            if (!CopyOne(source, exeFolder, name, kProgramMode))
                return false;
        for (const QString& name : files.descriptors)
            if (!CopyOne(source, localFolder, name, kDataMode))
                return false;
    }
    ShowMessage(QStringLiteral("更新完畢！"), QStringLiteral("更新程式"), MsgPort::Icon::Information);
    return true;
}

}  // namespace updater
