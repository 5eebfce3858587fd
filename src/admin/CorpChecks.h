#pragma once
// The institution's entries as the window holds them, the checks that guard their save,
// and the forms in which telephone numbers and handling-fee shares are stored.
#include <QString>
#include <array>
#include <optional>

// One bank tier: the institution's code at the bank, the fee code and the two shares.
struct CorpTierEntry {
    QString corpCode, bankCode, corpAmt, studAmt;
};

// A telephone number in its three boxes: area code, number, extension.
struct TelephoneParts {
    QString area, number, extension;
};

// The tiers in the window's order.
enum CorpTier { TierVelmontLow = 0, TierVelmontHigh = 1, TierOvraLow = 2, TierOvraHigh = 3 };

struct CorpEntry {
    QString unifNo, caNo, mrchNo;
    QString nameChi, nickChi, contZip, contAddr;
    TelephoneParts contTel1, contTel2, contFax;
    QString chrgPrsn;
    TelephoneParts chrgTel1, chrgTel2;
    QString chrgMob1, chrgMob2, remk;
    std::array<CorpTierEntry, 4> tiers;
};

// The prompt a code box shows while it holds no value.
inline const QString kCorpCodePrompt = QStringLiteral("請輸入銀行所提供的園所編號");
// A code box's value: "" while it shows the prompt.
QString CorpCodeValue(const QString& boxText);

// The checks of a save, in their order; every message titled "檢查". The two questions
// (a unified number that breaks its rule, no bank code at all) are asked through the message
// port. Returns true when the save may go on; otherwise *focus names the box that takes the
// focus ("" when none does).
bool CheckCorpEntry(const CorpEntry& entry, QString* focus = nullptr);

// A stored telephone cut into its boxes: before the first "-", then up to the first "#", then
// the rest. nullopt for an empty value (the boxes keep what they hold).
std::optional<TelephoneParts> SplitTelephone(const QString& stored);
// The stored form: area "-" number, and "#" extension only when there is one; "" for "-" alone.
QString JoinTelephone(const TelephoneParts& parts);

// A share typed into a box as the number written into the statement: the leading number
// (blanks skipped, a thousands separator ends it), 0 when there is none, in its shortest form.
QString ShareNumberText(const QString& boxText);
