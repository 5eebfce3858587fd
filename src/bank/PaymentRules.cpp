/*
 * Answers the questions an import asks about a bank payment before booking it: whether its code
 * counts, which student it belongs to, whether another file already booked it, and which fee month
 * and fees apply. The look-ups return false when a database read failed and pass their answer
 * through an out parameter, so a refused payment still returns true. The Velmont and Ovra payments
 * share the payer check, the code list and the tier look-up but differ in how they match slips and
 * choose the month. VelmontSlipFees comes before VelmontFeeMonth, which takes the slip month it
 * found. Settings read for the payment codes are cached in the code objects, and the statements
 * built here only select.
 */
#include "PaymentRules.h"

#include "BankRecord.h"
#include "PaymentBooking.h"
#include "VelmontImport.h"
#include "basComFunc.h"
#include "basOdbc.h"

#include <QDate>

namespace {

QString Num(Currency c) { return SqlLiteral(c.toString(), 1); }

}  // namespace

// The length and digit tests come first so that only eight plain digits reach the calendar test,
// which then refuses a day that does not exist, such as 20230229.
bool IsBankDate(const QString& d)
{
    return d.size() == 8 && bankrec::IsDigits(d) && QDate::fromString(d, QStringLiteral("yyyyMMdd")).isValid();
}

// Tells whether a date field cut short could still have been a real date. For "2024023" with a
// four-digit year, the rest "023" fits only 0230 to 0239, none of them a day, so the answer is
// false; "2024022" passes through 0220.
bool MayBeginDate(const QString& digits, int yearLength, bool leadingZeros, int yearOffset)
{
    if (!digits.isEmpty() && !bankrec::IsDigits(digits))
        return false;
    // The smallest year that begins with the digits held.
    QString year = digits.left(yearLength);
    // With the year itself cut short nothing is left for month and day, so the first of January
    // matches and only the range of the padded year decides. "20" becomes 2000; an empty text
    // becomes 1000, or 0001 where leading zeros are allowed.
    if (year.size() < yearLength) {
        if (year.isEmpty() && !leadingZeros)
            year = QStringLiteral("1");
        year = year.leftJustified(yearLength, u'0');
        if (year.toInt() == 0)
            year[yearLength - 1] = u'1';
    }
    if (!leadingZeros && year.startsWith(u'0'))
        return false;
    // The offset turns the field's own year count into a calendar year, so the range test has to
    // follow the addition.
    const int y = year.toInt() + yearOffset;
    if (y < 1 || y > 9999)
        return false;
    // Digits beyond a four-digit month and day match nothing in the loop, so a text longer than a
    // whole date is refused.
    const QString rest = digits.mid(yearLength);
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= 31; ++d)
            if (QStringLiteral("%1%2").arg(m, 2, 10, QLatin1Char('0')).arg(d, 2, 10, QLatin1Char('0')).startsWith(rest) &&
                QDate(y, m, d).isValid())
                return true;
    return false;
}

bool MayBeginBankDate(const bankrec::DigitField& held)
{
    // Digits from its first byte (blanks alone may be a cut), whole or cut short after them.
    if (!held.mayBeDigits() || (held.lead > 0 && !held.digits.isEmpty()))
        return false;
    return MayBeginDate(QString::fromLatin1(held.digits), 4, true, 0);
}

// Gives a bare condition that callers join with And. A 16-character number must equal the whole
// column; any other is compared with the column's first 15 characters, so a 15-character number
// also finds a stored one with a 16th character, whatever that is.
QString SlipNumberMatch(const QString& receNo)
{
    if (receNo.size() == 16)
        return QStringLiteral("RECE_NO = ") + SqlLiteral(receNo);
    return QStringLiteral("Substr(RECE_NO, 1, 15) = ") + SqlLiteral(receNo);
}

