// The virtual account numbers and barcodes of both banks, by the worked examples the banks
// agreed to and by cases worked out by hand.
#include "SlipCodes.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Builds whole amounts only; the one fractional amount in these tests, 3000.5, has to come from
// Currency::fromText.
Currency U(qint64 n) { return Currency::fromUnits(n); }

// The base input that each Velmont and test-code case copies before changing a few fields. ovra()
// starts from it too, so the postal account, name, class, row and ceiling set here also reach the
// Ovra cases, and changing a value moves expected digits in many tests.
SlipCodeInput velmont()
{
    SlipCodeInput in;
    in.printYm = "201109";
    in.dueDate = "2011/09/15";
    in.caNo = "05";
    in.sequence = 123;
    in.amount = U(3000);
    // In order: the amounts the tier runs from and to, the corporation code that opens barcode 2,
    // the store code that ends barcode 1, the student fee of 15 and the corporation fee of 5.
    in.tier = SlipTier{U(0), U(20000), "9876543", "6C0", U(15), U(5)};
    in.postFee = U(10);
    in.postalAccount = "12345678";
    in.studentName = "王小明";
    in.className = "大班";
    in.row = 1;
    in.ovraCeiling = U(40000);
    return in;
}

SlipCodeInput ovra()
{
    SlipCodeInput in = velmont();
    in.printYm = "202603";
    in.dueDate = "2026/03/15";
    in.caNo = "07";
    in.sequence = 42;
    in.amount = U(3250);
    in.tier = SlipTier{U(0), U(40000), "95127", "4K8", U(10), U(6)};
    in.postFee = U(15);
    return in;
}

// Student and class open every failure line the tests expect, so the lines in the cases below give
// only what follows.
const QString head = "學生：王小明｜班級：大班｜";

// Checks a successful result. The codes are numbered from 1, so six[0] is compared with codes[1].
// The ASSERT leaves only this helper on failure; the calling test goes on.
void expectCodes(const SlipCodeResult& r, const QStringList& six)
{
    ASSERT_TRUE(r.ok) << r.failureLine.toStdString();
    EXPECT_EQ(r.failureLine, "");
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(r.codes[i + 1], six[i]) << "code " << i + 1;
}

// A refused slip must hold no half-built codes, so all six have to be empty again.
void expectNoCodes(const SlipCodeResult& r)
{
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(r.codes[i], "") << "code " << i;
}

}  // namespace

TEST(VelmontCodes, WorkedExample)
{
    const SlipCodeResult r = MakeBarCodesVelmont(velmont());
    // Barcode 1 is the due date in ROC years, 2011 - 1911 = 100 cut to 00, then 0915 and the store
    // code. Barcode 2 is 9876543, prefix 05, sequence 000123 and check digit 5. Barcode 3 is print
    // month 0009, check characters 1X and 3000 + 15 in nine digits. Code 5 repeats barcode 2, and
    // code 6 is 3000 plus the post-office fee of 10.
    expectCodes(r, {"0009156C0", "9876543050001235", "00091X000003015", "12345678", "9876543050001235",
                    "00000003010"});
    EXPECT_TRUE(r.tierFound);
    EXPECT_EQ(r.storeCode, "6C0");
    EXPECT_EQ(r.studentFee, U(15));
    EXPECT_EQ(r.corpFee, U(5));
}

TEST(VelmontCodes, WithoutAccountPrefix)
{
    SlipCodeInput in = velmont();
    // An empty prefix still fills its two places with 00, which keeps barcode 2 at 16 characters.
    in.caNo = "";
    const SlipCodeResult r = MakeBarCodesVelmont(in);
    // S = 110: a multiple of ten gives the check digit 0.
    expectCodes(r, {"0009156C0", "9876543000001230", "000976000003015", "12345678", "9876543000001230",
                    "00000003010"});
}

TEST(VelmontCodes, StoreCodesAndPrefixForms)
{
    struct Case {
        const char* store;
        const char* caNo;
        const char* bc2;
        const char* bc3;
    } cases[] = {
        {"627", "05", "9876543050001235", "00098Y000003015"},  // 627 adds the student fee too
        {"4K8", "05", "9876543050001235", "000929000003000"},  // any other code: the amount alone
        {"6C0", "5", "9876543050001235", "00091X000003015"},   // a prefix of 5 is 05
    };
    // Barcode 2 stays the same for all three stores, because its check digit follows the amount
    // before the student fee is added.
    for (const Case& c : cases) {
        SlipCodeInput in = velmont();
        in.tier->storeCode = c.store;
        in.caNo = c.caNo;
        const SlipCodeResult r = MakeBarCodesVelmont(in);
        ASSERT_TRUE(r.ok) << c.store << r.failureLine.toStdString();
        EXPECT_EQ(r.codes[1], QString("000915") + c.store);
        EXPECT_EQ(r.codes[2], c.bc2);
        EXPECT_EQ(r.codes[3], c.bc3) << c.store;
        // The post-office fee is on postal line 3 whatever the store code adds.
        EXPECT_EQ(r.codes[6], "00000003010");
    }
}

