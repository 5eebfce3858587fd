/*
 * Reads customer-specific data repairs from a JSON file and runs them as SQL against the fee and
 * receipt tables. LoadRepairSet turns the file into customers, patches and operations and refuses
 * the whole file at the first bad entry; SetRepairSet and CurrentRepairSet keep one set for the
 * program. ApplyPatch checks a patch again, runs its operations in order inside one transaction
 * and, depending on the marking rule, sets the patch's VersionUpdate row to 'Y' in that same
 * transaction. An operation names its row by its old values, so most of them find nothing left to
 * do when a patch runs a second time.
 */
#include "CustomerPatches.h"

#include "RunState.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

RepairSet gRepairSet;

// A count read as a whole number; "" counts 0. *ok false when the statement failed.
long long CountOf(const QString& sql, bool* ok = nullptr)
{
    return static_cast<long long>(FetchSingleValue(sql, ok).toDouble());
}

// T makes the literal for codes, dates and texts, N the one for amounts. They differ in the second
// argument of SqlLiteral, so the choice must suit the column.
QString T(const QString& v) { return SqlLiteral(v); }
QString N(const QString& v) { return SqlLiteral(v, 1); }

bool IsNumber(const QString& v)
{
    // Takes "1500", "-300" and "0.5"; refuses "", "+5", ".5" and "1e3".
    static const QRegularExpression re(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    return re.match(v).hasMatch();
}

// The amount is the one stored before the repair and helps to pick the line. After a correction of
// FEE_AMT from 1500 to 1200 the same condition finds nothing, which is how a repeated run comes to
// skip it. Every line that matches is affected, not just the first.
QString FeeLineWhere(const PatchOp& op)
{
    return QStringLiteral(" Where STUD_NO = ") + T(op.studNo) + QStringLiteral(" And CLASS_NO = ") +
           T(op.classNo) + QStringLiteral(" And FEE_YM = ") + T(op.feeYm) + QStringLiteral(" And FEE_CODE = ") +
           T(op.feeCode) + QStringLiteral(" And FEE_AMT = ") + N(op.amount);
}

// The counterpart for FeeReceive, with the receipt source RECE_CODE in place of the fee code.
// Payment date and payment number take no part in the match.
QString ReceiptWhere(const PatchOp& op)
{
    return QStringLiteral(" Where STUD_NO = ") + T(op.studNo) + QStringLiteral(" And CLASS_NO = ") +
           T(op.classNo) + QStringLiteral(" And FEE_YM = ") + T(op.feeYm) + QStringLiteral(" And RECE_CODE = ") +
           T(op.receCode) + QStringLiteral(" And RECE_AMT = ") + N(op.amount);
}

QString SetList(const QList<QPair<const char*, QString>>& columns)
{
    // An empty value means that the column stays as it is. With 1500, "" and -300 for the three
    // fee columns, just ORI_FEE_AMT and ADJ_AMT are set. If all were empty the Update would have
    // no Set list; CheckPatchOp refuses such an operation beforehand.
    QStringList parts;
    for (const auto& [name, value] : columns)
        if (!value.isEmpty())
            parts << QString::fromLatin1(name) + QStringLiteral(" = ") +
                         (QLatin1String(name) == QLatin1String("CLASS_NO") ? T(value) : N(value));
    return parts.join(QStringLiteral(", "));
}

// Taken once per patch, so all rows it inserts carry the same user, date and time even if the
// clock moves on meanwhile.
struct RunValues {
    QString user, date, time;
};

// The three values appear twice, for the ENTRY_ and then the MODIFY_ columns. Both Insert
// statements must end their column list in this order.
QString AuditValues(const RunValues& run)
{
    return QStringList{T(run.user), T(run.date), T(run.time), T(run.user), T(run.date), T(run.time)}.join(
        QStringLiteral(" , "));
}

// Skipped means there was nothing to do and lets the patch go on; Failed ends it.
enum class Step { Done, Failed, Skipped };

// Runs one operation; *present (inserts) tells whether its row is now there exactly once.
Step RunOp(const PatchOp& op, const RunValues& run, bool* present)
{
    bool ok = true;
    switch (op.kind) {
    case PatchOpKind::FeeLineDelete:
        // No count is made first: the step is Done whenever the statement succeeds, whether or not
        // a line was there.
        return ExecWrite(QStringLiteral("Delete From FeeResult ") + FeeLineWhere(op)) ? Step::Done : Step::Failed;
    case PatchOpKind::FeeLineCorrect: {
        const long long n = CountOf(QStringLiteral("Select Count(*) From FeeResult ") + FeeLineWhere(op), &ok);
        if (!ok)
            return Step::Failed;
        if (n <= 0)
            return Step::Skipped;
        const QString set = SetList({{"ORI_FEE_AMT", op.newOriFeeAmt}, {"FEE_AMT", op.newFeeAmt}, {"ADJ_AMT", op.newAdjAmt}});
        return ExecWrite(QStringLiteral("Update FeeResult Set ") + set + FeeLineWhere(op)) ? Step::Done : Step::Failed;
    }
    case PatchOpKind::FeeLineInsert: {
        // The fee code is not part of this count. A line with the same student, class, month and
        // amount under another code therefore also keeps the new line from being inserted.
        const long long n = CountOf(QStringLiteral("Select Count(*) From FeeResult  Where STUD_NO = ") + T(op.studNo) +
                                          QStringLiteral(" And CLASS_NO = ") + T(op.classNo) +
                                          QStringLiteral(" And FEE_YM = ") + T(op.feeYm) +
                                          QStringLiteral(" And FEE_AMT = ") + N(op.amount),
                                      &ok);
        if (!ok)
            return Step::Failed;
        *present = n <= 1;
        // With n = 0 the row is inserted below and is then there once; with n = 1 it is there
        // already. With n = 2 nothing is inserted and *present is false, which can keep the patch
        // from being marked.
        if (n != 0)
            return Step::Skipped;
        // Twelve values and the six of AuditValues fill the eighteen columns, in the order of the
        // list. The original and the final amount are both op.amount, so the adjustment is 0.
        const QString sql =
            QStringLiteral("Insert Into FeeResult ( FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, ORI_FEE_AMT, ADJ_AMT, FEE_AMT, "
                           "ADJ_CODE, UPLOAD_DATE, UPLOAD_FILE, REMK, LAST_YM, ENTRY_ID, ENTRY_DATE, ENTRY_TIME, "
                           "MODIFY_ID, MODIFY_DATE, MODIFY_TIME ) Values ( ") +
            QStringList{T(op.feeYm), T(op.classNo), T(op.studNo), T(op.feeCode), N(op.amount), N(QStringLiteral("0")),
                        N(op.amount), T({}), T({}), T({}), T({}), T({})}
                .join(QStringLiteral(" , ")) +
            QStringLiteral(" , ") + AuditValues(run) + QStringLiteral(" ) ");
        return ExecWrite(sql) ? Step::Done : Step::Failed;
    }
    case PatchOpKind::ReceiptCorrect:
    case PatchOpKind::ReceiptDelete: {
        // Correction and deletion both need an existing receipt and share this test; they part at
        // the statement below.
        const long long n = CountOf(QStringLiteral("Select Count(*) From FeeReceive ") + ReceiptWhere(op), &ok);
        if (!ok)
            return Step::Failed;
        if (n <= 0)
            return Step::Skipped;
        const QString sql =
            op.kind == PatchOpKind::ReceiptDelete
                ? QStringLiteral("Delete From FeeReceive ") + ReceiptWhere(op)
                : QStringLiteral("Update FeeReceive Set ") +
                      SetList({{"CLASS_NO", op.newClassNo}, {"RECE_AMT", op.newReceAmt}, {"ORI_RECE_AMT", op.newOriReceAmt}}) +
                      ReceiptWhere(op);
        return ExecWrite(sql) ? Step::Done : Step::Failed;
    }
    case PatchOpKind::ReceiptInsert: {
        // A receipt counts as present if student, class, month, source and amount agree, even when
        // its payment date, remark or number differs from the one to be inserted.
        const long long n = CountOf(QStringLiteral("Select Count(*) From FeeReceive ") + ReceiptWhere(op), &ok);
        if (!ok)
            return Step::Failed;
        *present = n <= 1;
        if (n != 0)
            return Step::Skipped;
        // Nine values and the six of AuditValues, in the order of the fifteen columns.
        const QString sql =
            QStringLiteral("Insert Into FeeReceive ( STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT, "
                           "ORI_RECE_AMT, REMK, RECE_NO, ENTRY_ID, ENTRY_DATE, ENTRY_TIME, MODIFY_ID, MODIFY_DATE, "
                           "MODIFY_TIME ) Values ( ") +
            QStringList{T(op.studNo), T(op.feeYm), T(op.classNo), T(op.receDate), T(op.receCode), N(op.amount),
                        N(op.amount), T(op.remk), T(op.receNo)}
                .join(QStringLiteral(" , ")) +
            QStringLiteral(" , ") + AuditValues(run) + QStringLiteral(" ) ");
        return ExecWrite(sql) ? Step::Done : Step::Failed;
    }
    case PatchOpKind::HistoryFeeUpdate: {
        // The numbers become the In list of a single Update. CheckPatchOp has made sure that there
        // is at least one, as an empty list would leave "In ()".
        QStringList numbers;
        for (const QString& no : op.receNos)
            numbers << T(no);
        return ExecWrite(QStringLiteral("Update FeeReceiveHistory Set CORP_AMT = ") + N(op.corpAmt) +
                         QStringLiteral(" Where RECE_NO In (") + numbers.join(QStringLiteral(",")) +
                         QStringLiteral(")"))
                   ? Step::Done
                   : Step::Failed;
    }
    }
    return Step::Failed;
}

// The spellings of "kind" in the repair file, compared with regard to case. A new kind needs an
// entry here, a case in RunOp and its checks in CheckPatchOp.
const QList<QPair<QString, PatchOpKind>>& KindNames()
{
    static const QList<QPair<QString, PatchOpKind>> names{
        {QStringLiteral("feeLineDelete"), PatchOpKind::FeeLineDelete},
        {QStringLiteral("feeLineCorrect"), PatchOpKind::FeeLineCorrect},
        {QStringLiteral("feeLineInsert"), PatchOpKind::FeeLineInsert},
        {QStringLiteral("receiptCorrect"), PatchOpKind::ReceiptCorrect},
        {QStringLiteral("receiptDelete"), PatchOpKind::ReceiptDelete},
        {QStringLiteral("receiptInsert"), PatchOpKind::ReceiptInsert},
        {QStringLiteral("historyFeeUpdate"), PatchOpKind::HistoryFeeUpdate},
    };
    return names;
}

// The marking rule of the known patches; others mark always.
PatchMarking DefaultMarking(const QString& verupId)
{
    if (verupId == QLatin1String("20100526001"))
        return PatchMarking::GatedByFirstDelete;
    if (verupId == QLatin1String("20100609001"))
        return PatchMarking::WhenInsertsPresent;
    return PatchMarking::Always;
}

// The remark of the known patches after the customer's name; others as the FeeReceive repairs.
QString DefaultRemarkSuffix(const QString& verupId)
{
    if (verupId == QLatin1String("20100519001"))
        return QStringLiteral("學費資料特殊處理");
    // Reads the default that a freshly made CustomerPatch carries, so that text is kept in one
    // place.
    return CustomerPatch().remarkSuffix;
}

}  // namespace

