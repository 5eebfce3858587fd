#pragma once
// The fee slips of the fee slip window: one slip per marked student with all of the
// student's fee lines of the month, written into the work table WorkFeeResult and printed.
#include "Currency.h"
#include "DbEngine.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

struct FeeSlipLine {
    QString studNo, classNo, feeCode;
    Currency amount;  // whole units
    QString nameChi, className, feeDesc;
};

// The signer block as its boxes hold it (untrimmed).
struct FeeSlipSigner {
    QString vocaDesc[3];
    QString nameChi[3];
    QString remark;
};

// "113" and "9" give "202409"; "" when either is empty.
QString FeeSlipMonth(const QString& rocYear, const QString& month);
// The 15th of the month after the fee month, "YYYY/MM/DD" (202412 gives 2025/01/15).
QString FeeSlipDueDate(const QString& feeYm);

// The month's fee lines of the students, by student, class and fee code; false when the
// statement failed (its box has been shown).
bool ReadFeeSlipLines(const QString& feeYm, const QStringList& studNos, std::vector<FeeSlipLine>* lines);

// The 45 text fields of WorkFeeResult.
const QList<dbe::Field>& WorkFeeResultFields();

// One record per student: the first line's position in DATA_SEQ, a negative line as
// "前期溢繳" with its amount unsigned, from a thirteenth line on the twelfth carrying the rest
// as "其他費用".
QList<QMap<QString, QString>> FeeSlipRows(const std::vector<FeeSlipLine>& lines, const QString& corpName,
                                          const QString& corpTel, const QString& rocYear,
                                          const QString& month, const FeeSlipSigner& signer);

// The print after its checks: reads the lines and the institution, rebuilds and fills the
// work table and puts "WorkFeeResult.Rpt" out. `status` shows the progress texts. False when
// it stopped on a failure the user has been told of.
bool PrintFeeSlips(const QString& rocYear, const QString& month, const QStringList& studNos,
                   const FeeSlipSigner& signer, const std::function<void(const QString&)>& status);
