#pragma once
// What the two student receipt windows show for one student: the student's details, the latest
// fee month, and either the month's fee lines with what is received and still due (receipt
// entry) or the month's on-site receipts with their keys (receipt correction). No data changes.
#include "Currency.h"
#include "StudentSearch.h"

#include <QList>
#include <QString>
#include <QStringList>

// The three telephone boxes of a stored "area-number#extension" text.
struct StudentTel {
    QString area, number, extension;
};
StudentTel SplitStudentTel(const QString& tel);


// A money value of a typed or shown amount ("1,500", " -300 "); 0 for no number.
Currency MoneyOfText(const QString& text);
// The display text of an amount: "###,###,###,##0", "" for zero, a minus sign for negatives.
QString AmountText(Currency amount);

struct StudentDetails {
    QString studNo;  // "" when the student was not found
    QString nameChi, idNo, sexDesc;
    DateBoxes birth;  // ROC year, month, day; all empty without a birth date
    QString contZip, contAddr;
    StudentTel tel;
    QString cardNo;  // the virtual-account sequence as a whole number, "" for 0 or none
};

// The grid columns of the receipt entry window (column 0 is the row number).
namespace FeeCol {
enum : int { FEE_YM = 1, CLASS_NO, CLASS_NAME_CHI, FEE_CODE, FEE_DESC, ORI_FEE_AMT, ADJ_AMT, FEE_AMT, ADJ_CODE, ADJ_DESC, Count };
}
// The grid columns of the correction window; ROW_ID carries the receipt row's own row id.
namespace UpdCol {
enum : int {
    FEE_YM = 1, CLASS_NO, CLASS_NAME_CHI, RECE_DATE, RECE_AMT, STUD_NO, RECE_CODE, FEE_YM_ORI, RECE_DATE_ORI,
    ENTRY_DATE, ENTRY_TIME, MODIFY_DATE, MODIFY_TIME, ROW_ID, Count
};
}
QString FeeGridFormat();
QString CorrectionGridFormat();
// Columns that stay hidden (width 0).
QList<int> FeeGridHiddenColumns();
QList<int> CorrectionGridHiddenColumns();

struct ReceiptAccount {
    StudentDetails student;
    QString feeYm;                // "YYYYMM", "" when the student has no fee line
    QList<QStringList> lines;     // grid texts of columns 1 .. FeeCol::Count - 1
    QString ttlFeeAmt;            // still due for the month ("0" when nothing)
    QString receAmt;              // the proposed payment ("" when nothing is due)
    QString dbReceAmt;            // received in the month ("" when nothing)
    QString dbReceDesc, dbReceDate;  // source and ROC date of the earliest receipt of the month
};

struct CorrectionAccount {
    StudentDetails student;
    QString feeYm;
    QList<QStringList> receipts;  // grid texts of columns 1 .. UpdCol::Count - 1
};

// The student's details; empty (studNo "") when the student is not found.
StudentDetails LoadStudentDetails(const QString& studNo);
// The latest fee month of the student, within one class when classFilter is not empty.
QString LatestFeeMonth(const QString& studNo, const QString& classFilter);

ReceiptAccount LoadReceiptAccount(const QString& studNo, const QString& classFilter);
CorrectionAccount LoadCorrectionAccount(const QString& studNo, const QString& classFilter);

// The amounts received so far per class for the student and month, every receipt source;
// a class without receipts keeps the value in `amounts`. Classes compare trimmed and without
// regard to case. Reads on the given pair (pair 1 unless told). False when the read failed.
bool SumReceivedByClass(const QString& studNo, const QString& feeYm, const QStringList& classes,
                        QList<Currency>& amounts, bool onSavePair = false);
