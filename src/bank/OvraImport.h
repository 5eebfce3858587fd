#pragma once
// The Ovra bank's payment files: reading a record into a payment, and booking every file waiting
// in the payment folder, the classes in the order of the printed slip.
#include "BankRecord.h"
#include "PaymentBooking.h"

#include <QByteArray>
#include <QString>
#include <vector>

struct OvraPayment {
    int line = 0;
    bool transfer = false;
    QString corpCode, receDate, tranDate, saveDate;
    QString rawReceDate, rawTranDate;  // the date fields as the file has them
    QString prefix, account;
    Currency amount;
    QString receCode;
    QString receNo;     // 15 characters (transfer) or 16 (collection)
    Currency corpAmt, atmAmt;
    QString fault;      // why the record breaks its layout ("" when it keeps it)
    bool codeWhole = true;   // the line holds the whole collection code (corpCode: what it holds)
    bool amountUnknown = false;  // the amount is not whole digits
    bool kindCut = false;    // the line stops before its kind and may be a transfer cut short
};

// A line of the file that is a payment line: not containing "TOTAL" in any letter case.
bool IsOvraPaymentLine(const QByteArray& line);
// A ROC date field as digits (leading zeros and blanks allowed) as a Gregorian YYYYMMDD; "" for a
// field that is not digits.
QString OvraDate(const QString& field);
// True when what a ROC date field holds (bankrec::Text::judge) may begin one: "", " 1151", "  99",
// "0115" may; "01153" (month 3x), " 01151" (no room for month and day), "0115 1" and "TOTA" may
// not; digits that a character outside ASCII follows are what the field held before it; eight bytes
// must be a date.
bool MayBeginOvraDate(const bankrec::DigitField& held);
// One record, judged by what its fields hold (bankrec::Text): a record with a field cut short or
// broken off by a control byte, a number of the wrong length or not digits, or an amount or fee
// that is not digits within the limit gets its fault (NotBookedReason). A line whose kind is
// blank, missing or cut is read as a collection record; it is kindCut when it may be a transfer
// cut short.
OvraPayment ReadOvraRecord(const QByteArray& line, bool hasPrefix);
// Such a kindCut line read as the transfer it may be: never booked.
OvraPayment ReadOvraTransferCut(const QByteArray& line, bool hasPrefix);

// A class of the student's fee month as the slips with the paid number show it.
struct SlipClass {
    QString classNo;
    Currency owed;        // what it still owes
    bool onSlip = false;  // a slip row of this class carries the paid number
    bool equal = false, greater = false, less = false;  // such a row's amount against the payment
};
// The classes in the order they are filled: slip amount equal to the payment, greater, less,
// not on a slip; ascending CLASS_NO within each group.
std::vector<ClassOwing> OrderBySlip(std::vector<SlipClass> classes);

ImportSummary ImportOvraPayments(const ImportSetup& setup);
