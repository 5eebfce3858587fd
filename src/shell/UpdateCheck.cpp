/*
 * Finds updates in two steps that meet in the folder gUpdServerDir. FetchServerDescriptors fills
 * it from the server, then NewerDescriptors compares each .txt file found there with its namesake
 * in gUpdLocalDir. The fetch has to come first, and gLoginUnifNo must be set before it, as it
 * decides which names are skipped.
 */
#include "UpdateCheck.h"

#include "RemoteChannel.h"
#include "RunState.h"
#include "ServerFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

bool SkipsUpdateDescriptor(const QString& name, const QString& unifNo) { return name.contains(unifNo); }

QString FirstNonBlankLine(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (!line.isEmpty())
            return line;
    }
    return {};
}

bool IsUpdateDescriptor(const QString& serverCopy, const QString& installedCopy)
{
    if (!QFileInfo(installedCopy).isFile())
        return true;
    // Text order, not numeric: "10" sorts above "09" but below "9". A server copy that is blank or
    // cannot be read gives "", which is never greater, so it is no update to an installed file.
    return QString::compare(FirstNonBlankLine(serverCopy), FirstNonBlankLine(installedCopy), Qt::CaseSensitive) > 0;
}

bool FetchServerDescriptors(bool* unreadable, QString* oversize)
{
    if (unreadable)
        *unreadable = false;
    if (oversize)
        oversize->clear();
    QStringList files;
    QString status;
    bool denied = false;
    if (!ListServerFolder(gSrvUpdateDir, QStringLiteral("txt"), files, status, &denied))
        return false;
    // Still true, because the failure stop has not run; only the flag tells this from an empty
    // folder.
    if (denied) {
        if (unreadable)
            *unreadable = true;
        return true;
    }
    for (const QString& name : files) {
        if (SkipsUpdateDescriptor(name, gLoginUnifNo))
            continue;
        const QString local = Remote::LocalFileIn(gUpdServerDir, name);
        // No local path for this name: it is passed over and the others go on.
        if (local.isEmpty())
            continue;
        const ServerDownload got = DownloadServerFile(gSrvUpdateDir + name, local, kMaxDescriptorBytes);
        // A Skipped result falls through to the next name; only Failed and Oversize end the loop.
        if (got == ServerDownload::Failed)
            return false;
        if (got == ServerDownload::Oversize) {
            if (unreadable)
                *unreadable = true;
            if (oversize)
                *oversize = name;
            return true;
        }
    }
    return true;
}

QStringList NewerDescriptors()
{
    const QDir serverDir(gUpdServerDir);
    QStringList names = serverDir.entryList({QStringLiteral("*.txt")}, QDir::Files);
    // Ordinal order puts upper case before lower and does not depend on the order the folder
    // listing gives.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
    QStringList newer;
    for (const QString& name : names)
        if (IsUpdateDescriptor(serverDir.filePath(name), QDir(gUpdLocalDir).filePath(name)))
            newer << name;
    return newer;
}
