/*
 * Calculates the fee lines of a class month and the save status that belongs to them.
 * CalculateFeeLines fixes the month, the month before and the month from which balances and
 * carried lines come, reads all it needs, and only then builds the lines student by student. A
 * failed read gives Failed and no lines. SaveStatusOf judges the finished lines by their saved
 * marks. The month helpers and SavedRowsSql also serve the analysis grid, so a change to them
 * reaches both calculations.
 */
#include "FeeCalc.h"

#include "Currency.h"
#include "DetailData.h"
#include "FeeLineParts.h"
#include "MessagePort.h"
#include "RunState.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

#include <QHash>
#include <QSet>
#include <cmath>

namespace feecalc {

namespace {

const QString kCheck = QStringLiteral("檢查");

QString Key(const QString& text) { return LineKey(text); }

}  // namespace

// "5" gives "05" and "12" stays "12"; fractions are rounded. The sign is put on apart, because
// zero padding of a negative number can place zeros before the minus. A month out of range is not
// refused here but by the check in RocYearMonthOf.
QString TwoDigitMonth(const QString& month)
{
    const double v = NumberValue(month.trimmed());
    const long long n = std::llround(v);
    return n < 0 ? QStringLiteral("-%1").arg(-n, 2, 10, QChar('0')) : QStringLiteral("%1").arg(n, 2, 10, QChar('0'));
}

// "113" and "5" give "11305". Blank boxes and a refused month both give an empty text, which the
// callers take as a reason to stop.
QString RocYearMonthOf(const QString& year, const QString& month)
{
    const QString y = year.trimmed();
    const QString m = month.trimmed();
    if (y.isEmpty() || m.isEmpty())
        return QString();
    QString ym = y + TwoDigitMonth(m);
    // CheckRocYearMonth reports through this global, so it is reset first; a "Y" left from an
    // earlier check would refuse a good month.
    gChkErr = QStringLiteral("N");
    CheckRocYearMonth(ym);
    return gChkErr == QStringLiteral("Y") ? QString() : ym;
}

// Expects text that ends in a two-digit month, as RocYearMonthOf gives it. "11305" becomes
// "11304", and "11301" becomes "11212".
QString RocMonthBefore(const QString& rocYm)
{
    const QString yearPart = rocYm.left(rocYm.size() - 2);
    if (rocYm.endsWith(QStringLiteral("01")))
        return QString::number(yearPart.toInt() - 1) + QStringLiteral("12");
    return yearPart + QStringLiteral("%1").arg(rocYm.right(2).toInt() - 1, 2, 10, QChar('0'));
}

// The statement behind the stamps. The long sort order makes unchanged rows come back in the same
// sequence; a column left out of the list would not count as a change.
QString SavedRowsSql(const QString& classNo, const QString& feeYm)
{
    return "Select STUD_NO, FEE_CODE, ORI_FEE_AMT, ADJ_AMT, FEE_AMT, ADJ_CODE, UPLOAD_DATE, UPLOAD_FILE, REMK, LAST_YM, "
           "RECE_NO, MODIFY_ID, MODIFY_DATE, MODIFY_TIME From FeeResult Where FEE_YM=" + SqlLiteral(feeYm) +
           " And CLASS_NO=" + SqlLiteral(classNo) +
           " Order By STUD_NO, FEE_CODE, FEE_AMT, ADJ_AMT, REMK, MODIFY_DATE, MODIFY_TIME";
}

// keyChanged goes in and out: it says that class or month is new, and it is cleared once the user
// agrees to calculate across a gap, so the next run does not ask again.
CalcResult CalculateFeeLines(const FeeInputs& in, bool& keyChanged)
{
    CalcResult res;
    if (in.classNo.trimmed().isEmpty() || in.year.trimmed().isEmpty() || in.month.trimmed().isEmpty())
        return res;
    const QString roc = RocYearMonthOf(in.year, in.month);
    if (roc.isEmpty())
        return res;
    res.m = RocToAdYearMonth(roc);
    res.p = RocToAdYearMonth(RocMonthBefore(roc));
    const QString cls = SqlLiteral(in.classNo);
    const QString mLit = SqlLiteral(res.m);
    auto failed = [&res] {
        res.status = CalcResult::Failed;
        res.lines.clear();
        return res;
    };

    bool ok = true;
    res.l = FetchSingleValue("Select Max(FEE_YM) From FeeResult Where CLASS_NO=" + cls, &ok);
    if (!ok)
        return failed();
    if (keyChanged) {
        // For 202405 with a last month of 202402 the user is asked, and Yes takes balances from
        // 202402. With a last month of 202404 they come from 202404 without a question.
        if (!res.l.isEmpty() && res.l < res.p) {
            const QString q = QStringLiteral("最後一次計算的【年月】為 ") + FormatRocYearMonth(AdToRocYearMonth(res.l)) +
                              QStringLiteral("，請問是否要跨月計算？");
            if (ShowMessage(q, kCheck, MsgPort::Icon::Information, MsgPort::Buttons::YesNo) != MsgPort::Answer::Yes) {
                res.status = CalcResult::Declined;
                return res;
            }
            res.r = res.l;
            keyChanged = false;
        } else {
            res.r = res.p;
        }
    } else {
        res.r = res.l;
    }
    const QString savedPeriod = FetchSingleValue(
        "Select Max(LAST_YM) From FeeResult Where FEE_YM=" + mLit + " And CLASS_NO=" + cls + " And LAST_YM Is Not Null", &ok);
    if (!ok)
        return failed();
    // Rows of this month that already record a LAST_YM win over the choice above, so a
    // recalculation starts from the same month as the saved one. The literal for the queries is
    // therefore built only after this.
    if (!savedPeriod.isEmpty())
        res.r = savedPeriod;
    const QString rLit = SqlLiteral(res.r);
    const QString prevLit = SqlLiteral(gPrevBalFeeCode);

    // 1. Balances of R.
    QVector<StudentRow> balanceStudents;
    QHash<QString, Currency> balance;
    if (!ReadBalances(cls, rLit, balanceStudents, balance))
        return failed();
    // 2. Students of the class and month.
    QVector<StudentRow> students;
    {
        QString enrolled = "Select STUD_NO From StudentClass Where CLASS_NO=" + cls +
                           " And (END_DATE Is Null Or END_DATE='' Or END_DATE>" + mLit + ")";
        // When later months exist, enrolment alone no longer brings a student into this older
        // month; he needs saved rows in it. The Union below adds the students with saved rows in
        // either case and lists each once.
        if (!res.l.isEmpty() && res.l > res.m)
            enrolled += " And STUD_NO In (Select STUD_NO From FeeResult Where FEE_YM=" + mLit + " And CLASS_NO=" + cls + ")";
        OdbcReader r("Select X.STUD_NO, (Select Max(S.NAME_CHI) From StudentMaster S Where S.STUD_NO=X.STUD_NO), "
                     "(Select Max(S.ID_NO) From StudentMaster S Where S.STUD_NO=X.STUD_NO) From (" +
                     enrolled + " Union Select STUD_NO From FeeResult Where FEE_YM=" + mLit + " And CLASS_NO=" + cls +
                     ") X Order By X.STUD_NO");
        while (r.next())
            students << StudentRow{r.text(1), r.text(2), r.text(3)};
        if (!r.ok())
            return failed();
    }
    MergeOwingStudents(students, balanceStudents);
    // 3. The month's schedule (by fee code).
    QVector<ScheduleEntry> schedule;
    if (!ReadSchedule(cls, mLit, " Order By D.FEE_CODE", schedule))
        return failed();
    const QString listColumns = SavedLinesSelect(cls);
    // 4. Saved lines of M.
    SavedLines saved;
    if (!ReadSavedLines(listColumns + " And A.FEE_YM=" + mLit + " And A.FEE_CODE<>" + prevLit +
                            " Order By A.STUD_NO, A.FEE_CODE",
                        saved))
        return failed();
    // 5. Lines carried from R.
    SavedLines carried;
    // Carried lines are read only on request, and fee codes with PERD_TYPE '1' are left out of
    // them.
    if (in.carryOver &&
        !ReadSavedLines(listColumns + " And A.FEE_YM=" + rLit + " And A.FEE_CODE<>" + prevLit +
                            " And Not Exists (Select 1 From CodeFee T Where T.FEE_CODE=A.FEE_CODE And T.PERD_TYPE='1')"
                            " Order By A.STUD_NO, A.FEE_CODE",
                        carried))
        return failed();
    // Receipts of M, and every saved row of M (the previous-balance marks and rows left without a line).
    QSet<QString> paid;
    {
        OdbcReader r("Select Distinct STUD_NO From FeeReceive Where FEE_YM=" + mLit + " And CLASS_NO=" + cls);
        while (r.next())
            paid.insert(Key(r.text(1)));
        if (!r.ok())
            return failed();
    }
    // A list per student, because nothing here limits him to one saved balance row.
    QHash<QString, QVector<Currency>> savedBalance;
    QSet<QString> savedKeys;
    {
        OdbcReader r("Select STUD_NO, FEE_CODE, FEE_AMT From FeeResult Where FEE_YM=" + mLit + " And CLASS_NO=" + cls);
        while (r.next()) {
            // The separator keeps pairs apart that would read the same when joined, such as "A1"
            // with "2" and "A" with "12".
            savedKeys.insert(Key(r.text(1)) + QChar(1) + Key(r.text(2)));
            if (r.text(2) == gPrevBalFeeCode)
                savedBalance[Key(r.text(1))] << AmountOf(r.text(3));
        }
        if (!r.ok())
            return failed();
    }
    res.stamp = StampRows(SavedRowsSql(in.classNo, res.m));
    if (!res.stamp.ok)
        return failed();

    // The lines, student by student.
    QSet<QString> lineKeys;
    for (const StudentRow& s : students) {
        const QString k = Key(s.stud);
        const QString updateYn = paid.contains(k) ? QStringLiteral("N") : QStringLiteral("Y");
        QVector<FeeLine> mine;
        // Sets what all lines of the student share. It only ever turns the saved mark on, which is
        // why the balance line can set its own mark and pass false.
        auto add = [&](FeeLine l, bool isSaved) {
            l.updateYn = updateYn;
            l.feeYm = res.m;
            if (isSaved)
                l.saveYn = QStringLiteral("Y");
            mine << l;
        };
        if (balance.contains(k)) {
            const Currency b = balance.value(k);
            FeeLine l = BalanceLine(s, b);
            // The balance counts as saved only if a saved row has the same amount. With 500 saved
            // and 300 calculated the mark stays blank, and the status can show the change.
            l.saveYn = savedBalance.value(k).contains(b) ? QStringLiteral("Y") : QString();
            add(l, false);
        }
        const QVector<SavedLine> mySaved = saved.value(k);
        for (const ScheduleEntry& e : schedule) {
            bool matched = false;
            const FeeLine l = ScheduleLine(s, e, mySaved, &matched);
            add(l, matched);
        }
        for (const SavedLine& row : mySaved)
            if (!InSchedule(schedule, row.code))
                add(ExtraLine(s, row), true);
        // Lines are carried over only for a student without saved lines this month; otherwise an
        // item he no longer has would come back.
        if (in.carryOver && mySaved.isEmpty()) {
            for (const SavedLine& row : carried.value(k)) {
                bool present = false;
                // mine grows with each line added, so this also skips a fee code that occurs twice
                // among the carried lines.
                for (const FeeLine& l : mine)
                    present = present || Key(l.feeCode) == Key(row.code);
                if (present)
                    continue;
                FeeLine l = ExtraLine(s, row);
                // The upload data belongs to the earlier month's file, so the new line starts
                // without it.
                l.uploadDate.clear();
                l.uploadFile.clear();
                add(l, false);
            }
        }
        for (const FeeLine& l : mine)
            lineKeys.insert(k + QChar(1) + Key(l.feeCode));
        res.lines += mine;
    }
    // A saved row for which no line came out means that the grid differs from the table, even if
    // all lines shown are saved. This has to be known before the status is worked out.
    for (const QString& key : savedKeys)
        if (!lineKeys.contains(key))
            res.staleSavedRow = true;
    res.status = CalcResult::Done;
    res.status_box = SaveStatusOf(res.lines, res.staleSavedRow);
    return res;
}

// Of three lines with a student, three saved give kStatusSaved, two give kStatusChanged and none
// gives kStatusUnsaved. Lines without a student are not counted.
StatusBox SaveStatusOf(const QVector<FeeLine>& lines, bool staleSavedRow)
{
    int count = 0;
    int saved = 0;
    for (const FeeLine& l : lines) {
        if (l.studNo.trimmed().isEmpty())
            continue;
        ++count;
        if (l.saveYn.toUpper() == QStringLiteral("Y"))
            ++saved;
    }
    StatusBox box;
    if (count == 0 && !staleSavedRow)
        return box;
    box.visible = true;
    // The stale row is tested first, since the counts may be equal as well, even 0 and 0 when no
    // line is left.
    if (staleSavedRow || (saved > 0 && saved < count))
        box.text = kStatusChanged;
    else if (saved == count)
        box.text = kStatusSaved;
    else
        box.text = kStatusUnsaved;
    return box;
}

// Replaces the typed number by the one stored in StudentMaster, so the row takes over its
// spelling. A blank or unknown number clears the whole line, not just the name fields.
void FillStudentInfo(int row)
{
    const QString stud = Cell(row, QStringLiteral("STUD_NO"));
    bool found = false;
    if (!stud.isEmpty()) {
        OdbcReader r("Select STUD_NO, NAME_CHI, ID_NO From StudentMaster Where STUD_NO=" + SqlLiteral(stud));
        while (r.next()) {
            found = true;
            SetCell(row, QStringLiteral("STUD_NO"), r.text(1));
            SetCell(row, QStringLiteral("NAME_CHI"), r.text(2));
            SetCell(row, QStringLiteral("ID_NO"), r.text(3));
        }
    }
    if (!found)
        gDetailData.clearLine(row);
}

}  // namespace feecalc
