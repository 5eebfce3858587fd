/*
 * Builds SQL literals, reads numbers out of typed text, cuts and strips strings, and answers a few
 * questions about paths. Text and number literals go through the same trimming, which stops at the
 * first NUL. A number literal is read by NumberValue and written back by plainNumber, so it
 * carries no exponent or thousands comma. Nothing is remembered between calls: a refused literal
 * kind is reported through gChkErr, and the token cutters show their progress by shortening the
 * caller's text.
 */
#include "basComFunc.h"

#include "MessagePort.h"
#include "NumberText.h"
#include "RunState.h"

#include <QDir>
#include <QFileInfo>
#include <charconv>
#include <cmath>

namespace {
// The usual case, fast: the shortest text that reads back as v. When it has at most 15
// significant digits and 1e-4 <= |v| < 1e15, it is exactly v rounded to 15 significant digits
// with the trailing zeros dropped (every 15-digit decimal reads back as itself), in plain form.
bool shortestPlain(double v, QString& out)
{
    const double a = std::fabs(v);
    // The negated test also turns away NaN, which fails both comparisons. Zero leaves here too and
    // gets its text in plainNumber.
    if (!(a >= 1e-4 && a < 1e15))
        return false;
    char buf[48];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (r.ec != std::errc())
        return false;
    // Zeros before the first other digit do not count, later ones do: 0.05 has 1 significant
    // digit, 1500 has 4.
    int significant = 0;
    bool started = false;
    for (const char* p = buf; p < r.ptr; ++p) {
        if (*p >= '1' && *p <= '9')
            started = true;
        if (started && *p >= '0' && *p <= '9')
            ++significant;
    }
    if (significant > 15)
        return false;
    out = QString::fromLatin1(buf, qsizetype(r.ptr - buf));
    return true;
}

// Plain decimal text of a number: 15 significant digits, never an exponent.
QString plainNumber(double v)
{
    if (QString fast; shortestPlain(v, fast))
        return fast;
    if (v == 0 || !std::isfinite(v))
        return QStringLiteral("0");
    QString s = QString::number(v, 'g', 15);
    if (s.contains(u'e')) {
        const int exp = int(std::floor(std::log10(std::fabs(v))));
        // For 1.5e-7 exp is -7, so 21 decimals hold 15 significant digits, and the loop below
        // trims the text to 0.00000015. From 1e14 upwards no decimals are asked for.
        s = QString::number(v, 'f', std::max(0, 14 - exp));
    }
    // Zeros are dropped only behind a point; those that end a whole number are part of its value.
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    return s == u"-0" ? QStringLiteral("0") : s;
}

// The value up to its first NUL, without leading and trailing blanks.
QStringView trimmedView(const QString& value)
{
    qsizetype end = value.indexOf(QChar(u'\0'));
    if (end < 0)
        end = value.size();
    qsizetype start = 0;
    while (start < end && value[start] == u' ')
        ++start;
    while (end > start && value[end - 1] == u' ')
        --end;
    // The view borrows the caller's characters, so it may be used only while that string lives
    // unchanged.
    return QStringView(value).sliced(start, end - start);
}

// Gives -1, which no case accepts, for a kind too large or not finite; converting such a double to
// int would be undefined. 0.5 becomes 0 and 1.5 becomes 2.
int wholeKind(double kind)
{
    if (!std::isfinite(kind) || std::fabs(kind) > 1e9)
        return -1;
    return int(std::nearbyint(kind));  // default rounding: halves to even
}
}

QString SqlLiteral(const QString& value, double kind)
{
    switch (wholeKind(kind)) {
    case 0: {
        // One allocation: the trimmed text between quotes, every "'" written twice.
        const QStringView t = trimmedView(value);
        QString out;
        out.reserve(t.size() + t.count(u'\'') + 2);
        out += u'\'';
        qsizetype from = 0;
        // Each pass copies up to and including the quote it found, then adds the second one. The
        // search resumes behind it, so two quotes in the input become four.
        for (qsizetype at; (at = t.indexOf(u'\'', from)) >= 0; from = at + 1) {
            out += t.sliced(from, at + 1 - from);
            out += u'\'';
        }
        out += t.sliced(from);
        out += u'\'';
        return out;
    }
    case 1:
        return plainNumber(NumberValue(value));
    default:
        // Success leaves gChkErr as it was, so a caller that tests it must reset it beforehand.
        gChkErr = QStringLiteral("Y");
        return QString();
    }
}

