/*
 * Runs one-off data repairs and keeps a row for each, so that a finished one is not run again.
 * Customer patches and the bank-history repairs use VersionUpdate, where a flag of exactly "Y"
 * means done; the receipt fix uses FixRecord in the same way. ApplyCustomerPatches picks the
 * institution and hands its patches to CheckPatch, which registers and runs them. The bank-history
 * repairs are only registered here, while RepairDue and RepairDoneStatement serve whoever applies
 * them.
 */
#include "RepairRegister.h"

#include "CustomerPatches.h"
#include "RunState.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

namespace {

const QString kFixCode = QStringLiteral("Fix_DB_20100120");

// A count read as a whole number; "" counts 0. *ok false when the statement failed.
long long CountOf(const QString& sql, bool* ok = nullptr)
{
    // Text that is not a number also gives 0, so callers that must tell a failed read from no rows
    // pass ok.
    return static_cast<long long>(FetchSingleValue(sql, ok).toDouble());
}

QString T(const QString& v) { return SqlLiteral(v); }

QString VerupWhere(const QString& id) { return QStringLiteral(" Where VERUP_ID = ") + T(id); }

// Registers the patch's row and runs the patch while the row is not marked "Y".
void CheckPatch(const Customer& customer, const CustomerPatch& patch)
{
    // A failed count may look like 0 here, but RegisterRepair counts again and inserts only if
    // that read succeeds.
    if (CountOf(QStringLiteral("Select Count(*) From VersionUpdate") + VerupWhere(patch.verupId)) <= 0)
        RegisterRepair({patch.verupId, customer.unifNo, QStringLiteral("N"), customer.name + patch.remarkSuffix});
    // Read after the registration, so a patch registered just now with "N" runs in this same call.
    // ApplyPatch does its own marking, and a patch it leaves unmarked is tried again next time.
    const QString flag = FetchSingleValue(QStringLiteral("Select VERUP_YN From VersionUpdate") + VerupWhere(patch.verupId));
    if (flag != QLatin1String("Y"))
        ApplyPatch(patch);
}

}  // namespace

void RegisterRepair(const RepairRow& row)
{
    const QString date = CurrentDateText();
    const QString time = CurrentTimeText();
    bool ok = true;
    const long long n = CountOf(QStringLiteral("Select Count(*) From VersionUpdate") + VerupWhere(row.verupId), &ok);
    // A count that could not be read is no reason to insert a second row.
    if (!ok || n > 0)
        return;
    // VERUP_DATE comes from the id, not from today: "20100511001" gives "20100511". The entry and
    // modify columns start out with the same user, date and time.
    ExecWrite(QStringLiteral("Insert Into VersionUpdate (VERUP_ID, MAIN_PROG, VERUP_DATE, VERUP_YN, REMK, "
                             "ENTRY_ID, ENTRY_DATE, ENTRY_TIME, MODIFY_ID, MODIFY_DATE, MODIFY_TIME) Values (") +
              QStringList{T(row.verupId), T(row.mainProg), T(row.verupId.left(8)), T(row.verupYn), T(row.remk),
                          T(gUserID), T(date), T(time), T(gUserID), T(date), T(time)}
                  .join(QStringLiteral(", ")) +
              QStringLiteral(")"));
}

bool RepairDue(const QString& verupId, bool* ok)
{
    *ok = true;
    // CountOf is evaluated first and sets *ok, which the second test then reads. An unregistered
    // repair returns false with *ok still true, so the caller can tell it from a failed read.
    if (CountOf(QStringLiteral("Select Count(*) From VersionUpdate") + VerupWhere(verupId), ok) < 1 || !*ok)
        return false;
    // Compared here, not in SQL, where text compares without regard to letter case.
    const QString flag = FetchSingleValue(QStringLiteral("Select VERUP_YN From VersionUpdate") + VerupWhere(verupId), ok);
    return *ok && flag != QLatin1String("Y");
}

QString RepairDoneStatement(const QString& verupId)
{
    // Only builds the text; the caller executes it and can put it in the same transaction as the
    // repair.
    return QStringLiteral("Update VersionUpdate Set VERUP_YN = 'Y'") + VerupWhere(verupId);
}

void RegisterDataUpdate()
{
    // The empty VERUP_YN is not "Y", so RepairDue reports the repair as due until it is marked.
    RegisterRepair({QStringLiteral("20100511001"), QStringLiteral("Report_19"), QString(),
                    QStringLiteral("FeeReceiveHistory資料Update")});
}

void RegisterDataUpdatePart2()
{
    RegisterRepair({QStringLiteral("20100517001"), QStringLiteral("Report_19"), QString(),
                    QStringLiteral("FeeReceiveHistory資料Update_Part2")});
}

