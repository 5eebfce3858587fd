#pragma once
// The payment split: one payment of a student for a fee month spread over the student's classes.
#include "Currency.h"

#include <QString>
#include <vector>

struct ClassOwing {
    QString classNo;
    Currency owed;  // what the class still owes for the month (may be 0 or negative)
};

struct ClassShare {
    QString classNo;
    Currency amount;
};

// The classes in the order they are filled (ascending CLASS_NO for receipts at the school, the
// order of the printed bill for the second bank's import). Each class but the last takes what it
// still owes, the last the remainder; only non-zero shares are returned, in that order.
std::vector<ClassShare> SplitPayment(Currency payment, const std::vector<ClassOwing>& classes);
