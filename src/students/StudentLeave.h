#pragma once
// A student leaving a class and a student coming back: the checks and the writes, each write
// one transaction.
#include "StudentSearch.h"

#include <QString>

struct LeaveInput {
    QString studNo;
    QString classNo;      // "" when no class is chosen
    QString classText;    // the class list's text
    DateBoxes end;        // end date
    QString endYmYy, endYmMm;  // wished fee end month
};

// The refusal of a check: its message and the box (object name) that takes the focus.
struct LeaveCheck {
    bool ok = true;
    QString message;
    QString focus;
};

// Gregorian "YYYYMM" of the wished month boxes (year + 1911, month two digits).
QString AdYearMonthOfBoxes(const QString& yy, const QString& mm);
// "10012" for "201112": ROC year without leading zeros, then the month.
QString RocYmText(const QString& adYm);

// The checks before a leave, in order; reads the upload and receipt months of the class. A
// failed read refuses (the error box has been shown; the message is then empty).
LeaveCheck CheckBeforeLeave(const LeaveInput& in);
// The remark piece of a leave or a return: "、", today's date, the note.
QString RemarkPiece(const QString& note);
// Writes the leave: the student marked as left, the class row ended, both remarks noted, the
// class's fee lines after the wished month deleted. True once committed.
bool WriteLeave(const LeaveInput& in);

// The checks before a return.
LeaveCheck CheckBeforeReturn(const QString& studNo, const DateBoxes& back);
bool WriteReturn(const QString& studNo);

// The class state shown for a chosen class: enrolment dates, the last fee month and whether it
// went into an upload file.
struct ClassState {
    QString stDate, endDate;  // "YYYYMMDD" or ""
    QString lastFeeYm;        // "YYYYMM" or ""
    bool uploaded = false;
};
ClassState ReadClassState(const QString& studNo, const QString& classNo);
