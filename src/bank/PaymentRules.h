#pragma once
// The rules by which the payment imports judge a bank payment, shared with the readers that go
// over the processed payment files again. Every function that reads the database returns false
// when a read failed (its box was shown).
#include "Currency.h"

#include <QHash>
#include <QString>
#include <QStringList>

struct StudentHit;
namespace bankrec {
struct DigitField;
}
struct VelmontPayment;

// A date of a bank record: eight digits forming a real day.
bool IsBankDate(const QString& yyyymmdd);
// True when some real day written as its year (yearLength digits, with leading zeros when
// leadingZeros, yearOffset added to give the Gregorian year) and then MMDD begins with the digits.
bool MayBeginDate(const QString& digits, int yearLength, bool leadingZeros, int yearOffset);
// True when what a Velmont date field holds (bankrec::Text::judge) may begin a date: "" may, "2026"
// may, "20261" may, "20263", " 2026" and "H202" may not; digits that a character outside ASCII
// follows are what the field held before it.
bool MayBeginBankDate(const bankrec::DigitField& held);

// The condition that a row's RECE_NO is the payment's slip number: equal for a 16-character
// number, else the row's first 15 characters equal to it.
QString SlipNumberMatch(const QString& receNo);

// A payment that the history holds from another file than fileName, as the imports (and the
// re-reads of processed files) know a payment booked already. Velmont: the same student, day,
// receipt source and amount; Ovra: also the slip number.
bool VelmontBookedBefore(const QString& studNo, const QString& receDate, const QString& receCode, Currency amount,
                         const QString& fileName, bool* booked);
bool OvraBookedBefore(const QString& studNo, const QString& receNo, const QString& receDate, const QString& receCode,
                      Currency amount, const QString& fileName, bool* booked);

// The payer of a payment, as both imports find it: valid dates, an account of digits, the
// institution's account prefix (when it has one), exactly one student with that VRTL_ACCT_NO
// and a name and number. *reason is "" when the payment passes, else a NotBookedReason.
bool CheckPayer(const QString& receDate, const QString& tranDate, const QString& account,
                const QString& prefix, const QString& caNo, StudentHit* student, QString* reason);

// The codes a line's collection code is compared with, read once. A line that holds only the
// start of its code (or none of it) may still be a record of the institution: it is when some
// code begins with what it holds.
class CodeList {
public:
    explicit CodeList(QString where) : where_(std::move(where)) {}
    bool anyBeginsWith(const QString& part, bool* begins);

private:
    QString where_;
    bool read_ = false;
    QStringList codes_;
};

// The collection codes of one Velmont file: a line counts when some CorpBankSetting row (of any
// bank) has its code, or, holding only part of its code, may have it; a collection record's
// amount then loses the fee its payer bears (the post office's STUD_AMT, or at a store the
// Velmont tier's when its BANK_CODE is "627" or "6C0").
class VelmontCodes {
public:
    explicit VelmontCodes(QString bankNo) : bankNo_(std::move(bankNo)), all_(QString()) {}
    bool admit(VelmontPayment* payment, bool* kept);

private:
    struct Facts {
        bool known = false;
        Currency storeFee;
    };
    QString bankNo_;
    QHash<QString, Facts> codes_;
    CodeList all_;
    bool postRead_ = false;
    Currency postFee_;
};

// The collection codes of one Ovra file: a line counts when a CorpBankSetting row of the bank
// has its code, or, when the line holds only part of its code (whole false), may have it.
class OvraCodes {
public:
    explicit OvraCodes(QString bankNo);
    bool admit(const QString& corpCode, bool* kept) { return admit(corpCode, true, kept); }
    bool admit(const QString& corpCode, bool whole, bool* kept);

private:
    QString bankNo_;
    QHash<QString, bool> codes_;
    CodeList bank_;
};

// The slip or tier values a history row carries.
struct BankFees {
    QString bankCode;
    Currency studAmt, corpAmt;
};

// Velmont: the latest printed slip of the student with this number and amount (its FEE_YM in
// *slipYm, "" none) and its fees, else the fees of the code's tier that holds the amount.
bool VelmontSlipFees(const QString& studNo, const QString& receNo, const QString& corpCode, Currency amount,
                     QString* slipYm, BankFees* fees);
// Velmont: the slip's month when the student has fee lines of it, else the student's latest.
bool VelmontFeeMonth(const QString& studNo, const QString& slipYm, QString* feeYm);

// Ovra: the slip's month (a slip with the number and amount, else with the number) unless a
// class of that month has been calculated for a later month; else the student's latest month.
bool OvraFeeMonth(const QString& studNo, const QString& receNo, Currency amount, QString* feeYm);
// Ovra: BANK_CODE and STUD_AMT of a slip with the number and amount, else of the code's tier.
bool OvraPayerFees(const QString& studNo, const QString& receNo, const QString& corpCode, Currency amount,
                   BankFees* fees);
