#include "BankRecord.h"

#include <gtest/gtest.h>

using namespace bankrec;

namespace {
// "中" is A4 A4 and "文" A4 E5 in Big5.
const QByteArray kZhong("\xA4\xA4", 2);
const QByteArray kWen("\xA4\xE5", 2);
}

TEST(BankRecord, EveryLineEndEndsALine)
{
    struct Case { QByteArray file; QList<QByteArray> lines; };
    const QList<Case> cases = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\rc", {"a", "b", "c"}},
        {"a\nb\nc\n", {"a", "b", "c"}},
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"a\r\n\r\nb\n\n", {"a", "", "b", ""}},
        {"", {}},
    };
    for (const Case& c : cases) {
        QList<QByteArray> got;
        for (const Line& l : SplitLines(c.file))
            got << l.bytes;
        EXPECT_EQ(got, c.lines) << c.file.toStdString();
    }
}

// A file cut short ends in a line without its end; a file that ends in a line end has none.
TEST(BankRecord, OnlyALastLineWithoutItsEndIsNotEnded)
{
    struct Case { QByteArray file; QList<bool> ended; };
    const QList<Case> cases = {
        {"a\r\nb", {true, false}},
        {"a\r\nb\r\n", {true, true}},
        {"a\r\nb\r", {true, true}},
        {"a\nb\n", {true, true}},
        {"a", {false}},
    };
    for (const Case& c : cases) {
        QList<bool> got;
        for (const Line& l : SplitLines(c.file))
            got << l.ended;
        EXPECT_EQ(got, c.ended) << c.file.toStdString();
    }
    EXPECT_FALSE(NonEmptyLines("a\r\n\r\nb").last().ended);
}

TEST(BankRecord, EmptyLinesDroppedBlankLinesKeptNumbersOverAllLines)
{
    const QList<Line> lines = NonEmptyLines("a\r\n\r\n   \r\nb");
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].number, 1);
    EXPECT_EQ(lines[1].bytes, QByteArray("   "));
    EXPECT_EQ(lines[1].number, 3);
    EXPECT_EQ(lines[2].number, 4);
}

// A payment file's records: an editor's byte-order mark at the start of a line is no part of it;
// lines of only blanks, tabs and control characters (the DOS end mark 1A among them) are none; a
// tab or end mark after the last byte of text, blanks kept, is where a record ends.
TEST(BankRecord, RecordLinesDropTheByteOrderMarkAndLinesOfNothing)
{
    using Numbered = QList<QPair<int, QByteArray>>;
    struct Case { QByteArray file; Numbered lines; };
    const QList<Case> cases = {
        {"\xEF\xBB\xBF" "20261205 a\r\nb\r\n", {{1, "20261205 a"}, {2, "b"}}},
        {"a\r\n\xEF\xBB\xBF" "b\r\n\xEF\xBB\xBF\r\nc\r\xEF\xBB\xBF" "d", {{1, "a"}, {2, "b"}, {4, "c"}, {5, "d"}}},
        {"a\r\n\t\r\n   \r\n \t\x01\x7F\r\n\r\nb\r\n\x1A", {{1, "a"}, {6, "b"}}},
        {"\xEF\xBB\xBF", {}},
        {"a\tb\r\n\x1A" "c", {{1, "a\tb"}, {2, "\x1A" "c"}}},  // text follows: the control stays
        {"a\r\nPOST\x1A", {{1, "a"}, {2, "POST"}}},  // the end mark right after the last record
        {"POST\t\r\n95123   \t\r\nPOST\t    \x1A \r\n", {{1, "POST"}, {2, "95123   "}, {3, "POST"}}},
        {" \xEF\xBB\xBF" "a", {{1, " \xEF\xBB\xBF" "a"}}},  // only at the start of a line
        // full-width blanks (A1 40) are blanks too
        {"a\r\n\xA1\x40\xA1\x40\r\n \xA1\x40\t\r\nb\r\n\xA1", {{1, "a"}, {4, "b"}, {5, "\xA1"}}},
    };
    for (const Case& c : cases) {
        Numbered got;
        for (const Line& l : RecordLines(c.file))
            got.append({l.number, l.bytes});
        EXPECT_EQ(got, c.lines) << c.file.toStdString();
    }
}

