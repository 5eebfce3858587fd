/*
 * Handles text by Big5 column width, where a Chinese character takes two columns, and checks
 * business numbers. ToChineseText walks the columns with AnsiLen and AnsiMid, one column at a
 * time, and converts what each step yields.
 */
#include "basBig5.h"

#include "Big5.h"
#include "basComFunc.h"

namespace {
int unitWidth(char16_t u)
{
    // The signed cast makes units from 0x8000 up negative, hence the test on both sides: U+4E00 is
    // 19968 and U+FF0C is -244, and both count 2.
    const auto s = static_cast<qint16>(u);
    return (s < -128 || s > 128) ? 2 : 1;
}

bool asciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
}

int AnsiLen(const QString& text)
{
    return int(Big5::encode(text).size());
}

QString AnsiMid(const QString& text, qint64 start, qint64 length)
{
    QString out;
    if (length <= 0)
        return out;
    const qint64 last = start + length - 1;
    // pos is the last column of the current character, so a wide one belongs to its second column.
    // In "A一B", column 2 alone gives "" and column 3 gives "一".
    qint64 pos = 0;
    for (QChar c : text) {
        pos += unitWidth(c.unicode());
        if (pos > last)
            break;
        if (pos >= start)
            out += c;
    }
    return out;
}

QString ToChineseText(const QString& text, const QString& mode)
{
    static const char16_t* const monthDigits = u"\0一二三四五六七八九";
    static const char16_t* const capitalDigits = u"零壹貳參肆伍陸柒捌玖";
    const QString t = TrimText(text);
    const int n = AnsiLen(t);
    QString out;
    for (int i = 1; i <= n; ++i) {
        const QString piece = AnsiMid(t, i, 1);
        if (piece.isEmpty())
            continue;
        const QChar c = piece.at(0);
        if (asciiDigit(c)) {
            const int d = c.unicode() - u'0';
            if (mode == u"2") {
                // Zero has no character in this mode. With exactly two columns the first digit is
                // the tens: "15" gives 十五, "20" gives 二十, "05" gives 五.
                if (d > 0)
                    out += QChar(monthDigits[d]);
                if (n == 2 && i == 1 && d != 0) {
                    if (d == 1)
                        out = QStringLiteral("十");
                    else
                        out += QStringLiteral("十");
                }
            } else if (mode == u"3") {
                out += QChar(capitalDigits[d]);
            }
        } else if (c == u'.') {
            out += QStringLiteral("．");
        } else if (c == u',') {
            out += QStringLiteral("，");
        } else if (c >= u'A' && c <= u'Z') {
            out += QChar(char16_t(0xFF21 + (c.unicode() - u'A')));
        }
    }
    return out;
}

// Answers in the manner of gChkErr: "N" means no error, which includes an empty text, and "Y"
// means the check failed.
QString CheckUnifiedNo(const QString& text)
{
    static const int weights[8] = {1, 2, 1, 2, 1, 2, 4, 1};
    const QString t = TrimText(text);
    if (t.isEmpty())
        return QStringLiteral("N");
    if (t.size() != 8)
        return QStringLiteral("Y");
    int total = 0;
    int seventh = 0;
    for (int i = 0; i < 8; ++i) {
        if (!asciiDigit(t[i]))
            return QStringLiteral("Y");
        const int p = (t[i].unicode() - u'0') * weights[i];
        // The largest product is 9 * 4 = 36, so adding tens and units is a complete digit sum.
        const int digitSum = p / 10 + p % 10;
        total += digitSum;
        if (i == 6)
            seventh = digitSum;
    }
    if (total % 10 == 0)
        return QStringLiteral("N");
    // A seventh digit 7 gives 28, digit sum 10, which may also count as 1. For 10000078 the total
    // is 1 + 10 + 8 = 19, and 19 - 10 + 1 = 10 passes.
    if (t[6] == u'7' && (total - seventh + 1) % 10 == 0)
        return QStringLiteral("N");
    return QStringLiteral("Y");
}
