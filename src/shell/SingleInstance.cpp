#include "SingleInstance.h"

#include "Folders.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

// The descriptor still names the file at path (nobody removed or replaced it meanwhile).
bool stillNamed(int fd, const QByteArray& path)
{
    struct stat held, named;
    return ::fstat(fd, &held) == 0 && ::stat(path.constData(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// Some process holds a lock on the file with this inode, as the kernel lists them. Only the
// inode is compared: on layered file systems the list names another device than stat does.
bool lockedByAnyProcess(ino_t inode)
{
    FILE* f = std::fopen("/proc/locks", "re");
    if (!f)
        return false;
    bool held = false;
    char line[512];
    while (!held && std::fgets(line, sizeof line, f)) {
        // "1: FLOCK  ADVISORY  WRITE 1234 fe:00:10953806 0 EOF": the field after the pid.
        for (char* word = std::strtok(line, " \t\n"); word; word = std::strtok(nullptr, " \t\n")) {
            const char* last = std::strrchr(word, ':');
            if (!last || last == word || std::strchr(word, ':') == last || last[1] == '\0')
                continue;
            char* end = nullptr;
            const unsigned long long n = std::strtoull(last + 1, &end, 10);
            if (*end == '\0' && n == static_cast<unsigned long long>(inode))
                held = true;
            break;
        }
    }
    std::fclose(f);
    return held;
}

// An exclusive lock on the folder, while a lock file of another account is replaced.
class FolderLock {
public:
    explicit FolderLock(const QByteArray& folder) : fd_(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (fd_ >= 0)
            ::flock(fd_, LOCK_EX);
    }
    ~FolderLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
};

}  // namespace

SingleInstance::SingleInstance(const QString& name, const QString& folder)
{
    QString dir = folder;
    if (dir.isEmpty()) {
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (dir.isEmpty())
            dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    }
    EnsurePrivateFolder(dir);
    path_ = QDir(dir).filePath(name + QStringLiteral(".lock"));
}

SingleInstance::~SingleInstance()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool SingleInstance::tryLock()
{
    // What the file holds does not matter: only the lock on it. Never inherited by the programs
    // this one starts. Only a lock another running process holds keeps this one out: a file
    // that cannot be locked, made or replaced lets the program run without a lock.
    const QByteArray path = QFile::encodeName(path_);
    std::unique_ptr<FolderLock> replacing;
    for (int attempt = 0; attempt < 8; ++attempt) {
        int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)  // a read-only file, or another account's: a lock needs no write access
            fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            if (errno != EACCES && errno != EPERM)
                return true;  // no lock file there, and none can be made
            // Another account's file this one cannot open: unless a process holds it, a run under
            // that account left it, and a new file of this account takes its place. One copy at a
            // time replaces it, and looks again once it has the folder to itself.
            if (!replacing) {
                replacing = std::make_unique<FolderLock>(QFile::encodeName(QFileInfo(path_).absolutePath()));
                continue;
            }
            struct stat st;
            if (::stat(path.constData(), &st) != 0)
                continue;
            if (lockedByAnyProcess(st.st_ino))
                return false;
            if (::unlink(path.constData()) != 0)
                return true;  // the folder keeps it: nothing to lock
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            // Anything but a holder (a file system without locks): nothing keeps a copy out.
            return error != EWOULDBLOCK;
        }
        if (stillNamed(fd, path)) {
            fd_ = fd;
            return true;
        }
        ::close(fd);  // replaced meanwhile: the file now under the name
    }
    return true;
}

bool SingleInstance::acquire(const QString& firstWord)
{
    if (fd_ >= 0 || tryLock())
        return true;
    if (firstWord.compare(QStringLiteral("RESTART"), Qt::CaseInsensitive) != 0)
        return false;
    const QDeadlineTimer wait(restartWaitMs_);
    while (!wait.hasExpired()) {
        QThread::msleep(50);
        if (tryLock())
            return true;
    }
    return true;
}
