/*
 * Reduces loosely typed text to a plain ASCII number and, in read(), to a double. scan() walks the
 * text once through next(), which steps over blanks before each character, so "- 1 2 . 5 d 3"
 * becomes "-12.5e3".
 */
#include "NumberText.h"

#include <charconv>
#include <cmath>

namespace {
bool skipped(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}
bool digit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
}

std::string NumberText::scan(QStringView text)
{
    std::string out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto next = [&]() -> QChar {
        while (i < n && skipped(text[i]))
            ++i;
        // The null character marks the end of the text and ends the loops below.
        return i < n ? text[i] : QChar();
    };
    QChar c = next();
    if (c == u'+' || c == u'-') {
        if (c == u'-')
            out += '-';
        ++i;
        c = next();
    }
    bool digits = false, point = false;
    while (!c.isNull()) {
        if (digit(c)) {
            out += char(c.unicode());
            digits = true;
        } else if (c == u'.' && !point) {
            out += '.';
            point = true;
        } else {
            break;
        }
        ++i;
        c = next();
    }
    // A sign or a point alone is no number.
    if (!digits)
        return {};
    // The exponent is gathered apart and added only once a digit follows: "5e+" gives "5". D is
    // written as "e", the form from_chars understands.
    if (c == u'e' || c == u'E' || c == u'd' || c == u'D') {
        const qsizetype mark = i;
        std::string exp = "e";
        ++i;
        c = next();
        if (c == u'+' || c == u'-') {
            if (c == u'-')
                exp += '-';
            ++i;
            c = next();
        }
        bool expDigits = false;
        while (digit(c)) {
            exp += char(c.unicode());
            expDigits = true;
            ++i;
            c = next();
        }
        if (expDigits)
            out += exp;
        else
            i = mark;
    }
    return out;
}

double NumberText::read(QStringView text)
{
    const std::string s = scan(text);
    if (s.empty())
        return 0;
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // A value too large or too small for a double is reported by from_chars as out of range and
    // reads as 0.
    if (r.ec != std::errc() || !std::isfinite(v))
        return 0;
    return v;
}