QString SqlLiteral(double value, double kind)
{
    // The shortest text reads back as the value itself, so reading it again changes nothing.
    if (QString fast; wholeKind(kind) == 1 && shortestPlain(value, fast))
        return fast;
    return SqlLiteral(plainNumber(value), kind);
}

double NumberValue(const QString& value)
{
    QString t = TrimText(value);
    t.remove(u' ');
    t.remove(u',');
    return NumberText::read(t);
}

double AmountValue(QString& value)
{
    // Only the trimming reaches the caller; the commas are taken from a copy, so the text keeps
    // its thousands separators.
    value = TrimText(value);
    QString t = value;
    t.remove(u',');
    return NumberText::read(t);
}

double AmountValue(QString&& value)
{
    QString v = std::move(value);
    return AmountValue(v);
}

QString TrimText(const QString& value)
{
    const QStringView t = trimmedView(value);
    return t.size() == value.size() ? value : t.toString();
}

QString RemoveAll(const QString& text, const QString& part)
{
    // An empty part would match everywhere and advance by nothing, so the loop would never end.
    if (part.isEmpty())
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        // Matching looks at the original text, not the result, so a match formed by a removal
        // stays: "aabb" without "ab" gives "ab".
        if (QStringView(text).sliced(i).startsWith(part)) {
            i += part.size();
        } else {
            out += text[i];
            ++i;
        }
    }
    return out;
}

QString RemoveSlashes(const QString& text)
{
    QString out = text;
    out.remove(u'/');
    return out;
}

QString NextToken(QString& text, const QString& separator, int* flags)
{
    if (separator.isEmpty()) {
        ShowMessage(QStringLiteral("參考字串不可以空白！"), QString(), MsgPort::Icon::Critical);
        return QString();
    }
    // The same int brings the options in and takes the result out. Set it again before another
    // call, because a leftover 1 would be read as TokenKeepText.
    const int f = flags ? std::abs(*flags) : 0;
    const bool keep = f & TokenKeepText;
    const bool fromEnd = f & TokenFromEnd;
    const qsizetype at = fromEnd ? text.lastIndexOf(separator) : text.indexOf(separator);
    QString token;
    // Without a separator the whole text is the last token. A loop over "a b" gets "a" with flag
    // 0, then "b" with flag 1 and an empty text.
    if (at < 0) {
        token = text;
        if (!keep)
            text.clear();
        if (flags)
            *flags = 1;
        return token;
    }
    const QString before = text.left(at);
    const QString after = text.mid(at + separator.size());
    token = fromEnd ? after : before;
    if (!keep)
        text = fromEnd ? before : after;
    if (flags)
        *flags = 0;
    return token;
}

QString SplitFirstWord(QString& text)
{
    const qsizetype at = text.indexOf(u' ');
    QString word;
    if (at < 0) {
        word = TrimText(text);
        text.clear();
    } else {
        word = TrimText(text.left(at));
        text = TrimText(text.mid(at + 1));
    }
    return word;
}

QString ExcelColumnName(int n)
{
    if (n < 1 || n > 256)
        return QString();
    auto letter = [](int k) { return QChar(char16_t(u'A' + k - 1)); };
    if (n <= 26)
        return QString(letter(n));
    // Taking 1 off first keeps Z in its own group: 52 gives 51 / 26 = 1 and 51 % 26 + 1 = 26, so
    // AZ.
    return QString(letter((n - 1) / 26)) + letter((n - 1) % 26 + 1);
}

bool IsUsableFolder(const QString& path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return false;
    const QFileInfo info(path);
    if (!info.isDir() || !info.isReadable() || !info.isExecutable())
        return false;
    return !QDir(path).isRoot();
}

bool FileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    auto ordinary = [](const QFileInfo& f) { return f.isFile() && !f.isHidden(); };
    // An exact match settles the answer, even when it is a folder or hidden; other letter cases
    // are tried only when the name itself does not exist.
    if (info.exists())
        return ordinary(info);
    // Files that came from Windows may be named in another letter case.
    const QString name = info.fileName();
    if (name.isEmpty())
        return false;
    const QDir dir = info.dir();
    if (!dir.exists())
        return false;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entries)
        if (e.fileName().toLower() == name.toLower() && ordinary(e))
            return true;
    return false;
}
