#include "OvraImport.h"

#include "BankRecord.h"
#include "Big5.h"
#include "PaymentRules.h"
#include "RunState.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <algorithm>

using bankrec::Field;

namespace {

Currency Number(const QString& field) { return Currency::fromText(RemoveAll(field)); }

bool PlanOvraFile(const ImportSetup& setup, const QString& fileName, const QList<bankrec::Line>& lines, FilePlan* out)
{
    FilePlan& plan = *out;
    OvraCodes codes(setup.bankNo);
    QList<OvraPayment> payments;
    for (const bankrec::Line& l : lines) {
        OvraPayment p = ReadOvraRecord(l.bytes, !setup.caNo.isEmpty());
        p.line = l.number;
        bool kept = false;
        if (!codes.admit(p.corpCode, p.codeWhole, &kept))
            return false;
        // Not one of ours as a collection record, but it may be a transfer cut before its kind, or
        // one whose kind is lost (a blank, a letter or a byte over it): then its whole code tells.
        if (!kept && !p.transfer) {
            OvraPayment t = ReadOvraTransferCut(l.bytes, !setup.caNo.isEmpty());
            t.line = l.number;
            if ((p.kindCut || t.codeWhole) && !codes.admit(t.corpCode, t.codeWhole, &kept))
                return false;
            p = t;
        }
        if (!kept)
            continue;
        if (p.fault.isEmpty())
            ++plan.records;
        payments << p;
    }

    setup.report(QStringLiteral("檢查檔案內容正確性 ..."));
    setup.report(QStringLiteral("轉入已繳款資料 ..."));
    ShareLedger ledger;
    for (const OvraPayment& p : payments) {
        auto refuse = [&](const QString& reason) {
            plan.notBooked << NotBooked{p.line, p.receNo, p.receDate.isEmpty() ? p.rawReceDate : p.receDate, p.amount,
                                        reason, p.amountUnknown};
        };
        if (!p.fault.isEmpty()) {
            refuse(p.fault);
            continue;
        }
        StudentHit s;
        QString reason;
        if (!CheckPayer(p.receDate, p.tranDate, p.account, p.prefix, setup.caNo, &s, &reason))
            return false;
        if (!reason.isEmpty()) {
            refuse(reason);
            continue;
        }
        setup.report(QStringLiteral("轉入 ") + s.name + QStringLiteral(" 已繳款資料 ..."));
        QString feeYm;
        if (!OvraFeeMonth(s.studNo, p.receNo, p.amount, &feeYm))
            return false;
        if (feeYm.isEmpty()) {
            refuse(NotBookedReason::NoFeeMonth);
            continue;
        }
        if (p.amount <= Currency()) {
            refuse(NotBookedReason::NoAmount);
            continue;
        }
        bool before = false;
        if (!OvraBookedBefore(s.studNo, p.receNo, p.receDate, p.receCode, p.amount, fileName, &before))
            return false;
        if (before) {
            refuse(NotBookedReason::AlreadyBooked);
            continue;
        }
        const QString slipWhere = QStringLiteral(" Where STUD_NO = ") + SqlLiteral(s.studNo) + QStringLiteral(" And ") +
                                  SlipNumberMatch(p.receNo);
        // The classes with what they owe, and how the slips with this number show them.
        std::vector<ClassOwing> owing;
        if (!ReadClassesOwing(s.studNo, feeYm, ledger, &owing))
            return false;
        std::vector<SlipClass> classes;
        QHash<QString, int> at;
        for (const ClassOwing& c : owing) {
            at.insert(c.classNo, int(classes.size()));
            classes.push_back({c.classNo, c.owed});
        }
        for (const QString& table : {QStringLiteral("FeeResultPrint"), QStringLiteral("FeeResultPrintDetail")}) {
            OdbcReader r(QStringLiteral("Select CLASS_NO, FEE_AMT From ") + table + slipWhere +
                         QStringLiteral(" And FEE_YM = ") + SqlLiteral(feeYm));
            while (r.next()) {
                const auto it = at.constFind(r.text(1));
                if (it == at.cend())
                    continue;
                SlipClass& c = classes[size_t(*it)];
                const Currency slipAmt = Currency::fromText(r.text(2));
                c.onSlip = true;
                c.equal |= slipAmt == p.amount;
                c.greater |= slipAmt > p.amount;
                c.less |= slipAmt < p.amount;
            }
            if (!r.ok())
                return false;
        }
        const std::vector<ClassOwing> ordered = OrderBySlip(classes);
        const std::vector<ClassShare> shares = SplitPayment(p.amount, ordered);
        if (shares.empty()) {
            refuse(NotBookedReason::NoClasses);
            continue;
        }
        for (const ClassShare& share : shares) {
            if (share.amount <= Currency())
                continue;
            plan.receipts << ReceiptRow{s.studNo, feeYm, share.classNo, p.receDate, p.receCode, p.receNo, share.amount};
            ledger.add(s.studNo, feeYm, share.classNo, share.amount);
        }
        // The fees the payer bears: a slip with this number and amount, else the amount's tier.
        BankFees fees;
        if (!OvraPayerFees(s.studNo, p.receNo, p.corpCode, p.amount, &fees))
            return false;
        HistoryRow h;
        h.studNo = s.studNo;
        h.feeYm = feeYm;
        h.classNo = ordered.size() == 1 ? ordered.front().classNo : QString();
        h.receDate = p.receDate;
        h.receCode = p.receCode;
        h.receNo = p.receNo;
        h.corpCode = p.corpCode;
        h.bankCode = fees.bankCode;
        h.studAmt = fees.studAmt;
        h.amount = p.amount;
        h.corpAmt = p.corpAmt;
        h.atmAmt = p.atmAmt;
        h.tranDate = p.tranDate;
        h.saveDate = p.saveDate;
        plan.history << h;
    }
    return true;
}

}  // namespace

