/*
 * Pins text helpers with tables of inputs and expected results: byte lengths and byte-wide cuts of
 * mixed Chinese and Latin text, digits written as Chinese numerals, and the check of eight-digit
 * unified numbers. The two byte helpers measure some characters differently, so a length from
 * AnsiLen is not always a valid position for AnsiMid.
 */
#include "basBig5.h"

#include "QtPrint.h"

#include <gtest/gtest.h>

TEST(AnsiLen, CountsCodePage950Bytes)
{
    // Chinese characters count two bytes and ASCII one: the first row is 3 x 2 + 2 = 8.
    struct {
        QString text;
        int bytes;
    } cases[] = {
        {u"學費計12"_qs, 8},
        {QString(), 0},
        {u"ABC"_qs, 3},
        {u"園所A1 學費"_qs, 11},
        {u"é"_qs, 1},           // no Big5 form: one "?"
        {u"\u0080"_qs, 1},      // one byte by either measure
        {u"Ａ"_qs, 2},          // full-width letter
        {u"😀"_qs, 1},          // a character outside Big5, even as a surrogate pair
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnsiLen(c.text), c.bytes) << c.text.toStdString();
}

// Start counts bytes from 1, and a character belongs to the field that holds its last byte. In the
// text below the first character fills bytes 1-2, the second 3-4 and A byte 5. Bytes 2-3 thus give
// only the first character, and byte 3 alone gives nothing.
TEST(AnsiMid, CutsByByteWidth)
{
    const QString t = u"學費ABC"_qs;
    struct {
        qint64 start, length;
        QString out;
    } cases[] = {
        {1, 2, u"學"_qs},
        {2, 2, u"學"_qs},  // its second byte is the field's first byte
        {3, 1, QString()},
        {5, 3, u"ABC"_qs},
        {4, 2, u"費A"_qs},
        {1, 0, QString()},
        {1, -1, QString()},
        {1, 100, t},
        {8, 1, QString()},
        {7, 1, u"C"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnsiMid(t, c.start, c.length), c.out) << c.start << "," << c.length;
}

TEST(AnsiMid, WidthRuleDiffersFromCodePageLength)
{
    // U+00E9 has no Big5 form: AnsiLen counts its "?" as one byte, AnsiMid counts two.
    const QString t = u"aéb"_qs;
    EXPECT_EQ(AnsiLen(t), 3);
    // By AnsiMid's widths a is byte 1, é bytes 2-3 and b byte 4, one past the length AnsiLen
    // reports.
    EXPECT_EQ(AnsiMid(t, 1, 3), u"aé"_qs);
    EXPECT_EQ(AnsiMid(t, 4, 1), u"b"_qs);
    // U+0080 and U+0081 border the rule; U+FF80 and above count one.
    EXPECT_EQ(AnsiMid(u"\u0080x"_qs, 2, 1), u"x"_qs);
    EXPECT_EQ(AnsiMid(u"\u0081x"_qs, 3, 1), u"x"_qs);
    EXPECT_EQ(AnsiMid(u"\uFF7Fx"_qs, 3, 1), u"x"_qs);
    EXPECT_EQ(AnsiMid(u"\uFF80x"_qs, 2, 1), u"x"_qs);
}

// Mode 2 writes a whole number, so 12 becomes ten-two and 05 loses its zero. Mode 3 goes character
// by character and drops what it has no form for, as the blank, a and b in "1 a,b2". In the rows
// with modes 4 and 9 digits vanish.
TEST(ToChineseText, Table)
{
    struct {
        QString text, mode, out;
    } cases[] = {
        {u"1"_qs, u"2"_qs, u"一"_qs},     {u"9"_qs, u"2"_qs, u"九"_qs},
        {u"10"_qs, u"2"_qs, u"十"_qs},    {u"11"_qs, u"2"_qs, u"十一"_qs},
        {u"12"_qs, u"2"_qs, u"十二"_qs},  {u"05"_qs, u"2"_qs, u"五"_qs},
        {u"20"_qs, u"2"_qs, u"二十"_qs},  {u" 12 "_qs, u"2"_qs, u"十二"_qs},
        {u"0"_qs, u"3"_qs, u"零"_qs},     {u"3"_qs, u"3"_qs, u"參"_qs},
        {u"1.5"_qs, u"3"_qs, u"壹．伍"_qs},
        {u"1 a,b2"_qs, u"3"_qs, u"壹，貳"_qs},
        {u"AZ"_qs, u"3"_qs, u"ＡＺ"_qs},
        {u"9876543210"_qs, u"3"_qs, u"玖捌柒陸伍肆參貳壹零"_qs},
        {u"學1"_qs, u"3"_qs, u"壹"_qs},
        {u"12"_qs, u"4"_qs, QString()},
        {u"A.1"_qs, u"9"_qs, u"Ａ．"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToChineseText(c.text, c.mode), c.out) << c.text.toStdString() << " mode " << c.mode.toStdString();
}

// "N" means accepted and "Y" refused. The digits are weighted 1,2,1,2,1,2,4,1 and the digits of
// each product summed. A seventh digit 7 gives 28, then 10, which may count as 10 or 1: 10458574
// totals 29 or 20 and passes, 10458576 totals 31 or 22 and fails.
TEST(CheckUnifiedNo, RealAndConstructedNumbers)
{
    struct {
        QString no;
        const char* result;
        const char* why;
    } cases[] = {
        {QString(), "N", "empty is not refused"},
        {u"   "_qs, "N", "blank is empty"},
        {u"04595257"_qs, "N", "published example"},
        {u"22099131"_qs, "N", "a listed company"},
        {u"96979933"_qs, "N", "a listed company"},
        {u"97176270"_qs, "N", "seventh digit 7, total already a multiple of 10"},
        {u"10458574"_qs, "N", "seventh digit 7, only with the product counted as 1"},
        {u"10458575"_qs, "N", "seventh digit 7, product counted as 10"},
        {u"10458576"_qs, "Y", "seventh digit 7, neither total"},
        {u"04595252"_qs, "Y", "wrong check digit"},
        {u"22099132"_qs, "Y", "wrong check digit"},
        {u"12345678"_qs, "Y", "wrong check digit"},
        {u"12345675"_qs, "N", "seventh digit 7, only with the product counted as 1"},
        {u"0459525"_qs, "Y", "seven digits"},
        {u"045952570"_qs, "Y", "nine digits"},
        {u" 04595257 "_qs, "N", "blanks around"},
        {u"0459525A"_qs, "Y", "not a digit"},
        {u"00000000"_qs, "N", "all zeros pass the rule"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckUnifiedNo(c.no), QString::fromLatin1(c.result)) << c.no.toStdString() << ": " << c.why;
}