// The reference stays bound to gRepairSet, so a later SetRepairSet changes what its holder sees.
const RepairSet& CurrentRepairSet() { return gRepairSet; }
void SetRepairSet(const RepairSet& set) { gRepairSet = set; }

// Returns "" for an operation that can be run, otherwise the reason. RunOp builds its SQL without
// checks of its own and relies on this having been called.
QString CheckPatchOp(const PatchOp& op)
{
    auto need = [](const QString& v) { return !v.trimmed().isEmpty(); };
    // Empty passes here because the new amounts are optional; where a number is required, IsNumber
    // is called directly.
    auto number = [](const QString& v) { return v.isEmpty() || IsNumber(v); };
    const bool fee = op.kind == PatchOpKind::FeeLineDelete || op.kind == PatchOpKind::FeeLineCorrect ||
                     op.kind == PatchOpKind::FeeLineInsert;
    // This kind is found by payment numbers alone, so it returns before the student, class and
    // month are asked for.
    if (op.kind == PatchOpKind::HistoryFeeUpdate) {
        if (op.receNos.isEmpty() || !IsNumber(op.corpAmt))
            return QStringLiteral("history fee update needs payment numbers and a number");
        for (const QString& no : op.receNos)
            if (!need(no))
                return QStringLiteral("empty payment number");
        return {};
    }
    if (!need(op.studNo) || !need(op.classNo) || !need(op.feeYm))
        return QStringLiteral("student, class and month are needed");
    if (fee && !need(op.feeCode))
        return QStringLiteral("fee code is needed");
    if (!fee && !need(op.receCode))
        return QStringLiteral("receipt source is needed");
    // Needed for deletions and corrections too, where the amount is part of the condition that
    // finds the row.
    if (!IsNumber(op.amount))
        return QStringLiteral("amount is not a number");
    for (const QString& v : {op.newOriFeeAmt, op.newFeeAmt, op.newAdjAmt, op.newReceAmt, op.newOriReceAmt})
        if (!number(v))
            return QStringLiteral("new amount is not a number");
    if (op.kind == PatchOpKind::FeeLineCorrect && op.newFeeAmt.isEmpty() && op.newAdjAmt.isEmpty() &&
        op.newOriFeeAmt.isEmpty())
        return QStringLiteral("correction writes nothing");
    if (op.kind == PatchOpKind::ReceiptCorrect && op.newClassNo.isEmpty() && op.newReceAmt.isEmpty() &&
        op.newOriReceAmt.isEmpty())
        return QStringLiteral("correction writes nothing");
    if (op.kind == PatchOpKind::ReceiptInsert && (!need(op.receDate) || !IsNumber(op.receDate)))
        return QStringLiteral("payment date is needed");
    return {};
}

