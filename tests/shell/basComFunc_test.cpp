/*
 * Runs the text, number and file helpers against small tables of inputs and compares each result
 * with the exact value expected. SqlLiteral reports a kind it cannot handle through the global
 * gChkErr, so the tests put the flag back to "N" before the calls they judge by it. NextToken,
 * SplitFirstWord and AmountValue also change the caller's string, which is why both the return
 * value and what remains of the text are checked. The file tests build their own files in a
 * TempDir, and the one message box expected here is caught by a recorder.
 */
#include "basComFunc.h"

#include "MessagePort.h"
#include "QtPrint.h"
#include "RunState.h"
#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <gtest/gtest.h>

namespace {
// The kind is a double because SqlLiteral rounds it to a whole number itself. A null expected text
// means the kind is refused; QString compares null and empty as equal, so the tables do not tell
// the two apart.
struct LiteralCase {
    QString value;
    double kind;
    QString expected;
};

// Returns void because a gtest ASSERT can only leave a void function. A failed open ends this
// helper but not the calling test. The file is closed when f goes out of scope, so it is complete
// before the caller looks for it.
void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}
}

TEST(SqlLiteral, TextAndNumberKinds)
{
    // Kind 0 trims the blanks, doubles each quote and puts quotes around the result: it's becomes
    // 'it''s'. Kind 1 reads the leading number and prints it in plain form: "1,234.50" loses its
    // comma and then its trailing zero, giving 1234.5, and text without a number gives 0.
    const LiteralCase cases[] = {
        {u"  abc  "_qs, 0, u"'abc'"_qs},
        {u"it's"_qs, 0, u"'it''s'"_qs},
        {u"''"_qs, 0, u"''''''"_qs},
        {u"O'Brien"_qs, 0, u"'O''Brien'"_qs},
        {u"   "_qs, 0, u"''"_qs},
        {u""_qs, 0, u"''"_qs},
        {u"a\tb "_qs, 0, u"'a\tb'"_qs},            // only blanks are trimmed
        {u"x'; DROP TABLE t; --"_qs, 0, u"'x''; DROP TABLE t; --'"_qs},
        {u"1,234"_qs, 1, u"1234"_qs},
        {u"1,234.50"_qs, 1, u"1234.5"_qs},
        {u""_qs, 1, u"0"_qs},
        {u"abc"_qs, 1, u"0"_qs},
        {u"- 1 000"_qs, 1, u"-1000"_qs},
        {u"12abc"_qs, 1, u"12"_qs},
        {u"1e3"_qs, 1, u"1000"_qs},
        {u"1.5D2"_qs, 1, u"150"_qs},
        {u"-0"_qs, 1, u"0"_qs},
        {u"0.1"_qs, 1, u"0.1"_qs},
        {u"1e15"_qs, 1, u"1000000000000000"_qs},  // no exponent notation
        {u"1e-5"_qs, 1, u"0.00001"_qs},
        {u"1; DELETE FROM t"_qs, 1, u"1"_qs},       // a number literal never carries text
        {u"abc"_qs, 0.4, u"'abc'"_qs},               // the kind is rounded
        {u"7"_qs, 0.5, u"'7'"_qs},                    // halves to even: 0
        {u"7"_qs, 1.5, QString()},                    // halves to even: 2
    };
    for (const auto& c : cases) {
        // A refused kind, such as 1.5 in the last row, sets this flag and no successful call
        // resets it, so each row starts afresh.
        gChkErr = u"N"_qs;
        EXPECT_EQ(SqlLiteral(c.value, c.kind), c.expected) << c.value.toStdString() << " kind " << c.kind;
    }
}

TEST(SqlLiteral, OtherKindSetsCheckFlag)
{
    gChkErr = u"N"_qs;
    EXPECT_EQ(SqlLiteral(u"abc"_qs, 2), QString());
    EXPECT_EQ(gChkErr, u"Y"_qs);
    // Without this reset the "Y" of the call before would still be standing and the next check
    // would prove nothing.
    gChkErr = u"N"_qs;
    EXPECT_EQ(SqlLiteral(u"abc"_qs, -1), QString());
    EXPECT_EQ(gChkErr, u"Y"_qs);
    gChkErr = u"N"_qs;
    SqlLiteral(u"abc"_qs, 1);
    SqlLiteral(u"abc"_qs);
    EXPECT_EQ(gChkErr, u"N"_qs);  // never set back or set on success
}

