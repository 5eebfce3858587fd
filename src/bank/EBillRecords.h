#pragma once
// The e-bill files for the Velmont bank: bill, item and previous-period records.
#include "Currency.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One fee line of the month of a student with a card, in STUD_NO, CLASS_NO, FEE_CODE order.
struct EBillEntry {
    QString studNo, classNo, feeYm, feeCode, remk, cardNo, className, feeDesc;
    Currency amount;
    int prevSentCount = 0;  // the student's fee lines of the previous month that were sent
};

// A student who still owes on the previous month's e-bills.
struct ArrearsEntry {
    QString studNo, cardNo;
    Currency outstanding;
};

struct SignerBlock {
    QString titles[3], names[3], remark;
};

struct EBillRun {
    QString date;        // today, YYYYMMDD
    QString mrchNo;
    QString feeYm;       // YYYYMM
    QString prevBalFeeCode = QStringLiteral("00");
    SignerBlock signer;
};

struct EBillOutput {
    QByteArray bills, items, previous;
    QStringList billedStudents;   // students whose bill was written
    QStringList overCredited;     // students whose credits exceed their fee lines: no bill
};

// ROC year-month of a "YYYYMM": the year less 1911 in three digits and the month ("10012").
QString RocFeeYearMonth(const QString& feeYm);
// The month before a "YYYYMM".
QString PreviousMonth(const QString& feeYm);
// The first 9 bytes of the student number followed by the ROC fee year-month, as bytes.
QByteArray BillNumber(const QString& studNo, const QString& feeYm);
// Number texts of the records.
QByteArray AmountField(Currency amount, int width);      // "800", "12.5", "-80" zero-padded
QByteArray PriceField(Currency amount);                  // "800.00" in 13
QByteArray WholeAmountField(Currency amount);            // rounded halves away from zero, in 13

// All three files' bytes from the selection and the arrears list.
EBillOutput BuildEBillFiles(const QList<EBillEntry>& selection, const QList<ArrearsEntry>& arrears, const EBillRun& run);
