#include "VelmontImport.h"

#include "BankRecord.h"
#include "PaymentRules.h"
#include "RunState.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>

using bankrec::Field;

namespace {

Currency Number(const QString& field) { return Currency::fromText(RemoveAll(field)); }

QString TwoDigits(const QString& text)
{
    if (bankrec::IsDigits(text))
        return QStringLiteral("%1").arg(text.toLongLong(), 2, 10, QLatin1Char('0'));
    return text;
}

}  // namespace

bool SamePrefix(const QString& filePrefix, const QString& caNo) { return TwoDigits(filePrefix) == TwoDigits(caNo); }

namespace {

using Digits = bankrec::Text::Digits;

constexpr int kKindAt = 57;
// The last byte each layout reads.
constexpr int kTransferEnd = 86;
constexpr int kCollectionEnd = 53;

VelmontPayment ReadAs(const bankrec::Text& t, bool transfer, bool hasPrefix, const QString& velmontBankNo)
{
    VelmontPayment p;
    p.transfer = transfer;
    int seq = 0;
    const int codeAt = transfer ? 58 : 17;
    const int amountAt = transfer ? 44 : 33, amountLength = transfer ? 12 : 9;
    // The fields of digits the payment reads: one cut short makes the record cut.
    QList<QPair<int, int>> numbers = {{codeAt, 7}, {amountAt, amountLength}};
    bankrec::Text::Word channel = bankrec::Text::Word::Other;
    // The fields it reads that a byte can damage (of digits, or marks of text), with the reason a
    // record damaged there gets.
    QList<bankrec::Text::Read> reads;
    if (p.transfer) {
        p.receDate = p.tranDate = p.saveDate = t.field(19, 8);
        p.channel = t.field(40, 4).toUpper();
        p.receCode = p.channel == QLatin1String("ATM") ? QStringLiteral("1")
                     : p.channel == QLatin1String("OTC") ? QStringLiteral("7")
                                                         : QString();
        p.amount = Currency::fromRaw(Number(t.field(44, 12)).raw() / 10);
        p.receNo = t.field(58, 16);
        p.corpCode = t.field(58, 7);
        seq = 65;
        p.corpAmt = Currency::fromUnits(15);
        // Blanks are another bank's; a code cut short may still be the Velmont bank's.
        p.atmAmt = t.field(84, 3) == velmontBankNo ? Currency() : Currency::fromUnits(17);
        numbers << QPair{19, 8} << QPair{84, 3};
        reads = {{19, 8, NotBookedReason::BadDate},        {40, 4, NotBookedReason::BadLength, true},
                 {44, 12, NotBookedReason::BadAmount},     {58, 7, NotBookedReason::BadNumber},
                 {65, 8, NotBookedReason::BadAccount},     {73, 1, NotBookedReason::BadNumber},
                 {84, 3, NotBookedReason::BadLength}};
    } else {
        p.tranDate = p.saveDate = t.field(1, 8);
        p.receDate = t.field(9, 8);
        p.receNo = t.field(17, 16);
        p.corpCode = t.field(17, 7);
        seq = 24;
        p.amount = Number(t.field(33, 9));
        p.channel = t.field(46, 8).toUpper();
        p.receCode = p.channel == QLatin1String("POST") ? QStringLiteral("2") : QStringLiteral("6");
        p.corpAmt = Currency::fromUnits(15);
        numbers << QPair{1, 8} << QPair{9, 8};
        reads = {{1, 8, NotBookedReason::BadDate},    {9, 8, NotBookedReason::BadDate},
                 {17, 7, NotBookedReason::BadNumber}, {24, 8, NotBookedReason::BadAccount},
                 {32, 1, NotBookedReason::BadNumber}, {33, 9, NotBookedReason::BadAmount}};
        // The payer's fee depends on the channel: one that more bytes could make "POST" is cut, one
        // whose start of "POST" a byte outside ASCII follows is neither the post office nor a store.
        channel = t.word(46, 8, "POST");
    }
    if (hasPrefix) {
        p.prefix = t.field(seq, 2);
        p.account = t.field(seq + 2, 6);
    } else {
        p.account = t.field(seq, 8);
    }
    // A line of blanks reads as an empty code, however short it is.
    p.codeWhole = t.codeWhole(codeAt, 7, numbers, p.transfer) || t.blank();
    if (!p.codeWhole)
        p.corpCode = QString::fromLatin1(t.codeBegun(codeAt, 7));
    const bool broken = t.brokenBy(p.transfer ? kTransferEnd : kCollectionEnd);
    const bool channelUnknown = channel == bankrec::Text::Word::Cut || channel == bankrec::Text::Word::Damaged;
    // A damaged field breaks the record there, as a control byte does.
    QString damaged;
    const int damage = t.firstDamage(reads, &damaged);
    // A collection record's payer's fee depends on its channel and its code.
    p.amountUnknown = t.digits(amountAt, amountLength) != Digits::Whole ||
                      (damage > 0 && damage < amountAt + amountLength) ||
                      (!p.transfer && (channelUnknown || broken || !p.codeWhole));
    if (broken || channelUnknown || !p.codeWhole || t.anyCut(numbers))
        p.fault = NotBookedReason::BadLength;
    else if (p.receNo.size() != 16 || p.receNo.contains(u' '))
        p.fault = NotBookedReason::BadNumber;
    else
        p.fault = AmountFault(t.field(amountAt, amountLength), p.transfer);
    if (p.fault.isEmpty())
        p.fault = damaged;
    return p;
}

// A line whose kind is blank (a full-width blank too) or missing may be a transfer cut short when
// every field of a transfer that it holds may be one: a date where the date stands, digits where
// the amount does.
bool MayBeTransfer(const bankrec::Text& t)
{
    return (t.field(kKindAt, 1).isEmpty() || t.blankIn(kKindAt, 1)) && !t.blank() && MayBeginBankDate(t.judge(19, 8)) &&
           t.judge(44, 12).mayBeDigits();
}

}  // namespace