TEST(SqlLiteral, KindsOutsideEveryWholeNumberAreRefused)
{
    // 4294967297 is 2^32 + 1: cut to 32 bits it would turn into 1, the number kind, and "abc"
    // would give "0" instead of being refused. The other values have no whole number of ordinary
    // size at all, so the range must be tested before converting.
    for (double kind : {1e300, -1e300, std::nan(""), 4294967297.0}) {
        gChkErr = u"N"_qs;
        EXPECT_EQ(SqlLiteral(u"abc"_qs, kind), QString()) << kind;
        EXPECT_EQ(gChkErr, u"Y"_qs) << kind;
    }
}

TEST(SqlLiteral, NumberValues)
{
    EXPECT_EQ(SqlLiteral(1234.5, 1), u"1234.5"_qs);
    EXPECT_EQ(SqlLiteral(-3, 1), u"-3"_qs);
    // The sum is stored as 0.30000000000000004; rounding to 15 digits brings back 0.3.
    EXPECT_EQ(SqlLiteral(0.1 + 0.2, 1), u"0.3"_qs);
    // With no kind given the number is treated as text and quoted.
    EXPECT_EQ(SqlLiteral(42), u"'42'"_qs);
}

// Numbers on both sides of the edges of the plain 15-digit form: short forms, numbers that need
// rounding to 15 digits, and those beyond 1e15 or below 1e-4.
TEST(SqlLiteral, NumberFormsAroundTheFifteenDigitEdges)
{
    // nextafter gives the closest double below 0.0001, which must still round to 0.0001 instead of
    // slipping into another form. 999999999999999.9 needs 16 digits, so rounding to 15 carries it
    // up to 1000000000000000. Negative zero must lose its sign.
    const struct {
        double value;
        QString expected;
    } cases[] = {
        {0.0001, u"0.0001"_qs},
        {std::nextafter(0.0001, 0.0), u"0.0001"_qs},
        {-0.00012345, u"-0.00012345"_qs},
        {0.1 + 0.7, u"0.8"_qs},
        {2.0 / 3, u"0.666666666666667"_qs},
        {1500.25, u"1500.25"_qs},
        {-1234567.891, u"-1234567.891"_qs},
        {999999999999999.0, u"999999999999999"_qs},
        {999999999999999.9, u"1000000000000000"_qs},
        {123456789012345.6, u"123456789012346"_qs},
        {1e14, u"100000000000000"_qs},
        {12345678901234.5, u"12345678901234.5"_qs},
        {1e20, u"100000000000000000000"_qs},
        {1.5e-7, u"0.00000015"_qs},
        {-0.0, u"0"_qs},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SqlLiteral(c.value, 1), c.expected) << c.value;
        EXPECT_EQ(SqlLiteral(c.value), u'\'' + c.expected + u'\'') << c.value;
        // 17 significant digits identify a double exactly, so the route through text must end in
        // the same literal as the number itself. For 1e20 the text is "1e+20", so this also covers
        // reading an exponent.
        EXPECT_EQ(SqlLiteral(QString::number(c.value, 'g', 17), 1), c.expected) << c.value;
    }
}

