#include "WorkDatabases.h"

#include "DbEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace schema {

namespace {

const QFile::Permissions kOwnerFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
const QFile::Permissions kOwnerFile = QFile::ReadOwner | QFile::WriteOwner;

QString appData()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

}  // namespace

QString WorkDataFolder() { return QDir(appData()).filePath("QelWork"); }
QString StudentReportFolder() { return QDir(appData()).filePath("qeleducwk"); }
QString WorkDataMdbPath() { return QDir(WorkDataFolder()).filePath("WorkData.Mdb"); }
QString StudentReportMdbPath() { return QDir(StudentReportFolder()).filePath("Data.Mdb"); }

bool EnsurePrivateFolder(const QString& path)
{
    if (!QFileInfo(path).isDir() && !QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, kOwnerFolder);
}

QString FileExistsYn(const QString& path)
{
    return QFileInfo::exists(path) ? QStringLiteral("Y") : QStringLiteral("N");
}

void EnsureWorkDatabase(const QString& databaseFolder, const QString& target)
{
    if (!EnsurePrivateFolder(QFileInfo(target).absolutePath()))
        return;
    if (FileExistsYn(target) == "Y")
        return;
    const QString source = QDir(databaseFolder).filePath("Data.mdb");
    if (!QFileInfo(source).isFile())
        return;
    if (QFile::copy(source, target))
        QFile::setPermissions(target, kOwnerFile);
}

QString EnsureMdbFile(const QString& path)
{
    if (FileExistsYn(path) == "Y") {
        if (dbe::Database::open(path))
            return QStringLiteral("Y");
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
