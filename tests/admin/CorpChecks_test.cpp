/*
 * Runs CheckCorpEntry and the telephone and share helpers on plain values, with no window and no
 * database. The table test starts each case from complete(), an entry that passes, and changes
 * what one check looks at, so the message shows which check stopped it. MsgPort::ScopedRecorder
 * collects the messages and hands out the queued answers; each case gets a new one, so its list of
 * messages starts empty.
 */
#include "CorpChecks.h"
#include "MessagePort.h"

#include <functional>
#include <gtest/gtest.h>

namespace {
// Only the lower Ovra tier is filled. That is enough to avoid the question about missing bank
// codes, and with both Velmont tiers blank the rule that they come as a pair does not apply. A new
// required field must be added here too, or the cases that expect success will fail.
CorpEntry complete()
{
    CorpEntry e;
    e.unifNo = QStringLiteral("22099131");
    e.nameChi = QStringLiteral("快樂幼兒園");
    e.contZip = QStringLiteral("100");
    e.contAddr = QStringLiteral("台北市中正區");
    e.chrgPrsn = QStringLiteral("王大明");
    e.contTel1 = {QStringLiteral("02"), QStringLiteral("23456789"), QString()};
    e.chrgTel1 = {QStringLiteral("02"), QStringLiteral("87654321"), QString()};
    e.chrgMob1 = QStringLiteral("0912345678");
    e.tiers[TierOvraLow] = {QStringLiteral("A1"), QStringLiteral("F1"), QStringLiteral("5"), QStringLiteral("10")};
    return e;
}

struct CheckCase {
    const char* name;
    std::function<void(CorpEntry&)> change;
    QString message;  // "" when the save may go on
    // The box name CheckCorpEntry reports. Only the blank unified number expects one; the other
    // refusals leave it empty.
    QString focus;
};
}  // namespace