TEST(NumberValue, ReadsLeadingNumber)
{
    // Commas and white space are skipped first, even between digits, and then the longest leading
    // number counts: "1.2.3" gives 1.2, and "2e+" gives 2 because an exponent without digits is
    // dropped. A number too large for a double, such as 1e999, gives 0 and not infinity.
    struct {
        QString text;
        double expected;
    } cases[] = {
        {u"1,234.50"_qs, 1234.5},
        {u" 1 234 "_qs, 1234},
        {u"12abc"_qs, 12},
        {u"abc"_qs, 0},
        {u""_qs, 0},
        {u"-.5"_qs, -0.5},
        {u"+7"_qs, 7},
        {u"1.2.3"_qs, 1.2},
        {u"2e"_qs, 2},
        {u"2e+"_qs, 2},
        {u"2E-1"_qs, 0.2},
        {u"\t3\n4"_qs, 34},
        {u"--1"_qs, 0},
        {u"1e999"_qs, 0},
        {u"3\u00001"_qs, 3},  // cut at NUL
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(NumberValue(c.text), c.expected) << c.text.toStdString();
}

TEST(AmountValue, TrimsCallersValue)
{
    QString v = u"  1,000  "_qs;
    EXPECT_DOUBLE_EQ(AmountValue(v), 1000);
    EXPECT_EQ(v, u"1,000"_qs);
    // Only the outer blanks are taken from the caller's string. The inner one stays there,
    // although it is ignored when the amount is read.
    QString inner = u" 1 000 "_qs;
    EXPECT_DOUBLE_EQ(AmountValue(inner), 1000);
    EXPECT_EQ(inner, u"1 000"_qs);
    QString empty;
    EXPECT_DOUBLE_EQ(AmountValue(empty), 0);
    // A temporary is accepted as well; there is no caller's variable to trim then.
    EXPECT_DOUBLE_EQ(AmountValue(u" -1,234.5 "_qs), -1234.5);
}

TEST(TextRoutines, TrimRemoveSlashes)
{
    EXPECT_EQ(TrimText(u"  ab c  "_qs), u"ab c"_qs);
    EXPECT_EQ(TrimText(u"\tab\t"_qs), u"\tab\t"_qs);
    // The length 12 is passed so that the NUL and the text behind it are part of the string.
    // TrimText cuts at the NUL first and then trims the blank before it, leaving "ab".
    EXPECT_EQ(TrimText(QString::fromUtf16(u"ab \0 garbage", 12)), u"ab"_qs);
    EXPECT_EQ(RemoveAll(u"a b  c"_qs), u"abc"_qs);
    // Matches do not overlap: the first two letters go and the third is left. An empty pattern,
    // two lines below, removes nothing.
    EXPECT_EQ(RemoveAll(u"aaa"_qs, u"aa"_qs), u"a"_qs);
    EXPECT_EQ(RemoveAll(u"a,b,,c"_qs, u","_qs), u"abc"_qs);
    EXPECT_EQ(RemoveAll(u"abc"_qs, QString()), u"abc"_qs);
    EXPECT_EQ(RemoveAll(u"學費學"_qs, u"學"_qs), u"費"_qs);
    EXPECT_EQ(RemoveSlashes(u"100/09/02"_qs), u"1000902"_qs);
    EXPECT_EQ(RemoveSlashes(u" 1/2 "_qs), u" 12 "_qs);  // the whole text, not cut short
}

TEST(NextToken, Table)
{
    // In flags, 4 takes the token from the end, 1 leaves the text as it was, and 5 does both. On
    // return flags holds 1 if the separator was not found and 0 if it was, so a caller must set it
    // again before the next call. Without a match the whole text is the token.
    struct {
        int flags;
        QString sep;
        QString token, rest;
        int flagsAfter;
    } cases[] = {
        {0, u";"_qs, u"a"_qs, u"b;c"_qs, 0},
        {4, u";"_qs, u"c"_qs, u"a;b"_qs, 0},
        {5, u";"_qs, u"c"_qs, u"a;b;c"_qs, 0},
        {1, u";"_qs, u"a"_qs, u"a;b;c"_qs, 0},
        {-4, u";"_qs, u"c"_qs, u"a;b"_qs, 0},  // the sign is ignored
        {0, u"#"_qs, u"a;b;c"_qs, QString(), 1},
        {1, u"#"_qs, u"a;b;c"_qs, u"a;b;c"_qs, 1},
        {0, u"a;b;c;d"_qs, u"a;b;c"_qs, QString(), 1},
        {0, u";b"_qs, u"a"_qs, u";c"_qs, 0},
    };
    for (const auto& c : cases) {
        QString text = u"a;b;c"_qs;
        int flags = c.flags;
        EXPECT_EQ(NextToken(text, c.sep, &flags), c.token) << c.flags << " " << c.sep.toStdString();
        EXPECT_EQ(text, c.rest) << c.flags << " " << c.sep.toStdString();
        EXPECT_EQ(flags, c.flagsAfter) << c.flags << " " << c.sep.toStdString();
    }
}

TEST(NextToken, DefaultsAndEmptySeparator)
{
    QString text = u"RESTART now"_qs;
    EXPECT_EQ(NextToken(text), u"RESTART"_qs);
    EXPECT_EQ(text, u"now"_qs);

    MsgPort::ScopedRecorder rec;
    QString t = u"a;b"_qs;
    int flags = 4;
    // An empty separator shows an error box and leaves both text and flags alone, so flags does
    // not report this case.
    EXPECT_EQ(NextToken(t, QString(), &flags), QString());
    EXPECT_EQ(t, u"a;b"_qs);
    EXPECT_EQ(flags, 4);
    // ASSERT, because reading shown[0] from an empty list would crash the test.
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.shown[0].text, u"參考字串不可以空白！"_qs);
    EXPECT_EQ(rec.shown[0].icon, MsgPort::Icon::Critical);
    EXPECT_EQ(rec.shown[0].title, MsgPort::programTitle());
}

