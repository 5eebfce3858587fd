/*
 * Writes a rounded amount in Chinese numerals with place words, or in figures when it is negative
 * or needs more than eight digits.
 */
#include "SlipWords.h"

namespace {

const QString kNumerals = QStringLiteral("零壹貳參肆伍陸柒捌玖");

}  // namespace

QString DigitToChinese(const QString& digit)
{
    if (digit.size() != 1 || digit[0] < u'0' || digit[0] > u'9')
        return QString();
    return kNumerals.mid(digit[0].unicode() - u'0', 1);
}

QString AmountInWords(Currency total)
{
    const qint64 units = total.wholeUnits(Currency::Rounding::HalfAwayFromZero);
    if (units < 0 || units >= 100000000)
        return total.format(0);
    static const QStringList places = {QStringLiteral("仟"), QStringLiteral("佰"), QStringLiteral("拾"),
                                       QStringLiteral("萬"), QStringLiteral("仟"), QStringLiteral("佰"),
                                       QStringLiteral("拾"), QStringLiteral("元整")};
    const QString digits = QString::number(units).rightJustified(8, u'0');
    // 12300 is padded to 00012300 and becomes 零仟零佰零拾壹萬貳仟參佰零拾零元整; stripping the leading zero places
    // leaves 壹萬貳仟參佰零拾零元整. Zeros further in stay, and the last place is never stripped, so 0 gives
    // 零元整.
    QString words;
    for (int i = 0; i < 8; ++i)
        words += DigitToChinese(digits.mid(i, 1)) + places[i];
    // Each place word in turn, front only, once.
    for (int i = 0; i < 7; ++i) {
        const QString lead = QStringLiteral("零") + places[i];
        if (words.startsWith(lead))
            words.remove(0, lead.size());
    }
    return words;
}
