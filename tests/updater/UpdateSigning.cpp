/*
 * Makes Ed25519 key pairs, signs files and update folders with them, and reads and writes the
 * files that the tests compare. Key pairs come from the openssl command, while SignFile signs in
 * process through libcrypto. SignUpdate writes the list to disk before signing it, because
 * SignFile reads back the bytes it signs. A failed assertion in a helper returns from that helper
 * alone, so its caller carries on.
 */
#include "UpdateSigning.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {
void RunOpenssl(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("openssl"), args);
    ASSERT_TRUE(p.waitForFinished(20000)) << args.join(' ').toStdString();
    ASSERT_EQ(p.exitCode(), 0) << args.join(' ').toStdString() << p.readAllStandardError().toStdString();
}

MakerKeys MakeKeys(const QString& name)
{
    // Static, so the folder outlives the call: the returned paths point into it. Both makers share
    // it, which is why their names must differ.
    static QTemporaryDir dir;
    MakerKeys k{dir.filePath(name + QStringLiteral(".key")), dir.filePath(name + QStringLiteral(".pub"))};
    RunOpenssl({"genpkey", "-algorithm", "ed25519", "-out", k.privateKey});
    RunOpenssl({"pkey", "-in", k.privateKey, "-pubout", "-out", k.publicKey});
    return k;
}
}  // namespace

const MakerKeys& Maker()
{
    static const MakerKeys keys = MakeKeys(QStringLiteral("maker"));
    return keys;
}

const MakerKeys& OtherMaker()
{
    static const MakerKeys keys = MakeKeys(QStringLiteral("other"));
    return keys;
}

void SignFileWithTool(const QString& file, const MakerKeys& keys)
{
    // With -rawin the tool takes the file itself as the message, not a digest made beforehand.
    RunOpenssl({"pkeyutl", "-sign", "-rawin", "-inkey", keys.privateKey, "-in", file, "-out", file + ".sig"});
}

void SignFile(const QString& file, const MakerKeys& keys)
{
    const QByteArray pem = ReadFile(keys.privateKey);
    // The BIO reads straight from pem without copying it, so pem must outlive the BIO.
    BIO* bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    ASSERT_NE(key, nullptr);
    const QByteArray data = ReadFile(file);
    // An Ed25519 signature is 64 bytes. size goes in as the room available and comes back as the
    // length written.
    unsigned char sig[64];
    size_t size = sizeof sig;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // The digest stays null because Ed25519 does its own hashing, and the message goes in as one
    // call since it cannot be fed in pieces.
    const bool ok = EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key) == 1 &&
                    EVP_DigestSign(ctx, sig, &size, reinterpret_cast<const unsigned char*>(data.constData()),
                                   size_t(data.size())) == 1;
    // Freed before the assertion, which would return early and leak both.
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(key);
    ASSERT_TRUE(ok) << file.toStdString();
    WriteFile(file + ".sig", QByteArray(reinterpret_cast<const char*>(sig), int(size)));
}

void SignUpdate(const QString& folder, qint64 version, const MakerKeys& keys)
{
    QByteArray list = "version " + QByteArray::number(version) + "\n";
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        // The list cannot hold its own digest, and skipping both names lets a folder be signed
        // again.
        if (name == "update-list" || name == "update-list.sig")
            continue;
        list += QCryptographicHash::hash(ReadFile(QDir(folder).filePath(name)), QCryptographicHash::Sha256).toHex() +
                "  " + name.toUtf8() + "\n";
    }
    WriteFile(QDir(folder).filePath("update-list"), list);
    SignFile(QDir(folder).filePath("update-list"), keys);
}

void SignUpdateWithScript(const QString& folder, qint64 version, const MakerKeys& keys)
{
    QProcess p;
    p.start(QStringLiteral(DOVURA_SOURCE_DIR "/scripts/sign-update"), {folder, keys.privateKey, QString::number(version)});
    ASSERT_TRUE(p.waitForFinished(20000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

void WriteFile(const QString& path, const QByteArray& content, bool runnable)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(content);
    f.close();
    // Set explicitly so the umask has no say: 0644, or 0755 when runnable.
    QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    if (runnable)
        p |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    f.setPermissions(p);
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads the same as an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

#include <QCryptographicHash>
#include <QDirIterator>

QMap<QString, QString> FilesUnder(const QString& folder)
{
    QMap<QString, QString> files;
    // Linked folders are not entered, and QDir::System makes broken links show up too.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QByteArray content = ReadFile(path);
        QString shown = content.size() <= 200
                            ? QString::fromUtf8(content)
                            : QStringLiteral("%1 bytes %2").arg(content.size()).arg(QString::fromLatin1(
                                  QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex()));
        if (QFileInfo(path).permissions().testFlag(QFile::ExeOwner))
            shown.prepend(QStringLiteral("x "));
        files.insert(QDir(folder).relativeFilePath(path), shown);
    }
    return files;
}
