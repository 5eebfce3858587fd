/*
 * Reads the sources of a class's monthly fee lines and builds the lines from them. The readers
 * deliver saved lines, unpaid balances and the fee schedule; the builders combine a student with
 * one of these into a FeeLine. Students and codes are matched through LineKey, so lookups in the
 * filled hashes must use it as well. Class and month arrive as finished SQL literals and are
 * pasted in unchanged, so callers must quote them first.
 */
#include "FeeLineParts.h"

#include "RunState.h"
#include "basDate.h"
#include "basOdbc.h"

namespace feecalc {

QString LineKey(const QString& text) { return text.trimmed().toUpper(); }

QString RocDisplayDate(const QString& adDate)
{
    const QString d = adDate.trimmed();
    return d.isEmpty() ? QString() : FormatRocDate(AdToRocDate(d));
}

// Ends in an open Where clause, so a caller can append further conditions or an order.
QString SavedLinesSelect(const QString& classLiteral)
{
    return "Select A.STUD_NO, A.FEE_CODE, A.ADJ_AMT, A.ADJ_CODE, (Select Max(J.ADJ_DESC) From CodeAdjust J Where "
           "J.ADJ_CODE=A.ADJ_CODE), A.REMK, A.UPLOAD_DATE, (Select Max(C.FEE_DESC) From CodeFee C Where "
           "C.FEE_CODE=A.FEE_CODE), A.UPLOAD_FILE From FeeResult A Where A.CLASS_NO=" +
           classLiteral;
}

// Adds to the containers without clearing them; after a false result they may hold part of the
// rows.
bool ReadSavedLines(const QString& sql, SavedLines& byStudent, QVector<SavedLine>* all)
{
    OdbcReader r(sql);
    while (r.next()) {
        // The positions follow the column order of SavedLinesSelect, so a change there must be
        // repeated here.
        const SavedLine row{r.text(1), r.text(2), r.text(3), r.text(4), r.text(5), r.text(6),
                            RocDisplayDate(r.text(7)), r.text(8), r.text(9)};
        byStudent[LineKey(row.stud)] << row;
        if (all)
            *all << row;
    }
    return r.ok();
}

// Billed minus received: 5,000 less 3,000 leaves 2,000. No receipts count as 0, settled students
// are left out, and an overpayment stays in as a negative balance.
bool ReadBalances(const QString& classLiteral, const QString& monthLiteral, QVector<StudentRow>& owing,
                  QHash<QString, Currency>& balance)
{
    OdbcReader r("Select A.STUD_NO, Sum(A.FEE_AMT), (Select Sum(B.RECE_AMT) From FeeReceive B Where B.FEE_YM=" +
                 monthLiteral + " And B.CLASS_NO=" + classLiteral +
                 " And B.STUD_NO=A.STUD_NO), (Select Max(S.NAME_CHI) From StudentMaster S Where S.STUD_NO=A.STUD_NO), "
                 "(Select Max(S.ID_NO) From StudentMaster S Where S.STUD_NO=A.STUD_NO) From FeeResult A Where A.FEE_YM=" +
                 monthLiteral + " And A.CLASS_NO=" + classLiteral + " Group By A.STUD_NO Order By A.STUD_NO");
    while (r.next()) {
        const Currency b = AmountOf(r.text(2)) - AmountOf(r.text(3));
        if (b.isZero())
            continue;
        owing << StudentRow{r.text(1), r.text(4), r.text(5)};
        balance.insert(LineKey(r.text(1)), b);
    }
    return r.ok();
}

// orderBy is appended as it stands, so it must bring its own leading space.
bool ReadSchedule(const QString& classLiteral, const QString& monthLiteral, const QString& orderBy,
                  QVector<ScheduleEntry>& schedule)
{
    OdbcReader r("Select D.FEE_CODE, (Select Max(C.FEE_DESC) From CodeFee C Where C.FEE_CODE=D.FEE_CODE), D.FEE_AMT "
                 "From ClassFeeDetail D Where D.CLASS_NO=" + classLiteral + " And D.FEE_YM=" + monthLiteral + orderBy);
    while (r.next())
        schedule << ScheduleEntry{r.text(1), r.text(2), AmountOf(r.text(3))};
    return r.ok();
}

void MergeOwingStudents(QVector<StudentRow>& students, const QVector<StudentRow>& owing)
{
    QHash<QString, bool> listed;
    for (const StudentRow& s : students)
        listed.insert(LineKey(s.stud), true);
    for (const StudentRow& b : owing) {
        const QString k = LineKey(b.stud);
        if (listed.contains(k))
            continue;
        int at = 0;
        // Stops at the first greater key, which keeps a sorted list sorted: S02 goes between S01
        // and S03.
        while (at < students.size() && !(LineKey(students[at].stud) > k))
            ++at;
        students.insert(at, b);
        listed.insert(k, true);
    }
}

namespace {
FeeLine StudentLine(const StudentRow& s, const QString& code, const QString& desc)
{
    FeeLine l;
    l.studNo = s.stud;
    l.nameChi = s.name;
    l.idNo = s.id;
    l.feeCode = code;
    l.feeDesc = desc;
    return l;
}

// The fee is worked out again from the given base, so a changed schedule takes effect: 1,500 with
// a saved adjustment of -200 gives 1,300.
void TakeSavedMarks(FeeLine& l, const SavedLine& saved, const Currency& base)
{
    const Currency adj = AmountOf(saved.adjAmt);
    l.adjAmt = AmountCell(adj);
    l.feeAmt = AmountCell(base + adj);
    l.adjCode = saved.adjCode;
    l.adjDesc = saved.adjDesc;
    l.remk = saved.remk;
    l.uploadDate = saved.uploadDate;
    l.uploadFile = saved.uploadFile;
}
}  // namespace

FeeLine BalanceLine(const StudentRow& s, const Currency& balance)
{
    FeeLine l = StudentLine(s, gPrevBalFeeCode, gPrevBalFeeDesc);
    l.oriFeeAmt = AmountCell(balance);
    l.feeAmt = AmountCell(balance);
    return l;
}

// The first saved line with the same code supplies the adjustment; without one the fee stays at
// the schedule amount. matched may be null.
FeeLine ScheduleLine(const StudentRow& s, const ScheduleEntry& e, const QVector<SavedLine>& saved, bool* matched)
{
    FeeLine l = StudentLine(s, e.code, e.desc);
    l.oriFeeAmt = AmountCell(e.amount);
    l.feeAmt = AmountCell(e.amount);
    const QString code = LineKey(e.code);
    bool found = false;
    for (const SavedLine& row : saved)
        if (LineKey(row.code) == code) {
            TakeSavedMarks(l, row, e.amount);
            found = true;
            break;
        }
    if (matched)
        *matched = found;
    return l;
}

// The base is zero, so the fee equals the saved adjustment and the original amount stays blank.
FeeLine ExtraLine(const StudentRow& s, const SavedLine& saved)
{
    FeeLine l = StudentLine(s, saved.code, saved.feeDesc);
    TakeSavedMarks(l, saved, Currency());
    return l;
}

bool InSchedule(const QVector<ScheduleEntry>& schedule, const QString& code)
{
    const QString k = LineKey(code);
    for (const ScheduleEntry& e : schedule)
        if (LineKey(e.code) == k)
            return true;
    return false;
}

}  // namespace feecalc