// True means that the changes are committed and the patch is marked. False covers a patch that was
// refused or rolled back, and also one whose changes were committed but which stays unmarked
// because an inserted row is there more than once.
bool ApplyPatch(const CustomerPatch& patch)
{
    // All operations are checked before the first one runs, so a bad one at the end does not cost
    // a rollback.
    for (const PatchOp& op : patch.ops)
        if (!CheckPatchOp(op).isEmpty())
            return false;
    const RunValues run{gUserID, CurrentDateText(), CurrentTimeText()};
    // Here the receipt that the first operation deletes decides whether the patch applies at all.
    // If it is not found, nothing is run and nothing is marked.
    if (patch.marking == PatchMarking::GatedByFirstDelete) {
        if (patch.ops.isEmpty() || patch.ops.first().kind != PatchOpKind::ReceiptDelete)
            return false;
        bool ok = true;
        if (CountOf(QStringLiteral("Select Count(*) From FeeReceive ") + ReceiptWhere(patch.ops.first()), &ok) <= 0)
            return false;
    }
    SaveTransaction transaction;
    if (!transaction.ok())
        return false;
    bool allPresent = true;
    for (const PatchOp& op : patch.ops) {
        bool present = true;
        if (RunOp(op, run, &present) == Step::Failed)
            return false;  // rolled back: the patch runs again at the next login
        // Skipped corrections and deletions do not count against the mark; the inserts alone
        // decide it.
        if (op.kind == PatchOpKind::FeeLineInsert || op.kind == PatchOpKind::ReceiptInsert)
            allPresent = allPresent && present;
    }
    // Both other markings depend on allPresent, which stays true for a patch without inserts.
    const bool mark = patch.marking == PatchMarking::Always || allPresent;
    // Written inside the transaction, so the repairs and their 'Y' are kept or lost together.
    if (mark && !ExecWrite(QStringLiteral("Update VersionUpdate Set VERUP_YN = 'Y' Where VERUP_ID = ") + T(patch.verupId)))
        return false;
    // commit() stands first on purpose: with the operands swapped, a patch that is not to be
    // marked would never be committed.
    return transaction.commit() && mark;
}

