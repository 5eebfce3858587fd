#include "SingleInstance.h"

#include "Folders.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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
    // this one starts.
    const QByteArray path = QFile::encodeName(path_);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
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
