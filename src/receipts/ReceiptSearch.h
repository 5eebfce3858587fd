#pragma once
// The student search of the receipt windows: the typed text against number, name and
// virtual-account sequence, within the class typed beside it.
#include <QString>

class QWidget;

enum class StudentSearchOutcome {
    Found,      // exactly one student: its number is the result
    Picked,     // several: the one chosen in the picker is the result
    NoMatch,    // no student: the caller says "無此資料"
    Cancelled,  // the picker was closed without a choice
    Failed,     // the count could not be read (its statement box was shown)
};

// Counts the students whose STUD_NO, NAME_CHI or VRTL_ACCT_NO contains the text (every student
// when it is blank), within the class when classNo is not blank. One is taken; several open
// the student picker on the same condition.
QString SearchReceiptStudent(QWidget* parent, const QString& text, const QString& classNo,
                             StudentSearchOutcome* outcome);
