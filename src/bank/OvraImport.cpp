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
    bool ok = true;
    OvraCodes codes(setup.bankNo);
    QList<OvraPayment> payments;
    for (const bankrec::Line& l : lines) {
        OvraPayment p = ReadOvraRecord(l.bytes, !setup.caNo.isEmpty());
        p.line = l.number;
        bool kept = false;
        if (!codes.admit(p.corpCode, p.codeWhole, &kept))
            return false;
        // Not one of ours as a collection record, but it may be a transfer cut before its kind.
        if (!kept && p.kindCut) {
            p = ReadOvraTransferCut(l.bytes, !setup.caNo.isEmpty());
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
        const QString amount = SqlLiteral(p.amount.toString(), 1);
        const QString stud = SqlLiteral(s.studNo);
        const QString slipWhere =
            QStringLiteral(" Where STUD_NO = ") + stud + QStringLiteral(" And ") + SlipNumberMatch(p.receNo);
        // Booked before from another file: same student, slip number, day, source and amount.
        const long long before =
            FetchSingleValue(QStringLiteral("Select Count(*) From FeeReceiveHistory") + slipWhere +
                                 QStringLiteral(" And RECE_DATE = ") + SqlLiteral(p.receDate) +
                                 QStringLiteral(" And RECE_CODE = ") + SqlLiteral(p.receCode) +
                                 QStringLiteral(" And RECE_AMT = ") + amount +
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
    if (bankrec::IsDigits(t)) {
        while (t.startsWith(u'0'))
            t.remove(0, 1);
    }
    return RocToAdDate(t);
}

bool MayBeginOvraDate(const QByteArray& held)
{
    // Blanks, digits, blanks: once a blank follows the digits they are the whole date.
    qsizetype i = 0;
    while (i < held.size() && held[i] == ' ')
        ++i;
    const qsizetype lead = i;
    while (i < held.size() && held[i] >= '0' && held[i] <= '9')
        ++i;
    const QString digits = QString::fromLatin1(held.mid(lead, i - lead));
    if (i < held.size()) {
        for (qsizetype j = i; j < held.size(); ++j)
            if (held[j] != ' ')
                return false;
        return IsBankDate(OvraDate(digits));
    }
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

// The bytes each layout reads: a record that ends before them is cut.
constexpr int kKindEnd = 23;
constexpr int kTransferLength = 116;
constexpr int kCollectionLength = 81;

OvraPayment ReadAs(const QByteArray& line, bool transfer, bool hasPrefix)
{
    OvraPayment p;
    p.transfer = transfer;
    int seq = 0;
    int codeAt = 0;
    if (p.transfer) {
        p.rawTranDate = Field(line, 14, 8);
        p.amount = Number(Field(line, 25, 12));
        p.atmAmt = Number(Field(line, 37, 2));
        p.receCode = Field(line, 52, 1).toUpper() == QLatin1String("5") ? QStringLiteral("7") : QStringLiteral("1");
        p.corpCode = Field(line, 100, 5);
        p.receNo = p.corpCode + Field(line, 66, 10);
        p.rawReceDate = Field(line, 109, 8);
        p.corpAmt = Currency::fromUnits(15);
        codeAt = 100;
        seq = 70;
    } else {
        p.receNo = Field(line, 1, 16);
        p.corpCode = Field(line, 1, 5);
        p.rawTranDate = Field(line, 17, 8);
        p.receCode = Field(line, 25, 1).toUpper() == QLatin1String("C") ? QStringLiteral("6") : QStringLiteral("2");
        p.amount = Number(Field(line, 50, 9));
        p.corpAmt = Number(Field(line, 59, 3));
        p.rawReceDate = Field(line, 74, 8);
        codeAt = 1;
        seq = 10;
    }
    p.tranDate = OvraDate(p.rawTranDate);
    p.receDate = OvraDate(p.rawReceDate);
    p.saveDate = DepositDateOf(p.tranDate);
    if (hasPrefix) {
        p.prefix = Field(line, seq, 2);
        p.account = Field(line, seq + 2, 4);
    } else {
        p.account = Field(line, seq, 6);
    }
    // A line of blanks reads as an empty code, however short it is.
    p.codeWhole = line.size() >= codeAt + 4 || bankrec::IsBlank(line);
    const QString amountField = p.transfer ? Field(line, 25, 12) : Field(line, 50, 9);
    p.amountUnknown = line.size() < (p.transfer ? 36 : 58) || !bankrec::IsDigits(amountField);
    // The record must hold every field its layout reads; the number's digits are all there.
    const QString digits = p.transfer ? Field(line, 66, 10) : p.receNo.mid(5);
    if (line.size() < (p.transfer ? kTransferLength : kCollectionLength))
        p.fault = NotBookedReason::BadLength;
    else if (p.receNo.size() != (p.transfer ? 15 : 16) || !bankrec::IsDigits(digits))
        p.fault = NotBookedReason::BadNumber;
    else if ((p.fault = AmountFault(amountField)).isEmpty())
        p.fault = AmountFault(p.transfer ? Field(line, 37, 2) : Field(line, 59, 3), false, true);
    return p;
}

}  // namespace

OvraPayment ReadOvraRecord(const QByteArray& line, bool hasPrefix)
{
    const QString kind = Field(line, 22, 2).toUpper();
    OvraPayment p = ReadAs(line, kind == QLatin1String("CR") || kind == QLatin1String("DB"), hasPrefix);
    // A line that stops before its kind may be a transfer cut short, whose code comes after
    // anything the line holds, unless what it holds of the transfer's date (14-21) begins no date.
    p.kindCut = line.size() < kKindEnd && !bankrec::IsBlank(line) && MayBeginOvraDate(line.mid(13, 8));
    return p;
}

OvraPayment ReadOvraTransferCut(const QByteArray& line, bool hasPrefix)
{
    OvraPayment p = ReadAs(line, true, hasPrefix);
    p.kindCut = true;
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
