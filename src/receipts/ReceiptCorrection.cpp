/*
 * Validates a change to a receipt's amount and writes it together with a log row holding the old
 * and new amounts. CheckCorrection only reads and names the first problem it finds; SaveCorrection
 * does not call it, so it has to run beforehand. The save relies on the picked values being the
 * receipt as loaded: they identify the row and prove that it has not changed since. Log row and
 * receipt change share one transaction, so neither is kept without the other.
 */
#include "ReceiptCorrection.h"

#include "RunState.h"
#include "StudentAccount.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

namespace {
QString cell(const CorrectionEntry& e, int col) { return TrimText(e.picked.value(col)); }

// The stored text column equals the loaded value; a column without value reads as "".
QString textIs(const QString& column, const QString& value)
{
    // A plain comparison with NULL is never true in SQL, so without IfNull a receipt with an unset
    // column could not be matched and would be reported as stale.
    return QStringLiteral("IfNull(") + column + QStringLiteral(", '') = ") + SqlLiteral(value);
}
}  // namespace

EntryCheck CheckCorrection(const CorrectionEntry& e)
{
    if (TrimText(e.studNo).isEmpty())
        return {QStringLiteral("請先查詢欲存檔的【學生資料】"), QStringLiteral("txtSTUD")};
    if (TrimText(e.firstClassNo).isEmpty())
        return {QStringLiteral("此學生無本期的【自收學費資料】！"), QStringLiteral("txtSTUD")};
    // Compared as money, not as text, so a different way of writing the same amount is no change.
    if (MoneyOfText(cell(e, UpdCol::RECE_AMT)) == MoneyOfText(e.newAmount))
        return {QStringLiteral("【異動收費金額】與【原收費金額】一樣，請更正！"), QString()};
    if (TrimText(e.verifyName).isEmpty())
        return {QStringLiteral("【填寫人】不可空白！"), QStringLiteral("txtVERIFY_NAME")};

    // No correction in a month that also holds a receipt of another source.
    const QString feeYm = RocToAdYearMonth(e.firstFeeYm);
    // The entry holds the month in ROC form while FeeReceive stores it in AD form, hence the
    // conversion. The student's receipts in all classes count, not just those of the class being
    // corrected.
    OdbcReader r(QStringLiteral("Select R.RECE_CODE, (Select Max(RECE_DESC) From CodeReceive C Where C.RECE_CODE = "
                                "R.RECE_CODE) From FeeReceive R Where R.FEE_YM = ") +
                 SqlLiteral(feeYm) + QStringLiteral(" And R.STUD_NO = ") + SqlLiteral(e.studNo) +
                 QStringLiteral(" And R.RECE_CODE <> ") + SqlLiteral(gOnSiteReceCode) +
                 QStringLiteral(" Order By R.RECE_DATE, R.rowid"));
    QString firstCode, description;
    bool found = false;
    // Reads to the end rather than stopping at the first row: the earliest receipt supplies the
    // code, but the first non-empty description may come from a later one. The code is shown when
    // no description exists.
    while (r.next()) {
        if (!found)
            firstCode = r.text(1);
        found = true;
        if (description.isEmpty())
            description = r.text(2);
    }
    // A failed read refuses the correction, since finding no rows would otherwise look like a
    // month free of other sources.
    if (!r.ok())
        return {QStringLiteral("無法確認此學生本期的繳費來源，請稍後再試！"), QString()};
    if (found)
        return {QStringLiteral("此學生已在【") + (description.isEmpty() ? firstCode : description) +
                    QStringLiteral("】繳費，不可在此作業再繳費！"),
                QString()};
    // An entry check with empty texts means that the correction may go ahead.
    return {};
}

