#pragma once
// Brings the school database up to the schema of this version at every start of Dovura,
// before any connection opens: compaction, missing columns, the tables the system makes,
// the StudentMaster indexes. No step uses ODBC; each opens the file and closes it again.
#include <QDate>
#include <QString>
#include <QStringList>

namespace dbe { class Database; }

namespace schema {

struct UpkeepReport {
    bool compacted = false;
    QStringList failures;  // one text per failed step, as it was shown
    bool ok() const { return failures.isEmpty(); }
};

// The whole sequence in its order. `databaseFolder` is the installation's folder "Database"
// beside the program folder: without it the table steps do nothing. Failures of the column and
// table steps are shown in a box ("檢查") and the sequence goes on; it never throws. A file
// that cannot be opened as a database at all gets one box and no step runs.
// An empty `databaseFolder` means InstallPath("Database").
UpkeepReport RunSchemaUpkeep(const QString& dbPath, const QString& databaseFolder = QString());

// Path of the compacted copy: the path up to its "Dovura.mdb" (any letter case), "School_",
// the day as YYYYMMDD and ".mdb"; "" when the path holds no "Dovura.mdb".
QString CompactionTempPath(const QString& dbPath, const QDate& day);
// Compacts a database named Dovura.mdb in place (see dbe::compactInPlace); silent. True when
// the file was compacted.
bool CompactSchoolDatabase(const QString& dbPath, const QDate& day = QDate::currentDate());

// Column steps: add the step's missing columns with their labels. False when the step failed;
// the failure has been shown. A missing database file is no failure of theirs (nothing to do).
bool EnsureCorpCaNoField(const QString& dbPath);
bool EnsureFeeReceiveFields(const QString& dbPath);
bool EnsureFeeResultFields(const QString& dbPath);
bool EnsureFeeResultVirtualAcctFields(const QString& dbPath);
bool EnsureStudentMasterFields(const QString& dbPath);
bool EnsureOriReceAmtField(const QString& dbPath);
bool EnsureFeeReceiveHistoryFields(const QString& dbPath);
bool EnsureFeeResultPrintFields(const QString& dbPath);
// Any column step by its number (3, 4, 5, 6, 7, 8, 13, 16).
bool EnsureColumnsOfStep(int step, const QString& dbPath, QString* shown = nullptr);

// Table steps: make the table when no table of that name (any case) exists. False when the
// step failed; "<table> Table初始化失敗！" and the reason have been shown.
bool EnsureFeeReceiveUpdateTable(const QString& dbPath, const QString& databaseFolder);
bool EnsureClassUpgradeTable(const QString& dbPath, const QString& databaseFolder);
bool EnsureFixRecordTable(const QString& dbPath, const QString& databaseFolder);
bool EnsureFeeReceiveHistoryTable(const QString& dbPath, const QString& databaseFolder);
bool EnsureFeeResultPrintTable(const QString& dbPath, const QString& databaseFolder);
bool EnsureFeeResultPrintDetailTable(const QString& dbPath, const QString& databaseFolder);
bool EnsureVersionUpdateTable(const QString& dbPath, const QString& databaseFolder);
bool EnsureRemarkSaveTable(const QString& dbPath, const QString& databaseFolder);
bool EnsureSystemTable(const QString& table, const QString& dbPath, const QString& databaseFolder,
                       QString* shown = nullptr);

// The StudentMaster indexes, each made when no index of its name exists; stops silently at the
// first one the database refuses (the others are tried at the next start).
void EnsureStudentIndexes(const QString& dbPath);

// The system's own plain indexes (WorkIndexes), each made when its table exists and no index
// of its name does, after dropping the retired ones (RetiredWorkIndexes); idempotent. Like the StudentMaster indexes it stops silently at the first
// one the database refuses and tries again at the next start. False when one was refused.
bool EnsureWorkIndexes(const QString& dbPath);

// Steps 3 to 19 on an open database, without messages; for making new databases.
bool ApplyStartAdditions(dbe::Database& db, QString* error = nullptr);

}  // namespace schema
