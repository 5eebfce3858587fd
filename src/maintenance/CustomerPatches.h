#pragma once
// Customer data patches: fixed corrections of one institution's fee and receipt rows, each
// recorded in VersionUpdate under its VERUP_ID and applied once at login.
// The patches' rows belong to the installations they were made for: an installation supplies
// them in a file (LoadRepairSet); without one the set is empty and nothing runs.
#include <QList>
#include <QString>
#include <QStringList>

enum class PatchOpKind {
    FeeLineDelete,     // delete FeeResult rows (no guard)
    FeeLineCorrect,    // update FeeResult rows when present
    FeeLineInsert,     // insert a FeeResult row when none of student, class, month, amount
    ReceiptCorrect,    // update FeeReceive rows when present
    ReceiptDelete,     // delete FeeReceive rows when present
    ReceiptInsert,     // insert a FeeReceive row when absent
    HistoryFeeUpdate,  // set CORP_AMT of FeeReceiveHistory rows by payment number
};

struct PatchOp {
    PatchOpKind kind = PatchOpKind::FeeLineDelete;
    QString studNo, classNo, feeYm, feeCode;
    QString receCode = QStringLiteral("6");
    QString amount;  // the amount the row has now; for an insert the new row's amount
    // Corrections: the values written; an empty one is not written.
    QString newClassNo, newOriFeeAmt, newFeeAmt, newAdjAmt, newReceAmt, newOriReceAmt;
    // Receipt insert: payment date, payment file name (REMK) and payment number.
    QString receDate, remk, receNo;
    // History fee update.
    QStringList receNos;
    QString corpAmt;
};

enum class PatchMarking {
    Always,              // marks after the last operation
    WhenInsertsPresent,  // marks only when every inserted row is present exactly once
    GatedByFirstDelete,  // first operation is a receipt delete whose count gates the patch
};

struct CustomerPatch {
    QString verupId;                                            // "20100519001"
    QString remarkSuffix = QStringLiteral("FeeReceive資料修改");  // REMK = customer name + suffix
    PatchMarking marking = PatchMarking::Always;
    QList<PatchOp> ops = {};
};

struct Customer {
    QString unifNo;
    QString name;
    QList<CustomerPatch> patches;  // run in this order
};

struct RepairSet {
    QList<Customer> customers;  // compared in this order
    QString fixRecordUnifNo;    // the institution of the "Fix_DB_20100120" fix; "" none
};

// The set in use (empty until one is set or loaded).
const RepairSet& CurrentRepairSet();
void SetRepairSet(const RepairSet& set);
// Reads a set from a JSON file; false with a reason when the file is unusable (the set is
// then empty). A missing file gives an empty set and true.
bool LoadRepairSet(const QString& path, RepairSet* set, QString* error = nullptr);

// Checks an operation's values (numbers are numbers, keys are present); "" when usable.
QString CheckPatchOp(const PatchOp& op);

// Runs one patch and, by its marking rule, marks its VersionUpdate row "Y". All of it is one
// transaction: a failed statement undoes the patch and leaves the row unmarked.
// Returns true when the row was marked.
bool ApplyPatch(const CustomerPatch& patch);
