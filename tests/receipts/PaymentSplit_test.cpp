/*
 * Pins down how one payment is shared among the classes a student still owes for. SplitPayment
 * gets the amount and an ordered list of classes with what each owes, and returns the classes that
 * take a share; no database is involved. The order of the list matters, which is why the cases
 * hold vectors of pairs and not a sorted map.
 */
#include "PaymentSplit.h"

#include <gtest/gtest.h>

namespace {
Currency units(qint64 n) { return Currency::fromUnits(n); }

struct SplitCase {
    const char* name;
    qint64 payment;
    std::vector<std::pair<const char*, qint64>> owed;  // class, what it still owes
    std::vector<std::pair<const char*, qint64>> shares;
};
}  // namespace

TEST(PaymentSplit, SharesFollowTheRule)
{
    // A positive payment goes down the list, passes over classes that owe nothing or are in
    // credit, and gives the others up to what they owe; a rest at the end goes to the last class.
    // With 6,000 against 3,000 and 2,000, A takes 3,000 and B takes 2,000 + 1,000. A negative
    // payment goes whole to the first class that owes something, or gives no share.
    const std::vector<SplitCase> cases{
        {"one class paid exactly", 3000, {{"A", 3000}}, {{"A", 3000}}},
        {"first class whole, second the rest", 4000, {{"A", 3000}, {"B", 2000}}, {{"A", 3000}, {"B", 1000}}},
        {"overpayment lands on the last class", 6000, {{"A", 3000}, {"B", 2000}}, {{"A", 3000}, {"B", 3000}}},
        {"a class paid in full takes nothing", 2500, {{"A", 0}, {"B", 2000}}, {{"B", 2500}}},
        {"the last class takes the rest although it owes nothing", 1500, {{"A", 1000}, {"B", 0}},
         {{"A", 1000}, {"B", 500}}},
        {"credit is not passed on", 1000, {{"A", -500}, {"B", 1000}}, {{"B", 1000}}},
        {"negative payment to the first class that owes", -500, {{"A", 1000}}, {{"A", -500}}},
        {"negative payment skips classes that owe nothing", -500, {{"A", 0}, {"B", 800}, {"C", 900}},
         {{"B", -500}}},
        {"negative payment with nothing owed gives no share", -500, {{"A", 0}, {"B", -200}}, {}},
        {"exact payment of the first class ends the pass", 1000, {{"A", 1000}, {"B", 700}, {"C", 0}},
         {{"A", 1000}}},
        {"a class owing more than the rest ends the pass", 1200, {{"A", 1000}, {"B", 700}, {"C", 300}},
         {{"A", 1000}, {"B", 200}}},
        {"part payment stays with the first class", 800, {{"A", 1000}, {"B", 700}}, {{"A", 800}}},
        {"rest after a full pass goes to the last even if paid in full", 2000, {{"A", 500}, {"B", 1000}},
         {{"A", 500}, {"B", 1500}}},
        {"one class only takes the whole payment", 4321, {{"A", 100}}, {{"A", 4321}}},
        {"one class in credit still takes a positive payment", 300, {{"A", -300}}, {{"A", 300}}},
        {"no classes", 1000, {}, {}},
        {"zero payment", 0, {{"A", 1000}}, {}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ClassOwing> in;
        for (const auto& [cls, owed] : c.owed)
            in.push_back({QString::fromLatin1(cls), units(owed)});
        const std::vector<ClassShare> out = SplitPayment(units(c.payment), in);
        // Must hold before the loop indexes both lists with the same i.
        ASSERT_EQ(out.size(), c.shares.size());
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].classNo, QString::fromLatin1(c.shares[i].first));
            EXPECT_EQ(out[i].amount, units(c.shares[i].second));
        }
    }
}

TEST(PaymentSplit, ClassesAreServedInTheOrderGiven)
{
    // The second bank hands the classes in the order of its bill, not by number.
    const std::vector<ClassShare> out =
        SplitPayment(units(1500), {{"C2", units(1000)}, {"A1", units(1000)}});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].classNo, "C2");
    EXPECT_EQ(out[0].amount, units(1000));
    EXPECT_EQ(out[1].classNo, "A1");
    EXPECT_EQ(out[1].amount, units(500));
}

TEST(PaymentSplit, FractionsAreKeptExactly)
{
    // Raw values show that nothing is rounded away: 1,000,001 less A's 5,000 leaves 995,001, which
    // B takes as the last class although it owes nothing.
    const std::vector<ClassShare> out = SplitPayment(Currency::fromRaw(10000 * 100 + 1),
                                                     {{"A", Currency::fromRaw(5000)}, {"B", units(0)}});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].amount, Currency::fromRaw(5000));
    EXPECT_EQ(out[1].amount, Currency::fromRaw(10000 * 100 + 1 - 5000));
}
