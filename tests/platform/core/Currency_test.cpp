/*
 * Checks a money type that holds a 64-bit count of ten-thousandths, so 1234.5 is raw 12345000.
 * Tables of cases feed text, doubles and raw counts in, and the results are compared as raw counts
 * or as text, which shows the exact value without a floating-point tolerance. Two rounding rules
 * meet here: reading a value rounds a half to even, while the display text rounds a half away from
 * zero.
 */
#include "Currency.h"

#include "QtPrint.h"

#include <gtest/gtest.h>
#include <limits>

using R = Currency::Rounding;

// Digits beyond the fourth decimal are rounded: 0.00015 is 1.5 ten-thousandths and becomes 2,
// 0.00005 is 0.5 and becomes 0. Reading stops at the first character that cannot continue the
// number, so "12abc" gives 12 and "abc" gives 0, both with ok true. D works as an exponent sign
// like E: "15D-1" is 1.5.
TEST(Currency, FromTextIsExact)
{
    struct {
        QString text;
        qint64 raw;
    } cases[] = {
        {u"1234.5"_qs, 12345000},
        {u"  -12.34 "_qs, -123400},
        {u"0.00005"_qs, 0},        // half: to even
        {u"0.00015"_qs, 2},        // half: to even
        {u"0.000051"_qs, 1},       // above the half
        {u"-0.00015"_qs, -2},
        {u"0.000049999"_qs, 0},
        {u"0.0000001"_qs, 0},
        {u"12abc"_qs, 120000},
        {u"abc"_qs, 0},
        {u""_qs, 0},
        {u"1,234"_qs, 10000},      // the comma ends the number: callers remove commas first
        {u"1.5e3"_qs, 15000000},
        {u"15D-1"_qs, 15000},
        {u"0.1"_qs, 1000},
        {u"000123.4500"_qs, 1234500},
        {u"922337203685477.5807"_qs, std::numeric_limits<qint64>::max()},
        {u"-922337203685477.5808"_qs, std::numeric_limits<qint64>::min()},
    };
    for (const auto& c : cases) {
        // Here and below, ok starts as the opposite of what is expected, so a call that never sets
        // it fails the test.
        bool ok = false;
        EXPECT_EQ(Currency::fromText(c.text, &ok).raw(), c.raw) << c.text.toStdString();
        EXPECT_TRUE(ok) << c.text.toStdString();
    }
}

// The first value is one ten-thousandth above the largest raw count; its negative still fits and
// is accepted in the test above. A refused value gives 0, so only ok tells it from a true zero.
TEST(Currency, OutOfRangeIsRefused)
{
    for (const QString& t : {u"922337203685477.5808"_qs, u"1e19"_qs, u"1e999999999999999999999"_qs,
                             u"-99999999999999999999"_qs}) {
        bool ok = true;
        EXPECT_EQ(Currency::fromText(t, &ok).raw(), 0) << t.toStdString();
        EXPECT_FALSE(ok) << t.toStdString();
    }
    bool ok = true;
    EXPECT_TRUE(Currency::fromDouble(std::numeric_limits<double>::quiet_NaN(), &ok).isZero());
    EXPECT_FALSE(ok);
    ok = true;
    EXPECT_TRUE(Currency::fromDouble(1e300, &ok).isZero());
    EXPECT_FALSE(ok);
    // A huge negative exponent is no overflow: the value rounds to zero and counts as read.
    EXPECT_TRUE(Currency::fromText(u"1e-999999999999999999"_qs, &ok).isZero());
    EXPECT_TRUE(ok);
}

// The double is taken by its short decimal form. 1.00015 is then exactly 10001.5 units and goes to
// the even 10002; 1.00025 is 10002.5 and goes to 10002 as well.
TEST(Currency, FromDoubleUsesTheDecimalValue)
{
    EXPECT_EQ(Currency::fromDouble(1234.5).raw(), 12345000);
    EXPECT_EQ(Currency::fromDouble(0.1 + 0.2).raw(), 3000);       // 0.30000000000000004
    EXPECT_EQ(Currency::fromDouble(1.00015).raw(), 10002);        // half to even, not 10001
    EXPECT_EQ(Currency::fromDouble(1.00025).raw(), 10002);
    EXPECT_EQ(Currency::fromDouble(-2.5).raw(), -25000);
    EXPECT_DOUBLE_EQ(Currency::fromRaw(12345).toDouble(), 1.2345);
}