// A file that does not exist is no error: the result is true with an empty set. set must not be
// null; error may be.
bool LoadRepairSet(const QString& path, RepairSet* set, QString* error)
{
    *set = RepairSet();
    QFile file(path);
    if (!file.exists())
        return true;
    // Customers are added to *set as they are read, so a failure empties it again and the caller
    // never gets half a file.
    auto fail = [&](const QString& why) {
        *set = RepairSet();
        if (error)
            *error = why;
        return false;
    };
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read ") + path);
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!doc.isObject())
        return fail(parseError.errorString());
    const QJsonObject root = doc.object();
    set->fixRecordUnifNo = root.value(QStringLiteral("fixRecordUnifNo")).toString().trimmed();
    // A missing list reads as an empty array, here as well as for patches and ops, and simply adds
    // nothing.
    for (const QJsonValue& cv : root.value(QStringLiteral("customers")).toArray()) {
        const QJsonObject c = cv.toObject();
        Customer customer;
        customer.unifNo = c.value(QStringLiteral("unifNo")).toString().trimmed();
        customer.name = c.value(QStringLiteral("name")).toString();
        if (customer.unifNo.isEmpty())
            return fail(QStringLiteral("customer without a unified business number"));
        for (const QJsonValue& pv : c.value(QStringLiteral("patches")).toArray()) {
            const QJsonObject p = pv.toObject();
            CustomerPatch patch;
            patch.verupId = p.value(QStringLiteral("verupId")).toString().trimmed();
            // Eleven digits, as in 20100526001. The id has to be a JSON string: toString() gives
            // "" for a number, which is then refused.
            static const QRegularExpression idForm(QStringLiteral("^[0-9]{11}$"));
            if (!idForm.match(patch.verupId).hasMatch())
                return fail(QStringLiteral("bad patch id ") + patch.verupId);
            // A key that is present wins even with an empty text, so "" switches the remark suffix
            // off, while leaving the key out brings the default.
            patch.remarkSuffix = p.contains(QStringLiteral("remarkSuffix"))
                                     ? p.value(QStringLiteral("remarkSuffix")).toString()
                                     : DefaultRemarkSuffix(patch.verupId);
            const QString marking = p.value(QStringLiteral("marking")).toString();
            // A spelling that is not one of the three falls back to the default of the patch id
            // and is not reported.
            patch.marking = marking == QLatin1String("always")               ? PatchMarking::Always
                            : marking == QLatin1String("whenInsertsPresent") ? PatchMarking::WhenInsertsPresent
                            : marking == QLatin1String("gatedByFirstDelete") ? PatchMarking::GatedByFirstDelete
                                                                             : DefaultMarking(patch.verupId);
            for (const QJsonValue& ov : p.value(QStringLiteral("ops")).toArray()) {
                const QJsonObject o = ov.toObject();
                PatchOp op;
                const QString kind = o.value(QStringLiteral("kind")).toString();
                bool known = false;
                for (const auto& [name, k] : KindNames())
                    if (name == kind) {
                        op.kind = k;
                        known = true;
                    }
                if (!known)
                    return fail(QStringLiteral("unknown operation ") + kind);
                // Values may be written as JSON strings or numbers: 1500 and "1500" give the same
                // text. Fifteen digits are kept, and 1e15 becomes "1e+15", which IsNumber refuses.
                // Codes with leading zeros have to be strings. A missing key, or a value of
                // another type, gives the fallback.
                auto text = [&](const char* key, const QString& fallback = QString()) {
                    const QJsonValue v = o.value(QLatin1String(key));
                    if (v.isDouble())
                        return QString::number(v.toDouble(), 'g', 15);
                    return v.isString() ? v.toString().trimmed() : fallback;
                };
                op.studNo = text("studNo");
                op.classNo = text("classNo");
                op.feeYm = text("feeYm");
                op.feeCode = text("feeCode");
                // Without the key the preset of PatchOp stays; a key with an empty string replaces
                // it and then fails the check of a receipt operation.
                op.receCode = text("receCode", op.receCode);
                op.amount = text("amount");
                op.newClassNo = text("newClassNo");
                op.newOriFeeAmt = text("newOriFeeAmt");
                op.newFeeAmt = text("newFeeAmt");
                op.newAdjAmt = text("newAdjAmt");
                op.newReceAmt = text("newReceAmt");
                op.newOriReceAmt = text("newOriReceAmt");
                op.receDate = text("receDate");
                op.remk = text("remk");
                op.receNo = text("receNo");
                op.corpAmt = text("corpAmt");
                // Only strings are read here: a number becomes "", and a history update holding
                // one is refused as having an empty payment number.
                for (const QJsonValue& n : o.value(QStringLiteral("receNos")).toArray())
                    op.receNos << n.toString().trimmed();
                const QString why = CheckPatchOp(op);
                if (!why.isEmpty())
                    return fail(patch.verupId + QStringLiteral(": ") + why);
                patch.ops << op;
            }
            customer.patches << patch;
        }
        set->customers << customer;
    }
    return true;
}