namespace {

// Rows whose REMK is this file's name are left out, so equal payments within one file do not block
// each other. The Is Null test is needed because in SQL a NULL is never unequal to anything, and
// such rows would otherwise go uncounted. The result in booked counts only when true is returned.
bool BookedBefore(const QString& where, const QString& fileName, bool* booked)
{
    bool ok = true;
    *booked = FetchSingleValue(QStringLiteral("Select Count(*) From FeeReceiveHistory Where ") + where +
                                   QStringLiteral(" And (REMK Is Null Or REMK <> ") + SqlLiteral(fileName) +
                                   QStringLiteral(")"),
                               &ok)
                  .toLongLong() > 0;
    return ok;
}

QString PaymentWhere(const QString& studNo, const QString& receDate, const QString& receCode, Currency amount)
{
    return QStringLiteral("STUD_NO = ") + SqlLiteral(studNo) + QStringLiteral(" And RECE_DATE = ") +
           SqlLiteral(receDate) + QStringLiteral(" And RECE_CODE = ") + SqlLiteral(receCode) +
           QStringLiteral(" And RECE_AMT = ") + Num(amount);
}

}  // namespace

bool VelmontBookedBefore(const QString& studNo, const QString& receDate, const QString& receCode, Currency amount,
                         const QString& fileName, bool* booked)
{
    return BookedBefore(PaymentWhere(studNo, receDate, receCode, amount), fileName, booked);
}

// Adds the slip number to the identity, so two payments of the same student, day, code and amount
// stay distinct when their slips differ.
bool OvraBookedBefore(const QString& studNo, const QString& receNo, const QString& receDate, const QString& receCode,
                      Currency amount, const QString& fileName, bool* booked)
{
    return BookedBefore(PaymentWhere(studNo, receDate, receCode, amount) + QStringLiteral(" And ") +
                            SlipNumberMatch(receNo),
                        fileName, booked);
}

// False means only that the student look-up failed. On true, either reason is filled and student
// stays empty, or reason is empty and student is the payer. The first failing test gives the
// reason, and the tests on the record itself run before the database is asked.
bool CheckPayer(const QString& receDate, const QString& tranDate, const QString& account, const QString& prefix,
                const QString& caNo, StudentHit* student, QString* reason)
{
    *student = {};
    reason->clear();
    if (!IsBankDate(receDate) || !IsBankDate(tranDate)) {
        *reason = NotBookedReason::BadDate;
        return true;
    }
    if (!bankrec::IsDigits(account)) {
        *reason = NotBookedReason::BadAccount;
        return true;
    }
    // An empty caNo switches the prefix test off.
    if (!caNo.isEmpty() && !SamePrefix(prefix, caNo)) {
        *reason = NotBookedReason::PrefixDiffers;
        return true;
    }
    QList<StudentHit> hits;
    if (!FindStudentsByAccount(account, &hits))
        return false;
    if (hits.isEmpty())
        *reason = NotBookedReason::NoStudent;
    else if (hits.size() > 1)
        *reason = NotBookedReason::SharedAccount;
    else if (hits.first().studNo.isEmpty() || hits.first().name.isEmpty())
        *reason = NotBookedReason::NoName;
    else
        *student = hits.first();
    return true;
}

bool CodeList::anyBeginsWith(const QString& part, bool* begins)
{
    *begins = false;
    if (!read_) {
        OdbcReader r(QStringLiteral("Select Distinct CORP_CODE From CorpBankSetting") + where_);
        while (r.next())
            codes_ << r.text(1);
        if (!r.ok())
            return false;
        // Set only after a complete read, so a failed one is tried again at the next call instead
        // of leaving a partial list in use.
        read_ = true;
    }
    for (const QString& code : codes_)
        if (code.startsWith(part))
            *begins = true;
    return true;
}