// What a payment line's fields hold, by their bytes: blanks are text, digits that blanks or the
// end of the text follow are cut short, and a control byte with text after it breaks the line.
TEST(BankRecord, FieldsOfAPaymentLineJudgedByWhatTheyHold)
{
    using D = Text::Digits;
    struct Case { QByteArray line; int start, length; D digits; int held; QByteArray begun; };
    const QList<Case> cases = {
        {"x00012345", 2, 8, D::Whole, 8, "00012345"},
        {"x   12345", 2, 8, D::Whole, 8, "   12345"},  // leading blanks are allowed
        {"x        y", 2, 8, D::Blank, 8, ""},
        {"x0001234", 2, 8, D::Cut, 7, "0001234"},      // the text ends inside
        {"x0001234 ", 2, 8, D::Cut, 8, "0001234"},     // blanks after digits
        {"x00012   y", 2, 8, D::Cut, 8, "00012"},      // also with text after the field
        {"x   ", 2, 8, D::Cut, 3, ""},                 // blanks the text ends in
        {"x", 2, 8, D::Cut, 0, ""},
        {"x0001 345", 2, 8, D::Broken, 8, "0001 345"},
        {"x000A2345", 2, 8, D::Broken, 8, "000A2345"},
        {"x0001\t345", 2, 8, D::Cut, 4, "0001"},       // broken off at the tab
        {"x0001\t   ", 2, 8, D::Cut, 4, "0001"},       // the tab ends the line
        {"\xEF\xBB\xBF" "12", 1, 2, D::Whole, 2, "12"},
    };
    for (const Case& c : cases) {
        const Text t(c.line);
        EXPECT_EQ(t.digits(c.start, c.length), c.digits) << c.line.toStdString();
        EXPECT_EQ(t.held(c.start, c.length), c.held) << c.line.toStdString();
        EXPECT_EQ(t.begun(c.start, c.length), c.begun) << c.line.toStdString();
    }
    // What a field of digits holds before anything else, and the first byte that is neither a digit
    // nor a blank: a full-width blank ends its digits as blanks do but damages the field, never
    // whole, and digits after it are no start of it; a character outside ASCII after its digits
    // or where it begins (not at the line's start) is read as glued after a cut, a letter as a
    // byte of the field; a character that straddles its edge has a byte inside it.
    const QByteArray fullWidth("\xA1\x40", 2);
    struct Judged { QByteArray line; int start; D digits; QByteArray held; int damagedAt; };
    const QList<Judged> judged = {
        {"x00012345", 2, D::Whole, "00012345", 0},
        {"x0001234" + fullWidth, 2, D::Cut, "0001234", 9},     // its first byte ends the field
        {"x000" + fullWidth + "   ", 2, D::Cut, "000", 5},
        {"x" + fullWidth + "000000", 2, D::Cut, "", 2},        // never whole
        {"x" + fullWidth + fullWidth + fullWidth + fullWidth, 2, D::Cut, "", 2},
        {"x00" + fullWidth + "0000", 2, D::Broken, "00", 4},
        {"x000123" + kZhong, 2, D::Cut, "000123", 8},          // straddles the end
        {"x" + kZhong + "012345", 2, D::Cut, "", 2},           // where it begins
        {kZhong + "0012345", 2, D::Cut, "", 2},                // straddles the start
        {kZhong + "0012345", 1, D::Broken, "", 1},             // the line's first byte: text
        {"\x80" "0012345", 1, D::Cut, "", 1},                  // a byte there that is no character
        {"x   " + kZhong + "0000", 2, D::Broken, "", 5},       // after blanks: text
        {"x12 3" + kZhong, 2, D::Broken, "12", 6},             // blanks between its digits
        {"x000A2345", 2, D::Broken, "000", 5},
        {"xABCDEFGH", 2, D::Broken, "", 2},
        {"x0001 345", 2, D::Broken, "0001", 0},
    };
    for (const Judged& c : judged) {
        const DigitField f = Text(c.line).judge(c.start, 8);
        EXPECT_EQ(f.state, c.digits) << c.line.toStdString();
        EXPECT_EQ(f.digits, c.held) << c.line.toStdString();
        EXPECT_EQ(f.damagedAt, c.damagedAt) << c.line.toStdString();
    }
    // A control byte that text follows breaks the line at its place; one that ends it does not.
    EXPECT_TRUE(Text("abc\tdef").brokenBy(4));
    EXPECT_FALSE(Text("abc\tdef").brokenBy(3));
    EXPECT_EQ(Text("abc\tdef").bytes(), "abc");
    EXPECT_FALSE(Text("abc\t  \x1A").brokenBy(100));
    EXPECT_EQ(Text("abc  \t  ").bytes(), "abc  ");
    // A word the text ends inside: cut while more bytes could make it the word; a start of it that
    // a byte outside ASCII follows is damaged; other text is other text.
    using W = Text::Word;
    struct Word { QByteArray line; W word; };
    const QList<Word> words = {
        {"x", W::Cut}, {"x  ", W::Cut}, {"xP", W::Cut}, {"xpo", W::Cut}, {"xPOS ", W::Cut}, {"xPOST", W::Is},
        {"xPOST ", W::Is}, {"xC", W::Other}, {"xPOX", W::Other}, {"x      ", W::Other}, {"xPO    ", W::Other},
        {"xPOS\t", W::Cut}, {"xPOST\tX", W::Is},
        // a full-width blank: before any text, or after a start of the word
        {"x\xA1\x40", W::Damaged}, {"x \xA1\x40POST", W::Damaged}, {"xPOST\xA1\x40", W::Damaged},
        {"xPO \xA1\x40 ", W::Damaged},
        // a character's first byte at the field's end, 中 after "P", a store's name
        {"xPOST \xA4", W::Damaged}, {"xP" + kZhong, W::Damaged}, {"x" + kZhong + kWen, W::Other},
    };
    for (const Word& w : words)
        EXPECT_EQ(Text(w.line).word(2, 6, "POST"), w.word) << w.line.toStdString();
}

