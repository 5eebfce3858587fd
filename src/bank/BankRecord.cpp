#include "BankRecord.h"

#include "Big5.h"
#include "basComFunc.h"

#include <QFile>

namespace bankrec {

namespace {

bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool IsTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0xA1 && c <= 0xFE); }

// The byte length of the character that starts at i.
int CharWidthAt(const QByteArray& bytes, qsizetype i)
{
    if (IsLeadByte(uchar(bytes[i])) && i + 1 < bytes.size() && IsTrailByte(uchar(bytes[i + 1])))
        return 2;
    return 1;
}

// The encoded text cut to at most width bytes at a character edge.
QByteArray CutToWidth(const QByteArray& bytes, int width)
{
    qsizetype i = 0;
    while (i < bytes.size()) {
        const int w = CharWidthAt(bytes, i);
        if (i + w > width)
            break;
        i += w;
    }
    return bytes.left(i);
}

}  // namespace

QList<Line> SplitLines(const QByteArray& file)
{
    QList<Line> lines;
    qsizetype start = 0;
    int number = 0;
    for (qsizetype i = 0; i < file.size(); ++i) {
        const char c = file[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.append({++number, file.mid(start, i - start)});
        if (c == '\r' && i + 1 < file.size() && file[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < file.size())
        lines.append({++number, file.mid(start), false});
    return lines;
}

QList<Line> NonEmptyLines(const QByteArray& file)
{
    QList<Line> out;
    for (const Line& l : SplitLines(file))
        if (!l.bytes.isEmpty())
            out.append(l);
    return out;
}

namespace {

bool IsControl(char c) { return uchar(c) < 0x20 || uchar(c) == 0x7F; }

}  // namespace

QByteArray LineText(const QByteArray& line)
{
    static const QByteArray kByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");
    QByteArray text = line.startsWith(kByteOrderMark) ? line.mid(kByteOrderMark.size()) : line;
    // From the first control byte after the last byte that is neither a blank nor a control.
    qsizetype end = text.size();
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (IsControl(text[i]))
            end = i;
        else if (text[i] != ' ')
            break;
    }
    text.truncate(end);
    return text;
}

QList<Line> RecordLines(const QByteArray& file)
{
    QList<Line> out;
    for (Line& l : SplitLines(file)) {
        l.bytes = LineText(l.bytes);
        if (!IsBlank(l.bytes))
            out.append(l);
    }
    return out;
}

Text::Text(const QByteArray& line) : bytes_(LineText(line)), blank_(IsBlank(bytes_))
{
    for (qsizetype i = 0; i < bytes_.size(); ++i)
        if (IsControl(bytes_[i])) {
            brokenAt_ = int(i + 1);
            bytes_.truncate(i);
            break;
        }
}

int Text::held(int start, int length) const
{
    return int(qBound(qsizetype(0), bytes_.size() - (start - 1), qsizetype(length)));
}

QByteArray Text::begun(int start, int length) const
{
    QByteArray b = bytes_.mid(start - 1, held(start, length));
    while (b.endsWith(' '))
        b.chop(1);
    return b;
}

Text::Digits Text::digits(int start, int length) const
{
    const QByteArray b = bytes_.mid(start - 1, held(start, length));
    qsizetype i = 0;
    while (i < b.size() && b[i] == ' ')
        ++i;
    const qsizetype from = i;
    while (i < b.size() && b[i] >= '0' && b[i] <= '9')
        ++i;
    const qsizetype to = i;
    while (i < b.size() && b[i] == ' ')
        ++i;
    if (i < b.size())
        return Digits::Broken;
    if (from == to)
        return b.size() == length ? Digits::Blank : Digits::Cut;
    return to == b.size() && b.size() == length ? Digits::Whole : Digits::Cut;
}

bool Text::mayBecome(int start, int length, const QByteArray& word) const
{
    if (holds(start, length))
        return false;
    const QByteArray b = bytes_.mid(start - 1, held(start, length)).trimmed().toUpper();
    return b != word && word.startsWith(b);
}

bool Text::codeWhole(int start, int length, const QList<QPair<int, int>>& fields, bool cutBefore) const
{
    const Digits code = digits(start, length);
    if (!holds(start, length) || code == Digits::Cut)
        return false;
    return code != Digits::Blank || !(cutBefore || anyCut(fields, start));
}

bool Text::anyCut(const QList<QPair<int, int>>& fields, int before) const
{
    for (const auto& [at, n] : fields)
        if (at < before && digits(at, n) == Digits::Cut)
            return true;
    return false;
}

QString RawField(const QByteArray& line, int start, int length)
{
    if (length <= 0)
        return {};
    const qsizetype first = start - 1;            // 0-based first byte of the field
    const qsizetype last = first + length - 1;    // 0-based last byte
    QByteArray out;
    qsizetype i = 0;
    while (i < line.size() && i <= last) {
        const int w = CharWidthAt(line, i);
        const qsizetype end = i + w - 1;
        if (end >= first && end <= last)
            out.append(line.mid(i, w));
        i += w;
    }
    return Big5::decode(out);
}

QString Field(const QByteArray& line, int start, int length) { return TrimText(RawField(line, start, length)); }

bool IsDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

bool IsBlank(const QByteArray& line)
{
    for (char c : line)
        if (c != ' ' && !IsControl(c))
            return false;
    return true;
}

QByteArray CutText(const QString& text, int width) { return CutToWidth(Big5::encode(text), width); }

QByteArray TextField(const QString& text, int width) { return PadBytes(Big5::encode(text), width); }

QByteArray PadBytes(const QByteArray& bytes, int width)
{
    QByteArray out = CutToWidth(bytes, width);
    out.append(QByteArray(width - out.size(), ' '));
    return out;
}

QString UnwritableFields(const QList<NamedText>& fields)
{
    QStringList out;
    for (const NamedText& f : fields) {
        const QString missing = Big5::unencodable(f.text);
        if (!missing.isEmpty())
            out << f.label + QStringLiteral("（") + missing + QStringLiteral("）");
    }
    return out.join(QStringLiteral("、"));
}

bool OwnerOnly(const QString& path) { return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner); }

FileRead ReadFile(const QString& path, QByteArray* bytes)
{
    bytes->clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return FileRead::Unreadable;
    if (f.size() > kMaxFileBytes)
        return FileRead::TooLarge;
    // Never more than the limit, even when the file grows while it is read.
    *bytes = f.read(kMaxFileBytes + 1);
    if (bytes->size() > kMaxFileBytes) {
        bytes->clear();
        return FileRead::TooLarge;
    }
    return f.error() == QFileDevice::NoError ? FileRead::Done : FileRead::Unreadable;
}

QByteArray RightField(const QString& text, int width, char pad)
{
    const QByteArray bytes = Big5::encode(text);
    // Keep the last whole characters that fit.
    QList<qsizetype> starts;
    for (qsizetype i = 0; i < bytes.size(); i += CharWidthAt(bytes, i))
        starts.append(i);
    qsizetype from = 0;
    for (qsizetype s : starts) {
        if (bytes.size() - s <= width) {
            from = s;
            break;
        }
        from = bytes.size();
    }
    QByteArray out = bytes.mid(from);
    out.prepend(QByteArray(width - out.size(), pad));
    return out;
}

QByteArray NumberField(qint64 value, int width)
{
    QByteArray digits = QByteArray::number(value < 0 ? -value : value);
    if (value < 0) {
        if (digits.size() + 1 < width)
            digits.prepend(QByteArray(width - digits.size() - 1, '0'));
        digits.prepend('-');
        return digits.right(width);
    }
    return RightField(QString::fromLatin1(digits), width, '0');
}

}  // namespace bankrec
