#pragma once
// The input checks of the report windows as plain functions of the box texts: the result, the
// message to show (title "檢查") and the box to put the focus on.
#include "ClassRules.h"

#include <QString>

namespace reports {

// The three boxes of an ROC date: year, month, day (the class window's, shared).
using DateBoxes = classes::DateBoxes;

enum class InputField { None, Term, StartYear, StartMonth, StartDay, EndYear, EndMonth, EndDay };

struct InputCheck {
    bool ok = true;
    QString message;                 // shown when not ok
    InputField focus = InputField::None; // where the focus goes; None: it stays
};

// A start and an end date: the start required (unless startMayBeEmpty), the end optional; each
// either empty or complete and a real date. A box counts as empty only when it holds nothing.
InputCheck CheckDateRange(const DateBoxes& start, const DateBoxes& end, bool startMayBeEmpty = false);

// The posting report window's check. set 0: payment dates, 1: posting year-months (the day
// boxes hold "01"), 2: the school-year term (only the term's text is examined).
InputCheck CheckPostingInputs(int set, const QString& termText, const DateBoxes& start, const DateBoxes& end);

}  // namespace reports