bool IsOvraPaymentLine(const QByteArray& line)
{
    return !line.isEmpty() && !Big5::decode(line).toUpper().contains(QLatin1String("TOTAL"));
}

QString OvraDate(const QString& field)
{
    QString t = TrimText(field);
    // Anything but digits is no date.
    if (!bankrec::IsDigits(t))
        return {};
    while (t.startsWith(u'0'))
        t.remove(0, 1);
    return RocToAdDate(t);
}

bool MayBeginOvraDate(const bankrec::DigitField& held)
{
    // Blanks, then digits that the field is cut short after: digits that fill the field are the
    // date.
    if (!held.mayBeDigits())
        return false;
    const QString digits = QString::fromLatin1(held.digits);
    // Blanks that no digit follows end what the field holds.
    const int lead = digits.isEmpty() ? 0 : held.lead;
    if (lead + digits.size() >= 8)
        return IsBankDate(OvraDate(digits));
    // Leading zeros are dropped; the ROC year is what comes before the last four digits.
    qsizetype zeros = 0;
    while (zeros < digits.size() && digits[zeros] == u'0')
        ++zeros;
    const int room = 8 - int(lead + zeros);
    for (int yearLength = 1; yearLength + 4 <= room; ++yearLength)
        if (MayBeginDate(digits.mid(zeros), yearLength, false, 1911))
            return true;
    return false;
}

