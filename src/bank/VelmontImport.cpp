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

// The bytes each layout reads: a record that ends before them is cut.
constexpr int kKindAt = 57;
constexpr int kTransferLength = 86;
constexpr int kCollectionLength = 53;

VelmontPayment ReadAs(const QByteArray& line, bool transfer, bool hasPrefix, const QString& velmontBankNo)
{
    VelmontPayment p;
    p.transfer = transfer;
    int seq = 0;
    int codeAt = 0;
    if (p.transfer) {
        p.receDate = p.tranDate = p.saveDate = Field(line, 19, 8);
        p.channel = Field(line, 40, 4).toUpper();
        p.receCode = p.channel == QLatin1String("ATM") ? QStringLiteral("1")
                     : p.channel == QLatin1String("OTC") ? QStringLiteral("7")
                                                         : QString();
        p.amount = Currency::fromRaw(Number(Field(line, 44, 12)).raw() / 10);
        p.receNo = Field(line, 58, 16);
        p.corpCode = Field(line, 58, 7);
        codeAt = 58;
        seq = 65;
        p.corpAmt = Currency::fromUnits(15);
        p.atmAmt = Field(line, 84, 3) == velmontBankNo ? Currency() : Currency::fromUnits(17);
    } else {
        p.tranDate = p.saveDate = Field(line, 1, 8);
        p.receDate = Field(line, 9, 8);
        p.receNo = Field(line, 17, 16);
        p.corpCode = Field(line, 17, 7);
        codeAt = 17;
        seq = 24;
        p.amount = Number(Field(line, 33, 9));
        p.channel = Field(line, 46, 8).toUpper();
        p.receCode = p.channel == QLatin1String("POST") ? QStringLiteral("2") : QStringLiteral("6");
        p.corpAmt = Currency::fromUnits(15);
    }
    if (hasPrefix) {
        p.prefix = Field(line, seq, 2);
        p.account = Field(line, seq + 2, 6);
    } else {
        p.account = Field(line, seq, 8);
    }
    // A line of blanks reads as an empty code, however short it is.
    p.codeWhole = line.size() >= codeAt + 6 || bankrec::IsBlank(line);
    // A short line keeps its channel unless more bytes could make it "POST": the fee depends on it.
    const bool channelCut = !p.transfer && line.size() < kCollectionLength && p.channel != QLatin1String("POST") &&
                            QStringLiteral("POST").startsWith(p.channel);
    const QString amountField = p.transfer ? Field(line, 44, 12) : Field(line, 33, 9);
    p.amountUnknown = line.size() < (p.transfer ? 55 : 41) || !bankrec::IsDigits(amountField) || channelCut;
    // A field past the end of a short line reads as empty; the record is cut where a field it
    // reads may have lost bytes that change the payment.
    if (p.transfer ? line.size() < kTransferLength : (line.size() < 41 || channelCut))
        p.fault = NotBookedReason::BadLength;
    else if (p.receNo.size() != 16 || p.receNo.contains(u' '))
        p.fault = NotBookedReason::BadNumber;
    else
        p.fault = AmountFault(amountField, p.transfer);
    return p;
}

}  // namespace

VelmontPayment ReadVelmontRecord(const QByteArray& line, bool hasPrefix, const QString& velmontBankNo)
{
    const QString kind = Field(line, kKindAt, 1).toUpper();
    VelmontPayment p = ReadAs(line, kind == QLatin1String("C") || kind == QLatin1String("D"), hasPrefix, velmontBankNo);
    // A line that stops before the kind byte may be a transfer cut short, unless what it holds of
    // the transfer's date (19-26) begins no date.
    if (line.size() < kKindAt && !bankrec::IsBlank(line) && MayBeginBankDate(line.mid(18, 8))) {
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
    VelmontPayment p = ReadAs(line, true, hasPrefix, velmontBankNo);
    p.kindCut = true;
    return p;
}

namespace {

bool PlanVelmontFile(const ImportSetup& setup, const QString& fileName, const QList<bankrec::Line>& lines,
                     FilePlan* out)
{
    FilePlan& plan = *out;
    bool ok = true;
    // Records of the institution's collection codes, the payer's fee taken off.
    VelmontCodes codes(setup.bankNo);
    QList<VelmontPayment> payments;
    for (const bankrec::Line& l : lines) {
        VelmontPayment p = ReadVelmontRecord(l.bytes, !setup.caNo.isEmpty(), setup.bankNo);
        p.line = l.number;
        bool kept = false;
        if (!codes.admit(&p, &kept))
            return false;
        // Not one of ours as a collection record, but it may be a transfer cut before its kind.
        if (!kept && p.kindCut) {
            p = ReadVelmontTransferCut(l.bytes, !setup.caNo.isEmpty(), setup.bankNo);
            p.line = l.number;
            kept = true;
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
        // Booked before (another file): same student, day, channel and amount.
        const long long before =
            FetchSingleValue(QStringLiteral("Select Count(*) From FeeReceiveHistory Where STUD_NO = ") +
                                 SqlLiteral(s.studNo) + QStringLiteral(" And RECE_DATE = ") + SqlLiteral(p.receDate) +
                                 QStringLiteral(" And RECE_CODE = ") + SqlLiteral(p.receCode) +
                                 QStringLiteral(" And RECE_AMT = ") + SqlLiteral(p.amount.toString(), 1) +
                                 QStringLiteral(" And (REMK Is Null Or REMK <> ") + SqlLiteral(fileName) +
                                 QStringLiteral(")"),
                             &ok)
                .toLongLong();
        if (!ok)
            return false;
        if (before > 0) {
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
