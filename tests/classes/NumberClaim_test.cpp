/*
 * Checks how automatic class numbers are made and claimed: five characters for year and month,
 * then a four-digit serial. NextClassNo works inside a SaveTransaction, looks up the greatest
 * number of the clock's month and inserts a placeholder row, so the number belongs to the caller
 * once that transaction commits and vanishes with it if it fails. An empty result means no number
 * was claimed, and the transaction can then no longer commit. The last test runs two processes
 * against the same database to show that they get different numbers.
 */
#include "ClassesDb.h"
#include "NumberClaim.h"

#include <QProcess>
#include <QSet>

using classes::NextClassNo;

namespace {
class ClassNumbers : public ClassesDb {};

// One claim: the time it is made, the numbers already in ClassMaster, and the number it must
// return.
struct NumberCase {
    QDateTime clock;
    QStringList existing;
    QString expected;
};
}  // namespace

TEST(NumberClaimRules, PrefixAndSerial)
{
    // 2024 - 1911 = 113, followed by month 03. The year takes three digits, so 2010 gives 99 and
    // is written 099; without the zero the text order of the numbers would break.
    EXPECT_EQ(classes::MonthNumberPrefix("20240315"), "11303");
    EXPECT_EQ(classes::MonthNumberPrefix("20100601"), "09906");
    EXPECT_EQ(classes::MonthNumberPrefix("20261217"), "11512");
    EXPECT_EQ(classes::NextSerialAfter(""), 1);
    // The first five characters are skipped and the leading digits of the rest count: 0041 gives
    // 42, 12AB gives 13, ABCD has no digits and gives 1. The limit of four digits is not kept
    // here, so 9999 gives 10000.
    EXPECT_EQ(classes::NextSerialAfter("113030041"), 42);
    EXPECT_EQ(classes::NextSerialAfter("11303ABCD"), 1);
    EXPECT_EQ(classes::NextSerialAfter("1130312AB"), 13);
    EXPECT_EQ(classes::NextSerialAfter("113039999"), 10000);
}

TEST_F(ClassNumbers, ClaimsTheNextNumberOfTheClaimsMonth)
{
    const QDateTime march(QDate(2024, 3, 15), QTime(10, 20, 30));
    // In the last case 1130312AB is greater as text than 113030013, so the search starts at 12 + 1
    // = 13, finds that serial taken and moves on to 14.
    const QList<NumberCase> cases = {
        {march, {}, "113030001"},
        // other months and other lengths never count
        {march, {"113020005", "11303001", "1130300010", "11303"}, "113030001"},
        {march, {"113030041", "113030007"}, "113030042"},
        {march, {"113030041", "113030500"}, "113030501"},
        {QDateTime(QDate(2010, 6, 30), QTime(8, 0, 0)), {"099050003"}, "099060001"},
        // the claim's month, not the class's
        {QDateTime(QDate(2024, 4, 1), QTime(0, 0, 0)), {"113030041"}, "113040001"},
        // a typed number whose serial is no number is the text maximum: taken serials are passed over
        {march, {"11303ABCD", "113030001", "113030002"}, "113030003"},
        {march, {"1130312AB", "113030013"}, "113030014"},
    };
    for (const NumberCase& c : cases) {
        // The cases share one database, so each starts by emptying the table.
        exec("Delete From ClassMaster");
        for (const QString& no : c.existing)
            addClass(no, "已有");
        setClock(c.clock);
        SaveTransaction tx;
        const QString no = NextClassNo(tx);
        EXPECT_EQ(no, c.expected) << c.existing.join(',').toStdString();
        ASSERT_TRUE(tx.commit());
        // The existing classes have a name, so the one row without a name is the placeholder.
        EXPECT_EQ(values("Select CLASS_NO From ClassMaster Where CLASS_NAME_CHI Is Null"), QStringList{c.expected});
        EXPECT_EQ(count("Select Count(*) From ClassMaster"), c.existing.size() + 1);
    }
    EXPECT_TRUE(rec.shown.isEmpty()) << rec.texts().join('|').toStdString();
}