TEST(SplitFirstWord, Table)
{
    // A leading blank yields an empty word and is used up, so a second call would then find
    // RESTART. The rest is trimmed on both sides: "AUTO  x  " leaves "x".
    struct {
        QString text, word, rest;
    } cases[] = {
        {u"RESTART now"_qs, u"RESTART"_qs, u"now"_qs},
        {u" RESTART now"_qs, QString(), u"RESTART now"_qs},
        {u"RESTART"_qs, u"RESTART"_qs, QString()},
        {u"AUTO  x  "_qs, u"AUTO"_qs, u"x"_qs},
        {QString(), QString(), QString()},
    };
    for (const auto& c : cases) {
        QString text = c.text;
        EXPECT_EQ(SplitFirstWord(text), c.word) << c.text.toStdString();
        EXPECT_EQ(text, c.rest) << c.text.toStdString();
    }
}

TEST(ExcelColumnName, Table)
{
    // Columns run from 1 to 256 and anything else gives an empty name. The letters have no zero:
    // 52 is 1 * 26 + 26, hence AZ, and 53 starts BA. 256 is 9 * 26 + 22, hence IV.
    struct {
        int n;
        QString name;
    } cases[] = {{0, QString()},  {-1, QString()}, {257, QString()}, {1, u"A"_qs},
                 {26, u"Z"_qs},   {27, u"AA"_qs},  {52, u"AZ"_qs},   {53, u"BA"_qs},
                 {78, u"BZ"_qs},  {256, u"IV"_qs}};
    for (const auto& c : cases)
        EXPECT_EQ(ExcelColumnName(c.n), c.name) << c.n;
}

TEST(Files, IsUsableFolder)
{
    TempDir tmp;
    QDir(tmp.path()).mkdir(u"sub"_qs);
    touch(tmp.file(u"f.txt"_qs));
    EXPECT_TRUE(IsUsableFolder(tmp.path()));
    EXPECT_TRUE(IsUsableFolder(tmp.path() + u"/"_qs));
    EXPECT_TRUE(IsUsableFolder(tmp.file(u"sub"_qs)));
    EXPECT_FALSE(IsUsableFolder(QString()));
    // The root does exist but is refused, so this is more than a test for existence.
    EXPECT_FALSE(IsUsableFolder(u"/"_qs));
    EXPECT_FALSE(IsUsableFolder(tmp.file(u"missing"_qs)));
    EXPECT_FALSE(IsUsableFolder(tmp.file(u"f.txt"_qs)));
    EXPECT_FALSE(IsUsableFolder(u"sub"_qs));  // relative: no folder of its own
}

TEST(Files, FileExists)
{
    TempDir tmp;
    touch(tmp.file(u"Pay.TXT"_qs));
    touch(tmp.file(u".hidden"_qs));
    QDir(tmp.path()).mkdir(u"folder"_qs);
    EXPECT_TRUE(FileExists(tmp.file(u"Pay.TXT"_qs)));
    // The case of the name is ignored, even on a file system that distinguishes it.
    EXPECT_TRUE(FileExists(tmp.file(u"pay.txt"_qs)));
    // A hidden file counts as absent, and so does a folder of the given name.
    EXPECT_FALSE(FileExists(tmp.file(u".hidden"_qs)));
    EXPECT_FALSE(FileExists(tmp.file(u"folder"_qs)));
    EXPECT_FALSE(FileExists(tmp.file(u"other.txt"_qs)));
    EXPECT_FALSE(FileExists(tmp.file(u"nofolder/pay.txt"_qs)));
    EXPECT_FALSE(FileExists(QString()));
}