TEST(BankRecord, FieldsCutByBytesACharacterBelongsWhereItsLastByteIs)
{
    // A 中 B 文: bytes 1 | 2-3 | 4 | 5-6
    const QByteArray line = "A" + kZhong + "B" + kWen;
    struct Case { int start, length; QString field; };
    const QList<Case> cases = {
        {1, 2, "A"},                    // 中 ends after the field
        {1, 3, "A中"},
        {3, 2, "中B"},                  // 中 straddles the start: its last byte is inside
        {2, 1, ""},                     // only the lead byte
        {3, 1, "中"},
        {4, 3, "B文"},
        {6, 1, "文"},
        {5, 9, "文"},                   // past the end reads nothing more
        {10, 4, ""},
        {1, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Field(line, c.start, c.length), c.field) << c.start << "," << c.length;
    EXPECT_EQ(Field("  12  x", 1, 6), QStringLiteral("12"));
    EXPECT_EQ(RawField("  12  x", 1, 6), QStringLiteral("  12  "));
}

TEST(BankRecord, WrittenFieldsHaveTheirExactWidthAndNeverSplitACharacter)
{
    EXPECT_EQ(TextField("ab", 4), QByteArray("ab  "));
    EXPECT_EQ(TextField("中文", 4), kZhong + kWen);
    EXPECT_EQ(TextField("中文", 3), kZhong + " ");
    EXPECT_EQ(TextField("a中", 2), QByteArray("a "));
    EXPECT_EQ(TextField("", 2), QByteArray("  "));
    EXPECT_EQ(RightField("12", 5, '0'), QByteArray("00012"));
    EXPECT_EQ(RightField("中文", 3), " " + kWen);
    EXPECT_EQ(RightField("12345", 3, '0'), QByteArray("345"));
    EXPECT_EQ(NumberField(2500, 9), QByteArray("000002500"));
    EXPECT_EQ(NumberField(0, 3), QByteArray("000"));
    EXPECT_EQ(NumberField(-5, 4), QByteArray("-005"));
    EXPECT_EQ(kLineEnd, QByteArray("\r\n"));
}

TEST(BankRecord, DigitsOnly)
{
    EXPECT_TRUE(IsDigits("000042"));
    EXPECT_FALSE(IsDigits("00A042"));
    EXPECT_FALSE(IsDigits(""));
    EXPECT_FALSE(IsDigits("12 3"));
}
