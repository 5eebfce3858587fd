#pragma once
// What the analysis report window shows for each report id: one row per id.
#include <QString>

struct ReportBSetup {
    QString feeMonthTable = QStringLiteral("FeeResult");  // the table the fee months come from
    bool feeMonth = true;         // fee-month label and list
    bool classType = false;       // class-type label and list
    bool student = false;         // the student row
    bool dates = false;           // the payment-date rows with their example labels
    bool calendar = false;        // the two calendar buttons
    bool signer = true;           // the signer label, box and hint
    bool presetDates = true;      // first of the month to today; else the boxes stay empty
    bool blackDateLabels = false; // the date labels (and the start row's "/") black, not red
    bool depositLabels = false;   // "存入日期（起）：" and "存入日期（迄）："
};

// The row of an id; an id without a row of its own gets the plain form (fee month, class, signer).
ReportBSetup ReportBSetupOf(const QString& rptId);
