/*
 * Locates the work databases in the per-user folders and makes them present in two ways:
 * EnsureWorkDatabase copies the shipped file, while EnsureMdbFile keeps a file that opens and
 * otherwise creates an empty database. Both test presence through FileExistsYn, which counts a
 * folder as well as a file.
 */
#include "WorkDatabases.h"

#include "DbEngine.h"
#include "Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace schema {

namespace {
const QFile::Permissions kOwnerFile = QFile::ReadOwner | QFile::WriteOwner;
}

QString WorkDataMdbPath() { return QDir(WorkDataFolder()).filePath("WorkData.Mdb"); }
QString StudentReportMdbPath() { return QDir(ReportDataFolder()).filePath("Data.Mdb"); }

QString FileExistsYn(const QString& path)
{
    return QFileInfo::exists(path) ? QStringLiteral("Y") : QStringLiteral("N");
}

void EnsureWorkDatabase(const QString& databaseFolder, const QString& target)
{
    const QString to = target.isEmpty() ? StudentReportMdbPath() : target;
    const QString from = QDir(databaseFolder.isEmpty() ? InstallPath(FolderName::Database) : databaseFolder)
                             .filePath("Data.mdb");
    if (!EnsurePrivateFolder(QFileInfo(to).absolutePath()))
        return;
    if (FileExistsYn(to) == "Y" || !QFileInfo(from).isFile())
        return;
    // QFile::copy carries over the permissions of the source, so a read-only shipped file would
    // give a read-only work database without the next step.
    if (QFile::copy(from, to))
        QFile::setPermissions(to, kOwnerFile);
}

QString EnsureMdbFile(const QString& path)
{
    if (FileExistsYn(path) == "Y") {
        if (dbe::Database::open(path))
            return QStringLiteral("Y");
        // Reached when the path exists but does not open as a database; a folder stops at
        // isFile(), before any removal.
        if (!QFileInfo(path).isFile() || !QFile::remove(path))
            return QStringLiteral("N");
    }
    auto db = dbe::Database::create(path);
    if (!db)
        return QStringLiteral("N");
    db.reset();
    QFile::setPermissions(path, kOwnerFile);
    return QStringLiteral("Y");
}

}  // namespace schema
