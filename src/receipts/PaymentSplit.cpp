/*
 * Walks the classes once, handing out the payment from a running rest, then collects the non-zero
 * shares.
 */
#include "PaymentSplit.h"

std::vector<ClassShare> SplitPayment(Currency payment, const std::vector<ClassOwing>& classesInOrder)
{
    std::vector<Currency> shares(classesInOrder.size());
    Currency rest = payment;
    for (size_t i = 0; i < classesInOrder.size(); ++i) {
        const Currency owed = classesInOrder[i].owed;
        if (owed <= Currency())
            continue;
        // A negative rest also lands here: -500 against 300 owed gives -500.
        if (owed > rest) {
            shares[i] = rest;
            rest = Currency();
            break;
        }
        shares[i] = owed;
        rest -= owed;
    }
    // 1000 over 300 and 500 owed becomes 300 and 700.
    if (rest > Currency() && !shares.empty())
        shares.back() += rest;

    std::vector<ClassShare> out;
    for (size_t i = 0; i < shares.size(); ++i)
        if (!shares[i].isZero())
            out.push_back({classesInOrder[i].classNo, shares[i]});
    return out;
}
