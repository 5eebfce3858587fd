#pragma once
// Whole-file copies of a database that stay consistent while other connections write: the
// online backup of SQLite into a private file beside the target, checked and flushed before
// it takes the target's name. And a hold that keeps every other connection out of a database
// while its file is swapped.
#include <QString>
#include <memory>

struct sqlite3;

namespace dbe {

enum class CopyStatus {
    Done,
    SourceFailed,  // the source cannot be opened or read as a database
    SourceBusy,    // another connection kept the source locked for the whole wait
    WriteFailed,   // the copy could not be written (folder, room, rights)
    CheckFailed,   // the copy did not pass quick_check
};

struct CopyResult {
    CopyStatus status = CopyStatus::SourceFailed;
    QString path;   // Done: the copy made (snapshotBeside) or the target (copyDatabase)
    QString error;  // otherwise: the reason, for logs
    // snapshotBeside: a lock on the copy, held until it is renamed or removed and dropped by
    // the kernel when the process ends, so a copy left behind is known from one in the making.
    std::shared_ptr<const int> claim;
    bool ok() const { return status == CopyStatus::Done; }
};

// A consistent copy of the database at `source` (what its WAL holds included) in a new file
// in the folder of `target`, under a temporary hidden name ("." + the target's name +
// ".dovura-tmp-" + six letters): owner-only, in rollback-journal
// mode, passed by quick_check and flushed to disk. The caller renames it (replaceFile) or
// removes it (removeDatabaseFile). On failure nothing is left behind. The source is opened
// read-only and waits up to busyMs for a lock.
CopyResult snapshotBeside(const QString& source, const QString& target, int busyMs = 30000);
// The same from an open connection.
CopyResult snapshotBeside(sqlite3* source, const QString& target);
// snapshotBeside, then the copy renamed to `target` (an existing target is replaced).
CopyResult copyDatabase(const QString& source, const QString& target, int busyMs = 30000);

// Removes a database file with its journal, WAL and shared-memory files.
void removeDatabaseFile(const QString& path);

// Removes from folder the copies that snapshotBeside made for targets whose file name matches
// the regular expression targetName and that a killed run left (no claim on them), with their
// companion files: a file of the copies' name (".School_1151217.mdb.dovura-tmp-Ab12Cd") that
// begins as a database copy does. A copy still in the making elsewhere, a file of that name
// that is no copy and a companion without its copy are left alone.
void removeStaleSnapshots(const QString& folder, const QString& targetName);

// The database at a path, held for this program alone: taking the hold fails when any other
// connection has the database open, and while it is held no other connection can read or
// write it. The file is left in rollback-journal mode (a WAL connection sets WAL again).
class DatabaseHold {
public:
    static std::unique_ptr<DatabaseHold> take(const QString& path, QString* error = nullptr);
    ~DatabaseHold();
    DatabaseHold(const DatabaseHold&) = delete;
    DatabaseHold& operator=(const DatabaseHold&) = delete;
    sqlite3* handle() const { return db_; }

private:
    explicit DatabaseHold(sqlite3* db) : db_(db) {}
    sqlite3* db_ = nullptr;
};

}  // namespace dbe
