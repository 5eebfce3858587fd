/*
 * Converts money between text, double and a 64-bit count of ten-thousandths without going through
 * binary fractions. Text is reduced by NumberText::scan and its digits are placed by exponent; a
 * double first becomes its shortest text and takes the same path. Rounding of stored values goes
 * through divRound, which rounded() and format() share.
 */
#include "Currency.h"

#include "NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {
__extension__ typedef __int128 i128;
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

qint64 pow10(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Divides by 10^n (n 1..18) with the given rounding.
qint64 divRound(qint64 v, int n, Currency::Rounding mode)
{
    const qint64 d = pow10(n);
    qint64 q = v / d;
    const qint64 r = v % d;  // same sign as v
    const qint64 twice = r < 0 ? -2 * r : 2 * r;
    const int dir = v < 0 ? -1 : 1;
    // Comparing twice the remainder with d finds the half without fractions: 25000 by 10^4 gives q
    // 2 and a tie, so HalfEven keeps 2 and HalfAwayFromZero gives 3. With n 0, v comes back
    // unchanged.
    if (twice > d || (twice == d && (mode == Currency::Rounding::HalfAwayFromZero || q % 2 != 0)))
        q += dir;
    return q;
}

QString grouped(qulonglong units)
{
    QString digits = QString::number(units);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    return digits;
}
}

Currency Currency::fromText(QStringView text, bool* ok)
{
    if (ok)
        *ok = true;
    const std::string s = NumberText::scan(text);
    if (s.empty())
        return Currency();
    size_t i = 0;
    const bool negative = s[0] == '-';
    if (negative)
        ++i;
    std::string digits;  // every mantissa digit, the point taken out
    int fraction = 0;    // digits after the point
    bool point = false;
    for (; i < s.size() && s[i] != 'e'; ++i) {
        if (s[i] == '.') {
            point = true;
            continue;
        }
        digits += s[i];
        if (point)
            ++fraction;
    }
    long exponent = 0;
    if (i < s.size()) {
        const char* b = s.data() + i + 1;
        const char* e = s.data() + s.size();
        if (*b == '+')
            ++b;
        if (std::from_chars(b, e, exponent).ec != std::errc())
            exponent = *b == '-' ? -100000 : 100000;  // far outside either way
    }
    const size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return Currency();
    digits.erase(0, first);
    // value = digits * 10^shift ten-thousandths
    const long shift = exponent - fraction + 4;
    // "1.23456" gives digits 123456, fraction 5, shift -1 and kept 5: raw starts as 12345, the cut
    // digit 6 rounds it up to 12346, which is 1.2346.
    const long kept = long(digits.size()) + std::min(shift, 0L);  // digits left of the cut
    auto fail = [ok]() {
        if (ok)
            *ok = false;
        return Currency();
    };
    // The largest raw value has 19 digits, so more cannot fit; the test also keeps raw well inside
    // 128 bits.
    if (kept + std::max(shift, 0L) > 19)
        return fail();
    i128 raw = 0;
    for (long k = 0; k < kept; ++k)
        raw = raw * 10 + (digits[size_t(k)] - '0');
    for (long k = 0; k < shift; ++k)
        raw *= 10;
    if (kept < long(digits.size())) {
        // Halves to even on the digits cut off; when kept < 0 even the first of them is a 0.
        const int lead = kept < 0 ? 0 : digits[size_t(kept)] - '0';
        bool rest = false;
        for (size_t k = size_t(std::max(kept, 0L)) + 1; k < digits.size(); ++k)
            rest = rest || digits[k] != '0';
        // "0.00005" leaves raw 0 and lead 5 with no rest: a tie on an even number, so it stays 0.
        if (lead > 5 || (lead == 5 && (rest || raw % 2 != 0)))
            ++raw;
    }
    if (negative)
        raw = -raw;
    if (raw > kMax || raw < kMin)
        return fail();
    return Currency(qint64(raw));
}

Currency Currency::fromDouble(double v, bool* ok)
{
    if (!std::isfinite(v)) {
        if (ok)
            *ok = false;
        return Currency();
    }
    char buf[64];
    // The shortest text that reads back as v makes 0.1 count as exactly 0.1.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return fromText(QString::fromLatin1(buf, int(r.ptr - buf)), ok);
}

QString Currency::toString() const
{
    // In 128 bits even the lowest 64-bit value can be negated.
    const i128 v = v_;
    const i128 a = v < 0 ? -v : v;
    QString s = QString::number(qulonglong(a / Scale));
    const qint64 frac = qint64(a % Scale);
    if (frac != 0) {
        QString f = QString::number(frac).rightJustified(4, u'0');
        while (f.endsWith(u'0'))
            f.chop(1);
        s += u'.' + f;
    }
    return v < 0 ? u'-' + s : s;
}

Currency Currency::rounded(int decimals, Rounding mode) const
{
    if (decimals >= 4)
        return *this;
    const int n = 4 - std::max(decimals, 0);
    return Currency(divRound(v_, n, mode) * pow10(n));
}

QString Currency::format(int decimals) const
{
    const int kept = std::clamp(decimals, 0, 4);
    // 1.2345 with two decimals: 12345 becomes 123, shown as "1.23". Taking the sign from the
    // rounded number drops it from a rounded zero.
    const qint64 scaled = divRound(v_, 4 - kept, Rounding::HalfAwayFromZero);  // in 10^-kept
    const qulonglong p = qulonglong(pow10(kept));
    // Negating as unsigned also works for the lowest 64-bit value.
    const qulonglong a = scaled < 0 ? 0ULL - qulonglong(scaled) : qulonglong(scaled);
    QString s = grouped(a / p);
    if (decimals > 0) {
        QString f = kept > 0 ? QString::number(a % p).rightJustified(kept, u'0') : QString();
        s += u'.' + f + QString(decimals - kept, u'0');
    }
    return scaled < 0 ? u'-' + s : s;
}
