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

// True when the full-width blank (A1 40) begins at i.
bool FullWidthBlankStarts(const QByteArray& bytes, qsizetype i)
{
    return i + 1 < bytes.size() && uchar(bytes[i]) == 0xA1 && uchar(bytes[i + 1]) == 0x40;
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
    second_ = QByteArray(bytes_.size(), 0);
    for (qsizetype i = 0; i < bytes_.size(); i += CharWidthAt(bytes_, i))
        if (CharWidthAt(bytes_, i) == 2)
            second_[i + 1] = 1;
}

bool Text::fullWidthBlankAt(qsizetype i) const
{
    // Either byte of the character.
    if (second_[i])
        return FullWidthBlankStarts(bytes_, i - 1);
    return i + 1 < bytes_.size() && second_[i + 1] && FullWidthBlankStarts(bytes_, i);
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

DigitField Text::judge(int start, int length) const
{
    DigitField f;
    const qsizetype from = start - 1, to = from + held(start, length);
    // Leading blanks, digits, then blanks. A full-width blank counts as blanks where the digits
    // end, but it damages the field: one that holds it is at best cut short, and digits after one
    // that stands before them are no start of the field.
    enum { Lead, Number, Tail } at = Lead;
    bool fullWidth = false, inside = false, lostStart = false;
    auto damage = [&](qsizetype i) {
        if (f.damagedAt == 0) {
            f.damagedAt = int(i + 1);
            f.followsDigits = !inside && !f.digits.isEmpty();
        }
    };
    qsizetype i = from;
    for (; i < to; ++i) {
        const char c = bytes_[i];
        if (c == ' ' || fullWidthBlankAt(i)) {
            if (c != ' ') {
                fullWidth = true;
                damage(i);
                lostStart |= at == Lead;
            }
            if (at == Lead)
                ++f.lead;
            else
                at = Tail;
        } else if (c >= '0' && c <= '9') {
            if (at == Tail)
                inside = true;
            else
                f.digits.append(c);
            if (at == Lead)
                at = Number;
        } else {
            break;
        }
    }
    if (lostStart)
        f.digits.clear();
    if (i < to) {
        damage(i);
        const bool afterDigits = !inside && !f.digits.isEmpty();
        // A character outside ASCII after the digits, or where the field begins (not the line,
        // unless the byte is no character), is what was glued on after a cut; a letter is a byte
        // of the field.
        const bool outside = uchar(bytes_[i]) >= 0x80 || second_[i];
        const bool glued = afterDigits || (i == from && (i > 0 || loneAt(i)));
        f.state = outside && glued ? Digits::Cut : Digits::Broken;
        return f;
    }
    const bool full = to - from == length && !fullWidth;
    if (inside)
        f.state = Digits::Broken;
    else if (f.digits.isEmpty())
        f.state = full ? Digits::Blank : Digits::Cut;
    else
        f.state = full && at == Number ? Digits::Whole : Digits::Cut;
    return f;
}

Text::Digits Text::digits(int start, int length) const { return judge(start, length).state; }

bool Text::blankIn(int start, int length) const
{
    for (qsizetype i = start - 1; i < start - 1 + held(start, length); ++i)
        if (bytes_[i] != ' ' && !fullWidthBlankAt(i) && !loneAt(i))
            return false;
    return true;
}

bool Text::loneAt(qsizetype i) const
{
    return uchar(bytes_[i]) >= 0x80 && !second_[i] && CharWidthAt(bytes_, i) == 1;
}

int Text::outsideAsciiAt(int start, int length) const
{
    for (qsizetype i = start - 1; i < start - 1 + held(start, length); ++i)
        if (uchar(bytes_[i]) >= 0x80 || second_[i])
            return int(i + 1);
    return 0;
}

Text::Word Text::word(int start, int length, const QByteArray& word) const
{
    const qsizetype from = start - 1, to = from + held(start, length);
    // A character that straddles the field's start, or a byte outside ASCII that is no character,
    // leaves what it held unknown.
    if (from < to && second_[from])
        return Word::Damaged;
    for (qsizetype j = from; j < to; ++j)
        if (loneAt(j))
            return Word::Damaged;
    // The text begins after its blanks; a full-width blank among them is no blank its field reads
    // past, and leaves it unknown too.
    qsizetype i = from;
    while (i < to && bytes_[i] == ' ')
        ++i;
    if (i < to && fullWidthBlankAt(i))
        return Word::Damaged;
    if (i == to)
        return holds(start, length) ? Word::Other : Word::Cut;
    // The start of the word that the field holds, letters in any case.
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    qsizetype k = 0;
    while (i + k < to && k < word.size() && upper(bytes_[i + k]) == word[k])
        ++k;
    if (k == 0)
        return Word::Other;
    qsizetype j = i + k;
    while (j < to && bytes_[j] == ' ')
        ++j;
    if (j < to)
        return uchar(bytes_[j]) >= 0x80 ? Word::Damaged : Word::Other;
    if (k == word.size())
        return Word::Is;
    return holds(start, length) ? Word::Other : Word::Cut;
}

bool Text::beginsWord(int start, int length, const QByteArray& word) const
{
    // The characters whose last byte lies in the field, as Field reads them; a full-width blank
    // counts as blanks.
    const qsizetype first = start - 1, last = first + length - 1;
    QByteArray b;
    for (qsizetype i = 0; i < bytes_.size() && i <= last; i += CharWidthAt(bytes_, i)) {
        const int w = CharWidthAt(bytes_, i);
        if (i + w - 1 < first || i + w - 1 > last)
            continue;
        if (loneAt(i))
            break;  // a byte that is no character: what was glued on after a cut
        b.append(w == 2 && fullWidthBlankAt(i) ? QByteArray("  ") : bytes_.mid(i, w));
    }
    while (b.endsWith(' '))
        b.chop(1);
    b = b.toUpper();
    return b.size() < word.size() && word.startsWith(b);
}

bool Text::codeWhole(int start, int length, const QList<QPair<int, int>>& fields, bool transfer) const
{
    const DigitField code = judge(start, length);
    switch (code.state) {
    case Digits::Whole:
        return true;
    case Digits::Cut:
        return false;
    case Digits::Blank:
        return !transfer && !anyCut(fields, start);
    case Digits::Broken:
        break;
    }
    // Digits that a blank or a letter follows are the start of a code. A transfer's code damaged
    // before any digit is lost; other text is read as it stands.
    if (!code.digits.isEmpty())
        return false;
    return !(transfer && code.damagedAt > 0);
}

QByteArray Text::codeBegun(int start, int length) const { return judge(start, length).digits; }

bool Text::anyCut(const QList<QPair<int, int>>& fields, int before) const
{
    for (const auto& [at, n] : fields)
        if (at < before && digits(at, n) == Digits::Cut)
            return true;
    return false;
}

int Text::firstDamage(const QList<Read>& fields, QString* reason) const
{
    int first = 0;
    for (const Read& f : fields) {
        const int d = f.text ? outsideAsciiAt(f.at, f.length) : judge(f.at, f.length).damagedAt;
        if (d > 0 && (first == 0 || d < first)) {
            first = d;
            *reason = f.reason;
        }
    }
    return first;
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
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ' || IsControl(c))
            continue;
        if (FullWidthBlankStarts(line, i)) {
            ++i;
            continue;
        }
        return false;
    }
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
