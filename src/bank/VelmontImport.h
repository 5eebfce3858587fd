#pragma once
// The Velmont bank's payment files: reading a record into a payment, and booking every file
// waiting in the payment folder.
#include "PaymentBooking.h"

#include <QByteArray>
#include <QString>

struct VelmontPayment {
    int line = 0;
    bool transfer = false;  // transfer record (ATM, counter) or collection record (store, post)
    QString corpCode, receDate, tranDate, saveDate;
    QString prefix;         // account prefix, "" when the institution has none
    QString account;        // the student's account digits
    Currency amount;        // transfer: the payment; collection: before the payer's fee
    QString channel;        // upper-cased channel text
    QString receCode;       // "1", "7", "" (transfer); "2", "6" (collection)
    QString receNo;         // the full virtual account number
    Currency corpAmt;       // 15 unless a store payment takes its fee from the slip or tier
    Currency atmAmt;        // 17 for a transfer from another bank, else 0
    QString fault;          // why the record breaks its layout ("" when it keeps it)
    bool codeWhole = true;  // the line holds the whole collection code (corpCode: what it holds)
    bool amountUnknown = false;  // the amount, or the channel its fee depends on, is not whole
    bool kindCut = false;   // the line stops before its kind and may be a transfer cut short
};

// One record of a Velmont payment file, judged by what its fields hold (bankrec::Text).
// hasPrefix: the institution has an account prefix. A record with a field cut short or broken off
// by a control byte, a number that is not 16 characters, or an amount that is not digits within
// the limit gets its fault (NotBookedReason). A line whose kind is blank or missing is read as a
// collection record; it is kindCut when it may be a transfer cut short, and then a fault unless
// two dates at its start make it a collection record.
VelmontPayment ReadVelmontRecord(const QByteArray& line, bool hasPrefix, const QString& velmontBankNo);
// Such a kindCut line read as the transfer it may be: never booked.
VelmontPayment ReadVelmontTransferCut(const QByteArray& line, bool hasPrefix, const QString& velmontBankNo);

// True when the prefix read from a file is the institution's (both as two-digit texts).
bool SamePrefix(const QString& filePrefix, const QString& caNo);

// Books every file waiting in the payment folder and moves each into the done folder.
ImportSummary ImportVelmontPayments(const ImportSetup& setup);
// One file of the folder; adds what happened to the summary.
void ImportVelmontFile(const ImportSetup& setup, const QString& fileName, ImportSummary* summary);