void RegisterDataUpdatePart3()
{
    RegisterRepair({QStringLiteral("20100801001"), QStringLiteral("Report_20"), QString(),
                    QStringLiteral("FeeReceiveHistory資料Update_Part3")});
}

void ApplyCustomerPatches()
{
    // Max reduces CorpMaster to a single number; with several rows the highest one selects the
    // patches.
    const QString unifNo = FetchSingleValue(QStringLiteral("Select Max(UNIF_NO) From CorpMaster"));
    if (unifNo.isEmpty())
        return;
    for (const Customer& customer : CurrentRepairSet().customers) {
        if (customer.unifNo != unifNo)
            continue;
        for (const CustomerPatch& patch : customer.patches)
            CheckPatch(customer, patch);
        // Only the first entry with this number is used; a later duplicate in the set is ignored.
        return;
    }
}

void ApplyFixRecordPatch()
{
    const QString unifNo = CurrentRepairSet().fixRecordUnifNo;
    if (unifNo.isEmpty())
        return;
    const QString date = CurrentDateText();
    const QString time = CurrentTimeText();
    bool ok = true;
    if (CountOf(QStringLiteral("Select Count(*) From CorpMaster Where UNIF_NO = ") + T(unifNo), &ok) < 1 || !ok)
        return;
    const QString fixWhere = QStringLiteral(" Where FIX_CODE = ") + T(kFixCode);
    const long long records = CountOf(QStringLiteral("Select Count(*) From FixRecord") + fixWhere, &ok);
    if (!ok)
        return;
    // An open record is reused and the fix runs again without a second insert; a closed one ends
    // it here.
    if (records >= 1) {
        const long long closed = CountOf(
            QStringLiteral("Select Count(*) From FixRecord") + fixWhere + QStringLiteral(" And FIX_YN = ") + T(QStringLiteral("Y")), &ok);
        if (!ok || closed > 0)
            return;
    }
    // Shared by both corrections and the final check, so all three cover the same receipts.
    const QString receiptWhere = QStringLiteral(" Where FEE_YM = ") + T(QStringLiteral("201001")) +
                                 QStringLiteral(" And REMK Like ") + T(QStringLiteral("%POST%"));
    // The record, the two corrections and the closing stand or fall together.
    SaveTransaction transaction;
    if (!transaction.ok())
        return;
    // The literals and the bank columns form one select list, so the new record takes its bank
    // fields and amounts from the CorpBankSetting row of bank 700.
    if (records < 1 &&
        !ExecWrite(QStringLiteral("Insert Into FixRecord (FIX_CODE, FIX_YN, UNIF_NO, BANK_NO, CORP_CODE, "
                                  "BANK_CODE, STUD_AMT, CORP_AMT, REMK, ENTRY_ID, ENTRY_DATE, ENTRY_TIME, "
                                  "MODIFY_ID, MODIFY_DATE, MODIFY_TIME) Select ") +
                   QStringList{T(kFixCode), T({}), T(unifNo), QStringLiteral("BANK_NO, CORP_CODE, BANK_CODE, STUD_AMT, CORP_AMT"),
                               T({}), T(QStringLiteral("Admin")), T(date), T(time), T(QStringLiteral("Admin")), T(date), T(time)}
                       .join(QStringLiteral(", ")) +
                   QStringLiteral(" From CorpBankSetting Where BANK_NO = '700' ")))
        return;
    // Saves the amount before it is reduced. The Is Null test keeps a second run from overwriting
    // the original with an already reduced amount.
    if (!ExecWrite(QStringLiteral("Update FeeReceive Set ORI_RECE_AMT = RECE_AMT") + receiptWhere +
                   QStringLiteral(" And ORI_RECE_AMT Is Null ")))
        return;
    // Computed from the saved original, so repeating it changes nothing: 1000 becomes 985, and a
    // second run gives 985 again, not 970.
    if (!ExecWrite(QStringLiteral("Update FeeReceive Set RECE_AMT = (ORI_RECE_AMT - 15)") + receiptWhere +
                   QStringLiteral(" And ORI_RECE_AMT Is Not Null ")))
        return;
    // Rows where either amount is null are not counted, because a comparison with null is not true
    // in SQL.
    const long long wrong = CountOf(QStringLiteral("Select Count(*) From FeeReceive") + receiptWhere +
                                          QStringLiteral(" And RECE_AMT <> (ORI_RECE_AMT - 15) "),
                                      &ok);
    // When the check fails or finds a wrong row, the corrections are still committed but the
    // record stays open, so the next call tries again.
    if (ok && wrong == 0)
        ExecWrite(QStringLiteral("Update FixRecord Set  FIX_YN = 'Y' ") + fixWhere);
    transaction.commit();
}
