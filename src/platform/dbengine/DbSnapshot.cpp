#include "DbSnapshot.h"

#include "DbEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dbe {

namespace {

QString messageOf(sqlite3* db) { return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory"); }

// The first value of a statement as text; "" on failure (error set).
QString firstText(sqlite3* db, const char* sql, QString* error)
{
    sqlite3_stmt* st = nullptr;
    QString out;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        if (error) *error = messageOf(db);
        return out;
    }
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW)
        out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    else if (rc != SQLITE_DONE && error)
        *error = messageOf(db);
    sqlite3_finalize(st);
    return out;
}

bool run(sqlite3* db, const char* sql, QString* error)
{
    char* msg = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK && error)
        *error = msg ? QString::fromUtf8(msg) : messageOf(db);
    sqlite3_free(msg);
    return rc == SQLITE_OK;
}

bool isBusy(int rc) { return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED; }
bool isSourceFault(int rc) { return (rc & 0xFF) == SQLITE_NOTADB || (rc & 0xFF) == SQLITE_CORRUPT; }

CopyResult failed(CopyStatus status, const QString& error)
{
    CopyResult r;
    r.status = status;
    r.error = error;
    return r;
}

// The claim of a copy: its open descriptor with an exclusive flock.
std::shared_ptr<const int> claimOf(int fd)
{
    return std::shared_ptr<const int>(new int(fd), [](const int* p) {
        ::close(*p);
        delete p;
    });
}

// The descriptor still names the file at path (nobody removed or replaced it meanwhile).
bool stillNamed(int fd, const QByteArray& path)
{
    struct stat held, named;
    return ::fstat(fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// The names newPrivateFile gives: "." + the target's name + ".dovura-tmp-" + mkstemp's six
// letters, a name nobody types for a file of their own.
const char kCopyMark[] = ".dovura-tmp-";
QString copyNamePattern(const QString& targetName)
{
    return "\\.(?:" + targetName + ")" + QRegularExpression::escape(QLatin1String(kCopyMark)) + "[A-Za-z0-9]{6}";
}

// The file begins as a database copy does at any point of its making: nothing yet, a part of
// SQLite's header, the whole header, or its first page not yet written (zero bytes).
bool startsAsACopy(int fd)
{
    static const char header[] = "SQLite format 3";  // 16 bytes with its NUL
    char head[sizeof header];
    const ssize_t n = ::pread(fd, head, sizeof head, 0);
    if (n < 0)
        return false;
    if (std::memcmp(head, header, static_cast<size_t>(n)) == 0)
        return true;
    for (ssize_t i = 0; i < n; ++i)
        if (head[i] != 0)
            return false;
    return true;
}

// A new empty owner-only file in the folder of target, claimed; "" when the folder takes none.
QString newPrivateFile(const QString& target, std::shared_ptr<const int>* claim, QString* error)
{
    const QFileInfo info(target);
    for (int attempt = 0; attempt < 8; ++attempt) {
        QByteArray pattern =
            QFile::encodeName(info.absolutePath() + "/." + info.fileName() + QLatin1String(kCopyMark) + "XXXXXX");
        const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);  // no program started later holds the claim
        if (fd < 0)
            break;
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        // A file system without locks: the copy goes unclaimed, and no clearing removes it.
        const bool noLocks = !locked && errno != EWOULDBLOCK;
        // Else a run clearing stale copies may have taken the file before the lock: a new name.
        if (noLocks || (locked && stillNamed(fd, pattern))) {
            *claim = claimOf(fd);
            return QFile::decodeName(pattern);
        }
        ::close(fd);
    }
    if (error) *error = QStringLiteral("cannot create a file in ") + info.absolutePath();
    return QString();
}

// The copy in rollback-journal mode, checked; status Done or the reason it is unusable.
CopyResult settle(const QString& copy)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(copy).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        const QString e = messageOf(db);
        sqlite3_close(db);
        return failed(CopyStatus::WriteFailed, e);
    }
    QString e;
    CopyResult r;
    if (firstText(db, "PRAGMA journal_mode = DELETE", &e).compare("delete", Qt::CaseInsensitive) != 0)
        r = failed(CopyStatus::WriteFailed, e.isEmpty() ? QStringLiteral("journal mode unchanged") : e);
    else if (const QString check = firstText(db, "PRAGMA quick_check", &e); check != QLatin1String("ok"))
        r = failed(CopyStatus::CheckFailed, e.isEmpty() ? check : e);
    else
        r.status = CopyStatus::Done;
    sqlite3_close(db);
    return r;
}

}  // namespace

void removeDatabaseFile(const QString& path)
{
    // The file last: a run killed midway leaves the copy that the next clearing knows, never
    // a journal alone.
    for (const char* suffix : {"-journal", "-wal", "-shm", ""})
        QFile::remove(path + QLatin1String(suffix));
}

