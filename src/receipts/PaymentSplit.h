#pragma once
// The payment split: one payment of a student for a fee month spread over the student's classes.
#include "Currency.h"

#include <QString>
#include <vector>

struct ClassOwing {
    QString classNo;
    Currency owed;  // what the class still owes for the month: its due less what it has received
};

struct ClassShare {
    QString classNo;
    Currency amount;
};

// The classes in the order they are served (ascending CLASS_NO for receipts at the school, the
// order of the printed bill for the second bank's import). In turn each class that owes something
// takes what it owes; a class owing more than what is left takes the rest and ends the pass; a
// class owing nothing or in credit takes nothing. A positive rest after the pass goes to the last
// class. A negative payment goes whole to the first class that owes something, and to none when
// no class does. Only non-zero shares are returned, in the order of the classes.
std::vector<ClassShare> SplitPayment(Currency payment, const std::vector<ClassOwing>& classesInOrder);
