#pragma once
// Dates and the ROC calendar. Stored forms are Gregorian "YYYYMMDD", "YYYYMM" and "HHMMSS";
// users type and read ROC dates (year - 1911): "1000902", "991231", shown "100/09/02".
#include <QDateTime>
#include <QString>
#include <functional>

// Today as "YYYYMMDD" and now as "HHMMSS" (00 to 23), local time.
QString CurrentDateText();
QString CurrentTimeText();
// "HH:MM:SS" of a six-character time text, else "".
QString FormatTime(const QString& t);

// Conversions; "/" separators are removed first.
QString AdToRocDate(const QString& d);        // "20110902" -> "1000902"; "" below 5 characters
QString AdToRocYearMonth(const QString& ym);  // "201109" -> "10009"; "" below 4 characters
QString RocToAdDate(const QString& d);        // "1000902" -> "20110902"; "" up to 4 characters
QString RocToAdYearMonth(const QString& ym);  // "10009" -> "201109"; "" below 4 characters
QString FormatRocDate(const QString& d);       // "1000902" -> "100/09/02"; 8 digits as "2011/09/02"
QString FormatRocYearMonth(const QString& ym); // "10009" -> "100/09"

// Checks: set gChkErr to "N" (valid) or "Y".
void CheckAdDate(const QString& d);
void CheckRocDate(const QString& d);
// Normalises ym in place to five digits ("9912" -> "09912"); sets gChkErr to "Y" when it is not
// a ROC year-month, and never to "N".
void CheckRocYearMonth(QString& ym);
// True when the text is a number that rounds (halves to even) to 1 .. 12.
bool IsMonth(const QString& text);

// The clock CurrentDateText and CurrentTimeText read. Tests install their own; an empty function
// restores the computer's clock.
void SetDateClock(std::function<QDateTime()> clock);
