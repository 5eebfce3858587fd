#include "SystemUpdate.h"

#include "FileReplace.h"
#include "Folders.h"
#include "MenuStartChecks.h"
#include "MessagePort.h"
#include "ProgramDispatch.h"
#include "RemoteChannel.h"
#include "RunState.h"
#include "ServerFiles.h"
#include "Settings.h"
#include "UpdateCheck.h"
#include "UpdateSignature.h"
#include "basProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

namespace {

const QString kSig = QStringLiteral(".sig");

QStringList DescriptorsIn(const QString& folder)
{
    QStringList names = QDir(folder).entryList({QStringLiteral("*.txt")}, QDir::Files);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
    return names;
}

QString FileIn(const QString& folder, const QString& name) { return QDir(folder).filePath(name); }

// Copies a file and its signature (when there is one) into a folder; an older signature there
// that the new file does not carry is removed.
bool CopyWithSignature(const QString& fromFolder, const QString& toFolder, const QString& name)
{
    if (!PutFileInPlace(FileIn(fromFolder, name), FileIn(toFolder, name)))
        return false;
    const QString sig = FileIn(fromFolder, name + kSig);
    if (QFileInfo(sig).isFile())
        return PutFileInPlace(sig, FileIn(toFolder, name + kSig));
    QFile::remove(FileIn(toFolder, name + kSig));
    return true;
}

struct NamedFile {
    QString descriptor;
    QString entry;     // folder and file name as the descriptor writes them
    QString fileName;  // "" when the descriptor names no file
    QString target;    // "" when the file may not go where the descriptor says
};

QList<NamedFile> ReadNamedFiles(const QStringList& descriptors)
{
    QList<NamedFile> named;
    for (const QString& descriptor : descriptors) {
        const UpdateDescriptor d = ReadUpdateDescriptor(FileIn(gUpdNewDir, descriptor));
        named.append({descriptor, d.folder + d.fileName, d.fileName, DescriptorTarget(d, ProgramFolder())});
    }
    return named;
}

// Fetches the file of every descriptor with its signature. false when the file channel stopped
// the program.
bool DownloadUpdateFiles(const QList<NamedFile>& named, const QSet<QString>& signatures, const StatusReport& report)
{
    const int n = int(named.size());
    for (int i = 1; i <= n; ++i) {
        const NamedFile& f = named[i - 1];
        if (f.fileName.isEmpty())
            continue;
        report(QStringLiteral("檔案下載中...") + f.fileName + QStringLiteral(" (%1/%2)").arg(i).arg(n));
        const QString local = FileIn(gUpdNewDir, f.fileName);
        QFile::remove(local + kSig);
        if (DownloadServerFile(gSrvUpdateDir + f.fileName, local) == ServerDownload::Failed)
            return false;
        if (signatures.contains(f.fileName + kSig) &&
            DownloadServerFile(gSrvUpdateDir + f.fileName + kSig, local + kSig) == ServerDownload::Failed)
            return false;
    }
    return true;
}

// Whether a path lies in a folder (both canonical or both cleaned).
bool WithinFolder(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

qint64 UpdateBudgetMs()
{
    bool ok = false;
    const qint64 seconds = ReadSetting(QStringLiteral("UpdateTimeoutSeconds")).toLongLong(&ok);
    return (ok && seconds > 0 ? seconds : kUpdateTimeoutSeconds) * 1000;
}

void Say(const QString& text, const StatusReport& report)
{
    report(text);
    ShowMessage(text, QStringLiteral("檢查"), MsgPort::Icon::Information);
}

}  // namespace

UpdateDescriptor ReadUpdateDescriptor(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    UpdateDescriptor d;
    for (qsizetype at = 0; at < lines.size(); at += 3) {
        d.stamp = lines[at].trimmed();
        d.folder = at + 1 < lines.size() ? lines[at + 1].trimmed() : QString();
        d.fileName = at + 2 < lines.size() ? lines[at + 2].trimmed() : QString();
    }
    return d;
}

QString DescriptorTarget(const UpdateDescriptor& descriptor, const QString& programFolder)
{
    if (!Remote::IsPlainFileName(descriptor.fileName))
        return {};
    const QString& folder = descriptor.folder;
    // A folder written from the root ("/etc/", "\\server\share\") or with a drive names no
    // place under the program folder.
    if (folder.startsWith(QLatin1Char('/')) || folder.startsWith(QStringLiteral("\\\\")) ||
        folder.contains(QLatin1Char(':')))
        return {};
    QStringList parts = folder.split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts);
    const QString programName = QFileInfo(QDir::cleanPath(programFolder)).fileName();
    if (parts.size() >= 2 && parts[0] == QLatin1String("..") && parts[1] == programName)
        parts.remove(0, 2);
    for (const QString& part : parts)
        if (!Remote::IsPlainFileName(part))
            return {};
    const QString base = QDir::cleanPath(programFolder);
    parts.append(descriptor.fileName);
    const QString target = base + QLatin1Char('/') + parts.join(QLatin1Char('/'));
    if (target == QDir::cleanPath(UpdateKeyFile(programFolder)))
        return {};
    // Every step that is there already (a folder or the file itself) must stay inside once
    // links are followed.
    const QFileInfo programInfo(base);
    const QString root = programInfo.exists() ? programInfo.canonicalFilePath() : base;
    QString step = base;
    for (const QString& part : parts) {
        step += QLatin1Char('/') + part;
        const QFileInfo at(step);
        if (!at.exists() && !at.isSymLink())
            break;
        const QString real = at.canonicalFilePath();
        if (real.isEmpty() || !WithinFolder(real, root))
            return {};
    }
    return target;
}

