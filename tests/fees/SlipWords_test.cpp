/*
 * Checks the conversion of amounts to formal Chinese words, and of single digits to their numeral,
 * against fixed tables.
 */
#include "SlipWords.h"

#include <gtest/gtest.h>

TEST(SlipWords, TotalInWords)
{
    // Places below the leading digit are written out even when zero, so 1005 reads 壹仟零佰零拾伍元整.
    // 99999999 still comes in words; 100000000 and -2000 come back as grouped digits.
    struct Case {
        qint64 amount;
        const char* words;
    } cases[] = {
        {0, "零元整"},
        {5, "伍元整"},
        {500, "伍佰零拾零元整"},
        {1005, "壹仟零佰零拾伍元整"},
        {20000, "貳萬零仟零佰零拾零元整"},
        {99999, "玖萬玖仟玖佰玖拾玖元整"},
        {100000, "壹拾零萬零仟零佰零拾零元整"},
        {123456, "壹拾貳萬參仟肆佰伍拾陸元整"},
        {1000000, "壹佰零拾零萬零仟零佰零拾零元整"},
        {99999999, "玖仟玖佰玖拾玖萬玖仟玖佰玖拾玖元整"},
        {-2000, "-2,000"},
        {100000000, "100,000,000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AmountInWords(Currency::fromUnits(c.amount)), QString::fromUtf8(c.words)) << c.amount;
}

TEST(SlipWords, DigitToChinese)
{
    const QString numerals = "零壹貳參肆伍陸柒捌玖";
    for (int d = 0; d <= 9; ++d)
        EXPECT_EQ(DigitToChinese(QString::number(d)), numerals.mid(d, 1));
    for (const char* other : {"", " ", "12", "A", "-"})
        EXPECT_EQ(DigitToChinese(other), "") << other;
}