TEST_F(ClassNumbers, PlaceholderHoldsOnlyTheNumberAndTheEntryColumns)
{
    SaveTransaction tx;
    ASSERT_EQ(NextClassNo(tx), "113030001");
    ASSERT_TRUE(tx.commit());
    // quote() makes NULL visible: the placeholder leaves the name, the end flag and the modify
    // columns unset for the save that follows to fill.
    EXPECT_EQ(values("Select quote(CLASS_NO) || quote(ENTRY_ID) || quote(ENTRY_DATE) || quote(ENTRY_TIME) || "
                     "quote(CLASS_NAME_CHI) || quote(END_YN) || quote(MODIFY_ID) || quote(MODIFY_DATE) From ClassMaster"),
              QStringList{"'113030001''ADMIN''20240315''102030'NULLNULLNULLNULL"});
}

TEST_F(ClassNumbers, UsedUpMonthStopsWithAMessageAndWritesNothing)
{
    // The next serial would be 10000, which does not fit the four digits.
    addClass("113039999", "最後一班");
    const QStringList before = classTables();
    {
        SaveTransaction tx;
        EXPECT_EQ(NextClassNo(tx), "");
        // Running out of numbers also fails the transaction, so a caller that ignores the empty
        // result still cannot commit.
        EXPECT_FALSE(tx.ok());
        EXPECT_FALSE(tx.commit());
    }
    EXPECT_EQ(rec.texts(), QStringList{"本月自動編號已用完（113039999），無法自動編號！"});
    EXPECT_EQ(rec.shown.value(0).title, "檢查");
    EXPECT_EQ(classTables(), before);
}

TEST_F(ClassNumbers, FailedInsertIsNeverRetriedForEverNorReturned)
{
    // Another workstation's row with the first candidate: a failed insert must not hand it out.
    failOn("ClassMaster", "INSERT", "1");
    const QStringList before = classTables();
    {
        // The condition 1 makes each insert into ClassMaster fail. The claim must give up after
        // one message instead of trying further serials, as it does for a number that is merely
        // taken.
        SaveTransaction tx;
        EXPECT_EQ(NextClassNo(tx), "");
        EXPECT_FALSE(tx.commit());
    }
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_TRUE(rec.shown[0].text.contains("SQL Command : ")) << rec.shown[0].text.toStdString();
    EXPECT_EQ(classTables(), before);
}

TEST_F(ClassNumbers, FailedReadOfTheGreatestNumberClaimsNothing)
{
    // A failed maximum must not count as a month without numbers.
    exec("Alter Table ClassMaster Rename To ClassMasterGone");
    SaveTransaction tx;
    EXPECT_EQ(NextClassNo(tx), "");
    EXPECT_FALSE(tx.ok());
}

TEST_F(ClassNumbers, ClaimInsideAFailedSaveLeavesNoPlaceholder)
{
    const QStringList before = classTables();
    {
        SaveTransaction tx;
        ASSERT_EQ(NextClassNo(tx), "113030001");
        // The claim itself succeeded; this statement fails afterwards, and the commit must take
        // the placeholder back with everything else.
        tx.exec("Insert Into NoSuchTable Values (1)");
        EXPECT_FALSE(tx.commit());
    }
    EXPECT_EQ(classTables(), before);
}

TEST_F(ClassNumbers, TwoProcessesClaimDistinctNumbers)
{
    // Each child claims 12 numbers in the same database, so 24 different ones must come out.
    const int each = 12;
    QProcess a, b;
    const QString folder = root + "/ExeFile";
    a.start(CLASSES_CLAIM_CHILD, {folder, "SEATA", QString::number(each)});
    b.start(CLASSES_CLAIM_CHILD, {folder, "SEATB", QString::number(each)});
    ASSERT_TRUE(a.waitForFinished(20000));
    ASSERT_TRUE(b.waitForFinished(20000));
    EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
    const QStringList got = (QString::fromUtf8(a.readAllStandardOutput()) + QString::fromUtf8(b.readAllStandardOutput()))
                                .split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(got.size(), 2 * each);
    // The set drops duplicates; equal sizes mean that no number was handed out twice.
    EXPECT_EQ(QSet<QString>(got.begin(), got.end()).size(), 2 * each);
    EXPECT_EQ(count("Select Count(Distinct CLASS_NO) From ClassMaster"), 2 * each);
    EXPECT_EQ(count("Select Count(*) From ClassMaster"), 2 * each);
    // every number is the row its own seat completed
    EXPECT_EQ(count("Select Count(*) From ClassMaster Where CLASS_NAME_CHI = ENTRY_ID"), 2 * each);
}