TEST(CorpChecks, EachCheckStopsWithItsMessage)
{
    using E = CorpEntry;
    const QString velmontHigh = QStringLiteral("【Velmont幼稚園代碼(20,000以上)】不可空白！");
    // The second case resets the entry to E(), so nearly everything is missing at once; that its
    // message is still the unified number's shows that this check comes first. A Velmont case for
    // a fee or share fills both tiers, since a lone tier would already stop at the missing code of
    // the other.
    const QList<CheckCase> cases{
        {"complete", [](E&) {}, QString(), QString()},
        {"empty unified number beats everything", [](E& e) { e = E(); e.unifNo = QStringLiteral("  "); },
         QStringLiteral("【統一編號】不可空白！"), QStringLiteral("txtUNIF_NO")},
        {"name", [](E& e) { e.nameChi = QStringLiteral(" "); }, QStringLiteral("【園所全名】不可空白！"), QString()},
        {"zip", [](E& e) { e.contZip.clear(); }, QStringLiteral("【園所郵遞區號】不可空白！"), QString()},
        {"address", [](E& e) { e.contAddr.clear(); }, QStringLiteral("【園所地址】不可空白！"), QString()},
        {"person", [](E& e) { e.chrgPrsn.clear(); }, QStringLiteral("【負責人】不可空白！"), QString()},
        {"telephone without number", [](E& e) { e.contTel1.number.clear(); },
         QStringLiteral("【園所連絡電話】不可空白！"), QString()},
        {"telephone without area code", [](E& e) { e.contTel1.area = QStringLiteral(" "); },
         QStringLiteral("【園所連絡電話】不可空白！"), QString()},
        {"person's telephone", [](E& e) { e.chrgTel1.area.clear(); },
         QStringLiteral("【園所負責人連絡電話】不可空白！"), QString()},
        {"mobile", [](E& e) { e.chrgMob1.clear(); }, QStringLiteral("【園所負責人行動電話】不可空白！"), QString()},
        {"second numbers may stay empty",
         [](E& e) { e.contTel2 = {}; e.contFax = {}; e.chrgTel2 = {}; e.chrgMob2.clear(); e.nickChi.clear(); },
         QString(), QString()},
        {"Velmont low without high",
         [](E& e) { e.tiers[TierVelmontLow] = {"V1", "F", "1", "2"}; }, velmontHigh, QString()},
        {"Velmont high without low",
         [](E& e) { e.tiers[TierVelmontHigh] = {"V2", "F", "1", "2"}; },
         QStringLiteral("【Velmont幼稚園代碼(20,000以下)】不可空白！"), QString()},
        {"Velmont low fee code",
         [](E& e) { e.tiers[TierVelmontLow] = {"V1", "", "1", "2"}; e.tiers[TierVelmontHigh] = {"V2", "F", "1", "2"}; },
         QStringLiteral("Velmont【費用代號】不可空白！"), QString()},
        {"Velmont high institution's share",
         [](E& e) { e.tiers[TierVelmontLow] = {"V1", "F", "1", "2"}; e.tiers[TierVelmontHigh] = {"V2", "F", "", "2"}; },
         QStringLiteral("Velmont【園所負擔】不可空白！"), QString()},
        {"Velmont low payer's share",
         [](E& e) { e.tiers[TierVelmontLow] = {"V1", "F", "1", " "}; e.tiers[TierVelmontHigh] = {"V2", "F", "1", "2"}; },
         QStringLiteral("Velmont【家長負擔】不可空白！"), QString()},
        {"Ovra low fee code", [](E& e) { e.tiers[TierOvraLow].bankCode.clear(); },
         QStringLiteral("Ovra【費用代號】不可空白！"), QString()},
        {"Ovra low institution's share", [](E& e) { e.tiers[TierOvraLow].corpAmt.clear(); },
         QStringLiteral("Ovra【園所負擔】不可空白！"), QString()},
        {"Ovra high payer's share", [](E& e) { e.tiers[TierOvraHigh] = {"O4", "F", "1", ""}; },
         QStringLiteral("Ovra【家長負擔】不可空白！"), QString()},
        {"a prompt counts as empty",
         [](E& e) { e.tiers[TierVelmontHigh].corpCode = kCorpCodePrompt; e.tiers[TierVelmontLow] = {"V1", "F", "1", "2"}; },
         velmontHigh, QString()},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        MsgPort::ScopedRecorder rec;
        CorpEntry e = complete();
        c.change(e);
        // A value no case expects, so the comparison below also proves that the function writes
        // focus when the entry passes.
        QString focus = QStringLiteral("unset");
        const bool ok = CheckCorpEntry(e, &focus);
        // The expected result follows from the message: no message means the save may go on.
        EXPECT_EQ(ok, c.message.isEmpty());
        if (c.message.isEmpty()) {
            EXPECT_TRUE(rec.shown.isEmpty()) << rec.texts().join(u'|').toStdString();
        } else {
            // ASSERT, because the lines below index shown[0].
            ASSERT_EQ(rec.shown.size(), 1) << rec.texts().join(u'|').toStdString();
            EXPECT_EQ(rec.shown[0].text, c.message);
            EXPECT_EQ(rec.shown[0].title, QStringLiteral("檢查"));
            EXPECT_EQ(rec.shown[0].icon, MsgPort::Icon::Information);
        }
        EXPECT_EQ(focus, c.focus);
    }
}

TEST(CorpChecks, UnifiedNumberRuleAsks)
{
    CorpEntry e = complete();
    {
        MsgPort::ScopedRecorder rec;
        e.unifNo = QStringLiteral("12345678");  // the maker's test number passes unasked
        EXPECT_TRUE(CheckCorpEntry(e));
        EXPECT_TRUE(rec.shown.isEmpty());
    }
    // Differs from the number in complete() by its last digit only, 2 for 1, which is enough to
    // break the rule.
    e.unifNo = QStringLiteral("22099132");
    const QString question = QStringLiteral("【統一編號】檢查規則錯誤！是否確定使用此統一編號？");
    {
        // Unlike a blank number, a wrong one can be kept: Yes lets the save go on, No refuses it
        // and sends the focus back to the number.
        MsgPort::ScopedRecorder rec;
        rec.answers.enqueue(MsgPort::Answer::Yes);
        EXPECT_TRUE(CheckCorpEntry(e));
        ASSERT_EQ(rec.shown.size(), 1);
        EXPECT_EQ(rec.shown[0].text, question);
        EXPECT_EQ(rec.shown[0].buttons, MsgPort::Buttons::YesNo);
        EXPECT_EQ(rec.shown[0].icon, MsgPort::Icon::Information);
    }
    {
        MsgPort::ScopedRecorder rec;
        rec.answers.enqueue(MsgPort::Answer::No);
        QString focus;
        EXPECT_FALSE(CheckCorpEntry(e, &focus));
        EXPECT_EQ(focus, QStringLiteral("txtUNIF_NO"));
        EXPECT_EQ(rec.texts(), QStringList{question});
    }
}

