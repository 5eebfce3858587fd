/*
 * Computes the barcodes, account number and postal lines of a payment slip from values handed in,
 * without reading database or settings. The three Make functions take the same path: dates, amount
 * tier, barcode 1, barcode 2 with its check digit, then finish for barcode 3 and the postal lines.
 * The first check that fails ends the path with a line for the user in failureLine. finish alone
 * writes the code slots, so they are filled together or stay empty.
 */
#include "SlipCodes.h"

#include "Code39.h"
#include "basBig5.h"
#include "basDate.h"

namespace {

// A whole number with at least `width` digits, a minus sign in front of a negative one.
QString padded(qint64 n, int width)
{
    // The sign comes on top of the width (-5 at width 3 gives -005), and a number with more digits
    // is not cut. Either makes a fixed-length code too long, which codeFails then refuses.
    const QString digits = QString::number(n < 0 ? -n : n).rightJustified(width, u'0');
    return n < 0 ? QStringLiteral("-") + digits : digits;
}

qint64 units(Currency c) { return c.wholeUnits(Currency::Rounding::HalfAwayFromZero); }

int digitValue(QChar c) { return (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : 0; }

bool allDigits(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString lineHead(const SlipCodeInput& in)
{
    return QStringLiteral("學生：") + in.studentName + QStringLiteral("｜") + QStringLiteral("班級：")
           + in.className + QStringLiteral("｜");
}

const QString kLineEnd = QStringLiteral("\r\n");

// The amount as a number is shown for display: a blank before one that is not negative.
QString signedAmount(Currency amount)
{
    const QString t = amount.toString();
    return amount < Currency() ? t : QStringLiteral(" ") + t;
}

// True means the caller must stop. The later reads of in.tier rely on this having been called
// first, since they do not test it. 1250.50 fails even with a tier, because rounding changes it.
bool tierFailure(const SlipCodeInput& in, SlipCodeResult& r)
{
    // Money is whole units: a total with a fraction has no tier either.
    if (in.tier && in.amount.rounded(0) == in.amount)
        return false;
    r.ok = false;
    r.failureLine = lineHead(in) + QStringLiteral("繳費金額：") + signedAmount(in.amount)
                    + QStringLiteral("｜") + QStringLiteral("此金額不符合規則！") + kLineEnd;
    return true;
}

// The length check of code n, then whether Code 39 carries it unchanged.
bool codeFails(const SlipCodeInput& in, SlipCodeResult& r, int n, const QString& code, int length)
{
    const QString label = QStringLiteral("條碼%1：").arg(n);
    if (AnsiLen(code) != length) {
        r.ok = false;
        r.failureLine = lineHead(in) + label + code + QStringLiteral("｜")
                        + QStringLiteral("條碼%1不為%2碼！").arg(n).arg(length) + kLineEnd;
        return true;
    }
    if (!Code39::isEncodable(code)) {
        r.ok = false;
        r.failureLine = lineHead(in) + label + code + QStringLiteral("｜")
                        + QStringLiteral("條碼%1含有條碼無法列印的字元！").arg(n) + kLineEnd;
        return true;
    }
    return false;
}

// CA_NO as two digits (5 gives 05); a prefix that is not digits cannot be paid.
bool caNoFails(const SlipCodeInput& in, SlipCodeResult& r, QString* formatted)
{
    const QString ca = in.caNo.trimmed();
    // No CA_NO is not a failure: the builders then give its two places to the sequence.
    if (ca.isEmpty()) {
        formatted->clear();
        return false;
    }
    if (!allDigits(ca)) {
        r.ok = false;
        r.failureLine = lineHead(in) + QStringLiteral("銷帳字軌：") + ca + QStringLiteral("｜")
                        + QStringLiteral("銷帳字軌不為數字！") + kLineEnd;
        return true;
    }
    *formatted = padded(ca.toLongLong(), 2);
    return false;
}

struct Dates {
    QString month;  // YYMM of the print month
    QString due;    // YYMMDD of the due date
};

// The barcodes have room for two year digits, so the hundreds digit of the ROC year is dropped
// from the left: 11309 becomes 1309 and 1130315 becomes 130315.
Dates datesOf(const SlipCodeInput& in)
{
    Dates d;
    d.month = AdToRocYearMonth(in.printYm);
    if (d.month.size() > 4)
        d.month = d.month.right(4);
    d.due = AdToRocDate(in.dueDate);
    if (d.due.size() > 6)
        d.due = d.due.right(6);
    return d;
}

// Barcode 3 and the postal lines once barcodes 1 and 2 stand; false after a failure.
bool finish(const SlipCodeInput& in, SlipCodeResult& r, const Dates& d, const QString& bc1,
            const QString& bc2, Currency amountField)
{
    const QString field = padded(units(amountField), 9);
    // The check characters cover the text without themselves and then go between month and amount:
    // 4 + 2 + 9 = 15 characters. Without the 0 in the middle, the characters behind it would
    // change between the two sums.
    const QString checks = StoreCheckCharacters(bc1 + QStringLiteral("0") + bc2 + d.month + field);
    const QString bc3 = d.month + checks + field;
    if (codeFails(in, r, 3, bc3, 15))
        return false;
    r.ok = true;
    r.codes[1] = bc1;
    r.codes[2] = bc2;
    r.codes[3] = bc3;
    r.codes[4] = in.postalAccount;
    r.codes[5] = bc2;
    r.codes[6] = padded(units(in.amount + in.postFee), 11);
    return true;
}

// Runs before the barcodes are built, so a slip that fails later still carries its tier values.
void takeTier(const SlipCodeInput& in, SlipCodeResult& r)
{
    r.tierFound = true;
    r.storeCode = in.tier->storeCode;
    r.studentFee = in.tier->studentFee;
    r.corpFee = in.tier->corpFee;
}

// The placeholder that settings files of earlier installations still hold: no school's account.
const QString kPlaceholderGiroAccount = QStringLiteral("12345678");

}  // namespace

bool IsPostalGiroAccount(const QString& account)
{
    return account.size() == 8 && allDigits(account) && account != kPlaceholderGiroAccount;
}

QString PostalGiroAccountRefusal(const QString& account)
{
    if (account == kPlaceholderGiroAccount)
        return QStringLiteral("郵政劃撥帳號 %1 是舊版安裝所附的範例帳號，不是學校的帳號，無法列印繳款單！\r\n"
                              "請在 Dovura.ini 將 PostalGiroAccount 設為學校自己的郵政劃撥帳號（8 位數字）。")
            .arg(account);
    return QStringLiteral("郵政劃撥帳號未設定或不是 8 位數字，無法列印繳款單！\r\n"
                          "請在 Dovura.ini 設定 PostalGiroAccount（學校的郵政劃撥帳號，8 位數字）。");
}

// Prefix digits weigh 3 and 1 in turn, the seven amount digits 5 4 3 2 3 4 5. Prefix 1234 gives
// 3+2+9+4 = 18, amount 1500 as 0001500 gives 2+15 = 17; 35 leaves 5, and 10 - 5 = 5. A remainder
// of 0 stays 0, as 10 would take two characters.
QString VelmontCheckDigit(const QString& prefix, Currency amount)
{
    int s = 0;
    for (int i = 0; i < prefix.size(); ++i)
        s += digitValue(prefix[i]) * ((i % 2 == 0) ? 3 : 1);
    static const int weights[7] = {5, 4, 3, 2, 3, 4, 5};
    const QString a = padded(units(amount), 7).left(7);
    for (int i = 0; i < a.size(); ++i)
        s += digitValue(a[i]) * weights[i];
    const int r = s % 10;
    return QString::number(r == 0 ? 0 : 10 - r);
}

// The first six prefix digits weigh 6 down to 1, the next ones 9 downwards, reaching 1 at the
// fifteenth; amount digits weigh 1, 2, 3 and so on from the right. Prefix 12345 gives
// 6+10+12+12+10 = 50, amount 1500 gives 15+4 = 19; 69 ends in 9, which is the digit itself, not
// its complement.
QString OvraCheckDigit(const QString& prefix, Currency amount)
{
    qint64 s = 0;
    for (int i = 1; i <= prefix.size(); ++i)
        s += digitValue(prefix[i - 1]) * (i <= 6 ? 7 - i : 16 - i);
    const QString a = QString::number(units(amount));
    for (int k = 0; k < a.size(); ++k)
        s += digitValue(a[a.size() - 1 - k]) * (k + 1);
    return QString::number((s < 0 ? -s : s) % 10);
}

// Every second digit is doubled and a two-digit result replaced by its digit sum (7 gives 14, then
// 5). The amount starts undoubled, which carries the alternation on behind a 15-digit prefix.
// Prefix 12 gives 2+2 = 4, amount 1500 as 00001500 gives 1+1 = 2; 6 needs 4 to reach 10.
QString LuhnCheckDigit(const QString& prefix, Currency amount)
{
    auto doubled = [](int v) {
        v *= 2;
        return v >= 10 ? v / 10 + v % 10 : v;
    };
    int s = 0;
    for (int i = 0; i < prefix.size(); ++i)
        s += (i % 2 == 0) ? doubled(digitValue(prefix[i])) : digitValue(prefix[i]);
    const QString a = padded(units(amount), 8);
    for (int i = 0; i < a.size(); ++i)
        s += (i % 2 == 0) ? digitValue(a[i]) : doubled(digitValue(a[i]));
    const int r = s % 10;
    return QString::number(r == 0 ? 0 : 10 - r);
}

// Alternate places are summed apart, letters counting 1 to 9 from A and from J, 2 to 9 from S.
// Remainders 0 and 10 become letters so that each result stays one character: 5A5 gives 10 and 1,
// thus B1.
QString StoreCheckCharacters(const QString& text)
{
    int p = 0;
    int q = 0;
    for (int j = 0; j < text.size(); ++j) {
        const QChar c = text[j].toUpper();
        int v = 0;
        if (c >= u'0' && c <= u'9')
            v = c.unicode() - u'0';
        else if (c >= u'A' && c <= u'I')
            v = c.unicode() - 64;
        else if (c >= u'J' && c <= u'R')
            v = c.unicode() - 73;
        else if (c >= u'S' && c <= u'Z')
            v = c.unicode() - 81;
        (j % 2 == 0 ? p : q) += v;
    }
    const int pr = p % 11;
    const int qr = q % 11;
    const QString c1 = pr == 0 ? QStringLiteral("A") : pr == 10 ? QStringLiteral("B") : QString::number(pr);
    const QString c2 = qr == 0 ? QStringLiteral("X") : qr == 10 ? QStringLiteral("Y") : QString::number(qr);
    return c1 + c2;
}

SlipCodeResult MakeBarCodesVelmont(const SlipCodeInput& in)
{
    SlipCodeResult r;
    const Dates d = datesOf(in);
    if (tierFailure(in, r))
        return r;
    takeTier(in, r);
    QString ca;
    if (caNoFails(in, r, &ca))
        return r;
    const QString bc1 = d.due + r.storeCode;
    if (codeFails(in, r, 1, bc1, 9))
        return r;
    const QString prefix = in.tier->corpCode
                           + (ca.isEmpty() ? padded(in.sequence, 8) : ca + padded(in.sequence, 6));
    const QString bc2 = prefix + VelmontCheckDigit(prefix, in.amount);
    if (codeFails(in, r, 2, bc2, 16))
        return r;
    // For these two store codes barcode 3 carries the total plus the student's fee; the check
    // digit of barcode 2 and the postal line still start from the plain total.
    const bool storeAddsFee = r.storeCode == QLatin1String("627") || r.storeCode == QLatin1String("6C0");
    finish(in, r, d, bc1, bc2, storeAddsFee ? in.amount + r.studentFee : in.amount);
    return r;
}

SlipCodeResult MakeBarCodesOvra(const SlipCodeInput& in)
{
    SlipCodeResult r;
    const Dates d = datesOf(in);
    if (tierFailure(in, r))
        return r;
    takeTier(in, r);
    QString ca;
    if (caNoFails(in, r, &ca))
        return r;
    const QString bc1 = d.due + r.storeCode;
    if (codeFails(in, r, 1, bc1, 9))
        return r;
    QString md = d.due.right(4);
    if (allDigits(md))
        md = md.rightJustified(4, u'0');
    const QString prefix = in.tier->corpCode + md
                           + (ca.isEmpty() ? padded(in.sequence, 6) : ca + padded(in.sequence, 4));
    const QString bc2 = prefix + OvraCheckDigit(prefix, in.amount);
    if (codeFails(in, r, 2, bc2, 16))
        return r;
    if (!finish(in, r, d, bc1, bc2, in.amount))
        return r;
    // Tested after finish so that the codes are there when PrintSlips asks and the user wants the
    // slip anyway.
    if (in.amount > in.ovraCeiling)
        r.ok = false;  // no line: the print asks about such a total itself
    return r;
}

SlipCodeResult MakeTestBarCodes(const SlipCodeInput& in)
{
    SlipCodeResult r;
    const Dates d = datesOf(in);
    if (tierFailure(in, r))
        return r;
    static const char* const stores[3] = {"A6L", "A6E", "A6I"};
    // Row 1 takes the second code, row 3 the first; a negative row still lands on 0 to 2.
    const QString bc1 = d.due + QLatin1String(stores[((in.row % 3) + 3) % 3]);
    if (codeFails(in, r, 1, bc1, 9))
        return r;
    const QString prefix = QStringLiteral("564001") + padded(in.sequence, 9);
    const QString bc2 = prefix + LuhnCheckDigit(prefix, in.amount);
    if (codeFails(in, r, 2, bc2, 16))
        return r;
    if (!finish(in, r, d, bc1, bc2, in.amount))
        return r;
    if (in.amount > Currency::fromUnits(20000))
        r.ok = false;
    return r;
}
