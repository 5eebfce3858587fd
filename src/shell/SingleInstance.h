#pragma once
// One running Dovura per user: an operating-system lock on a file in the per-user runtime
// folder. The kernel lets it go when the program ends in any way, so a killed program never
// leaves a lock behind. Only a lock that a running process holds keeps a copy out: a lock file
// the user may not write is locked through a read-only descriptor, one of another account the
// user cannot open is replaced unless a process holds it, and where no lock can be taken the
// program runs without one.
#include <QString>

class SingleInstance {
public:
    // name: the lock's name ("Dovura"); folder: where the lock lives (default: the per-user
    // runtime folder).
    explicit SingleInstance(const QString& name = QStringLiteral("Dovura"), const QString& folder = QString());
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock. false when a running program holds it, unless firstWord is "RESTART" (any
    // letter case): a restart waits a moment for the old copy to end and then runs in any case.
    bool acquire(const QString& firstWord);
    bool holdsLock() const { return fd_ >= 0; }
    void setRestartWait(int ms) { restartWaitMs_ = ms; }
    QString lockPath() const { return path_; }

private:
    bool tryLock();

    QString path_;
    int fd_ = -1;
    int restartWaitMs_ = 10000;
};
