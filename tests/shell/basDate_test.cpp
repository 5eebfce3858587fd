/*
 * Checks the conversion between AD dates and ROC dates, whose year is the AD year less 1911,
 * together with the formatting, the validity checks and the current date and time. The converters
 * return text and give an empty one for most input that is too short. The checks return nothing
 * and answer through the global gChkErr: CheckAdDate and CheckRocDate write "Y" or "N", while
 * CheckRocYearMonth only sets "Y". The tests therefore preset the flag before a check. The clock
 * is replaced through SetDateClock and has to be put back afterwards.
 */
#include "basDate.h"

#include "QtPrint.h"
#include "RunState.h"

#include <gtest/gtest.h>

namespace {
// One row for any function that turns one text into another. The name is carried along because a
// function pointer in a failure message would not say which function was called.
struct Conv {
    QString (*fn)(const QString&);
    const char* name;
    QString in, out;
};

class FixedClock : public ::testing::Test {
protected:
    // An empty function brings back the computer's clock. TearDown also runs after a failed
    // ASSERT, so a fixed date cannot leak into later tests.
    void TearDown() override { SetDateClock({}); }
};
}

TEST(RocCalendar, Conversions)
{
    // The last four digits are month and day and what stands before them is the year, so 20110902
    // gives 2011 - 1911 = 100 and 1000902. Years below 100 keep two digits: 1999 gives 88 and 1911
    // gives 00. A year before 1911 is not refused but turns negative, 1900 giving -11. "1231" has
    // no year left and gives an empty text, whereas FormatRocYearMonth hands "123" back unchanged.
    const Conv cases[] = {
        {AdToRocDate, "AdToRocDate", u"20110902"_qs, u"1000902"_qs},
        {AdToRocDate, "AdToRocDate", u"2011/09/02"_qs, u"1000902"_qs},
        {AdToRocDate, "AdToRocDate", u"19991231"_qs, u"881231"_qs},
        {AdToRocDate, "AdToRocDate", u"19110101"_qs, u"000101"_qs},
        {AdToRocDate, "AdToRocDate", u" 20110902 "_qs, u"1000902"_qs},
        {AdToRocDate, "AdToRocDate", u"2011"_qs, QString()},
        {AdToRocDate, "AdToRocDate", u"19000101"_qs, u"-110101"_qs},
        {AdToRocYearMonth, "AdToRocYearMonth", u"201109"_qs, u"10009"_qs},
        {AdToRocYearMonth, "AdToRocYearMonth", u"2011"_qs, u"100"_qs},
        {AdToRocYearMonth, "AdToRocYearMonth", u"201"_qs, QString()},
        {AdToRocYearMonth, "AdToRocYearMonth", u"2011/09"_qs, u"10009"_qs},
        {RocToAdDate, "RocToAdDate", u"1000902"_qs, u"20110902"_qs},
        {RocToAdDate, "RocToAdDate", u"100/09/02"_qs, u"20110902"_qs},
        {RocToAdDate, "RocToAdDate", u"991231"_qs, u"20101231"_qs},
        {RocToAdDate, "RocToAdDate", u"000101"_qs, u"19110101"_qs},
        {RocToAdDate, "RocToAdDate", u"1231"_qs, QString()},
        {RocToAdDate, "RocToAdDate", u" 1000902 "_qs, u"20110902"_qs},
        {RocToAdDate, "RocToAdDate", QString(), QString()},
        {RocToAdYearMonth, "RocToAdYearMonth", u"10009"_qs, u"201109"_qs},
        {RocToAdYearMonth, "RocToAdYearMonth", u"9912"_qs, u"201012"_qs},
        {RocToAdYearMonth, "RocToAdYearMonth", u"100/09"_qs, u"201109"_qs},
        {RocToAdYearMonth, "RocToAdYearMonth", u"09912"_qs, u"201012"_qs},
        {RocToAdYearMonth, "RocToAdYearMonth", u"912"_qs, QString()},
        {FormatRocDate, "FormatRocDate", u"1000902"_qs, u"100/09/02"_qs},
        {FormatRocDate, "FormatRocDate", u"991231"_qs, u"99/12/31"_qs},
        {FormatRocDate, "FormatRocDate", u"0991231"_qs, u"99/12/31"_qs},
        {FormatRocDate, "FormatRocDate", u"100/09/02"_qs, u"100/09/02"_qs},
        {FormatRocDate, "FormatRocDate", u"20110902"_qs, u"2011/09/02"_qs},
        {FormatRocDate, "FormatRocDate", u"12345"_qs, QString()},
        {FormatRocDate, "FormatRocDate", u"   "_qs, u"   "_qs},
        {FormatRocDate, "FormatRocDate", QString(), QString()},
        {FormatRocYearMonth, "FormatRocYearMonth", u"10009"_qs, u"100/09"_qs},
        {FormatRocYearMonth, "FormatRocYearMonth", u"09912"_qs, u"99/12"_qs},
        {FormatRocYearMonth, "FormatRocYearMonth", u"9912"_qs, u"99/12"_qs},
        {FormatRocYearMonth, "FormatRocYearMonth", u"201109"_qs, u"2011/09"_qs},
        {FormatRocYearMonth, "FormatRocYearMonth", u"100/09"_qs, u"100/09"_qs},
        {FormatRocYearMonth, "FormatRocYearMonth", u"123"_qs, u"123"_qs},
        {FormatRocYearMonth, "FormatRocYearMonth", QString(), QString()},
        {FormatTime, "FormatTime", u"093005"_qs, u"09:30:05"_qs},
        {FormatTime, "FormatTime", u"93005"_qs, QString()},
        {FormatTime, "FormatTime", u"235959"_qs, u"23:59:59"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.fn(c.in), c.out) << c.name << "(" << c.in.toStdString() << ")";
}

// A year typed as "9e99" is far beyond any whole number of 64 bits: it is written out, never
// wrapped into a negative year.
TEST(RocCalendar, AHugeTypedYearIsWrittenOutNotWrapped)
{
    for (const QString& out : {RocToAdDate(u"9e99/01/01"_qs), AdToRocDate(u"9e990101"_qs)}) {
        // At this size a double cannot hold the shift by 1911 exactly, and the digits written out
        // may begin just below or at 9e99, so both first digits are accepted.
        EXPECT_TRUE(out.startsWith(u'8') || out.startsWith(u'9')) << out.toStdString();
        // 9e99 written out has 100 digits, with month and day following.
        EXPECT_GT(out.size(), 90) << out.toStdString();
        EXPECT_TRUE(out.endsWith(u"0101"_qs)) << out.toStdString();
    }
}

TEST(RocCalendar, RoundTripOfEveryDayAcrossYear100)
{
    // These are the ROC years 99 to 101. The year grows from two digits to three on 1 January
    // 2011, and 2012 adds a leap day.
    for (QDate d(2010, 1, 1); d <= QDate(2012, 12, 31); d = d.addDays(1)) {
        const QString ad = d.toString(u"yyyyMMdd"_qs);
        const QString roc = AdToRocDate(ad);
        // Starting from "Y" shows that the check itself wrote the "N".
        gChkErr = u"Y"_qs;
        CheckRocDate(roc);
        ASSERT_EQ(gChkErr, u"N"_qs) << roc.toStdString();
        // The way back goes through the form with slashes, so RocToAdDate must read 99/12/31 as
        // well as 100/01/01. ASSERT stops at the first bad day instead of reporting hundreds.
        ASSERT_EQ(RocToAdDate(FormatRocDate(roc)), ad);
    }
}

TEST(DateChecks, Table)
{
    // Leap years are judged by the AD year: ROC 101 is 2012, so 1010229 is valid, while ROC 100 is
    // 2011 and 1000229 is not. 1900 is no leap year but 2000 is. AD years begin at 1000. The
    // checks are stricter than the converters: a leading blank, or the leading zero in 0991231, is
    // refused here though FormatRocDate takes the latter.
    struct {
        void (*fn)(const QString&);
        const char* name;
        QString in;
        const char* chk;
    } cases[] = {
        {CheckAdDate, "CheckAdDate", u"20120229"_qs, "N"},
        {CheckAdDate, "CheckAdDate", u"20110229"_qs, "Y"},
        {CheckAdDate, "CheckAdDate", u"2011/9/2"_qs, "Y"},
        {CheckAdDate, "CheckAdDate", u"2011/09/02"_qs, "N"},
        {CheckAdDate, "CheckAdDate", u"09990101"_qs, "Y"},
        {CheckAdDate, "CheckAdDate", u"10000101"_qs, "N"},
        {CheckAdDate, "CheckAdDate", u"20110931"_qs, "Y"},
        {CheckAdDate, "CheckAdDate", u"20111301"_qs, "Y"},
        {CheckAdDate, "CheckAdDate", u"20110100"_qs, "Y"},
        {CheckAdDate, "CheckAdDate", u"19000229"_qs, "Y"},
        {CheckAdDate, "CheckAdDate", u"20000229"_qs, "N"},
        {CheckAdDate, "CheckAdDate", u"2011090a"_qs, "Y"},
        {CheckAdDate, "CheckAdDate", u" 20110902"_qs, "Y"},
        {CheckAdDate, "CheckAdDate", QString(), "Y"},
        {CheckRocDate, "CheckRocDate", u"1010229"_qs, "N"},
        {CheckRocDate, "CheckRocDate", u"1000229"_qs, "Y"},
        {CheckRocDate, "CheckRocDate", u"991231"_qs, "N"},
        {CheckRocDate, "CheckRocDate", u"0991231"_qs, "Y"},
        {CheckRocDate, "CheckRocDate", u"000101"_qs, "N"},
        {CheckRocDate, "CheckRocDate", u"1001301"_qs, "Y"},
        {CheckRocDate, "CheckRocDate", u"100/09/02"_qs, "N"},
        {CheckRocDate, "CheckRocDate", u"100/9/2"_qs, "Y"},
        {CheckRocDate, "CheckRocDate", u"1000931"_qs, "Y"},
        {CheckRocDate, "CheckRocDate", u"10009"_qs, "Y"},
        {CheckRocDate, "CheckRocDate", u"99123１"_qs, "Y"},  // full-width digit
    };
    for (const auto& c : cases) {
        gChkErr = QString::fromLatin1(c.chk) == u"N" ? u"Y"_qs : u"N"_qs;  // start from the other answer
        c.fn(c.in);
        EXPECT_EQ(gChkErr, QString::fromLatin1(c.chk)) << c.name << "(" << c.in.toStdString() << ")";
    }
}

TEST(DateChecks, RocYearMonthNormalises)
{
    // The caller's text is rewritten: slashes are removed and four digits are filled up to five,
    // so "9912" becomes "09912". The month always takes the last two digits, so "100/1" becomes
    // "1001" and then "01001", year 10 and month 1. An empty text becomes "00000" and is invalid,
    // while three or six digits stay as they are.
    struct {
        QString in, after;
        bool valid;
    } cases[] = {
        {QString(), u"00000"_qs, false},
        {u"100/09"_qs, u"10009"_qs, true},
        {u"9912"_qs, u"09912"_qs, true},
        {u"100/1"_qs, u"01001"_qs, true},
        {u"10013"_qs, u"10013"_qs, false},
        {u"10000"_qs, u"10000"_qs, false},
        {u"1a009"_qs, u"1a009"_qs, false},
        {u"100009"_qs, u"100009"_qs, false},
        {u"912"_qs, u"912"_qs, false},
    };
    for (const auto& c : cases) {
        QString ym = c.in;
        // This check never writes "N", so the flag must start there for a valid month to show.
        gChkErr = u"N"_qs;
        CheckRocYearMonth(ym);
        EXPECT_EQ(ym, c.after) << c.in.toStdString();
        EXPECT_EQ(gChkErr, c.valid ? u"N"_qs : u"Y"_qs) << c.in.toStdString();
    }
    QString ym = u"10009"_qs;
    gChkErr = u"Y"_qs;
    CheckRocYearMonth(ym);
    EXPECT_EQ(gChkErr, u"Y"_qs);  // a valid month never clears the flag
}

TEST(DateChecks, IsMonth)
{
    // The whole text must be a number, unlike NumberValue, so "5x" fails. The number is then
    // rounded with halves to even: 0.5 becomes 0 and fails, 1.5 becomes 2, 12.5 becomes 12 and
    // passes, and 12.6 becomes 13 and fails. Ordinary blanks at the ends are ignored, but tabs,
    // no-break spaces and full-width spaces are not.
    struct {
        QString text;
        bool month;
    } cases[] = {
        {u"12"_qs, true},   {u"1"_qs, true},     {u"0"_qs, false},   {u"13"_qs, false},
        {u"12.5"_qs, true}, {u"0.5"_qs, false},  {u"1.5"_qs, true},  {u"12.6"_qs, false},
        {u"abc"_qs, false}, {QString(), false},  {u" 5 "_qs, true},  {u"05"_qs, true},
        {u"1e1"_qs, true},  {u"5x"_qs, false},   {u"-1"_qs, false},  {u"1 2"_qs, false},
        {u"\u30005"_qs, false}, {u"5\u3000"_qs, false}, {u"\u00a05"_qs, false}, {u"\t5"_qs, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsMonth(c.text), c.month) << c.text.toStdString();
}

TEST_F(FixedClock, CurrentDateAndTimeFollowTheClock)
{
    // Hours below ten keep their zero, so the text always has six digits and sorts by time.
    SetDateClock([] { return QDateTime(QDate(2011, 9, 2), QTime(9, 30, 5)); });
    EXPECT_EQ(CurrentDateText(), u"20110902"_qs);
    EXPECT_EQ(CurrentTimeText(), u"093005"_qs);
    // The new clock counts from the next call, so no date may be kept from the earlier one.
    SetDateClock([] { return QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)); });
    EXPECT_EQ(CurrentDateText(), u"20241231"_qs);
    EXPECT_EQ(CurrentTimeText(), u"235959"_qs);
}

TEST_F(FixedClock, ComputerClockByDefault)
{
    // The real date changes, so only its length and validity can be tested.
    SetDateClock({});
    const QString d = CurrentDateText();
    EXPECT_EQ(d.size(), 8);
    gChkErr = u"Y"_qs;
    CheckAdDate(d);
    EXPECT_EQ(gChkErr, u"N"_qs);
    EXPECT_EQ(CurrentTimeText().size(), 6);
}