TEST(CorpChecks, NoBankCodeAsks)
{
    CorpEntry e = complete();
    e.tiers[TierOvraLow] = {};
    // With the lower Ovra tier blanked, no tier has a real code. The prompt counts as empty here
    // too, so the question comes up instead of the message about a missing Velmont code.
    e.tiers[TierVelmontLow].corpCode = kCorpCodePrompt;
    const QString question = QStringLiteral("是否確定不輸入【Velmont】或【Ovra】的幼稚園代碼？\n確定請按[是]，要重新輸入請按[否]。");
    for (auto [reply, goesOn] : {std::pair{MsgPort::Answer::Yes, true}, std::pair{MsgPort::Answer::No, false}}) {
        MsgPort::ScopedRecorder rec;
        rec.answers.enqueue(reply);
        EXPECT_EQ(CheckCorpEntry(e), goesOn);
        EXPECT_EQ(rec.texts(), QStringList{question});
        ASSERT_EQ(rec.shown.size(), 1);
        EXPECT_EQ(rec.shown[0].icon, MsgPort::Icon::Information);
    }
}

// The area ends at the first dash and the extension starts at the first #, so later ones stay
// inside their part: 02-2345-6789#1#2 gives 02, 2345-6789 and 1#2. Text without a dash goes whole
// into the area, and empty text gives no value at all.
TEST(CorpChecks, TelephoneSplitAndJoin)
{
    struct Split {
        QString stored, area, number, ext;
    };
    for (const Split& s : QList<Split>{{"02-23456789#123", "02", "23456789", "123"},
                                       {"0223456789", "0223456789", "", ""},
                                       {"02-23456789", "02", "23456789", ""},
                                       {"02-2345-6789#1#2", "02", "2345-6789", "1#2"}}) {
        SCOPED_TRACE(s.stored.toStdString());
        const auto p = SplitTelephone(s.stored);
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->area, s.area);
        EXPECT_EQ(p->number, s.number);
        EXPECT_EQ(p->extension, s.ext);
    }
    EXPECT_FALSE(SplitTelephone(QString()).has_value());

    // Parts are trimmed, and # is written only before a filled extension. The dash is written as
    // soon as one part is filled, so an extension of 5 alone gives -#5, and a number stored
    // without a dash comes back with one at its end.
    EXPECT_EQ(JoinTelephone({" 02 ", " 23456789", "  "}), QStringLiteral("02-23456789"));
    EXPECT_EQ(JoinTelephone({"02", "23456789", " 12 "}), QStringLiteral("02-23456789#12"));
    EXPECT_EQ(JoinTelephone({" ", "", ""}), QString());
    EXPECT_EQ(JoinTelephone({"", "", "5"}), QStringLiteral("-#5"));
}

TEST(CorpChecks, ShareNumbers)
{
    struct Share {
        QString typed, written;
    };
    // Spaces are dropped first, then the number at the start is read up to the first character
    // that does not fit: 1,500 gives 1 and 12元 gives 12. Text with no number at its start gives 0.
    // The result is written from the value, so 2.50 loses its last zero.
    for (const Share& s : QList<Share>{{"15", "15"}, {" 1 5 ", "15"}, {"1,500", "1"}, {"abc", "0"}, {"", "0"},
                                       {"2.50", "2.5"}, {"12元", "12"}, {"-3", "-3"}}) {
        SCOPED_TRACE(s.typed.toStdString());
        EXPECT_EQ(ShareNumberText(s.typed), s.written);
    }
}
