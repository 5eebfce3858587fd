#pragma once
// The local work databases the printed reports are filled into: WorkData.Mdb (fee and bank
// slips) in WorkDataFolder() and Data.Mdb (student cards and mailing labels) in
// ReportDataFolder(), the per-user private folders of Folders.h.
#include <QString>

namespace schema {

QString WorkDataMdbPath();       // WorkDataFolder()/WorkData.Mdb
QString StudentReportMdbPath();  // ReportDataFolder()/Data.Mdb

// "Y" when a file or folder of that name exists, else "N".
QString FileExistsYn(const QString& path);

// At login: copies the shipped Data.mdb of the installation's folder "Database" to `target`
// (owner-only) when `target` is missing; an existing work database is never replaced; a missing
// shipped file leaves nothing. Shows nothing. Defaults: InstallPath("Database"),
// StudentReportMdbPath().
void EnsureWorkDatabase(const QString& databaseFolder = QString(), const QString& target = QString());

// For the print windows: "Y" when a usable database exists at `path` on return. A file that
// is no database is replaced by a new, empty one (owner-only); "N" when that fails (a folder of
// that name, a file that cannot be removed).
QString EnsureMdbFile(const QString& path);

}  // namespace schema
