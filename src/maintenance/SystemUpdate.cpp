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
#include "UpdateList.h"
#include "basProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

namespace {

QStringList DescriptorsIn(const QString& folder)
{
    QStringList names = QDir(folder).entryList({QStringLiteral("*.txt")}, QDir::Files);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
    return names;
}

QString FileIn(const QString& folder, const QString& name) { return QDir(folder).filePath(name); }

// The file a target names once links are followed: its canonical path when it is there, else its
// folder's canonical path and its name; "" when the folder is not there.
QString ResolvedTarget(const QString& target)
{
    const QFileInfo t(target);
    if (t.exists())
        return t.canonicalFilePath();
    const QString folder = QFileInfo(t.path()).canonicalFilePath();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + t.fileName();
}

struct NamedFile {
    QString descriptor;
    UpdateDescriptor record;
    QString entry;     // folder and file name as the descriptor writes them
    QString fileName;  // "" when the descriptor names no file
    QString target;    // "" when the file may not go where the descriptor says
};

QList<NamedFile> ReadNamedFiles(const QStringList& descriptors)
{
    QList<NamedFile> named;
    for (const QString& descriptor : descriptors) {
        const UpdateDescriptor d = ReadUpdateDescriptor(FileIn(gUpdNewDir, descriptor));
        named.append({descriptor, d, d.folder + d.fileName, d.fileName, DescriptorTarget(d, ProgramFolder())});
    }
    return named;
}

// Fetches the file of every descriptor. false when the file channel stopped the program.
bool DownloadUpdateFiles(const QList<NamedFile>& named, const StatusReport& report)
{
    const int n = int(named.size());
    for (int i = 1; i <= n; ++i) {
        const NamedFile& f = named[i - 1];
        if (f.fileName.isEmpty())
            continue;
        report(QStringLiteral("檔案下載中...") + f.fileName + QStringLiteral(" (%1/%2)").arg(i).arg(n));
        if (DownloadServerFile(gSrvUpdateDir + f.fileName, FileIn(gUpdNewDir, f.fileName)) == ServerDownload::Failed)
            return false;
    }
    return true;
}

// Fetches the update's signed list and its signature into gUpdNewDir, those of them the server
// holds. false when the file channel stopped the program.
bool FetchUpdateList()
{
    QStringList files;
    QString status;
    if (!ListServerFolder(gSrvUpdateDir, QString(), files, status))
        return false;
    for (const QString& name : {kUpdateListName, kUpdateListName + QStringLiteral(".sig")})
        if (files.contains(name) &&
            DownloadServerFile(gSrvUpdateDir + name, FileIn(gUpdNewDir, name)) == ServerDownload::Failed)
            return false;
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
    // Descriptors are written where letter case does not matter: "\..\exefile\" is the same head.
    if (parts.size() >= 2 && parts[0] == QLatin1String("..") && parts[1].compare(programName, Qt::CaseInsensitive) == 0)
        parts.remove(0, 2);
    for (const QString& part : parts)
        if (!Remote::IsPlainFileName(part))
            return {};
    const QString base = QDir::cleanPath(programFolder);
    parts.append(descriptor.fileName);
    const QString target = base + QLatin1Char('/') + parts.join(QLatin1Char('/'));
    if (parts.size() == 1 && IsKeptFileName(descriptor.fileName))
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
    // Nor may a link lead to a file an update never replaces.
    const QFileInfo real(ResolvedTarget(target));
    if (!real.filePath().isEmpty() && real.path() == root && IsKeptFileName(real.fileName()))
        return {};
    return target;
}

namespace {

// The run once a server is set, its calls in the time they share. ServerStopped when the server
// failed a call (said by the caller).
UpdateOutcome RunUpdateOnServer(const StatusReport& report)
{
    bool unreadable = false;
    QString oversize;
    if (!FetchServerDescriptors(&unreadable, &oversize))
        return UpdateOutcome::ServerStopped;
    if (!oversize.isEmpty()) {
        Say(QStringLiteral("檔案下載失敗！\n") + oversize, report);
        return UpdateOutcome::DownloadFailed;
    }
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
        if (!PutFileInPlace(FileIn(gUpdServerDir, name), FileIn(gUpdNewDir, name), kDataMode)) {
            Say(QStringLiteral("檔案下載失敗！\n") + QDir::toNativeSeparators(FileIn(gUpdNewDir, name)), report);
            return UpdateOutcome::DownloadFailed;
        }
    if (!FetchUpdateList())
        return UpdateOutcome::ServerStopped;
    auto refuse = [&report](const QString& name) {
        Say(QStringLiteral("更新檔案驗證失敗：") + name, report);
        return UpdateOutcome::NotVerified;
    };
    // Every file of the update must be as the maker listed it for its name, in a list not older
    // than the update installed last.
    SignedUpdate update;
    if (!update.load(gUpdNewDir, ProgramFolder()))
        return refuse(kUpdateListName);
    const QStringList descriptors = DescriptorsIn(gUpdNewDir);
    // A descriptor is read only once it is known to be the maker's.
    for (const QString& name : descriptors)
        if (!update.covers(name))
            return refuse(name);
    const QList<NamedFile> named = ReadNamedFiles(descriptors);
    auto outside = [&report](const NamedFile& f) {
        Say(QStringLiteral("更新檔案不在程式資料夾內：") + f.descriptor + QStringLiteral("\n") + f.entry, report);
        return UpdateOutcome::OutsideFolder;
    };
    // An update replaces program files only: an entry that leads elsewhere stops it before any fetch.
    for (const NamedFile& f : named)
        if (!f.fileName.isEmpty() && f.target.isEmpty())
            return outside(f);
    if (!DownloadUpdateFiles(named, report))
        return UpdateOutcome::ServerStopped;
    for (const NamedFile& f : named)
        if (f.fileName.isEmpty() || !QFileInfo(FileIn(gUpdNewDir, f.fileName)).isFile()) {
            Say(QStringLiteral("檔案下載失敗！\n") + (f.fileName.isEmpty() ? f.descriptor : f.fileName), report);
            return UpdateOutcome::DownloadFailed;
        }
    for (const NamedFile& f : named)
        if (!update.covers(f.fileName))
            return refuse(f.fileName);
    // Files bound for the program folder are programs: the updater knows them by the run bit.
    // Every other file is the owner's alone.
    const QString programFolder = QDir::cleanPath(ProgramFolder());
    const QString realProgramFolder = QFileInfo(programFolder).canonicalFilePath();
    auto modeOf = [&](const NamedFile& f) {
        const QString resolved = ResolvedTarget(f.target);
        const bool program = QFileInfo(f.target).absolutePath() == programFolder ||
                             (!resolved.isEmpty() && QFileInfo(resolved).path() == realProgramFolder);
        return program ? kProgramMode : kDataMode;
    };
    for (const NamedFile& f : named)
        QFile::setPermissions(FileIn(gUpdNewDir, f.fileName), modeOf(f));
    // ApplyUpdateTxt: the file of "Update.txt" goes into place before the launcher starts. The
    // entry is checked again as it is put in place: a folder swapped for a link meanwhile stops it.
    for (const NamedFile& f : named) {
        if (f.descriptor.compare(QStringLiteral("Update.txt"), Qt::CaseInsensitive) != 0)
            continue;
        report(QStringLiteral("檔案更新中...") + f.fileName + QStringLiteral(" (1/1)"));
        if (DescriptorTarget(f.record, ProgramFolder()) != f.target)
            return outside(f);
        // The launcher is the update's first program in place: its version is recorded before it,
        // so that a run cut short here never leaves a program newer than the record.
        if (!WriteInstalledVersion(ProgramFolder(), update.version())) {
            Say(QStringLiteral("檔案下載失敗！\n") +
                    QDir::toNativeSeparators(QDir(ProgramFolder()).filePath(kInstalledVersionName)),
                report);
            return UpdateOutcome::DownloadFailed;
        }
        const QFileInfo resolved(ResolvedTarget(f.target));
        const PutOutcome put =
            resolved.filePath().isEmpty()
                ? PutOutcome::Failed
                : PutFileInPlaceNoFollow(FileIn(gUpdNewDir, f.fileName), resolved.path(), resolved.fileName(), modeOf(f));
        if (put == PutOutcome::Link)
            return outside(f);
        if (put != PutOutcome::Done) {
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

}  // namespace

UpdateOutcome RunSystemUpdate(const StatusReport& report)
{
    if (!ServerIsSet()) {
        Say(QStringLiteral("未設定檔案伺服器（ServerAddress），無法檢查更新！"), report);
        return UpdateOutcome::NoServer;
    }
    report(QStringLiteral("檢查是否有更新資料......"));
    // What an earlier run left (an interrupted one's files among them) is not this run's update.
    ClearUpdateFolders();
    // One limit for the check and every download: a stalled server ends the run in time. A server
    // that fails is said once; the window stays and the program goes on.
    ServerLooks server(UpdateBudgetMs());
    UpdateOutcome outcome = UpdateOutcome::ServerStopped;
    server.run([&] {
        outcome = RunUpdateOnServer(report);
        return outcome != UpdateOutcome::ServerStopped;
    });
    if (server.failed()) {
        report(QString());
        return UpdateOutcome::ServerStopped;
    }
    return outcome;
}
