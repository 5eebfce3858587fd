/*
 * Builds the fixed-width records of the e-bill files in memory, without touching disk or database.
 * BuildEBillFiles walks the selection one student at a time, spreads the student's credits over
 * the fee lines, writes the item records and then one bill record with their total and count. A
 * student is a run of neighbouring entries, so the selection must arrive sorted by student number.
 * The previous-period records come last because they use class names gathered during that walk.
 */
#include "EBillRecords.h"

#include "BankRecord.h"

#include <QHash>
#include <QSet>

using bankrec::RightField;
using bankrec::TextField;

namespace {

// The year is counted from 1911, so "201112" gives 100.
QByteArray YearField(const QString& ym) { return TextField(QString::number(ym.left(4).toInt() - 1911), 3); }
// Going through toInt drops the leading zero: "201105" gives "5" here, while RocFeeYearMonth keeps
// "05".
QByteArray MonthField(const QString& ym) { return TextField(QString::number(ym.mid(4, 2).toInt()), 2); }

// A working copy of a fee line; the credit walk changes its amount and description while the
// selection keeps the values as read.
struct Item {
    QString feeCode, desc, remk;
    Currency amount;
};

// The bill-record layout shared by the bill and the previous-period record.
QByteArray BillRecord(const QString& cardNo, const QByteArray& billNo15, Currency total, int count, const QString& ym,
                      const QString& className, const EBillRun& run)
{
    // The fields follow one another without separators, so a changed width moves everything behind
    // it.
    QByteArray r;
    r += TextField(cardNo, 16);
    r += TextField(run.mrchNo, 11);
    r += "01";
    r += TextField({}, 8);
    r += TextField({}, 8);
    r += "2";
    r += "1";
    r += billNo15;
    r += TextField(run.date, 8);
    r += "N";
    r += QByteArray(13, '0');
    r += QByteArray(13, '0');
    r += QByteArray(13, '0');
    r += AmountField(total, 13);
    r += RightField(QString::number(count), 3, '0');
    r += "00";
    r += YearField(ym);
    r += MonthField(ym);
    r += TextField(className, 8);
    for (int i = 0; i < 3; ++i) {
        r += TextField(run.signer.titles[i], 6);
        r += TextField(run.signer.names[i], 8);
    }
    r += TextField(run.signer.remark, 45);
    return r + bankrec::kLineEnd;
}

QByteArray ItemRecord(const QByteArray& billNo15, const Item& item)
{
    QByteArray r;
    r += billNo15;
    r += TextField(item.feeCode, 15);
    r += TextField(item.desc, 50);
    r += TextField(QStringLiteral("人"), 20);
    r += RightField(QStringLiteral("1"), 10, '0');
    // Price and amount come from the same value but round differently: 12.5 is written as 12.50 in
    // the price and as 13 in the whole amount.
    r += PriceField(item.amount);
    r += WholeAmountField(item.amount);
    r += TextField(item.remk, 50);
    return r + bankrec::kLineEnd;
}

}  // namespace

QString RocFeeYearMonth(const QString& feeYm)
{
    // The padding matters for years before 2011: "201001" gives "09901".
    return QStringLiteral("%1").arg(feeYm.left(4).toInt() - 1911, 3, 10, QLatin1Char('0')) + feeYm.mid(4, 2);
}

