/*
 * Checks detached Ed25519 signatures with OpenSSL. Both public checks end in VerifyBytes, which
 * loads the key and the signature and verifies the message in one call; they differ only in
 * whether the bytes come from a mapped file or from the caller. Failures of every kind give a
 * plain false.
 */
#include "UpdateSignature.h"

#include <QDir>
#include <QFile>

#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {
struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};

constexpr qint64 kSignatureBytes = 64;
constexpr qint64 kMaxKeyBytes = 16 * 1024;

std::unique_ptr<EVP_PKEY, KeyFree> ReadKey(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxKeyBytes)
        return nullptr;
    const QByteArray pem = f.readAll();
    // The BIO reads from pem's own memory without copying it, so pem must live until the key is
    // parsed. The size limit above keeps the cast to int exact.
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    if (!bio)
        return nullptr;
    std::unique_ptr<EVP_PKEY, KeyFree> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    // The PEM reader accepts public keys of other algorithms too, so the kind is checked here.
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519)
        return nullptr;
    return key;
}
}  // namespace

QString UpdateKeyFile(const QString& programFolder) { return QDir(programFolder).filePath(kUpdateKeyName); }

namespace {
bool VerifyBytes(const uchar* bytes, qint64 size, const QString& signatureFile, const QString& publicKeyFile)
{
    const auto key = ReadKey(publicKeyFile);
    if (!key)
        return false;
    QFile sigFile(signatureFile);
    if (!sigFile.open(QIODevice::ReadOnly) || sigFile.size() != kSignatureBytes)
        return false;
    const QByteArray sig = sigFile.readAll();
    std::unique_ptr<EVP_MD_CTX, CtxFree> ctx(EVP_MD_CTX_new());
    // No digest is named because Ed25519 does its own hashing and OpenSSL rejects a separate one.
    // The results are compared with 1 since an error can be negative, which would count as true.
    return ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
           EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(sig.constData()), size_t(sig.size()),
                            bytes, size_t(size)) == 1;
}
}  // namespace

bool VerifyUpdateFile(const QString& file, const QString& publicKeyFile)
{
    QFile data(file);
    if (!data.open(QIODevice::ReadOnly))
        return false;
    // Ed25519 signs the message whole: the file is mapped, not read into memory.
    const qint64 size = data.size();
    // An empty file cannot be mapped, so it gets a non-null pointer with size 0; null then means
    // that mapping failed. The mapping lasts while data is open, which covers the check.
    const uchar* bytes = size > 0 ? data.map(0, size) : reinterpret_cast<const uchar*>("");
    return bytes && VerifyBytes(bytes, size, file + QStringLiteral(".sig"), publicKeyFile);
}

bool VerifyUpdateData(const QByteArray& data, const QString& signatureFile, const QString& publicKeyFile)
{
    return VerifyBytes(reinterpret_cast<const uchar*>(data.constData()), data.size(), signatureFile, publicKeyFile);
}