namespace {

using Digits = bankrec::Text::Digits;

// The last byte each layout reads.
constexpr int kTransferEnd = 116;
constexpr int kCollectionEnd = 81;

OvraPayment ReadAs(const bankrec::Text& t, bool transfer, bool hasPrefix)
{
    OvraPayment p;
    p.transfer = transfer;
    int seq = 0;
    const int codeAt = transfer ? 100 : 1;
    const int amountAt = transfer ? 25 : 50, amountLength = transfer ? 12 : 9;
    const int feeAt = transfer ? 37 : 59, feeLength = transfer ? 2 : 3;
    // The fields of digits the payment reads: one cut short makes the record cut.
    QList<QPair<int, int>> numbers = {{codeAt, 5}, {amountAt, amountLength}, {feeAt, feeLength}};
    // The fields it reads that a byte can damage (of digits, or marks of text), with the reason a
    // record damaged there gets.
    QList<bankrec::Text::Read> reads;
    // A line of blanks reads as an empty code, however short it is.
    p.codeWhole = t.codeWhole(codeAt, 5, numbers, transfer) || t.blank();
    p.corpCode = p.codeWhole ? t.field(codeAt, 5) : QString::fromLatin1(t.codeBegun(codeAt, 5));
    if (p.transfer) {
        p.rawTranDate = t.field(14, 8);
        p.amount = Number(t.field(25, 12));
        p.atmAmt = Number(t.field(37, 2));
        p.receCode = t.field(52, 1).toUpper() == QLatin1String("5") ? QStringLiteral("7") : QStringLiteral("1");
        p.receNo = p.corpCode + t.field(66, 10);
        p.rawReceDate = t.field(109, 8);
        p.corpAmt = Currency::fromUnits(15);
        seq = 70;
        numbers << QPair{14, 8} << QPair{66, 10} << QPair{109, 8};
        reads = {{14, 8, NotBookedReason::BadDate},         {25, 12, NotBookedReason::BadAmount},
                 {37, 2, NotBookedReason::BadAmount},       {52, 1, NotBookedReason::BadLength, true},
                 {66, 10, NotBookedReason::BadNumber},      {100, 5, NotBookedReason::BadNumber},
                 {109, 8, NotBookedReason::BadDate}};
    } else {
        p.receNo = t.field(1, 16);
        p.rawTranDate = t.field(17, 8);
        p.receCode = t.field(25, 1).toUpper() == QLatin1String("C") ? QStringLiteral("6") : QStringLiteral("2");
        p.amount = Number(t.field(50, 9));
        p.corpAmt = Number(t.field(59, 3));
        p.rawReceDate = t.field(74, 8);
        seq = 10;
        numbers << QPair{17, 8} << QPair{74, 8};
        reads = {{1, 5, NotBookedReason::BadNumber},  {6, 11, NotBookedReason::BadNumber},
                 {17, 8, NotBookedReason::BadDate},   {25, 1, NotBookedReason::BadLength, true},
                 {50, 9, NotBookedReason::BadAmount}, {59, 3, NotBookedReason::BadAmount},
                 {74, 8, NotBookedReason::BadDate}};
    }
    p.tranDate = OvraDate(p.rawTranDate);
    p.receDate = OvraDate(p.rawReceDate);
    p.saveDate = DepositDateOf(p.tranDate);
    if (hasPrefix) {
        p.prefix = t.field(seq, 2);
        p.account = t.field(seq + 2, 4);
    } else {
        p.account = t.field(seq, 6);
    }
    // A damaged field breaks the record there, as a control byte does.
    QString damaged;
    const int damage = t.firstDamage(reads, &damaged);
    p.amountUnknown = t.digits(amountAt, amountLength) != Digits::Whole ||
                      (damage > 0 && damage < amountAt + amountLength);
    const bool cut = t.brokenBy(p.transfer ? kTransferEnd : kCollectionEnd) || !p.codeWhole || t.anyCut(numbers);
    // The number's digits are all there.
    const QString digits = p.transfer ? t.field(66, 10) : p.receNo.mid(5);
    if (cut)
        p.fault = NotBookedReason::BadLength;
    else if (p.receNo.size() != (p.transfer ? 15 : 16) || !bankrec::IsDigits(digits))
        p.fault = NotBookedReason::BadNumber;
    else if ((p.fault = AmountFault(t.field(amountAt, amountLength))).isEmpty())
        p.fault = AmountFault(t.field(feeAt, feeLength), false, true);
    if (p.fault.isEmpty())
        p.fault = damaged;
    return p;
}

// A line whose kind is blank, missing or cut may be a transfer cut short when every field of a
// transfer that it holds may be one: a date where the date stands, digits where the amount and
// the fee do.
bool MayBeTransfer(const bankrec::Text& t)
{
    return !t.blank() && (t.beginsWord(22, 2, "CR") || t.beginsWord(22, 2, "DB")) &&
           MayBeginOvraDate(t.judge(14, 8)) && t.judge(25, 12).mayBeDigits() && t.judge(37, 2).mayBeDigits();
}

}  // namespace

OvraPayment ReadOvraRecord(const QByteArray& line, bool hasPrefix)
{
    const bankrec::Text t(line);
    const QString kind = t.field(22, 2).toUpper();
    OvraPayment p = ReadAs(t, kind == QLatin1String("CR") || kind == QLatin1String("DB"), hasPrefix);
    p.kindCut = !p.transfer && MayBeTransfer(t);
    return p;
}

OvraPayment ReadOvraTransferCut(const QByteArray& line, bool hasPrefix)
{
    OvraPayment p = ReadAs(bankrec::Text(line), true, hasPrefix);
    p.kindCut = true;
    // Without its kind it is never booked.
    p.fault = NotBookedReason::BadLength;
    return p;
}

std::vector<ClassOwing> OrderBySlip(std::vector<SlipClass> classes)
{
    auto group = [](const SlipClass& c) { return !c.onSlip ? 4 : c.equal ? 1 : c.greater ? 2 : 3; };
    std::stable_sort(classes.begin(), classes.end(), [&](const SlipClass& a, const SlipClass& b) {
        const int ga = group(a), gb = group(b);
        return ga != gb ? ga < gb : a.classNo < b.classNo;
    });
    std::vector<ClassOwing> out;
    for (const SlipClass& c : classes)
        out.push_back({c.classNo, c.owed});
    return out;
}

ImportSummary ImportOvraPayments(const ImportSetup& setup)
{
    return ImportPaymentFolder(setup, [](const bankrec::Line& l) { return IsOvraPaymentLine(l.bytes); },
                               [&setup](const QString& file, const QList<bankrec::Line>& lines, FilePlan* plan) {
                                   return PlanOvraFile(setup, file, lines, plan);
                               });
}
