#include "SingleInstance.h"

#include "Folders.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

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
    lock_ = std::make_unique<QLockFile>(path_);
    lock_->setStaleLockTime(0);  // a lock is stale only when its process is gone
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire(const QString& firstWord)
{
    if (lock_->isLocked())
        return true;
    const bool restart = firstWord.compare(QStringLiteral("RESTART"), Qt::CaseInsensitive) == 0;
    if (lock_->tryLock(restart ? restartWaitMs_ : 0))
        return true;
    return restart;
}

bool SingleInstance::holdsLock() const { return lock_->isLocked(); }