void removeStaleSnapshots(const QString& folder, const QString& targetName)
{
    const QRegularExpression copyName(QRegularExpression::anchoredPattern(copyNamePattern(targetName)));
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!copyName.match(name).hasMatch())
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        // The lock is free only when the run that made the copy has ended; what the file holds
        // tells a copy from a file of the same name that is none.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            stillNamed(fd, path) && startsAsACopy(fd))
            removeDatabaseFile(dir.filePath(name));
        ::close(fd);
    }
}

CopyResult snapshotBeside(sqlite3* source, const QString& target)
{
    QString e;
    std::shared_ptr<const int> claim;
    const QString copy = newPrivateFile(target, &claim, &e);
    if (copy.isEmpty())
        return failed(CopyStatus::WriteFailed, e);
    CopyResult r;
    sqlite3* dst = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(copy).constData(), &dst, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        r = failed(CopyStatus::WriteFailed, messageOf(dst));
    } else {
        // The copy is flushed once at the end: no journal and no syncs while it is written.
        run(dst, "PRAGMA journal_mode = OFF", nullptr);
        run(dst, "PRAGMA synchronous = OFF", nullptr);
        sqlite3_backup* b = sqlite3_backup_init(dst, "main", source, "main");
        if (!b) {
            r = failed(CopyStatus::WriteFailed, messageOf(dst));
        } else {
            // One step: the whole database from one read transaction, so one consistent state.
            rc = sqlite3_backup_step(b, -1);
            sqlite3_backup_finish(b);
            if (rc == SQLITE_DONE)
                r.status = CopyStatus::Done;
            else if (isBusy(rc))
                r = failed(CopyStatus::SourceBusy, QString::fromUtf8(sqlite3_errstr(rc)));
            else if (isSourceFault(sqlite3_errcode(source)) || isSourceFault(rc))
                r = failed(CopyStatus::SourceFailed, messageOf(source));
            else
                r = failed(CopyStatus::WriteFailed, QString::fromUtf8(sqlite3_errstr(rc)));
        }
    }
    sqlite3_close(dst);
    if (r.ok())
        r = settle(copy);
    if (!r.ok()) {
        removeDatabaseFile(copy);
        return r;
    }
    // Companions the mode change may have left.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(copy + QLatin1String(suffix));
    r.path = copy;
    r.claim = claim;
    return r;
}

CopyResult snapshotBeside(const QString& source, const QString& target, int busyMs)
{
    if (!QFileInfo(source).isFile())
        return failed(CopyStatus::SourceFailed, QStringLiteral("file not found: ") + source);
    sqlite3* src = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(source).constData(), &src, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        const QString e = messageOf(src);
        sqlite3_close(src);
        return failed(CopyStatus::SourceFailed, e);
    }
    sqlite3_busy_timeout(src, busyMs);
    // A file that is no database fails here rather than inside the copy.
    QString e;
    CopyResult r;
    if (firstText(src, "SELECT count(*) FROM sqlite_master", &e).isEmpty())
        r = failed(isBusy(sqlite3_errcode(src)) ? CopyStatus::SourceBusy : CopyStatus::SourceFailed, e);
    else
        r = snapshotBeside(src, target);
    sqlite3_close(src);
    return r;
}

CopyResult copyDatabase(const QString& source, const QString& target, int busyMs)
{
    CopyResult r = snapshotBeside(source, target, busyMs);
    if (!r.ok())
        return r;
    QString e;
    if (!replaceFile(r.path, target, &e)) {
        removeDatabaseFile(r.path);
        return failed(CopyStatus::WriteFailed, e);
    }
    r.path = target;
    r.claim.reset();
    return r;
}

std::unique_ptr<DatabaseHold> DatabaseHold::take(const QString& path, QString* error)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        if (error) *error = messageOf(db);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 0);
    // Leaving WAL mode needs the only connection to the file; an exclusive transaction in
    // exclusive locking mode then keeps the lock until the connection closes.
    QString e;
    const bool alone = firstText(db, "PRAGMA journal_mode = DELETE", &e).compare("delete", Qt::CaseInsensitive) == 0 &&
                       run(db, "PRAGMA locking_mode = EXCLUSIVE", &e) && run(db, "BEGIN EXCLUSIVE", &e) &&
                       run(db, "COMMIT", &e);
    if (!alone) {
        if (error) *error = QStringLiteral("database in use: ") + path + (e.isEmpty() ? QString() : " (" + e + ")");
        sqlite3_close(db);
        return nullptr;
    }
    return std::unique_ptr<DatabaseHold>(new DatabaseHold(db));
}

DatabaseHold::~DatabaseHold() { sqlite3_close_v2(db_); }

}  // namespace dbe
