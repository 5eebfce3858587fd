#include "Big5.h"

#include <iconv.h>

namespace {
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (ok())
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts the whole input; false (out unchanged) when any part of it does not convert.
    bool convert(const char* in, size_t size, QByteArray& out)
    {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        QByteArray buf(qsizetype(size * 2 + 8), Qt::Uninitialized);
        char* src = const_cast<char*>(in);
        size_t left = size;
        char* dst = buf.data();
        size_t room = size_t(buf.size());
        if (iconv(cd_, &src, &left, &dst, &room) == size_t(-1) || left != 0)
            return false;
        if (iconv(cd_, nullptr, nullptr, &dst, &room) == size_t(-1))
            return false;
        out.append(buf.constData(), dst - buf.constData());
        return true;
    }

private:
    iconv_t cd_;
};
}

namespace {
// The text's CP950 bytes; a character without a form becomes "?" and is added to missing (once).
QByteArray encodeEach(const QString& text, QString* missing)
{
    QByteArray out;
    if (text.isEmpty())
        return out;
    Converter cv("CP950", "UTF-16LE");
    if (!cv.ok())
        return out;
    const char* data = reinterpret_cast<const char*>(text.utf16());
    if (cv.convert(data, size_t(text.size()) * 2, out))
        return out;
    // One character at a time, so that a character without a form is replaced alone; a surrogate
    // pair is one character and becomes one "?".
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size();) {
        qsizetype units = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            units = 2;
        if (!cv.convert(data + i * 2, size_t(units) * 2, out)) {
            out.append('?');
            const QString ch = text.mid(i, units);
            if (missing && !missing->contains(ch))
                *missing += ch;
        }
        i += units;
    }
    return out;
}
}  // namespace

QByteArray Big5::encode(const QString& text) { return encodeEach(text, nullptr); }

QString Big5::unencodable(const QString& text)
{
    QString missing;
    encodeEach(text, &missing);
    return missing;
}

QString Big5::decode(const QByteArray& bytes)
{
    QByteArray utf16;
    if (bytes.isEmpty())
        return QString();
    Converter cv("UTF-16LE", "CP950");
    if (!cv.ok())
        return QString();
    if (!cv.convert(bytes.constData(), size_t(bytes.size()), utf16)) {
        // One or two bytes at a time; a byte that starts no character becomes "?".
        utf16.clear();
        for (qsizetype i = 0; i < bytes.size();) {
            if (cv.convert(bytes.constData() + i, 1, utf16)) {
                i += 1;
            } else if (i + 1 < bytes.size() && cv.convert(bytes.constData() + i, 2, utf16)) {
                i += 2;
            } else {
                utf16.append("?\0", 2);
                i += 1;
            }
        }
    }
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(utf16.constData()), utf16.size() / 2);
}
