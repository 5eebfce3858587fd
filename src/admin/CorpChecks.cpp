/*
 * Guards the save of an institution's entry and turns box texts into their stored forms and back.
 * CheckCorpEntry goes through the boxes in a fixed order and ends at the first refusal, so the
 * user meets one message at a time. It sees bank codes through CorpCodeValue, which makes a box
 * showing its prompt count as blank. Telephones are cut and joined around "-" and "#", and shares
 * become number text ready for a statement.
 */
#include "CorpChecks.h"

#include "MessagePort.h"
#include "NumberText.h"
#include "basBig5.h"
#include "basComFunc.h"

namespace {
const QString kCheck = QStringLiteral("檢查");

bool empty(const QString& text) { return TrimText(text).isEmpty(); }

// The constant false lets a check show its message and fail in one return statement.
bool refuse(const QString& message)
{
    ShowMessage(message, kCheck, MsgPort::Icon::Information);
    return false;
}

// A tier with a code needs its fee code and both shares.
bool checkTierDetail(const CorpTierEntry& tier, const QString& bank)
{
    // Only blankness is tested, so a share of "0" passes. The bank's name is put in front of the
    // message because both banks share this check.
    if (empty(tier.bankCode))
        return refuse(bank + QStringLiteral("【費用代號】不可空白！"));
    if (empty(tier.corpAmt))
        return refuse(bank + QStringLiteral("【園所負擔】不可空白！"));
    if (empty(tier.studAmt))
        return refuse(bank + QStringLiteral("【家長負擔】不可空白！"));
    return true;
}
}  // namespace

QString CorpCodeValue(const QString& boxText)
{
    // Testing with contains means that text typed before or after the prompt still counts as no
    // value.
    return boxText.contains(kCorpCodePrompt) ? QString() : boxText;
}

bool CheckCorpEntry(const CorpEntry& e, QString* focus)
{
    // Cleared first so that no box name from an earlier check survives. Only the unified number
    // names a box here; the other refusals leave it empty.
    if (focus)
        focus->clear();
    auto focusOn = [focus](const char* box) {
        if (focus)
            *focus = QString::fromLatin1(box);
        return false;
    };

    const QString unif = TrimText(e.unifNo);
    if (unif.isEmpty()) {
        refuse(QStringLiteral("【統一編號】不可空白！"));
        return focusOn("txtUNIF_NO");
    }
    // "Y" is the answer that marks a broken rule. The user may still accept such a number, and
    // 12345678 skips both the rule and the question.
    if (unif != QLatin1String("12345678") && CheckUnifiedNo(unif) == QLatin1String("Y")) {
        if (!AskQuestion(QStringLiteral("【統一編號】檢查規則錯誤！是否確定使用此統一編號？"), kCheck,
                         MsgPort::Icon::Information))
            return focusOn("txtUNIF_NO");
    }
    if (empty(e.nameChi))
        return refuse(QStringLiteral("【園所全名】不可空白！"));
    if (empty(e.contZip))
        return refuse(QStringLiteral("【園所郵遞區號】不可空白！"));
    if (empty(e.contAddr))
        return refuse(QStringLiteral("【園所地址】不可空白！"));
    if (empty(e.chrgPrsn))
        return refuse(QStringLiteral("【負責人】不可空白！"));
    // Area and number are both required; the extension is not looked at.
    if (empty(e.contTel1.area) || empty(e.contTel1.number))
        return refuse(QStringLiteral("【園所連絡電話】不可空白！"));
    if (empty(e.chrgTel1.area) || empty(e.chrgTel1.number))
        return refuse(QStringLiteral("【園所負責人連絡電話】不可空白！"));
    if (empty(e.chrgMob1))
        return refuse(QStringLiteral("【園所負責人行動電話】不可空白！"));

    auto code = [&e](int tier) { return !empty(CorpCodeValue(e.tiers[tier].corpCode)); };
    if (!code(TierVelmontLow) && !code(TierVelmontHigh) && !code(TierOvraLow) && !code(TierOvraHigh)) {
        if (!AskQuestion(QStringLiteral("是否確定不輸入【Velmont】或【Ovra】的幼稚園代碼？\n"
                                        "確定請按[是]，要重新輸入請按[否]。"),
                         kCheck, MsgPort::Icon::Information))
            return false;
    }
    const QString velmont = QStringLiteral("Velmont");
    const QString ovra = QStringLiteral("Ovra");
    if (code(TierVelmontLow)) {
        // Velmont codes come in pairs: a low code with a blank high one is refused here, and the
        // reverse is refused below, each message naming the missing tier.
        if (!code(TierVelmontHigh))
            return refuse(QStringLiteral("【Velmont幼稚園代碼(20,000以上)】不可空白！"));
        if (!checkTierDetail(e.tiers[TierVelmontLow], velmont))
            return false;
    }
    if (code(TierVelmontHigh)) {
        if (!code(TierVelmontLow))
            return refuse(QStringLiteral("【Velmont幼稚園代碼(20,000以下)】不可空白！"));
        if (!checkTierDetail(e.tiers[TierVelmontHigh], velmont))
            return false;
    }
    // Either Ovra tier may stand alone, and a tier without a code may leave its other boxes blank.
    if (code(TierOvraLow) && !checkTierDetail(e.tiers[TierOvraLow], ovra))
        return false;
    if (code(TierOvraHigh) && !checkTierDetail(e.tiers[TierOvraHigh], ovra))
        return false;
    return true;
}

std::optional<TelephoneParts> SplitTelephone(const QString& stored)
{
    if (stored.isEmpty())
        return std::nullopt;
    TelephoneParts p;
    const int dash = stored.indexOf(u'-');
    if (dash < 0) {
        p.area = stored;
        return p;
    }
    p.area = stored.left(dash);
    const QString rest = stored.mid(dash + 1);
    // The "#" is sought only behind the first dash, and later dashes stay in the number:
    // "02-12-34#5" gives "02", "12-34" and "5".
    const int hash = rest.indexOf(u'#');
    if (hash < 0) {
        p.number = rest;
        return p;
    }
    p.number = rest.left(hash);
    p.extension = rest.mid(hash + 1);
    return p;
}

QString JoinTelephone(const TelephoneParts& parts)
{
    QString joined = TrimText(parts.area) + u'-' + TrimText(parts.number);
    const QString ext = TrimText(parts.extension);
    if (!ext.isEmpty())
        joined += u'#' + ext;
    return joined == u"-" ? QString() : joined;
}

QString ShareNumberText(const QString& boxText)
{
    return SqlLiteral(NumberText::read(boxText), 1);
}
