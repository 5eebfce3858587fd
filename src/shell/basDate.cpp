/*
 * Converts dates between Gregorian and ROC text, formats them for display and checks typed ones.
 * The conversions read only the year as a number and shift it by 1911; month and day characters
 * are carried over unchecked, so validity has to be tested with the Check functions. Those answer
 * through the shared gChkErr rather than a return value. The current date and time come from one
 * replaceable clock.
 */
#include "basDate.h"

#include "NumberText.h"
#include "RunState.h"
#include "basBig5.h"
#include "basComFunc.h"

#include <QDate>
#include <QRegularExpression>
#include <cmath>

namespace {
std::function<QDateTime()>& dateClock()
{
    // Built on first use, so a clock can be installed even while other static objects are still
    // being set up.
    static std::function<QDateTime()> c;
    return c;
}

QDateTime now()
{
    return dateClock() ? dateClock()() : QDateTime::currentDateTime();
}

double readNumber(const QString& text)
{
    return NumberText::read(text);
}

// A whole number with at least `width` digits, "-" before the digits of a negative one.
QString padded(double v, int width)
{
    if (!std::isfinite(v))
        v = 0;
    if (std::fabs(v) >= 1e18) {  // typed nonsense such as "9e99": no whole number of 64 bits
        const QString digits = QString::number(std::fabs(v), 'f', 0);
        return v < 0 ? u'-' + digits : digits;
    }
    const qint64 n = qint64(std::round(v));
    // The sign is taken off before padding and put back in front: -5 at width 2 becomes "-05", not
    // "-5".
    QString digits = QString::number(n < 0 ? -n : n).rightJustified(width, u'0');
    return n < 0 ? u'-' + digits : digits;
}

bool allDigits(const QString& s)
{
    // Compares with the plain digits only, so full-width digits, which Unicode also classes as
    // digits, are refused.
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return !s.isEmpty();
}

void setChk(bool valid)
{
    gChkErr = valid ? QStringLiteral("N") : QStringLiteral("Y");
}
}

void SetDateClock(std::function<QDateTime()> c)
{
    dateClock() = std::move(c);
}

QString CurrentDateText()
{
    return now().date().toString(QStringLiteral("yyyyMMdd"));
}

QString CurrentTimeText()
{
    return now().time().toString(QStringLiteral("HHmmss"));
}

QString FormatTime(const QString& t)
{
    if (t.size() != 6)
        return QString();
    return t.mid(0, 2) + u':' + t.mid(2, 2) + u':' + t.mid(4, 2);
}

namespace {
QString adToRoc(const QString& text, int minLength)
{
    const QString t = TrimText(RemoveSlashes(text));
    if (t.size() < minLength)
        return QString();
    // A Gregorian year has a fixed four characters, so the split is made from the left: "20110902"
    // gives 2011 - 1911 = 100, followed by "0902".
    return padded(readNumber(t.left(4)) - 1911, 2) + t.mid(4);
}

QString rocToAd(const QString& text, int tail)
{
    const QString t = RemoveSlashes(TrimText(text));
    // A ROC year has two or three digits, so the split is counted from the right: "991231" with
    // tail 4 gives 99 + 1911 = 2010 and "20101231".
    return padded(readNumber(t.left(t.size() - tail)) + 1911, 4) + t.right(tail);
}
}

QString AdToRocDate(const QString& d)
{
    return adToRoc(d, 5);
}

QString AdToRocYearMonth(const QString& ym)
{
    return adToRoc(ym, 4);
}

QString RocToAdDate(const QString& d)
{
    if (TrimText(d).size() <= 4)
        return QString();
    return rocToAd(d, 4);
}

QString RocToAdYearMonth(const QString& ym)
{
    if (TrimText(ym).size() < 4)
        return QString();
    return rocToAd(ym, 2);
}

QString FormatRocDate(const QString& d)
{
    if (TrimText(d).isEmpty())
        return d;
    QString t = RemoveSlashes(d);
    // Drops the padding zero of a two-digit year, so "0991231" is shown as "99/12/31".
    if (t.size() == 7 && t.startsWith(u'0'))
        t.remove(0, 1);
    auto join = [&](int y) { return t.left(y) + u'/' + t.mid(y, 2) + u'/' + t.mid(y + 2, 2); };
    switch (AnsiLen(t)) {
    case 6: return join(2);
    case 7: return join(3);
    case 8: return join(4);
    default: return QString();
    }
}

QString FormatRocYearMonth(const QString& ym)
{
    QString t = RemoveSlashes(ym);
    if (t.size() == 5 && t.startsWith(u'0'))
        t.remove(0, 1);
    if (t.size() >= 4 && t.size() <= 6)
        return t.left(t.size() - 2) + u'/' + t.right(2);
    return t;
}

void CheckAdDate(const QString& d)
{
    // The refusal is set first, so an early return leaves "Y" behind.
    gChkErr = QStringLiteral("Y");
    const QString t = RemoveSlashes(d);
    if (t.size() != 8 || !allDigits(t))
        return;
    const int y = t.left(4).toInt();
    // Only a real day with a four-digit year passes: a rolled-over date would be written back
    // differently, and a year below 1000 with fewer digits.
    setChk(y >= 1000 && QDate::isValid(y, t.mid(4, 2).toInt(), t.mid(6, 2).toInt()));
}

void CheckRocDate(const QString& d)
{
    gChkErr = QStringLiteral("Y");
    const QString t = RemoveSlashes(d);
    if ((t.size() != 6 && t.size() != 7) || !allDigits(t))
        return;
    const int yl = t.size() - 4;
    const int y = t.left(yl).toInt();
    // A three-digit year below 100 ("099") is written back with two digits and fails.
    if (yl == 3 && y < 100)
        return;
    // The day is tested in the Gregorian year, which settles leap years: "1010229" falls in 2012
    // and passes, "1000229" falls in 2011 and fails.
    setChk(QDate::isValid(y + 1911, t.mid(yl, 2).toInt(), t.mid(yl + 2, 2).toInt()));
}

void CheckRocYearMonth(QString& ym)
{
    // An empty text becomes "00000" for the caller and then fails, because its month is 00.
    if (ym.isEmpty())
        ym = QStringLiteral("00000");
    ym = RemoveSlashes(ym);
    if (ym.size() == 4)
        ym.prepend(u'0');
    bool valid = false;
    if (ym.size() == 5 && allDigits(ym)) {
        const int m = ym.mid(3, 2).toInt();
        valid = m >= 1 && m <= 12;
    }
    // A valid month leaves gChkErr alone, so an earlier "Y" survives; reset it before the call if
    // only this check matters.
    if (!valid)
        gChkErr = QStringLiteral("Y");
}

bool IsMonth(const QString& text)
{
    static const QRegularExpression number(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eEdD][+-]?[0-9]+)?$"));
    // Only the space character counts as a blank around the number.
    const QString t = TrimText(text);
    if (!number.match(t).hasMatch())
        return false;
    // Rounding decides at the edges: "12.5" becomes 12 and passes, while "0.5" becomes 0 and
    // fails.
    const double v = std::nearbyint(NumberText::read(t));  // halves to even
    return v >= 1 && v <= 12;
}