// The tier values survive a failure that comes after the tier is accepted, while a missing tier or
// a fractional amount leaves them at zero. The fraction case keeps its tier in the input and still
// reports tierFound as false, so the amount is refused first.
TEST(VelmontCodes, FailureLinesAndTheStateLeft)
{
    struct Case {
        const char* name;
        std::function<void(SlipCodeInput&)> change;
        QString line;
        bool tierValues;
    } cases[] = {
        {"no tier", [](SlipCodeInput& in) { in.tier.reset(); in.amount = U(50000); },
         head + "繳費金額： 50000｜此金額不符合規則！\r\n", false},
        {"negative", [](SlipCodeInput& in) { in.tier.reset(); in.amount = U(-500); },
         head + "繳費金額：-500｜此金額不符合規則！\r\n", false},
        {"fraction", [](SlipCodeInput& in) { in.amount = Currency::fromText(u"3000.5"); },
         head + "繳費金額： 3000.5｜此金額不符合規則！\r\n", false},
        {"no due date", [](SlipCodeInput& in) { in.dueDate = ""; },
         head + "條碼1：6C0｜條碼1不為9碼！\r\n", true},
        {"long sequence", [](SlipCodeInput& in) { in.sequence = 1000000; },
         head + "條碼2：98765430510000008｜條碼2不為16碼！\r\n", true},
        {"short corp code", [](SlipCodeInput& in) { in.tier->corpCode = "987654"; in.sequence = 123; },
         QString(), true},
        {"no print month", [](SlipCodeInput& in) { in.printYm = ""; }, QString(), true},
        {"prefix not digits", [](SlipCodeInput& in) { in.caNo = "AB"; },
         head + "銷帳字軌：AB｜銷帳字軌不為數字！\r\n", true},
        {"lower-case store code", [](SlipCodeInput& in) { in.tier->storeCode = "6c0"; },
         head + "條碼1：0009156c0｜條碼1含有條碼無法列印的字元！\r\n", true},
    };
    for (const Case& c : cases) {
        SlipCodeInput in = velmont();
        c.change(in);
        const SlipCodeResult r = MakeBarCodesVelmont(in);
        EXPECT_FALSE(r.ok) << c.name;
        expectNoCodes(r);
        // Two cases leave the line empty because theirs contains computed check characters; the
        // checks after the loop match only the fixed parts of those lines.
        if (!c.line.isEmpty()) {
            EXPECT_EQ(r.failureLine, c.line) << c.name;
        }
        EXPECT_EQ(r.tierFound, c.tierValues) << c.name;
        EXPECT_EQ(r.studentFee, c.tierValues ? U(15) : U(0)) << c.name;
    }
    // A short CORP_CODE gives a 15-character number; no print month an 11-character barcode 3.
    SlipCodeInput in = velmont();
    in.tier->corpCode = "987654";
    EXPECT_TRUE(MakeBarCodesVelmont(in).failureLine.endsWith("｜條碼2不為16碼！\r\n"));
    in = velmont();
    in.printYm = "";
    const QString line = MakeBarCodesVelmont(in).failureLine;
    EXPECT_TRUE(line.startsWith(head + "條碼3：")) << line.toStdString();
    EXPECT_TRUE(line.endsWith("｜條碼3不為15碼！\r\n")) << line.toStdString();
}

// Only the last two digits of the ROC year are printed: 2010 is year 99 and gives 99, while 2011
// is year 100 and gives 00.
TEST(VelmontCodes, RocYearsBeforeAndFrom100)
{
    SlipCodeInput in = velmont();
    in.printYm = "201009";
    in.dueDate = "2010/09/15";
    const SlipCodeResult r = MakeBarCodesVelmont(in);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.codes[1], "9909156C0");
    EXPECT_TRUE(r.codes[3].startsWith("9909"));
}

TEST(OvraCodes, WorkedExample)
{
    const SlipCodeResult r = MakeBarCodesOvra(ovra());
    // Unlike Velmont's, this barcode 2 carries the due date: 95127, then 0315, prefix 07, a
    // sequence of only four digits 0042, and check digit 6. Barcode 3 holds the bare 3250, and the
    // post-office fee of 15 shows only in code 6.
    expectCodes(r, {"1503154K8", "9512703150700426", "150375000003250", "12345678", "9512703150700426",
                    "00000003265"});
    EXPECT_EQ(r.storeCode, "4K8");
    EXPECT_EQ(r.studentFee, U(10));
}

TEST(OvraCodes, WithoutAccountPrefix)
{
    SlipCodeInput in = ovra();
    in.caNo = "";
    expectCodes(MakeBarCodesOvra(in), {"1503154K8", "9512703150000421", "1503AX000003250", "12345678",
                                       "9512703150000421", "00000003265"});
}

// The date change adds 9 to the sum, from 246 to 255, and the check digit is the sum's last digit,
// so it goes from 6 to 5.
TEST(OvraCodes, DueDateEntersTheNumber)
{
    SlipCodeInput in = ovra();
    in.dueDate = "2026/04/15";
    // Position 7 holds 4 instead of 3 and weighs 9: S = 255.
    EXPECT_EQ(MakeBarCodesOvra(in).codes[2], "9512704150700425");
}

