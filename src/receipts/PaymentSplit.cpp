#include "PaymentSplit.h"

std::vector<ClassShare> SplitPayment(Currency payment, const std::vector<ClassOwing>& classes)
{
    std::vector<ClassShare> shares;
    Currency left = payment;
    for (size_t i = 0; i < classes.size(); ++i) {
        Currency share;
        if (i + 1 == classes.size()) {
            share = left;
        } else if (left > Currency() && classes[i].owed > Currency()) {
            share = classes[i].owed < left ? classes[i].owed : left;
        }
        left -= share;
        if (!share.isZero())
            shares.push_back({classes[i].classNo, share});
    }
    return shares;
}