TEST(Currency, ArithmeticIsExact)
{
    // Ten times raw 1000 is exactly 10000, one unit; the same sum in doubles ends just below 1.
    Currency sum;
    for (int i = 0; i < 10; ++i)
        sum += Currency::fromText(u"0.1"_qs);
    EXPECT_EQ(sum, Currency::fromUnits(1));
    EXPECT_EQ(Currency::fromUnits(1500) - Currency::fromUnits(2000), Currency::fromUnits(-500));
    EXPECT_EQ(-Currency::fromUnits(3), Currency::fromUnits(-3));
    EXPECT_EQ(Currency::fromUnits(250) * 3, Currency::fromUnits(750));
    EXPECT_LT(Currency::fromRaw(-1), Currency());
    EXPECT_GT(Currency::fromText(u"0.0001"_qs), Currency());
    Currency c = Currency::fromUnits(5);
    c -= Currency::fromUnits(7);
    EXPECT_EQ(c.raw(), -20000);
}

TEST(Currency, TextForms)
{
    struct {
        qint64 raw;
        QString plain, whole, twoPlaces;
    } cases[] = {
        {0, u"0"_qs, u"0"_qs, u"0.00"_qs},
        {12345000, u"1234.5"_qs, u"1,235"_qs, u"1,234.50"_qs},
        {-12345000, u"-1234.5"_qs, u"-1,235"_qs, u"-1,234.50"_qs},
        {5000, u"0.5"_qs, u"1"_qs, u"0.50"_qs},
        {-5000, u"-0.5"_qs, u"-1"_qs, u"-0.50"_qs},
        {-4000, u"-0.4"_qs, u"0"_qs, u"-0.40"_qs},   // rounds to zero: no sign
        {-40, u"-0.004"_qs, u"0"_qs, u"0.00"_qs},
        {1, u"0.0001"_qs, u"0"_qs, u"0.00"_qs},
        {125, u"0.0125"_qs, u"0"_qs, u"0.01"_qs},
        {150, u"0.015"_qs, u"0"_qs, u"0.02"_qs},
        {1234567890120000, u"123456789012"_qs, u"123,456,789,012"_qs, u"123,456,789,012.00"_qs},
        {std::numeric_limits<qint64>::min(), u"-922337203685477.5808"_qs, u"-922,337,203,685,478"_qs,
         u"-922,337,203,685,477.58"_qs},
    };
    for (const auto& c : cases) {
        // toString() neither groups nor rounds, so fromText() reads it back to the same value.
        // format() groups by thousands and rounds: raw 150 is 1.5 hundredths and shows as 0.02,
        // raw 125 is 1.25 and shows as 0.01.
        const Currency v = Currency::fromRaw(c.raw);
        EXPECT_EQ(v.toString(), c.plain) << c.raw;
        EXPECT_EQ(v.format(), c.whole) << c.raw;
        EXPECT_EQ(v.format(2), c.twoPlaces) << c.raw;
        EXPECT_EQ(Currency::fromText(v.toString()), v) << c.raw;
    }
    // Places beyond the four stored ones are filled with zeros.
    EXPECT_EQ(Currency::fromRaw(12345).format(6), u"1.234500"_qs);
    EXPECT_EQ(Currency::fromRaw(12345).format(4), u"1.2345"_qs);
}

TEST(Currency, RoundingModes)
{
    struct {
        QString value;
        int decimals;
        QString even, away;
    } cases[] = {
        {u"0.5"_qs, 0, u"0"_qs, u"1"_qs},       {u"1.5"_qs, 0, u"2"_qs, u"2"_qs},
        {u"2.5"_qs, 0, u"2"_qs, u"3"_qs},       {u"-2.5"_qs, 0, u"-2"_qs, u"-3"_qs},
        {u"2.4999"_qs, 0, u"2"_qs, u"2"_qs},    {u"2.5001"_qs, 0, u"3"_qs, u"3"_qs},
        {u"1.005"_qs, 2, u"1"_qs, u"1.01"_qs},  {u"1.015"_qs, 2, u"1.02"_qs, u"1.02"_qs},
        {u"1.2345"_qs, 4, u"1.2345"_qs, u"1.2345"_qs},
        {u"-0.5"_qs, 0, u"0"_qs, u"-1"_qs},
    };
    for (const auto& c : cases) {
        const Currency v = Currency::fromText(c.value);
        // rounded() gives a Currency again, so its text drops trailing zeros: 1.005 to two places
        // is 100.5 hundredths, to even 100, and reads "1".
        EXPECT_EQ(v.rounded(c.decimals, R::HalfEven).toString(), c.even) << c.value.toStdString();
        EXPECT_EQ(v.rounded(c.decimals, R::HalfAwayFromZero).toString(), c.away) << c.value.toStdString();
    }
    // Without an argument wholeUnits() rounds a half to even, unlike format().
    EXPECT_EQ(Currency::fromText(u"800.5"_qs).wholeUnits(), 800);
    EXPECT_EQ(Currency::fromText(u"800.5"_qs).wholeUnits(R::HalfAwayFromZero), 801);
    EXPECT_EQ(Currency::fromText(u"-800.5"_qs).wholeUnits(R::HalfAwayFromZero), -801);
}
