/*
 * Replaces a file by writing the new content to a hidden part file in the same folder and then
 * giving that file the target's name, so a failed copy leaves the old file alone. PutFileInPlace
 * works with paths; PutFileInPlaceNoFollow walks the folder through open directory handles and
 * answers Link if a symbolic link is in the way. The part name is fixed for each target, so two
 * runs on one target must not overlap.
 */
#include "FileReplace.h"

#include "DbEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// "/opt/app/prog" gives "/opt/app/.prog.part". It lies beside the target because a rename cannot
// cross file systems.
QString PartFileOf(const QString& target)
{
    const QFileInfo t(target);
    return t.dir().filePath(QLatin1Char('.') + t.fileName() + QStringLiteral(".part"));
}

namespace {
bool PutFileInPlaceAs(const QString& source, const QString& target, const QFile::Permissions* mode)
{
    const QString part = PartFileOf(target);
    // QFile::copy does not overwrite, so a part file left by an interrupted run has to go first.
    QFile::remove(part);
    if (QFileInfo::exists(part) || !QFile::copy(source, part) || (mode && !QFile::setPermissions(part, *mode))) {
        // Something other than a file under this name, such as a folder, is left alone.
        if (QFileInfo(part).isFile())
            QFile::remove(part);
        return false;
    }
    // Flushed before it takes the name: a power cut never leaves an empty program in place.
    if (QFileInfo(part).size() != QFileInfo(source).size() || !dbe::replaceFile(part, target, nullptr)) {
        QFile::remove(part);
        return false;
    }
    return true;
}

// Qt's flag values differ from the POSIX bits, so each is mapped: all rights for the owner, read
// and execute for the others gives 0755.
mode_t ModeBits(QFile::Permissions mode)
{
    mode_t m = 0;
    if (mode & QFile::ReadOwner) m |= S_IRUSR;
    if (mode & QFile::WriteOwner) m |= S_IWUSR;
    if (mode & QFile::ExeOwner) m |= S_IXUSR;
    if (mode & QFile::ReadGroup) m |= S_IRGRP;
    if (mode & QFile::WriteGroup) m |= S_IWGRP;
    if (mode & QFile::ExeGroup) m |= S_IXGRP;
    if (mode & QFile::ReadOther) m |= S_IROTH;
    if (mode & QFile::WriteOther) m |= S_IWOTH;
    if (mode & QFile::ExeOther) m |= S_IXOTH;
    return m;
}

// Looks at the entry itself, not at what it points to. A missing entry gives false.
bool IsLinkAt(int dir, const QByteArray& name)
{
    struct stat st {};
    return ::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

// Owns one descriptor; a copy would close it twice.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// write may take only part: of 65536 bytes with 40000 taken, the loop goes on with 25536. An
// interrupted call is repeated.
bool WriteAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

bool CopyInto(const QString& source, int out)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    qint64 copied = 0;
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (!WriteAll(out, buffer.constData(), n))
            return false;
        copied += n;
    }
    // Catches a source whose size changed during the copy.
    return copied == QFileInfo(source).size();
}
}  // namespace

bool PutFileInPlace(const QString& source, const QString& target) { return PutFileInPlaceAs(source, target, nullptr); }

bool PutFileInPlace(const QString& source, const QString& target, QFile::Permissions mode)
{
    return PutFileInPlaceAs(source, target, &mode);
}

PutOutcome PutFileInPlaceNoFollow(const QString& source, const QString& folder, const QString& name,
                                  QFile::Permissions mode)
{
    if (!folder.startsWith(QLatin1Char('/')) || name.isEmpty() || name.contains(QLatin1Char('/')))
        return PutOutcome::Failed;
    Fd dir(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        return PutOutcome::Failed;
    for (const QString& step : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QByteArray s = QFile::encodeName(step);
        // Each step is opened relative to the folder already held, so renaming a parent meanwhile
        // cannot redirect the walk.
        const int next = ::openat(dir.get(), s.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0)
            return IsLinkAt(dir.get(), s) ? PutOutcome::Link : PutOutcome::Failed;
        dir.reset(next);
    }
    const QByteArray target = QFile::encodeName(name);
    // renameat would replace a link, not follow it; this check reports it instead.
    if (IsLinkAt(dir.get(), target))
        return PutOutcome::Link;
    const QByteArray part = QFile::encodeName(QLatin1Char('.') + name + QStringLiteral(".part"));
    ::unlinkat(dir.get(), part.constData(), 0);
    // Only the owner has access until fchmod sets the final mode.
    Fd out(::openat(dir.get(), part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (out.get() < 0)
        return PutOutcome::Failed;
    // Flushed before it takes the name, as PutFileInPlace.
    const bool written = CopyInto(source, out.get()) && ::fchmod(out.get(), ModeBits(mode)) == 0 && ::fsync(out.get()) == 0;
    out.reset();
    if (!written || ::renameat(dir.get(), part.constData(), dir.get(), target.constData()) != 0) {
        ::unlinkat(dir.get(), part.constData(), 0);
        return PutOutcome::Failed;
    }
    ::fsync(dir.get());
    // The new file is in place by now, so a failed flush of the folder still counts as Done.
    return PutOutcome::Done;
}
