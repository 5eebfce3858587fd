#pragma once
// Lock files of the single-instance rule as other programs hold them or leave them behind.
#include <QProcess>
#include <QString>

// A running program holding the lock on `path` (a child process) until this object ends.
class LockHolder {
public:
    explicit LockHolder(const QString& path);
    ~LockHolder();
    bool holding() const { return holding_; }

private:
    QProcess child_;
    bool holding_ = false;
};

// What a killed program leaves in its lock file: nothing (killed before it wrote), the id, name
// and host of a process that no longer runs (the host renamed since), or text that names none.
enum class LeftoverLock { Empty, DeadProcess, DeadProcessOtherHost, Garbled };
void WriteLeftoverLock(const QString& path, const QString& program, LeftoverLock kind);
const char* LeftoverLockName(LeftoverLock kind);
