#pragma once
// The fee-item and fee-amount changes of a class from a month on (ClassFee, ClassFeeDetail and
// the month's FeeResult rows), without a window.
#include <QString>
#include <QStringList>
#include <QVector>

namespace feecalc {

struct FeeItem {
    QString code, desc, perdType;
};
// The month's fee items of the class (not the previous balance), by code.
QVector<FeeItem> LoadMonthFeeItems(const QString& feeYm, const QString& classNo);
// Every fee item but the previous balance, by code.
QVector<FeeItem> LoadAllFeeItems();
// The entries of a list: code padded with blanks to the longest code's Big5 length, two blanks,
// the description.
QStringList FeeItemEntries(const QVector<FeeItem>& items);

enum class ChangeFocus { None, OldItem, NewItem, NewAmount };
struct ChangeOutcome {
    bool done = false;  // committed and "處理完畢！" shown: the dialog closes
    ChangeFocus focus = ChangeFocus::None;
};

// "確定" of the fee-item change: oldItem / newItem are null when nothing is chosen.
ChangeOutcome ChangeFeeItem(const QString& feeYm, const QString& classNo, const FeeItem* oldItem,
                            const FeeItem* newItem);

// The class's amount of the item as the old-amount box shows it ("#0"), "" without a row.
QString ClassFeeAmountText(const QString& classNo, const QString& feeCode);
// "確定" of the fee-amount change.
ChangeOutcome ChangeFeeAmount(const QString& feeYm, const QString& classNo, const FeeItem* item,
                              const QString& oldText, const QString& newText);

}  // namespace feecalc
