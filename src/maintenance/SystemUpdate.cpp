#include "SystemUpdate.h"

#include "FileReplace.h"
#include "Folders.h"
#include "MessagePort.h"
#include "ProgramDispatch.h"
#include "RemoteChannel.h"
#include "RunState.h"
#include "ServerFiles.h"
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
    QString fileName;  // "" when the descriptor names no file it may
    QString target;
};

// The descriptors of gUpdNewDir with the file each names; the file is fetched with its signature.
// false when the file channel stopped the program.
bool DownloadUpdateFiles(const QStringList& descriptors, const QSet<QString>& signatures,
                         QList<NamedFile>* named, const StatusReport& report)
{
    const int n = int(descriptors.size());
    for (int i = 1; i <= n; ++i) {
        const QString descriptor = descriptors[i - 1];
        const UpdateDescriptor d = ReadUpdateDescriptor(FileIn(gUpdNewDir, descriptor));
        NamedFile f{descriptor, QString(), DescriptorTarget(d, ProgramFolder())};
        if (!f.target.isEmpty())
            f.fileName = d.fileName;
        named->append(f);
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
    QString folder = descriptor.folder;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString target = QDir::cleanPath(programFolder + QLatin1Char('/') + folder + QLatin1Char('/') + descriptor.fileName);
    const QString root = QDir::cleanPath(programFolder + QStringLiteral("/.."));
    if (!target.startsWith(root + QLatin1Char('/')))
        return {};
    if (target == QDir::cleanPath(UpdateKeyFile(programFolder)))
        return {};
    return target;
}

UpdateOutcome RunSystemUpdate(const StatusReport& report)
{
    report(QStringLiteral("檢查是否有更新資料......"));
    QSet<QString> signatures;
    if (!FetchServerDescriptors(true, &signatures))
        return UpdateOutcome::ServerStopped;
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
    QList<NamedFile> named;
    if (!DownloadUpdateFiles(descriptors, signatures, &named, report))
        return UpdateOutcome::ServerStopped;
    for (const NamedFile& f : named)
        if (f.fileName.isEmpty() || !QFileInfo(FileIn(gUpdNewDir, f.fileName)).isFile()) {
            Say(QStringLiteral("檔案下載失敗！"), report);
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
