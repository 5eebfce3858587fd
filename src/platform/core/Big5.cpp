#include "Big5.h"

#include <cerrno>
#include <iconv.h>

namespace {
// Converts one character at a time so that a character without a form can be replaced alone.
QByteArray convert(const char* to, const char* from, const QByteArray& in, int unitBytes,
                   const QByteArray& replacement)
{
    QByteArray out;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return out;
    out.reserve(in.size() * 2);
    char* src = const_cast<char*>(in.constData());
    size_t left = static_cast<size_t>(in.size());
    char buf[16];
    while (left > 0) {
        char* dst = buf;
        size_t room = sizeof buf;
        // Try the smallest prefix that converts: 1 unit, then 2 (surrogates, double bytes).
        bool done = false;
        for (size_t n = unitBytes; n <= static_cast<size_t>(unitBytes) * 2 && n <= left; n += unitBytes) {
            char* s = src;
            size_t l = n;
            dst = buf;
            room = sizeof buf;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &s, &l, &dst, &room) != static_cast<size_t>(-1) && l == 0) {
                out.append(buf, static_cast<int>(dst - buf));
                src += n;
                left -= n;
                done = true;
                break;
            }
        }
        if (!done) {
            out.append(replacement);
            src += unitBytes;
            left -= static_cast<size_t>(unitBytes) <= left ? unitBytes : left;
        }
    }
    iconv_close(cd);
    return out;
}
}

QByteArray Big5::encode(const QString& text)
{
    QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return convert("CP950", "UTF-16LE", utf16, 2, QByteArray("?"));
}

QString Big5::decode(const QByteArray& bytes)
{
    QByteArray utf16 = convert("UTF-16LE", "CP950", bytes, 1, QByteArray("?\0", 2));
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(utf16.constData()), utf16.size() / 2);
}
