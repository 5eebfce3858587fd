// Loaded into a program under test (LD_PRELOAD): the program kills itself just before its Nth
// change to one folder, as a power cut or a kill at that point would stop it.
//   KILL_AT_CHANGE_FOLDER  the folder (a path without links)
//   KILL_AT_CHANGE_NUMBER  N, counted from 1
// A change is a call that creates, opens for writing, renames, links or removes an entry directly
// inside the folder (or makes a nameless file there).
#undef _FORTIFY_SOURCE
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static long gChanges;

static const char* Folder(void)
{
    const char* f = getenv("KILL_AT_CHANGE_FOLDER");
    return f && *f ? f : NULL;
}

// Whether path, links followed, is the folder.
static int Resolves(const char* path, const char* folder)
{
    char real[PATH_MAX];
    return realpath(path, real) && strcmp(real, folder) == 0;
}

static int Inside(int dirfd, const char* path)
{
    const char* folder = Folder();
    if (!folder || !path || !*path)
        return 0;
    char full[PATH_MAX * 2];
    if (path[0] == '/') {
        snprintf(full, sizeof full, "%s", path);
    } else {
        char base[PATH_MAX];
        if (dirfd == AT_FDCWD) {
            if (!getcwd(base, sizeof base))
                return 0;
        } else {
            char link[64];
            snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
            const ssize_t n = readlink(link, base, sizeof base - 1);
            if (n <= 0)
                return 0;
            base[n] = '\0';
        }
        snprintf(full, sizeof full, "%s/%s", base, path);
    }
    if (Resolves(full, folder))  // the folder itself: a nameless file made in it
        return 1;
    char* slash = strrchr(full, '/');
    if (!slash)
        return 0;
    if (slash == full)
        slash[1] = '\0';
    else
        *slash = '\0';
    return Resolves(full, folder);
}

static void Change(int inside)
{
    if (!inside)
        return;
    const char* n = getenv("KILL_AT_CHANGE_NUMBER");
    if (__atomic_add_fetch(&gChanges, 1, __ATOMIC_SEQ_CST) == (n ? atol(n) : 0))
        raise(SIGKILL);
}

static int Writes(int flags) { return (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)); }

static mode_t ModeArg(int flags, va_list ap)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(ap, int) : 0;
}

#define NEXT(name, type) ((type)dlsym(RTLD_NEXT, name))

// Every way of opening ends in the real openat (open64 and openat64 are the same call here).
static int OpenAt(int dirfd, const char* path, int flags, mode_t mode)
{
    if (Writes(flags))
        Change(Inside(dirfd, path));
    return NEXT("openat", int (*)(int, const char*, int, ...))(dirfd, path, flags, mode);
}

#define MODE_OF(flags)              \
    va_list ap;                     \
    va_start(ap, flags);            \
    const mode_t mode = ModeArg(flags, ap); \
    va_end(ap)

int open(const char* path, int flags, ...) { MODE_OF(flags); return OpenAt(AT_FDCWD, path, flags, mode); }
int open64(const char* path, int flags, ...) { MODE_OF(flags); return OpenAt(AT_FDCWD, path, flags, mode); }
int openat(int dirfd, const char* path, int flags, ...) { MODE_OF(flags); return OpenAt(dirfd, path, flags, mode); }
int openat64(int dirfd, const char* path, int flags, ...) { MODE_OF(flags); return OpenAt(dirfd, path, flags, mode); }
// The checked forms of a fortified build, which take no mode.
int __open_2(const char* path, int flags) { return OpenAt(AT_FDCWD, path, flags, 0); }
int __open64_2(const char* path, int flags) { return OpenAt(AT_FDCWD, path, flags, 0); }
int __openat_2(int dirfd, const char* path, int flags) { return OpenAt(dirfd, path, flags, 0); }
int __openat64_2(int dirfd, const char* path, int flags) { return OpenAt(dirfd, path, flags, 0); }

int creat(const char* path, mode_t mode)
{
    Change(Inside(AT_FDCWD, path));
    return NEXT("creat", int (*)(const char*, mode_t))(path, mode);
}

int creat64(const char* path, mode_t mode)
{
    Change(Inside(AT_FDCWD, path));
    return NEXT("creat64", int (*)(const char*, mode_t))(path, mode);
}

int rename(const char* from, const char* to)
{
    Change(Inside(AT_FDCWD, from) || Inside(AT_FDCWD, to));
    return NEXT("rename", int (*)(const char*, const char*))(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    Change(Inside(fromDir, from) || Inside(toDir, to));
    return NEXT("renameat", int (*)(int, const char*, int, const char*))(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags)
{
    Change(Inside(fromDir, from) || Inside(toDir, to));
    return NEXT("renameat2", int (*)(int, const char*, int, const char*, unsigned int))(fromDir, from, toDir, to, flags);
}

int link(const char* from, const char* to)
{
    Change(Inside(AT_FDCWD, to));
    return NEXT("link", int (*)(const char*, const char*))(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    Change(Inside(toDir, to));
    return NEXT("linkat", int (*)(int, const char*, int, const char*, int))(fromDir, from, toDir, to, flags);
}

int symlink(const char* target, const char* path)
{
    Change(Inside(AT_FDCWD, path));
    return NEXT("symlink", int (*)(const char*, const char*))(target, path);
}

int unlink(const char* path)
{
    Change(Inside(AT_FDCWD, path));
    return NEXT("unlink", int (*)(const char*))(path);
}

int unlinkat(int dirfd, const char* path, int flags)
{
    Change(Inside(dirfd, path));
    return NEXT("unlinkat", int (*)(int, const char*, int))(dirfd, path, flags);
}

int truncate(const char* path, off_t length)
{
    Change(Inside(AT_FDCWD, path));
    return NEXT("truncate", int (*)(const char*, off_t))(path, length);
}
