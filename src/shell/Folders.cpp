/*
 * Derives the installation's folders from the program folder and creates those the program works
 * in. ProgramFolder gives the base, InstallRoot is its parent, and InstallPath resolves names
 * below that root. InitServerPaths and InitMenuFolders store the results in globals, so
 * SetProgramFolder has to run before them for an override to take effect there. The private work
 * folders lie apart from the installation, in the user's local application data.
 */
#include "Folders.h"

#include "MessagePort.h"
#include "RunState.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace {
// A function-local static is constructed on first use, so it is ready even when called during the
// start-up of other globals.
QString& programFolderOverride()
{
    static QString folder;
    return folder;
}

// Needed after InstallPath, because cleanPath drops a trailing slash.
QString withSlash(const QString& path) { return path.endsWith(u'/') ? path : path + u'/'; }

// The file server's own folders, sent to it as they stand.
const QString kSrvPdfDir = QStringLiteral("D:\\Fendrel\\Data\\電子繳費單PDF\\");
// These paths keep their backslashes and bypass InstallPath, since they name places on the server
// and not on this machine.
const QString kSrvUpdateDir = QStringLiteral("D:\\Fendrel\\Data\\系統更新\\");
const QString kSrvVelmontDir = QStringLiteral("D:\\Fendrel\\");
const QString kSrvOvraDir = QStringLiteral("D:\\Fendrel-Ovra\\");

bool ensureFolder(const QString& path)
{
    QString p = path;
    // The size test keeps the root "/" from being cut down to an empty path.
    if (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    if (QFileInfo(p).isDir())
        return true;
    // mkdir makes a single level and fails when the parent is missing, unlike the mkpath used for
    // private folders.
    return QDir().mkdir(p);
}
}  // namespace

QString ProgramFolder()
{
    if (!programFolderOverride().isEmpty())
        return programFolderOverride();
    return QCoreApplication::applicationDirPath();
}

// An empty folder stays empty through cleanPath and so restores the application's own directory.
void SetProgramFolder(const QString& folder) { programFolderOverride() = QDir::cleanPath(folder); }

// A program folder "/opt/app/ExeFile" gives "/opt/app"; cleanPath resolves the ".." as text,
// without looking at the disk.
QString InstallRoot() { return QDir::cleanPath(ProgramFolder() + QStringLiteral("/..")); }

QString InstallPath(const QString& relative) { return QDir::cleanPath(InstallRoot() + u'/' + relative); }

QString ResolveServerAddress(const QString& address)
{
    const QString a = address.trimmed();
    if (!a.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive))
        return a;
    const QString rest = a.mid(5);
    if (rest.startsWith(u'/'))
        return a;  // file:///absolute/folder
    return QUrl::fromLocalFile(InstallPath(rest)).toString();
}

void InitServerPaths()
{
    gServerAddr = ResolveServerAddress(ReadSetting(QStringLiteral("ServerAddress")));
    gSrvPdfDir = kSrvPdfDir;
    gPdfDir = withSlash(InstallPath(FolderName::Pdf));
    gSrvUpdateDir = kSrvUpdateDir;
    gUpdServerDir = withSlash(InstallPath(FolderName::UpdServer));
    gUpdLocalDir = withSlash(InstallPath(FolderName::UpdLocal));
    gUpdNewDir = withSlash(InstallPath(FolderName::UpdNew));
    gSrvVelmontDir = kSrvVelmontDir;
    gVelmontPayDir = withSlash(InstallPath(FolderName::VelmontPay));
    gVelmontDoneDir = withSlash(InstallPath(FolderName::VelmontDone));
    gSrvOvraDir = kSrvOvraDir;
    gOvraPayDir = withSlash(InstallPath(FolderName::OvraPay));
    gOvraDoneDir = withSlash(InstallPath(FolderName::OvraDone));
}

bool EnsureWorkFolders()
{
    // ensureFolder makes one level at a time, so a parent in this list has to stand before the
    // folders inside it.
    const QStringList folders = {
        InstallPath(FolderName::RptTemplate), InstallPath(FolderName::RptOutput),
        InstallPath(FolderName::Pdf),         InstallPath(FolderName::Update),
        InstallPath(FolderName::UpdServer),   InstallPath(FolderName::UpdLocal),
        InstallPath(FolderName::UpdNew),      InstallPath(FolderName::Upload),
        InstallPath(FolderName::StudUpload),  InstallPath(FolderName::FeeUpload),
        InstallPath(FolderName::Download),    InstallPath(FolderName::StudDownload),
        InstallPath(FolderName::AuthDownload), InstallPath(FolderName::PayDownload),
        InstallPath(FolderName::VelmontPay),  InstallPath(FolderName::VelmontDone),
        InstallPath(FolderName::OvraPay),     InstallPath(FolderName::OvraDone),
    };
    // The root holds the school's workbooks, bills and lists: the owner's alone.
    EnsurePrivateFolder(InstallRoot());
    // Each folder on its own: one that cannot be made leaves the others made.
    QStringList missing;
    for (const QString& f : folders) {
        if (!ensureFolder(f))
            missing << QDir::toNativeSeparators(f);
    }
    if (missing.isEmpty())
        return true;
    ShowMessage(QStringLiteral("無法建立資料夾：\n") + missing.join(QLatin1Char('\n')), QStringLiteral("注意"),
                MsgPort::Icon::Critical);
    return false;
}

// Unlike the folders set by InitServerPaths, these carry no closing slash, so a file name needs a
// separator when it is appended.
void InitMenuFolders()
{
    gStudUploadDir = InstallPath(FolderName::StudUpload);
    gFeeUploadDir = InstallPath(FolderName::FeeUpload);
    gStudDownloadDir = InstallPath(FolderName::StudDownload);
    gAuthDownloadDir = InstallPath(FolderName::AuthDownload);
    gPayDownloadDir = InstallPath(FolderName::PayDownload);
    gRptTemplateDir = InstallPath(FolderName::RptTemplate);
    gRptOutputDir = InstallPath(FolderName::RptOutput);
    ensureFolder(gRptTemplateDir);
    ensureFolder(gRptOutputDir);
}

// The permissions are set on an existing folder too, so false can also mean that the folder is
// there but its permissions could not be changed.
bool EnsurePrivateFolder(const QString& path)
{
    if (!QFileInfo(path).isDir() && !QDir().mkpath(path))
        return false;
    // The execute right is what lets the owner enter a folder and reach the files in it.
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

static QString privateFolder(const QString& name)
{
    // Qt builds this location from the organization and application names, so both must be set
    // before the first call or the folder will differ.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    EnsurePrivateFolder(base);
    const QString path = base + u'/' + name;
    EnsurePrivateFolder(path);
    // The path is returned even when the folder could not be made; EnsureWorkDatabase therefore
    // checks its target folder itself before copying.
    return path;
}

QString WorkDataFolder() { return privateFolder(QStringLiteral("QelWork")); }

QString ReportDataFolder() { return privateFolder(QStringLiteral("qeleducwk")); }
