#pragma once
// The virtual account number, convenience-store barcodes and postal lines of one bank slip,
// for the Velmont and the Ovra bank. The builders are pure: the caller looks up the tier, the
// post-office fee and the student's sequence (SlipCodeSettings does that once per run) and
// hands them in. These numbers are what the banks read and return: their layouts are fixed.
#include "Currency.h"

#include <QString>
#include <optional>

// One amount tier of CorpBankSetting.
struct SlipTier {
    Currency amountFrom;   // AMT_ST
    Currency amountTo;     // AMT_END
    QString corpCode;      // CORP_CODE, the institution's code at the bank
    QString storeCode;     // BANK_CODE, the convenience-store collection code
    Currency studentFee;   // STUD_AMT
    Currency corpFee;      // CORP_AMT
};

struct SlipCodeInput {
    QString printYm;        // the fee month "YYYYMM"
    QString dueDate;        // the bill's Gregorian due date, slashes allowed
    QString caNo;           // the institution's account prefix, "" when none
    qint64 sequence = 0;    // the student's VRTL_ACCT_NO (0 when none)
    Currency amount;        // the slip total
    std::optional<SlipTier> tier;  // the tier that holds the amount; none: the tier failure
    Currency postFee;       // STUD_AMT of the post office (bank "700")
    QString postalAccount;  // the setting PostalGiroAccount
    QString studentName;    // for the failure line
    QString className;
    int row = 0;            // the slip's first row (1-based); the test codes pick a store code by it
    Currency ovraCeiling;   // Ovra only: the highest AMT_END of the Ovra tiers
};

struct SlipCodeResult {
    bool ok = false;
    // Slots 1 to 6: barcode 1, barcode 2 (the virtual account number), barcode 3, postal
    // lines 1 to 3; all empty unless the codes were built.
    QString codes[7];
    QString failureLine;     // one line ending "\r\n", or "" (also after the Ovra ceiling refusal)
    bool tierFound = false;  // the three tier values below were taken from the tier
    Currency studentFee;     // 0 unless tierFound
    Currency corpFee;
    QString storeCode;
    QString accountNumber() const { return codes[2]; }
};

// Velmont: CORP_CODE(7) CA_NO(2) sequence(6) check, or CORP_CODE(7) sequence(8) check.
SlipCodeResult MakeBarCodesVelmont(const SlipCodeInput& in);
// Ovra: CORP_CODE(5) MMDD CA_NO(2) sequence(4) check, or CORP_CODE(5) MMDD sequence(6) check;
// an amount above the ceiling is refused without a failure line (the codes stay written).
SlipCodeResult MakeBarCodesOvra(const SlipCodeInput& in);
// The convenience-store test codes of the hidden test print (no tier values; a total above
// 20000 is refused without a line).
SlipCodeResult MakeTestBarCodes(const SlipCodeInput& in);

// Whether a setting PostalGiroAccount can stand on a slip: the post office's giro account, eight
// digits, not the old shipped placeholder 12345678. Bank slips are not printed without it.
bool IsPostalGiroAccount(const QString& account);
// The box shown when it cannot: what is wrong with account (empty or malformed, or the placeholder).
QString PostalGiroAccountRefusal(const QString& account);

// The parts, exposed for their own tests.
QString VelmontCheckDigit(const QString& prefix, Currency amount);
QString OvraCheckDigit(const QString& prefix, Currency amount);
QString LuhnCheckDigit(const QString& prefix, Currency amount);
// Check characters 1 and 2 of barcode 3 over the text barcode1 "0" barcode2 month amount.
QString StoreCheckCharacters(const QString& text);
