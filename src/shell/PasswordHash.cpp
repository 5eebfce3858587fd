/*
 * Turns a typed password into a salted hash and later checks a typing against the stored text.
 * Both paths normalise the typing first, so " Abc " and "abc" are hashed alike. An empty result
 * from HashPassword means the hashing failed and is no hash to store.
 */
#include "PasswordHash.h"

#include <crypt.h>
#include <cstring>
#include <string>

namespace {
QByteArray normalised(const QString& typed)
{
    return typed.trimmed().toCaseFolded().toUtf8();
}

bool constantTimeEqual(const char* a, const char* b)
{
    const size_t la = std::strlen(a), lb = std::strlen(b);
    unsigned char diff = la == lb ? 0 : 1;
    for (size_t i = 0; i < la && i < lb; ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
}  // namespace

QString HashPassword(const QString& typed)
{
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    if (!crypt_gensalt_rn("$y$", 0, nullptr, 0, salt, sizeof salt))
        return QString();
    crypt_data data;
    // libcrypt needs this work area zeroed before its first use.
    std::memset(&data, 0, sizeof data);
    const char* out = crypt_r(normalised(typed).constData(), salt, &data);
    // libcrypt reports a failure as null or as a text starting with '*', which must not be kept as
    // a hash.
    if (!out || out[0] == '*')
        return QString();
    return QString::fromLatin1(out);
}

bool IsPasswordHash(const QString& stored)
{
    return stored.startsWith(QLatin1String("$y$")) && stored.size() > 20;
}

bool PasswordMatches(const QString& typed, const QString& stored)
{
    if (!IsPasswordHash(stored))
        return QString::compare(typed.trimmed(), stored.trimmed(), Qt::CaseInsensitive) == 0;
    crypt_data data;
    std::memset(&data, 0, sizeof data);
    // The stored hash begins with its own method, cost and salt, so passing it as the setting
    // repeats the original hashing.
    const QByteArray setting = stored.toLatin1();
    const char* out = crypt_r(normalised(typed).constData(), setting.constData(), &data);
    if (!out || out[0] == '*')
        return false;
    return constantTimeEqual(out, setting.constData());
}

QString MaskedPassword() { return QStringLiteral("******"); }
