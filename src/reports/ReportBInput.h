#pragma once
// What the analysis report window hands to a report writer: its inputs as read at Print, and
// the window's status routine. Writers read nothing from the window itself.
#include "StudentSearch.h"

#include <QString>
#include <functional>

struct ReportBInput {
    QString rptId, rptTitle;
    bool feeMonthShown = true;   // the fee-month list is shown for this report
    QString feeYm;               // the chosen fee month "YYYYMM"; "" while none is chosen or hidden
    QString feeYmText;           // the list's text, trimmed ("113/05")
    QString classType;           // the chosen class type's code; "" when none
    QString classTypeText;       // the list's text, trimmed
    QString classNo;             // the class box as typed (a blank box means every class)
    QString className;           // the class name beside it
    QString studNo;              // the student box as typed
    DateBoxes start, end;        // the payment-date window, boxes as typed
    QString signer;              // the signer text
    std::function<void(const QString&)> status;  // the window's ReportStatus; may be empty

    void reportStatus(const QString& text) const { if (status) status(text); }
    // The class filter: the trimmed class box, "" for every class.
    QString classFilter() const { return classNo.trimmed(); }
    // A bound of the payment window as "YYYYMMDD", "" when its year box is empty.
    QString startDate() const;
    QString endDate() const;
    // "繳款日期：" start " ～ " end, a bound whose year box is blank left out.
    QString paymentWindowLine() const;
};

// The result of the input check: ok, or the message to show and the control that takes the
// focus ("" = the focus stays where it is).
struct ReportCheck {
    bool ok = true;
    QString message;
    QString focus;
};

// The input check every writer of the window runs first. Mode 2 checks the class type, any
// other mode the payment-date window. The fee month is checked only while its list is shown.
ReportCheck CheckReportInputs(const ReportBInput& in, int mode);
