/*
 * Puts lock files into the states a test needs: held by a child process for the life of a
 * LockHolder, or left with the content of a program that is gone.
 */
#include "LockFiles.h"

#include <QFile>
#include <QSysInfo>

LockHolder::LockHolder(const QString& path)
{
    // The shell takes the lock on an open descriptor and becomes `sleep`, which keeps it.
    child_.start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"), QStringLiteral("exec 9>>\"$0\" && flock -n 9 && echo held && exec sleep 60"), path});
    // The shell prints "held" only after flock has succeeded. With -n a lock already taken fails
    // at once, the shell ends and holding_ stays false. The sleep ends after 60 seconds, and the
    // lock with it.
    holding_ = child_.waitForStarted(5000) && child_.waitForReadyRead(5000) && child_.readLine().trimmed() == "held";
}

LockHolder::~LockHolder()
{
    child_.kill();
    child_.waitForFinished(5000);
}

void WriteLeftoverLock(const QString& path, const QString& program, LeftoverLock kind)
{
    QByteArray content;
    if (kind == LeftoverLock::Garbled) {
        content = "\x01\xff half-written\n";
    } else if (kind != LeftoverLock::Empty) {
        // A process that is run to its end gives an id that really was in use.
        QProcess ended;
        ended.start(QStringLiteral("/bin/true"));
        ended.waitForStarted(5000);
        // The id has to be read before waitForFinished(), since QProcess reports 0 once the
        // process has ended.
        const qint64 pid = ended.processId();
        ended.waitForFinished(5000);
        const QByteArray host = kind == LeftoverLock::DeadProcessOtherHost ? QByteArray("old-name-of-this-host")
                                                                           : QSysInfo::machineHostName().toUtf8();
        content = QByteArray::number(pid) + '\n' + program.toUtf8() + '\n' + host + '\n';
    }
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
}

const char* LeftoverLockName(LeftoverLock kind)
{
    switch (kind) {
    case LeftoverLock::Empty: return "an empty lock file";
    case LeftoverLock::DeadProcess: return "a lock naming a process that has ended";
    case LeftoverLock::DeadProcessOtherHost: return "a lock naming an ended process under the host's old name";
    case LeftoverLock::Garbled: return "a lock whose text names no process";
    }
    return "";
}
