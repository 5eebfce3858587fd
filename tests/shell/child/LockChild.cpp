// lock_child NAME FOLDER [WORD]: takes the single-instance lock as a program of the system does
// and says "held", "refused" or "unlocked" (running without a lock); then keeps what it has
// until its input ends. With DOVURA_TEST_NO_FLOCK set, locks fail as on a file system without
// them.
#include "SingleInstance.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

extern "C" int flock(int fd, int operation)
{
    if (std::getenv("DOVURA_TEST_NO_FLOCK")) {
        errno = ENOLCK;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_flock, fd, operation));
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    SingleInstance lock(args[1], args[2]);
    lock.setRestartWait(0);
    const bool runs = lock.acquire(args.value(3));
    std::puts(!runs ? "refused" : lock.holdsLock() ? "held" : "unlocked");
    std::fflush(stdout);
    char buffer[64];
    while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    return 0;
}
