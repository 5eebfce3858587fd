#pragma once
// The correction of one on-site receipt: a new amount, or 0 to cancel it, with an audit row.
#include "ReceiptSave.h"

#include <QString>
#include <QStringList>

struct CorrectionEntry {
    QString studNo;          // the loaded student ("" when none)
    QString firstFeeYm;      // the month cell of grid row 1 ("113/05")
    QString firstClassNo;    // the class cell of grid row 1
    QStringList picked;      // the picked grid row, columns 0 .. UpdCol::Count - 1
    QString newAmount;       // 異動後收費金額 as typed ("" counts as 0)
    QString verifyName, remk;
};

// The checks after the rights, in order; the last one reads whether the month holds a receipt
// of another source (a failed read refuses too).
EntryCheck CheckCorrection(const CorrectionEntry& e);

enum class CorrectionResult {
    Saved,
    Stale,   // the receipt is no longer as loaded: nothing written
    Failed,  // a statement failed (its box was shown): nothing written
};
// Writes the audit row and changes (or, for 0, deletes) the picked receipt in one transaction;
// exactly that one receipt row must change.
CorrectionResult SaveCorrection(const CorrectionEntry& e, const QString& userId);

inline const QString kCorrectionStaleText =
    QStringLiteral("此筆繳費記錄已被異動或刪除，請重新查詢學生資料後再修改！");
