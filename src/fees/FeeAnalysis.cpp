/*
 * Lays out the analysis grid and calculates the fee lines of one class month from the database.
 * CalculateMonth turns the boxes into a Gregorian month and the month before it, stops at a gap in
 * the calculated months, and then reads balances, students, schedule and saved lines before it
 * builds any line. A failed read ends the calculation with no lines. The result is handed back and
 * not written into the grid; its stamp is what SaveAnalysisGrid later compares to see whether the
 * saved rows have changed.
 */
#include "FeeAnalysis.h"

#include "ColumnTable.h"
#include "FeeCalc.h"
#include "FeeLineParts.h"
#include "MessagePort.h"
#include "RunState.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

namespace feeanalysis {

using namespace feecalc;

// Holds the same names in the same order as the table in DefineAnalysisGridFields; a change to one
// has to be made in the other.
const QStringList& AnalysisFieldNames()
{
    static const QStringList names{"STUD_NO",  "NAME_CHI", "ID_NO", "FEE_CODE", "FEE_DESC",    "ORI_FEE_AMT", "ADJ_AMT",
                                   "FEE_AMT",  "ADJ_CODE", "ADJ_DESC", "REMK", "UPLOAD_DATE", "UPLOAD_FILE"};
    return names;
}

void DefineAnalysisGridFields()
{
    SetDefaultTemplateMarkers();
    AddGridColumn(0);
    struct Def {
        const char* name;
        const char* caption;
        int length;
        const char* type;
        bool required;
        char kind;          // 'e' editable, 'r' read-only, 'd' display-only
        const char* table;  // lookup table: the check and the fill of the label field
        const char* label;
    };
    static const Def defs[] = {
        {"STUD_NO", "學號", 20, "T", true, 'e', "StudentMaster", "NAME_CHI"},
        {"NAME_CHI", "姓名", 50, "T", false, 'd', "", ""},
        {"ID_NO", "身分證編號", 20, "T", false, 'd', "", ""},
        {"FEE_CODE", "收費項目", 10, "T", true, 'e', "CodeFee", "FEE_DESC"},
        {"FEE_DESC", "收費項目名稱", 20, "T", false, 'd', "", ""},
        {"ORI_FEE_AMT", "原設定金額", 10, "C", false, 'r', "", ""},
        {"ADJ_AMT", "調整金額", 10, "C", false, 'e', "", ""},
        {"FEE_AMT", "本期金額", 10, "C", false, 'r', "", ""},
        {"ADJ_CODE", "調整原因", 10, "T", false, 'e', "CodeAdjust", "ADJ_DESC"},
        {"ADJ_DESC", "調整原因名稱", 20, "T", false, 'd', "", ""},
        {"REMK", "備註", 250, "T", false, 'e', "", ""},
        {"UPLOAD_DATE", "上傳日期", 10, "T", false, 'r', "", ""},
        {"UPLOAD_FILE", "上傳檔案名稱", 250, "T", false, 'r', "", ""},
    };
    int n = 0;
    // Columns count from 1, after the column 0 made above. Kind 'd' only clears stored, and kind
    // 'r' only sets readOnly, so a read-only column is still a stored one.
    for (const Def& d : defs) {
        AddGridColumn(++n);
        GridColumn& c = ColumnTable[n];
        c.name = QString::fromUtf8(d.name);
        c.caption = QString::fromUtf8(d.caption);
        c.length = d.length;
        c.type = QString::fromUtf8(d.type);
        c.required = d.required;
        c.readOnly = d.kind == 'r';
        c.stored = d.kind != 'd';
        const QString table = QString::fromUtf8(d.table);
        if (table.isEmpty())
            continue;
        const QString label = QString::fromUtf8(d.label);
        // Ends with the bracket that closes the Select in front of it. For STUD_NO the check
        // becomes "(Select Count(*) From StudentMaster $Where STUD_NO='[STUD_NO]'$ )", and the
        // fill expression uses the same condition to get NAME_CHI.
        const QString where = " $Where " + c.name + "='[" + c.name + "]'$ )";
        c.lookupTable = table;
        c.lookupCols[1] = c.name;
        c.lookupCols[2] = label;
        c.checkExpr = "(Select Count(*) From " + table + where;
        c.clearRow = true;
        c.fillFields[1] = label;
        c.fillExprs[1] = "(Select Max(" + label + ") From " + table + where;
        c.fillFlags[1] = true;
    }
}

// The file and the date may come from different lines. The file is tested first, so dates without
// any file still give kSaved.
QString SaveStatusText(const QVector<SavedLine>& saved)
{
    if (saved.isEmpty())
        return kNotSaved;
    bool file = false;
    bool date = false;
    for (const SavedLine& l : saved) {
        file = file || !l.uploadFile.trimmed().isEmpty();
        date = date || !l.uploadDate.trimmed().isEmpty();
    }
    if (!file)
        return kSaved;
    return date ? kUploaded : kFileMade;
}

// The status starts as Stopped, so the early returns for blank or refused boxes need not set it.
// Lines come out student by student: the balance, then the schedule, then saved lines whose code
// is not in the schedule.
MonthCalc CalculateMonth(const MonthInputs& in)
{
    MonthCalc res;
    if (in.classNo.trimmed().isEmpty() || in.year.trimmed().isEmpty() || in.month.trimmed().isEmpty())
        return res;
    const QString roc = RocYearMonthOf(in.year, in.month);
    if (roc.isEmpty())
        return res;
    res.feeYm = RocToAdYearMonth(roc);
    res.prevYm = RocToAdYearMonth(RocMonthBefore(roc));
    const QString cls = SqlLiteral(in.classNo);
    const QString mLit = SqlLiteral(res.feeYm);
    auto failed = [&res] {
        res.status = MonthCalc::Failed;
        res.lines.clear();
        return res;
    };

    // A gap in the class's calculated months: the balance of the month before would be wrong.
    bool ok = true;
    const QString last = FetchSingleValue("Select Max(FEE_YM) From FeeResult Where CLASS_NO=" + cls, &ok);
    if (!ok)
        return failed();
    // Both are "YYYYMM", so comparing them as text orders them by time. For 202405 the month
    // before is 202404: a last month of 202403 is a gap, 202404 or later is not, and a class
    // without saved months passes.
    if (!last.isEmpty() && last < res.prevYm) {
        ShowMessage(QStringLiteral("最後一次計算的【年月】為 ") + FormatRocYearMonth(AdToRocYearMonth(last)) +
                        QStringLiteral("，請更正【年月】！"),
                    QStringLiteral("檢查"), MsgPort::Icon::Information);
        res.status = MonthCalc::Gap;
        return res;
    }

    QVector<StudentRow> owing;
    QHash<QString, Currency> balance;
    if (!ReadBalances(cls, SqlLiteral(res.prevYm), owing, balance))
        return failed();
    // The enrolled students, each once however many enrolments of the class he has.
    QVector<StudentRow> students;
    {
        // END_DATE is compared as text with a six-digit month. An end such as 20240510 counts as
        // greater than 202405, so a student who leaves during the month is still listed.
        OdbcReader r("Select A.STUD_NO, (Select Max(S.NAME_CHI) From StudentMaster S Where S.STUD_NO=A.STUD_NO), "
                     "(Select Max(S.ID_NO) From StudentMaster S Where S.STUD_NO=A.STUD_NO) From StudentClass A "
                     "Where A.CLASS_NO=" + cls + " And (A.END_DATE Is Null Or A.END_DATE='' Or A.END_DATE>" + mLit +
                     ") Group By A.STUD_NO Order By A.STUD_NO");
        while (r.next())
            students << StudentRow{r.text(1), r.text(2), r.text(3)};
        if (!r.ok())
            return failed();
    }
    // Has to happen before the lines are built, since the loop below visits only the students in
    // this list.
    MergeOwingStudents(students, owing);
    QVector<ScheduleEntry> schedule;
    if (!ReadSchedule(cls, mLit, QString(), schedule))
        return failed();
    SavedLines saved;
    QVector<SavedLine> allSaved;
    // Saved previous-balance lines are left out, because the balance line is built afresh from the
    // balances read above.
    if (!ReadSavedLines(SavedLinesSelect(cls) + " And A.FEE_YM=" + mLit + " And A.FEE_CODE<>" +
                            SqlLiteral(gPrevBalFeeCode) + " Order By A.STUD_NO",
                        saved, &allSaved))
        return failed();
    // Uses the same SavedRowsSql as the save; the two stamps can be compared only while both come
    // from one statement.
    res.stamp = StampRows(SavedRowsSql(in.classNo, res.feeYm));
    if (!res.stamp.ok)
        return failed();

    for (const StudentRow& s : students) {
        const QString k = LineKey(s.stud);
        const auto owed = balance.constFind(k);
        // A balance of zero gives no line.
        if (owed != balance.constEnd() && !owed->isZero())
            res.lines << BalanceLine(s, *owed);
        const QVector<SavedLine> mine = saved.value(k);
        for (const ScheduleEntry& e : schedule)
            res.lines << ScheduleLine(s, e, mine);
        for (const SavedLine& row : mine)
            if (!InSchedule(schedule, row.code))
                res.lines << ExtraLine(s, row);
    }
    res.statusText = SaveStatusText(allSaved);
    res.status = MonthCalc::Done;
    return res;
}

}  // namespace feeanalysis