QString PreviousMonth(const QString& feeYm)
{
    // January steps back over the year: "201201" gives month 0, which becomes 12 of 2011, so
    // "201112".
    int y = feeYm.left(4).toInt(), m = feeYm.mid(4, 2).toInt() - 1;
    if (m == 0) {
        m = 12;
        --y;
    }
    return QStringLiteral("%1%2").arg(y, 4, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
}

QByteArray BillNumber(const QString& studNo, const QString& feeYm)
{
    // At most 9 bytes plus 5 digits, which fits the 15-byte field that the caller pads it to.
    return bankrec::CutText(studNo, 9) + RocFeeYearMonth(feeYm).toLatin1();
}

QByteArray AmountField(Currency amount, int width) { return RightField(amount.toString(), width, '0'); }

QByteArray PriceField(Currency amount)
{
    const Currency r = amount.rounded(2, Currency::Rounding::HalfAwayFromZero);
    // raw() counts ten-thousandths, so after rounding to two places the division by 100 is exact:
    // 12.345 becomes 12.35, raw 123500, 1235 cents.
    const qint64 cents = r.raw() / 100;
    const qint64 a = cents < 0 ? -cents : cents;
    // The sign is written separately because -5 cents has a whole part of 0, which would lose it.
    const QString text = (cents < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 100) + u'.' +
                         QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
    return RightField(text, 13, '0');
}

QByteArray WholeAmountField(Currency amount)
{
    return RightField(QString::number(amount.wholeUnits(Currency::Rounding::HalfAwayFromZero)), 13, '0');
}

EBillOutput BuildEBillFiles(const QList<EBillEntry>& selection, const QList<ArrearsEntry>& arrears, const EBillRun& run)
{
    EBillOutput out;
    const QString prevYm = PreviousMonth(run.feeYm);
    // Both lists are keyed by the trimmed upper-case student number, so differences in case or
    // padding do not split a student.
    QSet<QString> owing;
    for (const ArrearsEntry& a : arrears)
        owing.insert(a.studNo.trimmed().toUpper());
    QHash<QString, QString> firstClassName;

    QByteArray bills, items;
    for (qsizetype i = 0; i < selection.size();) {
        // the student group
        qsizetype end = i + 1;
        const QString key = selection[i].studNo.trimmed().toUpper();
        while (end < selection.size() && selection[end].studNo.trimmed().toUpper() == key)
            ++end;
        const EBillEntry& first = selection[i];
        firstClassName.insert(key, first.className);
        // The credit gets an item of its own when the student owes nothing from the previous month
        // and had lines sent then.
        const bool carried = !owing.contains(key) && first.prevSentCount != 0;

        QList<Item> lines;  // the group's entries as the walk leaves them
        for (qsizetype k = i; k < end; ++k)
            lines.append({selection[k].feeCode, selection[k].feeDesc, selection[k].remk, selection[k].amount});
        // Each credit walks the positive lines after it, then those before it.
        bool exceeded = false;
        // Settled from the amounts as read, before the walk changes them. A negative line with
        // another fee code is not a credit; it absorbs nothing and enters the total as it is.
        QList<bool> isCredit;
        for (const Item& l : lines)
            isCredit << (l.amount < Currency() && l.feeCode == run.prevBalFeeCode);
        for (qsizetype c = 0; c < lines.size(); ++c) {
            if (!isCredit[c])
                continue;
            Currency credit = -lines[c].amount;
            QList<qsizetype> order;
            for (qsizetype k = c + 1; k < lines.size(); ++k)
                order << k;
            for (qsizetype k = 0; k < c; ++k)
                order << k;
            for (qsizetype k : order) {
                if (credit.isZero())
                    break;
                Item& l = lines[k];
                if (isCredit[k] || l.amount <= Currency())
                    continue;
                // A credit of 500 against lines of 300 and 400 clears the first, leaving 200, and
                // cuts the second to 200. Equal amounts take the other branch and both become
                // zero.
                if (l.amount > credit) {
                    l.amount -= credit;
                    credit = Currency();
                } else {
                    credit -= l.amount;
                    l.amount = Currency();
                }
                l.desc += QStringLiteral("(扣前期溢繳)");
            }
            // Credit left after the walk means that the fee lines could not absorb it, so the
            // student gets no bill.
            if (credit > Currency())
                exceeded = true;
        }
        if (exceeded) {
            out.overCredited << first.studNo;
            i = end;
            continue;
        }
        // Padded as bytes: a student number of double-byte characters keeps them.
        const QByteArray billNo = bankrec::PadBytes(BillNumber(first.studNo, run.feeYm), 15);
        Currency total;
        int count = 0;
        QByteArray groupItems;
        for (qsizetype k = 0; k < lines.size(); ++k) {
            Item item = lines[k];
            if (isCredit[k]) {
                // Without its own item the credit still shows in the reduced fee line: 800 with a
                // credit of 100 is billed as one item of 700.
                if (!carried)
                    continue;
                item.desc = QStringLiteral("前期溢繳");
                item.amount = -item.amount;
                // the walk changed only other lines; this one carries the credit as read
                item.amount = -selection[i + k].amount;
            }
            groupItems += ItemRecord(billNo, item);
            total += item.amount;
            // A line reduced to zero still has its item record, so it is counted too.
            ++count;
        }
        bills += BillRecord(first.cardNo, billNo, total, count, first.feeYm, first.className, run);
        items += groupItems;
        out.billedStudents << first.studNo;
        i = end;
    }
    // These records carry a blank bill number, a count of 0 and the previous month. The class name
    // is blank for a student who is not in the selection.
    for (const ArrearsEntry& a : arrears)
        out.previous += BillRecord(a.cardNo, TextField({}, 15), a.outstanding, 0, prevYm,
                                   firstClassName.value(a.studNo.trimmed().toUpper()), run);
    out.bills = bills;
    out.items = items;
    return out;
}