// Decides whether the payment's code is known and takes the fee off its amount in place, so it
// must run once per payment: a second call would subtract the fee again. An unknown code returns
// true with kept false, and a code cut short leaves the amount as it was.
bool VelmontCodes::admit(VelmontPayment* p, bool* kept)
{
    bool ok = true;
    *kept = false;
    // Only the start of the code: no fee is known.
    if (!p->codeWhole)
        return all_.anyBeginsWith(p->corpCode, kept);
    auto it = codes_.constFind(p->corpCode);
    // Unknown codes are cached too, so a repeated one costs no further query. A failed read
    // returns before the insert and is not remembered.
    if (it == codes_.cend()) {
        Facts f;
        f.known = FetchSingleValue(QStringLiteral("Select Count(*) From CorpBankSetting Where CORP_CODE = ") +
                                       SqlLiteral(p->corpCode),
                                   &ok)
                      .toLongLong() > 0;
        if (!ok)
            return false;
        if (f.known) {
            // The code may be known through any bank, but its fee is taken only from the
            // configured bank's row with the lowest AMT_ST.
            const QStringList row = FirstRowOf(
                QStringLiteral("Select BANK_CODE, STUD_AMT From CorpBankSetting Where BANK_NO = ") + SqlLiteral(bankNo_) +
                    QStringLiteral(" And CORP_CODE = ") + SqlLiteral(p->corpCode) + QStringLiteral(" Order By AMT_ST"),
                &ok);
            if (!ok)
                return false;
            if (row.size() == 2 && (row[0] == QLatin1String("627") || row[0] == QLatin1String("6C0")))
                f.storeFee = Currency::fromText(row[1]);
        }
        it = codes_.insert(p->corpCode, f);
    }
    if (!it->known)
        return true;
    // Transfers keep their full amount. For the others, 1015 with a fee of 15 becomes 1000.
    if (!p->transfer) {
        Currency fee = it->storeFee;
        if (p->receCode == QLatin1String("2")) {
            // For receive code 2 this fee replaces the code's own. It does not depend on the code,
            // so one read serves all payments, and finding no row is remembered as well.
            if (!postRead_) {
                const QStringList row = FirstRowOf(
                    QStringLiteral("Select STUD_AMT From CorpBankSetting Where BANK_NO = '700' Order By AMT_ST"), &ok);
                if (!ok)
                    return false;
                postFee_ = row.isEmpty() ? Currency() : Currency::fromText(row[0]);
                postRead_ = true;
            }
            fee = postFee_;
        }
        p->amount -= fee;
    }
    *kept = true;
    return true;
}

// The argument is moved into bankNo_, so the condition is built from the member; bankNo_ must
// therefore be declared before bank_.
OvraCodes::OvraCodes(QString bankNo)
    : bankNo_(std::move(bankNo)), bank_(QStringLiteral(" Where BANK_NO = ") + SqlLiteral(bankNo_))
{
}

// Here a code counts only when the configured bank has it, whether it is whole or cut short, and
// no fee is taken off.
bool OvraCodes::admit(const QString& corpCode, bool whole, bool* kept)
{
    if (!whole)
        return bank_.anyBeginsWith(corpCode, kept);
    auto it = codes_.constFind(corpCode);
    if (it == codes_.cend()) {
        bool ok = true;
        const long long n = FetchSingleValue(QStringLiteral("Select Count(*) From CorpBankSetting Where CORP_CODE = ") +
                                                 SqlLiteral(corpCode) + QStringLiteral(" And BANK_NO = ") +
                                                 SqlLiteral(bankNo_),
                                             &ok)
                                .toLongLong();
        if (!ok)
            return false;
        it = codes_.insert(corpCode, n > 0);
    }
    *kept = *it;
    return true;
}

namespace {

// The fees of the code's tier that holds the amount; none: empty.
bool TierFees(const QString& columns, const QString& corpCode, Currency amount, QStringList* row)
{
    bool ok = true;
    // Both bounds are inclusive. Where two tiers meet, as 1 to 20000 and 20000 to 40000, an amount
    // of 20000 takes the one with the lower AMT_ST.
    const QString amt = Num(amount);
    *row = FirstRowOf(QStringLiteral("Select ") + columns + QStringLiteral(" From CorpBankSetting Where CORP_CODE = ") +
                          SqlLiteral(corpCode) + QStringLiteral(" And AMT_ST <= ") + amt +
                          QStringLiteral(" And AMT_END >= ") + amt + QStringLiteral(" Order By AMT_ST"),
                      &ok);
    return ok;
}

}  // namespace

// The fees printed on the student's slip win over the tier of the code. slipYm stays empty when no
// slip matches, and fees keep their defaults when there is no tier either; both still return true.
bool VelmontSlipFees(const QString& studNo, const QString& receNo, const QString& corpCode, Currency amount,
                     QString* slipYm, BankFees* fees)
{
    bool ok = true;
    *fees = {};
    slipYm->clear();
    const QStringList slip = FirstRowOf(
        QStringLiteral("Select FEE_YM, BANK_CODE, STUD_AMT, CORP_AMT From FeeResultPrint Where STUD_NO = ") +
            SqlLiteral(studNo) + QStringLiteral(" And RECE_NO = ") + SqlLiteral(receNo) +
            QStringLiteral(" And FEE_AMT = ") + Num(amount) + QStringLiteral(" Order By FEE_YM Desc"),
        &ok);
    if (!ok)
        return false;
    QStringList row;
    if (!slip.isEmpty()) {
        *slipYm = slip[0];
        // Dropping FEE_YM gives the slip row the same three columns as the tier row.
        row = slip.mid(1);
    } else if (!TierFees(QStringLiteral("BANK_CODE, STUD_AMT, CORP_AMT"), corpCode, amount, &row)) {
        return false;
    }
    if (row.size() == 3)
        *fees = {row[0], Currency::fromText(row[1]), Currency::fromText(row[2])};
    return true;
}