UpdateOutcome RunSystemUpdate(const StatusReport& report)
{
    report(QStringLiteral("檢查是否有更新資料......"));
    // What an earlier run left (an interrupted one's files among them) is not this run's update.
    ClearUpdateFolders();
    // One limit for the check and every download: a stalled server ends the run in time.
    Remote::RunBudget budget(UpdateBudgetMs());
    QSet<QString> signatures;
    bool unreadable = false;
    if (!FetchServerDescriptors(true, &signatures, &unreadable))
        return UpdateOutcome::ServerStopped;
    if (unreadable) {
        Say(QStringLiteral("無法讀取伺服器的更新檔案清單！"), report);
        return UpdateOutcome::ListUnreadable;
    }
    const QStringList newer = NewerDescriptors();
    if (newer.isEmpty()) {
        Say(QStringLiteral("沒有更新的檔案！"), report);
        return UpdateOutcome::NoUpdate;
    }
    // A newer descriptor that cannot be staged is an update that failed, not one that is missing.
    for (const QString& name : newer)
        if (!CopyWithSignature(gUpdServerDir, gUpdNewDir, name)) {
            Say(QStringLiteral("檔案下載失敗！\n") + QDir::toNativeSeparators(FileIn(gUpdNewDir, name)), report);
            return UpdateOutcome::DownloadFailed;
        }
    const QString key = UpdateKeyFile(ProgramFolder());
    const QStringList descriptors = DescriptorsIn(gUpdNewDir);
    // A descriptor is read only once it is known to be the maker's.
    for (const QString& name : descriptors)
        if (!VerifyUpdateFile(FileIn(gUpdNewDir, name), key)) {
            Say(QStringLiteral("更新檔案驗證失敗：") + name, report);
            return UpdateOutcome::NotVerified;
        }
    const QList<NamedFile> named = ReadNamedFiles(descriptors);
    // An update replaces program files only: an entry that leads elsewhere stops it before any fetch.
    for (const NamedFile& f : named)
        if (!f.fileName.isEmpty() && f.target.isEmpty()) {
            Say(QStringLiteral("更新檔案不在程式資料夾內：") + f.descriptor + QStringLiteral("\n") + f.entry, report);
            return UpdateOutcome::OutsideFolder;
        }
    if (!DownloadUpdateFiles(named, signatures, report))
        return UpdateOutcome::ServerStopped;
    for (const NamedFile& f : named)
        if (f.fileName.isEmpty() || !QFileInfo(FileIn(gUpdNewDir, f.fileName)).isFile()) {
            Say(QStringLiteral("檔案下載失敗！\n") + (f.fileName.isEmpty() ? f.descriptor : f.fileName), report);
            return UpdateOutcome::DownloadFailed;
        }
    for (const NamedFile& f : named)
        if (!VerifyUpdateFile(FileIn(gUpdNewDir, f.fileName), key)) {
            Say(QStringLiteral("更新檔案驗證失敗：") + f.fileName, report);
            return UpdateOutcome::NotVerified;
        }
    // Files bound for the program folder are programs: the updater knows them by the run bit.
    const QString programFolder = QDir::cleanPath(ProgramFolder());
    for (const NamedFile& f : named)
        if (QFileInfo(f.target).absolutePath() == programFolder) {
            const QString local = FileIn(gUpdNewDir, f.fileName);
            QFile::setPermissions(local, QFile::permissions(local) | QFile::ExeOwner | QFile::ExeUser |
                                             QFile::ExeGroup | QFile::ExeOther);
        }
    // ApplyUpdateTxt: the file of "Update.txt" goes into place before the launcher starts.
    for (const NamedFile& f : named) {
        if (f.descriptor.compare(QStringLiteral("Update.txt"), Qt::CaseInsensitive) != 0)
            continue;
        report(QStringLiteral("檔案更新中...") + f.fileName + QStringLiteral(" (1/1)"));
        if (!PutFileInPlace(FileIn(gUpdNewDir, f.fileName), f.target)) {
            Say(QStringLiteral("檔案下載失敗！\n") + QDir::toNativeSeparators(f.target), report);
            return UpdateOutcome::DownloadFailed;
        }
    }
    const QString shown = QDir(ProgramFolder()).filePath(QStringLiteral("Update"));
    const QString launcher = FindModuleProgram(QStringLiteral("Update"));
    if (launcher.isEmpty() || !QProcess::startDetached(launcher, {}, ProgramFolder())) {
        Say(QStringLiteral("檔案下載失敗！") + QStringLiteral("找不到更新程式：") + QStringLiteral("\n") +
                QDir::toNativeSeparators(shown),
            report);
        return UpdateOutcome::NoLauncher;
    }
    EndProgram();
    return UpdateOutcome::Started;
}
