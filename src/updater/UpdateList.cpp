/*
 * Decides whether the files of an update may be installed. SignedUpdate::load reads the list,
 * checks its signature, parses it and compares its version with the record in the program folder;
 * covers then hashes a file and compares it with the list's digest. load must succeed first: it
 * empties the held list and fills it only at the end, so after a failed load covers is false for
 * every name. WriteInstalledVersion sets the record that later loads are measured against.
 */
#include "UpdateList.h"

#include "UpdateSignature.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

constexpr qint64 kMaxListBytes = 1 << 20;
constexpr qsizetype kDigestChars = 64;

// "version N": N a whole number of up to 18 digits.
bool ParseVersionLine(const QByteArray& line, qint64* version)
{
    static const QByteArray head = "version ";
    if (!line.startsWith(head))
        return false;
    const QByteArray digits = line.mid(head.size());
    // 18 digits always fit a qint64, whose largest value has 19, so the conversion cannot
    // overflow.
    if (digits.isEmpty() || digits.size() > 18)
        return false;
    for (const char c : digits)
        if (c < '0' || c > '9')
            return false;
    *version = digits.toLongLong();
    return true;
}

// Upper-case digits are refused because covers compares the bytes with the lower-case output of
// toHex.
bool IsDigest(const QByteArray& hex)
{
    if (hex.size() != kDigestChars)
        return false;
    for (const char c : hex)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// ok tells an empty file from one that cannot be opened or is over the limit; both give empty
// bytes.
QByteArray ReadSmallFile(const QString& path, bool* ok)
{
    QFile f(path);
    *ok = f.open(QIODevice::ReadOnly) && f.size() <= kMaxListBytes;
    return *ok ? f.readAll() : QByteArray();
}

// Empty on failure, which never equals a listed digest, as those have 64 characters.
QByteArray DigestOf(const QString& path)
{
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f))
        return {};
    return h.result().toHex();
}

}  // namespace

bool IsKeptFileName(const QString& name)
{
    for (const QString& kept : {QStringLiteral("Dovura.ini"), QStringLiteral("Connect.txt"), kUpdateKeyName, kInstalledVersionName})
        if (name.compare(kept, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool ParseUpdateList(const QByteArray& text, UpdateList* list)
{
    *list = UpdateList();
    QList<QByteArray> lines = text.split('\n');
    // Text ending in a line feed splits into one extra empty piece, dropped here. A blank line
    // anywhere else fails the digest check.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty() || !ParseVersionLine(lines.first(), &list->version))
        return false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const QByteArray digest = line.left(kDigestChars);
        // The digest takes characters 0 to 63, the two spaces 64 and 65, and the name starts at
        // 66.
        if (!IsDigest(digest) || line.mid(kDigestChars, 2) != "  ")
            return false;
        const QString name = QString::fromUtf8(line.mid(kDigestChars + 2));
        if (name.isEmpty() || list->sha256.contains(name))
            return false;
        list->sha256.insert(name, digest);
    }
    return true;
}

bool ReadInstalledVersion(const QString& programFolder, qint64* version)
{
    *version = -1;
    const QString path = QDir(programFolder).filePath(kInstalledVersionName);
    // exists follows links, so it is false for a link whose target is gone. Such a link goes on to
    // the read and fails there, instead of counting as no record, which would let any version in.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return true;
    bool ok = false;
    QByteArray text = ReadSmallFile(path, &ok);
    if (text.endsWith('\n'))
        text.chop(1);
    return ok && ParseVersionLine(text, version);
}

bool WriteInstalledVersion(const QString& programFolder, qint64 version)
{
    // A run killed while it wrote the record leaves its temporary copy ("update-version.XXXXXX").
    QDir folder(programFolder);
    // Stricter than the wildcard below: "update-version.Ab3dE9" is removed, "update-version.old"
    // stays.
    static const QRegularExpression leftover(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(kInstalledVersionName) + QStringLiteral("\\.[A-Za-z0-9]{6}")));
    for (const QString& name :
         folder.entryList({kInstalledVersionName + QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System))
        if (leftover.match(name).hasMatch())
            folder.remove(name);
    QSaveFile f(folder.filePath(kInstalledVersionName));
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        return false;
    f.write("version " + QByteArray::number(version) + '\n');
    // QSaveFile writes to a temporary file and renames it here; a failed write also makes commit
    // return false, so the old record stays.
    return f.commit();
}

bool SignedUpdate::load(const QString& folder, const QString& programFolder)
{
    folder_ = folder;
    list_ = UpdateList();
    const QString path = QDir(folder).filePath(kUpdateListName);
    // Read once: the bytes checked are the bytes read.
    bool ok = false;
    const QByteArray text = ReadSmallFile(path, &ok);
    UpdateList list;
    qint64 installed = -1;
    // The signature is checked before the text is parsed. An equal version passes, so an
    // interrupted update can be run again: with 5 installed, a list of 5 is taken and one of 4
    // refused. With no record, -1 is below every version.
    if (!ok || !VerifyUpdateData(text, path + QStringLiteral(".sig"), UpdateKeyFile(programFolder)) ||
        !ParseUpdateList(text, &list) || !ReadInstalledVersion(programFolder, &installed) || list.version < installed)
        return false;
    list_ = list;
    return true;
}

bool SignedUpdate::covers(const QString& name) const
{
    // The file is hashed anew at each call, so the answer holds for its content at that moment.
    const auto it = list_.sha256.constFind(name);
    return it != list_.sha256.constEnd() && DigestOf(QDir(folder_).filePath(name)) == it.value();
}

QString FirstUnverified(const QString& folder, const QStringList& names, const QString& programFolder)
{
    SignedUpdate update;
    if (!update.load(folder, programFolder))
        return kUpdateListName;
    for (const QString& name : names)
        if (!update.covers(name))
            return name;
    return {};
}
