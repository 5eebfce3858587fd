#pragma once
// The save of a payment taken at the school for one student: its checks and question, the split
// over the student's classes and the receipt rows, written in one transaction.
#include "Currency.h"

#include <QList>
#include <QString>

// What the receipt entry window holds when the user saves.
struct ReceiptEntry {
    QString studNo;       // the loaded student ("" when none)
    struct Line {
        QString feeYm;    // the month as shown ("113/05")
        QString classNo;  // as shown
        QString feeAmt;   // the line's amount as shown ("1,500", "" for zero)
    };
    QList<Line> lines;    // the grid's data rows in order; one empty line when nothing is listed
    QString ttlFeeAmt;    // 應收金額合計 as shown
    QString receAmt;      // 本次收費金額 as typed
    QString dateYY, dateMM, dateDD;
};

// A refused check: its message ("" when the save may go on) and the box that takes the focus
// ("" leaves it where it is).
struct EntryCheck {
    QString message;
    QString focus;
    bool ok() const { return message.isEmpty(); }
};

// The receipt date "YYYYMMDD" of the three boxes: year + 1911, month and day with two digits,
// each box read as the number its text begins with.
QString ReceiptDateOfBoxes(const QString& yy, const QString& mm, const QString& dd);

// The checks after the rights, in order: student, fee lines, amount, date.
EntryCheck CheckReceiptEntry(const ReceiptEntry& e);
// The question to ask when the payment differs from the amount due; "" when they are equal.
QString ReceiptQuestion(const ReceiptEntry& e);

// The classes of the grid in order with what each is due for the month.
struct ClassDue {
    QString classNo;
    Currency due;
};
QList<ClassDue> ClassDuesOfLines(const QList<ReceiptEntry::Line>& lines);

enum class ReceiptSaveResult {
    Saved,
    NothingToBook,  // the split gave no class a share: nothing written
    Failed,         // a statement failed (its box was shown): nothing written
};
// Splits the payment over the classes (their received amounts read inside the transaction)
// and inserts one on-site receipt row per class with a non-zero share, all with the same audit
// stamps. The date and time are read once.
ReceiptSaveResult SaveReceipt(const ReceiptEntry& e, const QString& userId);