VelmontPayment ReadVelmontRecord(const QByteArray& line, bool hasPrefix, const QString& velmontBankNo)
{
    const bankrec::Text t(line);
    const QString kind = t.field(kKindAt, 1).toUpper();
    VelmontPayment p = ReadAs(t, kind == QLatin1String("C") || kind == QLatin1String("D"), hasPrefix, velmontBankNo);
    if (!p.transfer && MayBeTransfer(t)) {
        p.kindCut = true;
        // Two dates at 1-16 tell a collection record from a cut transfer; without them it may be either.
        if (!IsBankDate(p.tranDate) || !IsBankDate(p.receDate)) {
            p.fault = NotBookedReason::BadLength;
            p.amountUnknown = true;
        }
    }
    return p;
}

VelmontPayment ReadVelmontTransferCut(const QByteArray& line, bool hasPrefix, const QString& velmontBankNo)
{
    VelmontPayment p = ReadAs(bankrec::Text(line), true, hasPrefix, velmontBankNo);
    p.kindCut = true;
    // Without its kind it is never booked.
    p.fault = NotBookedReason::BadLength;
    return p;
}

namespace {

bool PlanVelmontFile(const ImportSetup& setup, const QString& fileName, const QList<bankrec::Line>& lines,
                     FilePlan* out)
{
    FilePlan& plan = *out;
    // Records of the institution's collection codes, the payer's fee taken off.
    VelmontCodes codes(setup.bankNo);
    QList<VelmontPayment> payments;
    for (const bankrec::Line& l : lines) {
        VelmontPayment p = ReadVelmontRecord(l.bytes, !setup.caNo.isEmpty(), setup.bankNo);
        p.line = l.number;
        bool kept = false;
        if (!codes.admit(&p, &kept))
            return false;
        // Not one of ours as a collection record, but it may be a transfer cut before its kind, or
        // one whose kind is lost (a blank, a letter or a byte over it): then its whole code tells.
        if (!kept && !p.transfer) {
            VelmontPayment t = ReadVelmontTransferCut(l.bytes, !setup.caNo.isEmpty(), setup.bankNo);
            t.line = l.number;
            if ((p.kindCut || t.codeWhole) && !codes.admit(&t, &kept))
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
    for (const VelmontPayment& p : payments) {
        auto refuse = [&](const QString& reason) {
            plan.notBooked << NotBooked{p.line, p.receNo, p.receDate, p.amount, reason, p.amountUnknown};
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
        if (p.amount <= Currency()) {
            refuse(NotBookedReason::NoAmount);
            continue;
        }
        // The fee month: the printed slip of this number and amount, else the latest month.
        QString slipYm, feeYm;
        BankFees fees;
        if (!VelmontSlipFees(s.studNo, p.receNo, p.corpCode, p.amount, &slipYm, &fees) ||
            !VelmontFeeMonth(s.studNo, slipYm, &feeYm))
            return false;
        if (feeYm.isEmpty()) {
            refuse(NotBookedReason::NoFeeMonth);
            continue;
        }
        bool before = false;
        if (!VelmontBookedBefore(s.studNo, p.receDate, p.receCode, p.amount, fileName, &before))
            return false;
        if (before) {
            refuse(NotBookedReason::AlreadyBooked);
            continue;
        }
        std::vector<ClassOwing> classes;
        if (!ReadClassesOwing(s.studNo, feeYm, ledger, &classes))
            return false;
        const std::vector<ClassShare> shares = SplitPayment(p.amount, classes);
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
        HistoryRow h;
        h.studNo = s.studNo;
        h.feeYm = feeYm;
        h.receDate = p.receDate;
        h.receCode = p.receCode;
        h.receNo = p.receNo;
        h.corpCode = p.corpCode;
        h.bankCode = fees.bankCode;
        h.amount = p.amount;
        h.studAmt = fees.studAmt;
        h.corpAmt = p.receCode == QLatin1String("6") ? fees.corpAmt : p.corpAmt;
        h.atmAmt = p.atmAmt;
        h.tranDate = p.tranDate;
        h.saveDate = p.saveDate;
        plan.history << h;
    }

    return true;
}

}  // namespace

namespace {
FilePlanner VelmontPlanner(const ImportSetup& setup)
{
    return [&setup](const QString& name, const QList<bankrec::Line>& lines, FilePlan* plan) {
        return PlanVelmontFile(setup, name, lines, plan);
    };
}
}  // namespace

void ImportVelmontFile(const ImportSetup& setup, const QString& fileName, ImportSummary* summary)
{
    summary->add(ImportPaymentFile(setup, fileName, {}, VelmontPlanner(setup)));
}

ImportSummary ImportVelmontPayments(const ImportSetup& setup) { return ImportPaymentFolder(setup, {}, VelmontPlanner(setup)); }