CorrectionResult SaveCorrection(const CorrectionEntry& e, const QString& userId)
{
    // These values are used as loaded, without date conversion, because they are compared with the
    // stored columns and copied into the log.
    const QString studNo = cell(e, UpdCol::STUD_NO);
    const QString feeYm = cell(e, UpdCol::FEE_YM_ORI);
    const QString classNo = cell(e, UpdCol::CLASS_NO);
    const QString receDate = cell(e, UpdCol::RECE_DATE_ORI);
    const QString receCode = cell(e, UpdCol::RECE_CODE);
    const Currency oldAmount = MoneyOfText(cell(e, UpdCol::RECE_AMT));
    const Currency newAmount = MoneyOfText(e.newAmount);
    const QString oldText = SqlLiteral(oldAmount.toString(), 1);
    const QString newText = SqlLiteral(newAmount.toString(), 1);
    const QString date = CurrentDateText();
    const QString time = CurrentTimeText();

    // The receipt as it was loaded: its own row, with every key column unchanged.
    const QString where = QStringLiteral(" Where rowid = ") + SqlLiteral(cell(e, UpdCol::ROW_ID), 1) +
                          QStringLiteral(" And ") + textIs(QStringLiteral("STUD_NO"), studNo) +
                          QStringLiteral(" And ") + textIs(QStringLiteral("CLASS_NO"), classNo) +
                          QStringLiteral(" And ") + textIs(QStringLiteral("FEE_YM"), feeYm) +
                          QStringLiteral(" And ") + textIs(QStringLiteral("RECE_DATE"), receDate) +
                          QStringLiteral(" And ") + textIs(QStringLiteral("RECE_CODE"), receCode) +
                          QStringLiteral(" And RECE_AMT = ") + oldText +
                          QStringLiteral(" And ") + textIs(QStringLiteral("ENTRY_DATE"), cell(e, UpdCol::ENTRY_DATE)) +
                          QStringLiteral(" And ") + textIs(QStringLiteral("ENTRY_TIME"), cell(e, UpdCol::ENTRY_TIME)) +
                          QStringLiteral(" And ") + textIs(QStringLiteral("MODIFY_DATE"), cell(e, UpdCol::MODIFY_DATE)) +
                          QStringLiteral(" And ") + textIs(QStringLiteral("MODIFY_TIME"), cell(e, UpdCol::MODIFY_TIME));

    SaveTransaction tx;
    // Must come before the change to FeeReceive: changes() below reports on the latest insert,
    // update or delete, and after this insert it would give 1 whatever happened to the receipt.
    tx.exec(QStringLiteral("Insert Into FeeReceiveUpdate (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT_ORI, "
                           "RECE_AMT, VERIFY_NAME, REMK, ENTRY_ID, ENTRY_DATE, ENTRY_TIME, MODIFY_ID, MODIFY_DATE, "
                           "MODIFY_TIME) Values (") +
            QStringList{SqlLiteral(studNo), SqlLiteral(feeYm), SqlLiteral(classNo), SqlLiteral(receDate),
                        SqlLiteral(receCode), oldText, newText, SqlLiteral(e.verifyName), SqlLiteral(e.remk),
                        SqlLiteral(userId), SqlLiteral(date), SqlLiteral(time), SqlLiteral(userId), SqlLiteral(date),
                        SqlLiteral(time)}
                .join(QStringLiteral(", ")) +
            QStringLiteral(")"));
    // A new amount of zero removes the receipt instead of keeping one of 0; the log row still
    // records the old amount and the zero.
    if (newAmount.isZero())
        tx.exec(QStringLiteral("Delete From FeeReceive") + where);
    else
        tx.exec(QStringLiteral("Update FeeReceive Set RECE_AMT = ") + newText + QStringLiteral(", MODIFY_ID = ") +
                SqlLiteral(userId) + QStringLiteral(", MODIFY_DATE = ") + SqlLiteral(date) +
                QStringLiteral(", MODIFY_TIME = ") + SqlLiteral(time) + where);
    if (!tx.ok())
        return CorrectionResult::Failed;
    bool ok = false;
    // Has to follow the update or delete directly, with no other writing statement in between, and
    // before the commit while the log row can still be undone.
    const QString changed = FetchSingleValue(QStringLiteral("Select changes()"), &ok);
    if (!ok)
        return CorrectionResult::Failed;
    // 0 means that the condition matched nothing, because the receipt was altered or deleted after
    // it was loaded. The rollback takes the log row back too, so no correction is recorded that
    // did not take place.
    if (changed != QLatin1String("1")) {
        tx.rollback();
        return CorrectionResult::Stale;
    }
    return tx.commit() ? CorrectionResult::Saved : CorrectionResult::Failed;
}
