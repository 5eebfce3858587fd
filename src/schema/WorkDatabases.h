#pragma once
// The local work databases the printed reports are filled into: WorkData.Mdb (fee and bank
// slips) and Data.Mdb (student cards and mailing labels). They hold personal data, so they
// live in per-user folders that only their owner can open.
#include <QString>

namespace schema {

QString WorkDataFolder();        // <per-user app data>/QelWork
QString StudentReportFolder();   // <per-user app data>/qeleducwk
QString WorkDataMdbPath();       // WorkDataFolder()/WorkData.Mdb
QString StudentReportMdbPath();  // StudentReportFolder()/Data.Mdb

// Makes the folder when missing and leaves it open to its owner only. False when it cannot.
bool EnsurePrivateFolder(const QString& path);

// "Y" when a file or folder of that name exists, else "N".
QString FileExistsYn(const QString& path);

// At login: copies the shipped Data.mdb of the installation's folder "Database" to `target`
// when `target` is missing; an existing work database is never replaced. Shows nothing.
void EnsureWorkDatabase(const QString& databaseFolder, const QString& target = StudentReportMdbPath());

// For the print windows: "Y" when a usable database exists at `path` on return. A file that
// is no database is replaced by a new, empty one; "N" when that fails (a folder of that name).
QString EnsureMdbFile(const QString& path);

}  // namespace schema
