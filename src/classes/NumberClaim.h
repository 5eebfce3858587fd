#pragma once
// Automatic nine-character numbers of classes and students: ROC year (3 digits), month
// (2 digits), serial (4 digits). A number is claimed by inserting a placeholder row and
// counting the rows with that number, inside the caller's SaveTransaction, so that a failed
// save leaves no placeholder behind.
#include <QString>

class SaveTransaction;

namespace classes {

// What the placeholder row of a table holds besides its number and the entry columns.
struct NumberPlaceholder {
    QString table;         // "ClassMaster"
    QString keyColumn;     // "CLASS_NO"
    QString extraColumns;  // further columns, each preceded by ", " (", NAME_CHI, VRTL_ACCT_NO")
    QString extraValues;   // their SQL values, each preceded by ", " (", 'XXX', 0")
};

// The month's prefix of a date "YYYYMMDD": year - 1911 as "000", then the month ("11303").
QString MonthNumberPrefix(const QString& date);
// The serial after the month's greatest number ("" when there is none): one more than the
// leading digits of its characters 6-9; 1 for none. May exceed 9999.
int NextSerialAfter(const QString& greatest);

// Claims the next number of the month of `date` in the caller's transaction: keeps the first
// candidate after the greatest number of the month, passes over serials already taken, and
// returns the number whose placeholder (entry columns userId, date, time) it inserted and found
// alone. Returns "" and marks the transaction failed when no number can be claimed: a statement
// failed (its box was shown), or the month's serials are used up ("本月自動編號已用完…").
QString ClaimMonthNumber(SaveTransaction& tx, const NumberPlaceholder& placeholder, const QString& userId,
                         const QString& date, const QString& time);

// The class number: a ClassMaster placeholder with CLASS_NO and the entry columns only,
// claimed for gUserID at the clock's date and time.
QString NextClassNo(SaveTransaction& tx);
// The same with the claim's date and time given.
QString NextClassNo(SaveTransaction& tx, const QString& date, const QString& time);

}  // namespace classes
