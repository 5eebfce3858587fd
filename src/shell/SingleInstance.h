#pragma once
// One running Dovura per user: a lock file in the per-user runtime folder.
#include <QString>
#include <memory>

class QLockFile;

class SingleInstance {
public:
    // name: the lock's name ("Dovura"); folder: where the lock lives (default: the per-user
    // runtime folder).
    explicit SingleInstance(const QString& name = QStringLiteral("Dovura"), const QString& folder = QString());
    ~SingleInstance();

    // Takes the lock. false when another copy holds it, unless firstWord is "RESTART" (any
    // letter case): a restart waits a moment for the old copy to end and then runs in any case.
    bool acquire(const QString& firstWord);
    bool holdsLock() const;
    void setRestartWait(int ms) { restartWaitMs_ = ms; }
    QString lockPath() const { return path_; }

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
    int restartWaitMs_ = 10000;
};