TEST(OvraCodes, StudentFeeNeverInBarcode3)
{
    SlipCodeInput in = ovra();
    // 6C0 is a store code for which Velmont adds the student fee to barcode 3; here the fee is
    // only reported in studentFee.
    in.tier->storeCode = "6C0";
    const SlipCodeResult r = MakeBarCodesOvra(in);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.codes[3].endsWith("000003250"));
    EXPECT_EQ(r.studentFee, U(10));
}

TEST(OvraCodes, LengthFailuresAndCeiling)
{
    SlipCodeInput in = ovra();
    in.sequence = 10000;
    SlipCodeResult r = MakeBarCodesOvra(in);
    EXPECT_FALSE(r.ok);
    // Five sequence digits in a four-digit place make 17 characters. The number is reported at its
    // full length, not cut to fit.
    EXPECT_EQ(r.failureLine, head + "條碼2：95127031507100000｜條碼2不為16碼！\r\n");
    expectNoCodes(r);

    in = ovra();
    in.tier->corpCode = "9512703";
    EXPECT_EQ(MakeBarCodesOvra(in).failureLine, head + "條碼2：951270303150700429｜條碼2不為16碼！\r\n");

    // Above the ceiling: refused without a line, the codes and tier values stay written.
    in = ovra();
    in.amount = U(40001);
    // The tier is widened along with the amount, so that 40001 still lies inside it and only the
    // ceiling of 40000 can refuse the slip.
    in.tier->amountTo = U(50000);
    r = MakeBarCodesOvra(in);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failureLine, "");
    EXPECT_EQ(r.codes[2], "9512703150700429");
    EXPECT_EQ(r.codes[3], "1503BX000040001");
    EXPECT_EQ(r.studentFee, U(10));
    // Equal to the ceiling passes.
    in.amount = U(40000);
    EXPECT_TRUE(MakeBarCodesOvra(in).ok);
    // No tier: one line only.
    in.amount = U(50001);
    in.tier.reset();
    r = MakeBarCodesOvra(in);
    // 50001 is above the ceiling as well, yet the missing tier is what gets reported, so that
    // refusal takes precedence over the silent one.
    EXPECT_EQ(r.failureLine, head + "繳費金額： 50001｜此金額不符合規則！\r\n");
}

TEST(OvraCodes, ZeroAmountAndNoSequence)
{
    SlipCodeInput in = ovra();
    in.amount = U(0);
    in.sequence = 0;
    const SlipCodeResult r = MakeBarCodesOvra(in);
    ASSERT_TRUE(r.ok);
    // Sequence 0 is coded as zeros and not refused.
    EXPECT_EQ(r.codes[2].left(15), "951270315070000");
    EXPECT_TRUE(r.codes[3].endsWith("000000000"));
}

TEST(TestCodes, WorkedExampleAndStoreCodeByRow)
{
    SlipCodeInput in = velmont();
    const SlipCodeResult r = MakeTestBarCodes(in);
    // The corporation code, prefix 05 and student fee of the input play no part: the number starts
    // with 564001 and barcode 3 holds the bare 3000. Only the post-office fee is still added, in
    // code 6.
    expectCodes(r, {"000915A6E", "5640010000001231", "000999000003000", "12345678", "5640010000001231",
                    "00000003010"});
    EXPECT_FALSE(r.tierFound);
    in.row = 2;
    EXPECT_EQ(MakeTestBarCodes(in).codes[1], "000915A6I");
    in.row = 3;
    EXPECT_EQ(MakeTestBarCodes(in).codes[1], "000915A6L");
    // Above 20000: built without fault, then left out without a line.
    in.amount = U(20001);
    const SlipCodeResult big = MakeTestBarCodes(in);
    EXPECT_FALSE(big.ok);
    EXPECT_EQ(big.failureLine, "");
}

TEST(SlipCodeParts, CheckCharactersAndDigits)
{
    // Characters at odd and even places are summed apart, modulo 11. Here both sums are 10,
    // written B at the odd and Y at the even places. An empty even sum is 0 and gives the X in the
    // next two cases.
    EXPECT_EQ(StoreCheckCharacters("5555"), "BY");
    EXPECT_EQ(StoreCheckCharacters("Z"), "9X");
    EXPECT_EQ(StoreCheckCharacters("A"), "1X");
    // The text is barcode 1, a filling 0, barcode 2, then barcode 3 without its check characters.
    // The sums are 51 and 49, which leave 7 and 5.
    EXPECT_EQ(StoreCheckCharacters("1503154K8095127031507004261503000003250"), "75");
    EXPECT_EQ(VelmontCheckDigit("987654305000123", U(3000)), "5");
    EXPECT_EQ(OvraCheckDigit("951270315070042", U(3250)), "6");
    // The amount counts here too: the account digits alone sum to 26 and would give 4, and the 3
    // of 3000 brings the sum to 29, so the digit is 1.
    EXPECT_EQ(LuhnCheckDigit("564001000000123", U(3000)), "1");
}