// The slip's month is used only while the student has fee lines in it; otherwise the latest month
// is taken, which is empty for a student without any.
bool VelmontFeeMonth(const QString& studNo, const QString& slipYm, QString* feeYm)
{
    bool ok = true;
    feeYm->clear();
    if (!slipYm.isEmpty()) {
        const bool has = HasFeeLines(studNo, slipYm, &ok);
        if (!ok)
            return false;
        if (has) {
            *feeYm = slipYm;
            return true;
        }
    }
    *feeYm = LatestFeeMonth(studNo, &ok);
    return ok;
}

// Starts from the latest fee month and goes back to the slip's month only when none of that
// month's classes has a later fee line.
bool OvraFeeMonth(const QString& studNo, const QString& receNo, Currency amount, QString* feeYm)
{
    bool ok = true;
    *feeYm = LatestFeeMonth(studNo, &ok);
    if (!ok)
        return false;
    if (feeYm->isEmpty())
        return true;
    const QString stud = SqlLiteral(studNo);
    const QString slipWhere = QStringLiteral(" Where STUD_NO = ") + stud + QStringLiteral(" And ") + SlipNumberMatch(receNo);
    QString slipYm = FetchSingleValue(QStringLiteral("Select Max(FEE_YM) From FeeResultPrint") + slipWhere +
                                          QStringLiteral(" And FEE_AMT = ") + Num(amount),
                                      &ok);
    if (!ok)
        return false;
    // A slip whose FEE_AMT differs from the amount paid can still tell the month, so the number
    // alone is tried next.
    if (slipYm.isEmpty()) {
        slipYm = FetchSingleValue(QStringLiteral("Select Max(FEE_YM) From FeeResultPrint") + slipWhere, &ok);
        if (!ok)
            return false;
    }
    if (slipYm.isEmpty())
        return true;
    // If the slip's month billed class A and a later month bills A again, the count is above zero
    // and the latest month stands. If the later month bills only class B, the count is zero and
    // the slip's month is used.
    const long long later =
        FetchSingleValue(QStringLiteral("Select Count(*) From FeeResult Where STUD_NO = ") + stud +
                             QStringLiteral(" And FEE_YM > ") + SqlLiteral(slipYm) +
                             QStringLiteral(" And CLASS_NO In (Select CLASS_NO From FeeResult Where STUD_NO = ") + stud +
                             QStringLiteral(" And FEE_YM = ") + SqlLiteral(slipYm) + QStringLiteral(")"),
                         &ok)
            .toLongLong();
    if (!ok)
        return false;
    if (later == 0)
        *feeYm = slipYm;
    return true;
}

bool OvraPayerFees(const QString& studNo, const QString& receNo, const QString& corpCode, Currency amount,
                   BankFees* fees)
{
    bool ok = true;
    *fees = {};
    QStringList row = FirstRowOf(QStringLiteral("Select BANK_CODE, STUD_AMT From FeeResultPrint Where STUD_NO = ") +
                                     SqlLiteral(studNo) + QStringLiteral(" And ") + SlipNumberMatch(receNo) +
                                     QStringLiteral(" And FEE_AMT = ") + Num(amount) +
                                     QStringLiteral(" Order By FEE_YM Desc"),
                                 &ok);
    if (!ok)
        return false;
    if (row.isEmpty() && !TierFees(QStringLiteral("BANK_CODE, STUD_AMT"), corpCode, amount, &row))
        return false;
    // Only two columns are read here, so the third fee is left at its default.
    if (row.size() == 2)
        *fees = {row[0], Currency::fromText(row[1]), Currency()};
    return true;
}
