#pragma once
// Printing the slips of a month's bills: the Velmont and Ovra bank slips, the two test prints
// that no user reaches, and the slips the school collects itself (three parts, or two parts two
// to a page). One run gathers the bills of the chosen bank and scope, builds each bank slip's
// codes, writes the work table, records every printed bank slip, and puts the report out.
#include "SlipPrintArray.h"

#include <QString>
#include <functional>

enum class SlipKind { Velmont, Ovra, TestStore, TestOvra, SchoolThree, SchoolTwo };

// What a print reads of the slip window.
struct SlipWindowState {
    PrintChoice choice;
    QString classText;   // the texts of the class and student boxes
    QString studText;
    int bankParts = 0;   // 0 three parts, 1 four parts
    int schoolParts = 0; // 0 two parts, 1 three parts
    bool dueDate = false;
    bool noZero = false;
    QString caNo;        // the institution's account prefix
    QString title;       // what the print is called: "Velmont代收繳款單_113年09月"
};

struct SlipPrintHooks {
    std::function<void(const QString&)> status;   // the window's ReportStatus
    std::function<void(int which)> focus;         // 1 the class box, 2 the student box
};

// The report file a run opens, by kind and state ("WorkFeeResultVirtual3_1.rpt", ...).
QString SlipReportFile(SlipKind kind, const SlipWindowState& state);

// Runs one print. True when it reached its end (the caller then stores the print options);
// false when it stopped at a check or a failure, which the user has been told of.
bool PrintSlips(SlipKind kind, const PrintLines& lines, const SlipWindowState& state,
                    const SlipPrintHooks& hooks);

// The seven digit places of a total, units first (FEE_AMT_DESC_01 .. _07).
QStringList TotalDigits(Currency total);
// The payment note of an Ovra slip by the store code that ends barcode 1.
QString OvraPaymentNote(Currency total, const QString& barcode1);
