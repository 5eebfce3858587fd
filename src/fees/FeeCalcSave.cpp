/*
 * Checks the fee grid and then replaces one class's fee rows for one month in FeeResult.
 * SaveFeeGrid runs CheckFeeGrid first, which stops at the first rule that fails, and then does the
 * delete, the inserts and the enrolments in one transaction. The grid rows come from gDetailData;
 * SaveContext carries what was loaded and takes back the new stamp and status. Students who
 * already have a receipt for the month keep their stored rows: the delete spares them and the
 * insert loop skips them. After the commit the month's bills are compared with the fee lines,
 * which can only raise a warning.
 */
#include "FeeCalcSave.h"

#include "CellChecks.h"
#include "ColumnTable.h"
#include "Currency.h"
#include "DetailData.h"
#include "MessagePort.h"
#include "RunState.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"
#include "basRights.h"

#include <QSet>

namespace feecalc {

namespace {

const QString kCheck = QStringLiteral("檢查");

void Refuse(const QString& text) { ShowMessage(text, kCheck, MsgPort::Icon::Information); }
bool Ask(const QString& text)
{
    return ShowMessage(text, kCheck, MsgPort::Icon::Question, MsgPort::Buttons::YesNo) == MsgPort::Answer::Yes;
}
// Student numbers and codes are compared in this form, so "a01 " and "A01" are the same; both
// sides of a comparison must go through it or an equal upper-casing.
QString Key(const QString& text) { return text.trimmed().toUpper(); }

// Starts at column 2 because column 1 holds the row number, which would make an empty row look
// filled.
bool BlankRow(int r)
{
    for (int c = 2; c <= gDetailData.cols(); ++c)
        if (!gDetailData.cell(r, c).trimmed().isEmpty())
            return false;
    return true;
}

}  // namespace

// The first loop finds the first blank row, the second looks for anything filled below it. With
// rows 1 to 3 filled, 4 blank and 5 filled, n is 3, the search starts at 5 and the result is -1.
// When no row is blank, the second loop has nothing to visit.
int FilledRowCount()
{
    const int rows = gDetailData.rows();
    int n = rows;
    for (int r = 1; r <= rows; ++r)
        if (BlankRow(r)) {
            n = r - 1;
            break;
        }
    for (int r = n + 2; r <= rows; ++r)
        if (!BlankRow(r)) {
            Refuse(QStringLiteral("資料間有空行"));
            return -1;
        }
    return n;
}

bool CheckRequiredFields(int rows)
{
    for (int k = 1; k <= ColumnTable.count(); ++k)
        if (ColumnTable[k].required && CheckRequiredField(rows, ColumnTable[k].name) == QStringLiteral("Error"))
            return false;
    return true;
}

// Gives 1 when row 1 has no student and rows() + 1 when every row has one, so callers loop with r
// < walkEnd and need no special case.
int StudentWalkEnd()
{
    int r = 1;
    while (r <= gDetailData.rows() && !Cell(r, QStringLiteral("STUD_NO")).trimmed().isEmpty())
        ++r;
    return r;
}

// The amount is compared as a number, so a cell with "0" counts as no adjustment just like a blank
// one.
bool CheckAdjustReasons(int walkEnd)
{
    for (int r = 1; r < walkEnd; ++r) {
        const Currency a = AmountOf(Cell(r, QStringLiteral("ADJ_AMT")));
        const bool reason = !Cell(r, QStringLiteral("ADJ_CODE")).trimmed().isEmpty();
        if (!a.isZero() && !reason) {
            Refuse(QStringLiteral("第 ") + QString::number(r) + QStringLiteral(" 筆資料有輸入【調整金額】時，必須輸入【調整原因】！"));
            return false;
        }
        if (a.isZero() && reason) {
            Refuse(QStringLiteral("第 ") + QString::number(r) + QStringLiteral(" 筆資料未輸入【調整金額】時，不可輸入【調整原因】！"));
            return false;
        }
    }
    return true;
}

// An empty result means stop. The order matters to the caller: rowCount is set before the required
// fields are checked, but stays untouched when blank rows lie between filled ones.
QString CheckRowsClassAndMonth(const QString& classNo, const QString& year, const QString& month, int& rowCount,
                               Focus& focus)
{
    const int n = FilledRowCount();
    if (n < 0)
        return QString();
    rowCount = n;
    if (!CheckRequiredFields(n))
        return QString();
    // An empty grid may be saved, but the save would still delete the stored lines of students
    // without a receipt, hence the question.
    if (n == 0 && !Ask(QStringLiteral("畫面上沒有任何【學生資料】，是否確定要存檔？")))
        return QString();
    if (classNo.trimmed().isEmpty()) {
        Refuse(QStringLiteral("請先輸入【班級編號】！"));
        focus = Focus::ClassNo;
        return QString();
    }
    if (year.trimmed().isEmpty() || month.trimmed().isEmpty()) {
        Refuse(QStringLiteral("請先輸入【年月】！"));
        // When both boxes are blank, the focus goes to the month.
        focus = month.trimmed().isEmpty() ? Focus::Month : Focus::Year;
        return QString();
    }
    const QString roc = RocYearMonthOf(year, month);
    if (roc.isEmpty())
        Refuse(QStringLiteral("【年月】錯誤，請更正！"));
    return roc;
}

// Each early return leaves out.ok false. Besides the outcome, it fills the lists of new students
// in ctx, and these decide further down whether the receipt rule applies.
CheckOutcome CheckFeeGrid(SaveContext& ctx)
{
    CheckOutcome out;
    const QString m = CheckRowsClassAndMonth(ctx.in.classNo, ctx.in.year, ctx.in.month, out.rowCount, out.focus);
    if (m.isEmpty())
        return out;
    const QString c = RocToAdYearMonth(m);
    // The first filled FEE_YM is compared with the month asked for, and the loop ends there. The
    // message turns the Gregorian value into a ROC one: 202403 is shown as 113/03, since 2024 -
    // 1911 = 113.
    for (int r = 1; r <= gDetailData.rows(); ++r) {
        const QString f = Cell(r, QStringLiteral("FEE_YM")).trimmed();
        if (f.isEmpty())
            continue;
        if (f != c) {
            Refuse(QStringLiteral("【年月】錯誤，應為") + QString::number(f.left(4).toInt() - 1911) + "/" + f.right(2) +
                   QStringLiteral("，請更正！"));
            return out;
        }
        break;
    }
    // The grid belongs to the class and month it was calculated for.
    if (Key(ctx.loadedClass) != Key(ctx.in.classNo) || ctx.loadedYm != c) {
        if (ctx.loadedClass.trimmed().isEmpty())
            Refuse(QStringLiteral("畫面上的資料不是此班級此月份的計算結果，請重新計算後再存檔！"));
        else
            Refuse(QStringLiteral("畫面上的資料為班級【") + ctx.loadedClass.trimmed() + QStringLiteral("】") +
                   FormatRocYearMonth(AdToRocYearMonth(ctx.loadedYm)) +
                   QStringLiteral("的計算結果，請重新計算後再存檔！"));
        out.focus = Focus::ClassNo;
        return out;
    }
    const QString p = RocToAdYearMonth(RocMonthBefore(m));
    const QString cls = SqlLiteral(ctx.in.classNo);
    const QString cLit = SqlLiteral(c);
    const int walkEnd = StudentWalkEnd();

    // Emptied on each check, since names left from an earlier attempt would switch off the receipt
    // rule below.
    ctx.newStudNo.clear();
    ctx.newNameChi.clear();
    // New students are looked for only when the status box says that the grid has a saved state to
    // compare with.
    if (ctx.box.visible && (ctx.box.text == kStatusSaved || ctx.box.text == kStatusChanged)) {
        QSet<QString> savedStudents;
        OdbcReader reader("Select Distinct STUD_NO From FeeResult Where FEE_YM=" + cLit + " And CLASS_NO=" + cls +
                          " Order By STUD_NO");
        while (reader.next())
            savedStudents.insert(Key(reader.text(1)));
        // A read that broke off would make saved students look new, so the check ends here.
        if (!reader.ok())
            return out;
        for (int r = 1; r < walkEnd; ++r) {
            const QString stud = Cell(r, QStringLiteral("STUD_NO"));
            // A student's following lines are skipped, so each run of lines is looked up once.
            if (r > 1 && Key(stud) == Key(Cell(r - 1, QStringLiteral("STUD_NO"))))
                continue;
            if (!savedStudents.contains(Key(stud))) {
                ctx.newStudNo << stud.trimmed();
                ctx.newNameChi << Cell(r, QStringLiteral("NAME_CHI")).trimmed();
            }
        }
        if (!ctx.newStudNo.isEmpty()) {
            QString q = QStringLiteral("您本次新增了 ") + QString::number(ctx.newStudNo.size()) +
                        QStringLiteral(" 個學生，是否確定要存檔？（只針對新增的學生存檔）") + "\r\r" +
                        QStringLiteral("新增學生：") + "\r";
            for (const QString& name : ctx.newNameChi)
                q += name + "\r";
            if (!Ask(q))
                return out;
        }
    }
    bool ok = true;
    // After a change of key, the class's latest saved month must be this one or the one before, or
    // there must be none. For 202403, a latest month of 202402 or 202403 passes, while 202401 or
    // 202404 is refused.
    if (ctx.keyChanged) {
        const QString l = FetchSingleValue("Select Max(FEE_YM) From FeeResult Where CLASS_NO=" + cls, &ok);
        if (!ok)
            return out;
        if (!l.isEmpty() && l != c && l != p) {
            Refuse(QStringLiteral("最後一次計算的【年月】為 ") + FormatRocYearMonth(AdToRocYearMonth(l)) +
                   QStringLiteral("，不可存檔！"));
            return out;
        }
    }
    // With new students the receipt rule is skipped, because the save is then meant to add them
    // beside those who have paid.
    if (ctx.newStudNo.isEmpty()) {
        const QString receipts =
            FetchSingleValue("Select Count(*) From FeeReceive Where FEE_YM>=" + cLit + " And CLASS_NO=" + cls, &ok);
        if (!ok)
            return out;
        // Receipts of this or a later month refuse the save only if no student saved for this
        // month is still without one. The second count is also 0 when the month has no saved
        // lines, so later receipts alone can then refuse it.
        if (receipts.toLongLong() > 0) {
            const QString unpaid = FetchSingleValue(
                "Select Count(*) From FeeResult A Where A.FEE_YM=" + cLit + " And A.CLASS_NO=" + cls +
                    " And Not Exists (Select 1 From FeeReceive B Where B.FEE_YM=A.FEE_YM And B.CLASS_NO=A.CLASS_NO And "
                    "B.STUD_NO=A.STUD_NO)",
                &ok);
            if (!ok)
                return out;
            if (unpaid.toLongLong() == 0) {
                Refuse(QStringLiteral("此班級在此月份已有收款資料，不可再存檔！"));
                return out;
            }
        }
    }
    if (!CheckAdjustReasons(walkEnd))
        return out;
    for (int i = 1; i < walkEnd; ++i) {
        const QString stud = Cell(i, QStringLiteral("STUD_NO"));
        if (i > 1 && Key(stud) == Key(Cell(i - 1, QStringLiteral("STUD_NO"))))
            continue;
        QSet<QString> codes;
        int count = 0;
        // Scans to the end of the walk instead of stopping at the next student, so a student's
        // lines are found even when others stand between them. A repeated code is refused before
        // the count of lines is judged; ten lines pass and eleven do not.
        for (int j = i; j < walkEnd; ++j) {
            if (Key(Cell(j, QStringLiteral("STUD_NO"))) != Key(stud))
                continue;
            ++count;
            const QString code = Cell(j, QStringLiteral("FEE_CODE")).trimmed();
            // Codes are one key without regard to letter case, as the database compares them.
            if (codes.contains(code.toUpper())) {
                Refuse(QStringLiteral("此學生有重複的收費項目，請更正！") + "\r" + QStringLiteral("（") + stud + "-" +
                       Cell(i, QStringLiteral("NAME_CHI")) + QStringLiteral("重複收費項目為：") + code + "-" +
                       Cell(j, QStringLiteral("FEE_DESC")).trimmed() + QStringLiteral("）"));
                return out;
            }
            codes.insert(code.toUpper());
        }
        if (count > 10) {
            Refuse(QStringLiteral("每個學生的收費項目最多為 10 項，請更正！") + "\r" + QStringLiteral("（") +
                   Cell(i, QStringLiteral("NAME_CHI")) + QStringLiteral("為 ") + QString::number(count) +
                   QStringLiteral(" 項）"));
            return out;
        }
    }
    out.ok = true;
    return out;
}

SaveOutcome SaveFeeGrid(SaveContext& ctx)
{
    SaveOutcome out;
    if (!HasSaveRight())
        return out;
    ctx.newStudNo.clear();
    ctx.newNameChi.clear();
    const CheckOutcome check = CheckFeeGrid(ctx);
    out.focus = check.focus;
    if (!check.ok)
        return out;

    // Date and time are read once, so all rows of one save carry the same stamp.
    const QString today = CurrentDateText();
    const QString now = CurrentTimeText();
    const QString feeYm = RocToAdYearMonth(RocYearMonthOf(ctx.in.year, ctx.in.month));
    const QString cls = SqlLiteral(ctx.in.classNo);
    const QString ymLit = SqlLiteral(feeYm);
    // Three values, used twice in each insert: for the entry columns and for the modify columns.
    const QString audit = SqlLiteral(gUserID) + "," + SqlLiteral(today) + "," + SqlLiteral(now);

    SaveTransaction tx;
    bool ok = true;
    // Rows changed by another seat since the calculation are not written over.
    const QString savedRows = SavedRowsSql(ctx.in.classNo, feeYm);
    // Compared before the delete, while the stored rows can still be matched against the stamp
    // taken at loading.
    if (!CheckRowsUnchanged(tx, savedRows, ctx.loadedRows))
        return out;
    // Must be read before the delete, which removes rows that hold LAST_YM. If none has a value
    // and the key was not changed, the class's latest saved month is used instead.
    QString lastYm = FetchSingleValue("Select Max(LAST_YM) From FeeResult Where FEE_YM=" + ymLit + " And CLASS_NO=" + cls +
                                          " And LAST_YM Is Not Null",
                                      &ok);
    if (ok && lastYm.isEmpty() && !ctx.keyChanged)
        lastYm = FetchSingleValue("Select Max(FEE_YM) From FeeResult Where CLASS_NO=" + cls, &ok);
    if (!ok)
        tx.fail();
    // Students with a receipt now keep their rows; only the lines of the others are written.
    QSet<QString> paid;
    if (tx.ok()) {
        OdbcReader r("Select Distinct STUD_NO From FeeReceive Where FEE_YM=" + ymLit + " And CLASS_NO=" + cls, gDbc2,
                     gStmt2);
        while (r.next())
            paid.insert(Key(r.text(1)));
        if (!r.ok())
            tx.fail();
    }
    // The condition is the SQL form of the paid set above. The two must agree: a row spared here
    // and inserted again below would be stored twice or clash.
    tx.exec("Delete From FeeResult Where FEE_YM=" + ymLit + " And CLASS_NO=" + cls +
            " And Not Exists (Select 1 From FeeReceive B Where B.FEE_YM=FeeResult.FEE_YM And "
            "B.CLASS_NO=FeeResult.CLASS_NO And B.STUD_NO=FeeResult.STUD_NO)");
    QString stDate, endDate;
    bool datesRead = false;
    QSet<QString> enrolled;
    QVector<int> written;
    // A failed statement ends the loop through tx.ok(), and the remaining rows are not tried.
    for (int r = 1; r <= check.rowCount && tx.ok(); ++r) {
        const QString stud = Cell(r, QStringLiteral("STUD_NO")).trimmed();
        if (stud.isEmpty() || Cell(r, QStringLiteral("UPDATE_YN")).trimmed() == QStringLiteral("N") ||
            paid.contains(stud.toUpper()))
            continue;
        // Goes through Currency so that a blank cell is written as zero and the commas of "1,500"
        // are dropped.
        auto amount = [&](const char* field) {
            return SqlLiteral(AmountOf(Cell(r, QString::fromLatin1(field))).toString(), 1);
        };
        const QString uploadDate = Cell(r, QStringLiteral("UPLOAD_DATE")).trimmed();
        tx.exec("Insert Into FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, ORI_FEE_AMT, ADJ_AMT, FEE_AMT, ADJ_CODE, "
                "UPLOAD_DATE, UPLOAD_FILE, REMK, LAST_YM, ENTRY_ID, ENTRY_DATE, ENTRY_TIME, MODIFY_ID, MODIFY_DATE, "
                "MODIFY_TIME) Values (" +
                ymLit + "," + cls + "," + SqlLiteral(stud) + "," + SqlLiteral(Cell(r, QStringLiteral("FEE_CODE"))) + "," +
                amount("ORI_FEE_AMT") + "," + amount("ADJ_AMT") + "," + amount("FEE_AMT") + "," +
                SqlLiteral(Cell(r, QStringLiteral("ADJ_CODE"))) + "," +
                SqlLiteral(uploadDate.isEmpty() ? QString() : RocToAdDate(uploadDate)) + "," +
                SqlLiteral(Cell(r, QStringLiteral("UPLOAD_FILE"))) + "," + SqlLiteral(Cell(r, QStringLiteral("REMK"))) +
                "," + SqlLiteral(lastYm) + "," + audit + "," + audit + ")");
        // Only remembered here; the rows are marked as saved once the commit has succeeded.
        written << r;
        // Enrolment is looked up once per student, at the first line written, however many fee
        // lines follow.
        if (enrolled.contains(stud.toUpper()))
            continue;
        enrolled.insert(stud.toUpper());
        const QString count = FetchSingleValue(
            "Select Count(*) From StudentClass Where CLASS_NO=" + cls + " And STUD_NO=" + SqlLiteral(stud), &ok);
        if (!ok) {
            tx.fail();
            break;
        }
        if (count.toLongLong() >= 1)
            continue;
        // The class dates are read when the first student has to be enrolled and then reused, as
        // they are the same for the whole class.
        if (!datesRead) {
            stDate = FetchSingleValue("Select ST_DATE From ClassMaster Where CLASS_NO=" + cls, &ok);
            // Runs only after a good first read, so that its result cannot hide an earlier failure
            // in ok.
            if (ok)
                endDate = FetchSingleValue("Select END_DATE From ClassMaster Where CLASS_NO=" + cls, &ok);
            if (!ok) {
                tx.fail();
                break;
            }
            datesRead = true;
        }
        tx.exec("Insert Into StudentClass (CLASS_NO, STUD_NO, ST_DATE, END_DATE, REMK, ENTRY_ID, ENTRY_DATE, ENTRY_TIME, "
                "MODIFY_ID, MODIFY_DATE, MODIFY_TIME) Values (" +
                cls + "," + SqlLiteral(stud) + "," + SqlLiteral(stDate) + "," + SqlLiteral(endDate) + "," +
                SqlLiteral(QStringLiteral("由學費計算程式編入此班級")) + "," + audit + "," + audit + ")");
    }
    // Taken inside the transaction, so the stamp describes the rows as this save leaves them and
    // not changes made by another seat after the commit.
    RowsStamp after;
    if (tx.ok()) {
        after = StampRowsInSave(savedRows);
        if (!after.ok)
            tx.fail();
    }
    // Failures inside the loop end here too, so the grid marks and the loaded stamp change only
    // after a successful commit.
    if (!tx.commit())
        return out;

    for (int r : written)
        SetCell(r, QStringLiteral("SAVE_YN"), QStringLiteral("Y"));
    // Without the new stamp, the next save of the same grid would take its own rows for someone
    // else's change.
    ctx.loadedRows = after;
    out.saved = true;
    ShowMessage(QStringLiteral("存檔完畢"), kCheck, MsgPort::Icon::Information);
    ctx.box.visible = !Cell(1, QStringLiteral("STUD_NO")).isEmpty();
    ctx.box.text = ctx.box.visible ? kStatusSaved : QString();

    // Bills of the month (every class) that no longer match its fee lines.
    const QString bill = "(V.DATA_SOUR Is Null Or V.DATA_SOUR='')";
    const QString same = "V.FEE_YM=A.FEE_YM And V.STUD_NO=A.STUD_NO And V.CLASS_NO=A.CLASS_NO And V.FEE_CODE=A.FEE_CODE";
    // In order: a fee line without a bill line, a bill line without a fee line, and differing
    // amounts. A fee of 1,500 against bill lines of 1,000 and 400 is found by the third. A missing
    // bill makes its sum NULL, which the third cannot match, so the first is needed as well. The
    // '?' keeps a hit on a NULL student number from looking like no hit.
    const QStringList lookups{
        "Select IfNull(A.STUD_NO,'?') From FeeResult A Where A.FEE_YM=" + ymLit +
            " And Not Exists (Select 1 From FeeResultVirtualAcct V Where " + same + " And " + bill + ") Limit 1",
        "Select IfNull(V.STUD_NO,'?') From FeeResultVirtualAcct V Where V.FEE_YM=" + ymLit + " And " + bill +
            " And Not Exists (Select 1 From FeeResult A Where " + same + ") Limit 1",
        "Select IfNull(A.STUD_NO,'?') From FeeResult A Where A.FEE_YM=" + ymLit +
            " And A.FEE_AMT <> (Select Sum(V.FEE_AMT) From FeeResultVirtualAcct V Where " + same + " And " + bill +
            ") Limit 1",
    };
    for (const QString& sql : lookups) {
        const QString found = FetchSingleValue(sql, &ok);
        // A lookup that failed cannot vouch for the bills.
        if (!found.isEmpty() || !ok) {
            out.billWarning = true;
            break;
        }
    }
    // The save is already committed at this point; the message does not undo it.
    if (out.billWarning)
        Refuse(QStringLiteral("收費資料有異動，請到【產生虛擬帳號繳款帳單】執行【重新載入】的功能！"));
    return out;
}

}  // namespace feecalc
