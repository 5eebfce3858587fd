/*
 * Checks, saves, deletes and copies a class together with its fee items. CheckClassScreen judges
 * the screen and the fee grid in gDetailData; SaveClass writes ClassMaster, ClassFee and the
 * month-by-month ClassFeeDetail in one SaveTransaction, turning ROC years into Gregorian ones.
 * SaveClass does not call CheckClassScreen, so the caller has to do that first, and it learns
 * through feeEditable whether the fee items may be rewritten, a question ReadFeeLock answers. The
 * end month rule and the deletion guards are tested before the transaction and again inside it,
 * because other seats work on the same tables.
 */
#include "ClassRules.h"

#include "CellChecks.h"
#include "ColumnTable.h"
#include "DetailData.h"
#include "MessagePort.h"
#include "NumberClaim.h"
#include "RowsGuard.h"
#include "RunState.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

namespace classes {

namespace {
const QString kCheck = QStringLiteral("檢查");

void checkBox(const QString& text) { ShowMessage(text, kCheck, MsgPort::Icon::Information); }

// Drops any fraction and pads to two digits: 9 gives "09". Longer numbers keep all their digits.
QString two(double v) { return QStringLiteral("%1").arg(qint64(v), 2, 10, QLatin1Char('0')); }
QString plain(double v) { return QString::number(qint64(v)); }

// Accepts only the ASCII digits 0 to 9; QChar::isDigit would also let full-width digits through.
// Empty text is not a number.
bool allDigits(const QString& t)
{
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Pads an ROC year and month so that comparing strings follows time: 9909 becomes 09909 and sorts
// before 11301. Text with other characters, or with five or more, comes back unchanged.
QString fiveDigits(const QString& t) { return allDigits(t) && t.size() < 5 ? t.rightJustified(5, u'0') : t; }

// A count or a text read through pair 2 inside a save; a failed read fails the transaction.
QString readIn(SaveTransaction& tx, const QString& sql)
{
    // Once the transaction has failed nothing more is read, so callers may run on to the commit
    // without testing each step.
    if (!tx.ok())
        return QString();
    bool ok = false;
    const QString v = FetchSingleValue(sql, &ok);
    if (!ok)
        tx.fail();
    return v;
}
// A failed read comes back as 0 here, so a step taken because of a 0 needs tx.ok() beside it.
long long countIn(SaveTransaction& tx, const QString& sql) { return readIn(tx, sql).toLongLong(); }

QString byClass(const QString& no) { return QStringLiteral(" Where CLASS_NO = ") + SqlLiteral(no); }
}  // namespace

// ---- Date boxes --------------------------------------------------------------------------

DateBoxes BoxesOfDate(const QString& stored)
{
    // 20240901 becomes 113, 09 and 01, since 2024 - 1911 = 113. A blank date gives three empty
    // boxes instead of a negative year.
    const QString d = TrimText(stored);
    if (d.isEmpty())
        return {};
    return {plain(NumberValue(d.left(4)) - 1911), two(NumberValue(d.mid(4, 2))), two(NumberValue(d.mid(6, 2)))};
}

QString GregorianOfBoxes(const DateBoxes& b)
{
    // The way back: 113, 9, 1 gives 20240901. Only the year decides whether there is a date at
    // all, and an impossible day such as 20240231 is built just the same; finding it is left to
    // CheckAdDate.
    if (TrimText(b.yy).isEmpty())
        return QString();
    return plain(NumberValue(b.yy) + 1911) + two(NumberValue(b.mm)) + two(NumberValue(b.dd));
}

QString TwoDigitBox(const QString& text)
{
    // An empty box stays empty rather than turning into a number, so the checks can still see that
    // it was not filled.
    if (TrimText(text).isEmpty())
        return text;
    return two(NumberValue(text));
}

bool YearBoxValid(const QString& yy)
{
    // Refuses 0, signs and decimal points before 1911 is added. A digit string too long for
    // toLongLong converts to 0 and is refused as well.
    const QString t = TrimText(yy);
    return allDigits(t) && t.toLongLong() >= 1;
}

QString ClassMonthDigits(const QString& yy, const QString& mm)
{
    // 113 and 9 give 11309; 99 and 9 give 9909, padded to 09909. FeeCellMonthDigits yields the
    // same form, so the two can be compared as strings.
    return fiveDigits(plain(NumberValue(yy)) + two(NumberValue(mm)));
}

// "113/09" gives 11309 and "99/09" gives 09909.
QString FeeCellMonthDigits(const QString& cell) { return fiveDigits(RemoveAll(TrimText(cell), QStringLiteral("/"))); }

QString BoxMonthText(const QString& yy, const QString& mm)
{
    if (yy.isEmpty() || mm.isEmpty())
        return QString();
    const double y = NumberValue(yy);
    const double m = NumberValue(mm);
    // A month outside 1 to 12 or a year of zero or less gives no text, not a half-right one; 113
    // and 9 give "113/09".
    if (y <= 0 || m < 1 || m > 12)
        return QString();
    return TrimText(yy) + QStringLiteral("/") + two(m);
}

QString NextMonth(const QString& ym)
{
    // Expects six digits, year first: 202412 gives 202501.
    int y = ym.left(4).toInt();
    int m = ym.mid(4, 2).toInt() + 1;
    if (m > 12) {
        m = 1;
        ++y;
    }
    return QStringLiteral("%1%2").arg(y, 4, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
}

// Lists the Gregorian months of a fee item, both ends included: 113/11 to 114/01 gives 202411,
// 202412 and 202501. With no end, or an end before the start, the list holds the first month
// alone.
QStringList FeeMonthList(const QString& stCell, const QString& endCell)
{
    const QString first = RocToAdYearMonth(TrimText(stCell));
    const QString endTrim = TrimText(endCell);
    // Fewer than four characters, such as a lone "113", are too few for a year and a month and
    // count as no end.
    const QString last = endTrim.size() < 4 ? QString() : RocToAdYearMonth(endTrim);
    QStringList months{first};
    // NextMonth cuts at fixed places and the loop compares strings, so both need a six-digit
    // start. Any other start is returned as the single entry, even when it is empty.
    if (first.size() != 6)
        return months;
    for (QString m = NextMonth(first); !last.isEmpty() && m <= last; m = NextMonth(m))
        months << m;
    return months;
}

// ---- Checks ------------------------------------------------------------------------------

bool CheckClassScreen(const ClassScreen& s, ClassField* focus)
{
    *focus = ClassField::None;
    // Shows the text, names the box that should get the focus and returns false, so the first
    // broken rule ends the whole check. None means that no box is singled out.
    auto refuse = [&](const QString& text, ClassField f = ClassField::None) {
        checkBox(text);
        *focus = f;
        return false;
    };
    const int rows = gDetailData.rows();
    // 1: one block of rows from row 1
    int data = rows;
    // Finds the first blank row; data becomes the number of rows before it. Column 1 is not looked
    // at, so a row with nothing but column 1 filled counts as blank.
    for (int r = 1; r <= rows; ++r) {
        bool blank = true;
        for (int c = 2; c <= gDetailData.cols() && blank; ++c)
            blank = TrimText(gDetailData.cell(r, c)).isEmpty();
        if (blank) {
            data = r - 1;
            break;
        }
    }
    // Row data + 1 is the blank one, so the search starts behind it. With rows 1 and 2 filled, 3
    // blank and 4 filled, data is 2 and row 4 is refused.
    for (int r = data + 2; r <= rows; ++r)
        if (!gDetailData.lineEmpty(r)) {
            bool blank = true;
            for (int c = 2; c <= gDetailData.cols() && blank; ++c)
                blank = TrimText(gDetailData.cell(r, c)).isEmpty();
            if (!blank)
                return refuse(QStringLiteral("資料間有空行"));
        }
    // 2: required fee fields
    for (int k = 1; k <= ColumnTable.count(); ++k)
        if (ColumnTable[k].required && CheckRequiredField(data, ColumnTable[k].name) == QLatin1String("Error"))
            return false;
    // 3-6
    if (TrimText(s.name).isEmpty())
        return refuse(QStringLiteral("【班級名稱】不可空白！"), ClassField::Name);
    if (TrimText(s.typeText).isEmpty())
        return refuse(QStringLiteral("【班級類別】不可空白！"), ClassField::Type);
    if (TrimText(s.grdText).isEmpty())
        return refuse(QStringLiteral("【學年度學期】不可空白！"), ClassField::Grd);
    if (TrimText(s.endYnText).isEmpty())
        return refuse(QStringLiteral("【結束否】不可空白！"), ClassField::EndYn);
    // 7, 8: dates
    auto lastEmpty = [](const DateBoxes& b, ClassField y, ClassField m, ClassField d) {
        // Takes the rightmost empty box: the day before the month, the month before the year.
        return b.dd.isEmpty() ? d : b.mm.isEmpty() ? m : y;
    };
    auto realDate = [](const DateBoxes& b) {
        if (!YearBoxValid(b.yy))
            return false;
        // CheckAdDate answers through the global gChkErr. It is reset first, since a "Y" left by
        // an earlier check would refuse a good date.
        gChkErr = QStringLiteral("N");
        CheckAdDate(GregorianOfBoxes(b));
        return gChkErr != QLatin1String("Y");
    };
    // Asked before anyEmpty, so a date left out altogether gets the "must not be blank" text and
    // not the "incomplete" one.
    if (s.st.allEmpty())
        return refuse(QStringLiteral("【起始日期】不可空白，請更正！"));
    if (s.st.anyEmpty())
        return refuse(QStringLiteral("【起始日期】輸入不完整，請更正！"),
                      lastEmpty(s.st, ClassField::StYy, ClassField::StMm, ClassField::StDd));
    if (!realDate(s.st))
        return refuse(QStringLiteral("【起始日期】輸入錯誤，請更正！"));
    // The end date may be left out, but once begun it must be complete and real.
    if (!s.end.allEmpty()) {
        if (s.end.anyEmpty())
            return refuse(QStringLiteral("【結束日期】輸入不完整，請更正！"),
                          lastEmpty(s.end, ClassField::EndYy, ClassField::EndMm, ClassField::EndDd));
        if (!realDate(s.end))
            return refuse(QStringLiteral("【結束日期】輸入錯誤，請更正！"));
    }
    // 9
    if (s.endYnText.left(1) == QLatin1String("Y") && s.end.yy.isEmpty())
        return refuse(QStringLiteral("當【結束否】為Ｙ時，【結束日期】不可空白，請更正！"));
    // 10: no first month before the class's start month
    const int stCol = FieldIndex(QStringLiteral("ST_YM")) + 1;
    // The + 1 turns the index from FieldIndex into the column number that gDetailData.cell takes.
    const int endCol = FieldIndex(QStringLiteral("END_YM")) + 1;
    const int codeCol = FieldIndex(QStringLiteral("FEE_CODE")) + 1;
    const QString classStart = ClassMonthDigits(s.st.yy, s.st.mm);
    for (int r = 1; r <= rows; ++r) {
        // The comparison is on ROC digits: for a class starting 113/09, a cell of 113/08 is
        // refused because 11308 < 11309, while 113/09 itself passes. Empty cells are left alone.
        const QString cell = TrimText(gDetailData.cell(r, stCol));
        if (!cell.isEmpty() && FeeCellMonthDigits(cell) < classStart)
            return refuse(QStringLiteral("第 %1 筆資料的【起始年月】錯誤，不可小於本班級的【開始日期】，請更正！").arg(r));
    }
    // 11: a class numbered by this save: no last month after the class's end month
    if (TrimText(s.classNo).isEmpty() && (!TrimText(s.end.yy).isEmpty() || !TrimText(s.end.mm).isEmpty())) {
        // For a class that already has a number, SaveClass itself moves the end month of the
        // monthly items when the class end changes.
        const QString classEnd = ClassMonthDigits(s.end.yy, s.end.mm);
        for (int r = 1; r <= rows; ++r) {
            const QString cell = TrimText(gDetailData.cell(r, endCol));
            if (!cell.isEmpty() && FeeCellMonthDigits(cell) > classEnd)
                return refuse(
                    QStringLiteral("第 %1 筆資料的【結束年月】錯誤，不可大於本班級的【結束日期】，請更正！").arg(r));
        }
    }
    // 12: one row per fee code
    QList<QString> codes;
    // Collects the codes up to the first row without one, so entry i belongs to row i + 1, which
    // is what the message counts on. Upper case makes a1 and A1 the same code.
    for (int r = 1; r <= rows; ++r) {
        const QString code = TrimText(gDetailData.cell(r, codeCol));
        if (code.isEmpty())
            break;
        codes << code.toUpper();
    }
    for (int i = 0; i < codes.size(); ++i)
        for (int j = i + 1; j < codes.size(); ++j)
            if (codes[i] == codes[j])
                return refuse(QStringLiteral("第 %1 筆的【收費項目】與第 %2 筆的【收費項目】重覆，請更正！").arg(i + 1).arg(j + 1));
    return true;
}

// ---- Fee lock ----------------------------------------------------------------------------

FeeLock ReadFeeLock(const QString& classNo)
{
    const QString no = TrimText(classNo);
    // A class without a number has not been stored yet, so nothing can have been calculated or
    // paid for it.
    if (no.isEmpty())
        return FeeLock::Editable;
    bool ok1 = false, ok2 = false;
    const QString results = FetchSingleValue(QStringLiteral("Select Count(*) From FeeResult") + byClass(no), &ok1);
    // A failed count has its own answer; taken for 0 it would open the fee items of a class that
    // may have receipts.
    if (!ok1)
        return FeeLock::Unreadable;
    const QString receipts = FetchSingleValue(QStringLiteral("Select Count(*) From FeeReceive") + byClass(no), &ok2);
    if (!ok2)
        return FeeLock::Unreadable;
    return results.toLongLong() == 0 && receipts.toLongLong() == 0 ? FeeLock::Editable : FeeLock::Locked;
}

void ShowFeeLockMessage()
{
    checkBox(QStringLiteral("此班級已有\"收費計算\"或\"繳款記錄\"時，收費設定不可在此修改！\n\n請到【學費管理】的【學費計算】進行修改！"));
}

// ---- Fee rows ----------------------------------------------------------------------------

QList<FeeRow> FilledFeeRows()
{
    // The columns are looked up by field name, so the order of the grid's columns does not matter
    // here.
    const int code = FieldIndex(QStringLiteral("FEE_CODE")) + 1;
    const int st = FieldIndex(QStringLiteral("ST_YM")) + 1;
    const int end = FieldIndex(QStringLiteral("END_YM")) + 1;
    const int amt = FieldIndex(QStringLiteral("FEE_AMT")) + 1;
    const int remk = FieldIndex(QStringLiteral("REMK")) + 1;
    QList<FeeRow> out;
    for (int r = 1; r <= gDetailData.rows(); ++r) {
        const QString c = TrimText(gDetailData.cell(r, code));
        if (c.isEmpty())
            continue;
        // The grid row r travels with the values, because SaveClass reports changed end months by
        // that row.
        out << FeeRow{r, c, TrimText(gDetailData.cell(r, st)), TrimText(gDetailData.cell(r, end)),
                      TrimText(gDetailData.cell(r, amt)), TrimText(gDetailData.cell(r, remk))};
    }
    return out;
}

// ---- Save ---------------------------------------------------------------------------------

namespace {

struct SaveValues {
    QString endMonth;  // "YYYYMM" or ""
    QString stDate, endDate;
    QString typeCode, grdCode, endYn;
};

SaveValues valuesOf(const ClassScreen& s)
{
    SaveValues v;
    // 113 and 6 give 202406. Without a year endMonth stays empty, which SaveClass takes as a class
    // with no end.
    if (!TrimText(s.end.yy).isEmpty())
        v.endMonth = plain(NumberValue(s.end.yy) + 1911) + two(NumberValue(s.end.mm));
    v.stDate = GregorianOfBoxes(s.st);
    v.endDate = GregorianOfBoxes(s.end);
    // The + 1 leads from the list's index, which starts at 0, to the key in gCodeClassType. A
    // negative index, nothing chosen, gives an empty code.
    v.typeCode = s.typeIndex >= 0 ? gCodeClassType.value(s.typeIndex + 1) : QString();
    v.grdCode = s.grdIndex >= 0 ? gCodeClassGrd.value(s.grdIndex + 1) : QString();
    // Only the first character is stored, the same one CheckClassScreen compares with "Y".
    v.endYn = s.endYnText.left(1);
    return v;
}

// The later of the class's greatest FeeReceive and FeeResult months; ok false when unreadable.
QString latestFeeMonth(const QString& no, bool* ok)
{
    bool a = false, b = false;
    const QString received = FetchSingleValue(QStringLiteral("Select Max(FEE_YM) From FeeReceive") + byClass(no), &a);
    const QString calculated = FetchSingleValue(QStringLiteral("Select Max(FEE_YM) From FeeResult") + byClass(no), &b);
    *ok = a && b;
    // YYYYMM strings sort by time, and an empty one, for a table with no rows of the class, sorts
    // before every month.
    return received > calculated ? received : calculated;
}

// The end month may not lie before the latest calculated or paid month. Refused: the message
// text (shown by the caller once no lock is held); unreadable: *readable false.
QString endMonthRefusal(const QString& no, const QString& endMonth, bool* readable)
{
    const QString latest = latestFeeMonth(no, readable);
    // With a latest month of 202406 an end of 202405 is refused; an end of 202406 passes.
    if (*readable && !latest.isEmpty() && latest > endMonth)
        return QStringLiteral("班級結束日期年月不得小於目前已有設定之收費年月") + FormatRocYearMonth(AdToRocYearMonth(latest));
    return QString();
}

QString periodOf(SaveTransaction& tx, const QString& code)
{
    return readIn(tx, QStringLiteral("Select PERD_TYPE From CodeFee Where FEE_CODE = ") + SqlLiteral(code));
}

// Gives user, date and time in this order, so the ID, DATE and TIME columns of an insert must be
// listed the same way.
QString audit(const QString& date, const QString& time)
{
    return SqlLiteral(gUserID) + QStringLiteral(", ") + SqlLiteral(date) + QStringLiteral(", ") + SqlLiteral(time);
}

}  // namespace

QString FeeItemsSql(const QString& classNo)
{
    // The window must load its fee items with exactly this text: SaveClass compares it with
    // loadedSql before it relies on the stamp. MODIFY_DATE and MODIFY_TIME are selected so that
    // another seat's save can show even where the values are alike, and rowid settles the order of
    // equal codes.
    return QStringLiteral("Select FEE_CODE, ST_YM, END_YM, FEE_AMT, REMK, MODIFY_DATE, MODIFY_TIME From ClassFee") +
           byClass(TrimText(classNo)) + QStringLiteral(" Order By FEE_CODE, rowid");
}

// Writes the class row, the fee items and the month schedule as one unit. With feeEditable the
// items and the schedule are rebuilt from the grid; without it they only follow a changed class
// end. out.saved is set after a successful commit and not before, and endCells tells the caller
// which grid rows got another end month.
ClassSaveOutcome SaveClass(const ClassScreen& screen, bool feeEditable, const QString& loadedSql,
                           const RowsStamp* loaded)
{
    ClassSaveOutcome out;
    const SaveValues v = valuesOf(screen);
    QString no = TrimText(screen.classNo);

    // The end month may not move before a month that has been calculated or paid.
    if (!v.endMonth.isEmpty() && !no.isEmpty()) {
        // Tested here first so that the user hears of a refusal before the numbering question and
        // before any lock is taken.
        bool readable = false;
        const QString refusal = endMonthRefusal(no, v.endMonth, &readable);
        if (!refusal.isEmpty())
            checkBox(refusal);
        if (!readable || !refusal.isEmpty())
            return out;
    }
    // Kept apart because no is filled later by NextClassNo, after which its emptiness no longer
    // tells a new class.
    const bool numbering = no.isEmpty();
    if (numbering && !AskQuestion(QStringLiteral("您未輸入【班級編號】，是否要由系統自動編號？"), kCheck))
        return out;

    // A copy of the grid's rows; the end months changed below touch this copy, not the grid.
    QList<FeeRow> rows = FilledFeeRows();
    SaveTransaction tx;
    // Taken once, so all rows written by this save carry the same stamp.
    const QString date = CurrentDateText();
    const QString time = CurrentTimeText();
    // The fee items must still be those the window loaded (another seat may have saved them).
    if (loaded && !numbering && loadedSql == FeeItemsSql(no) && !CheckRowsUnchanged(tx, loadedSql, *loaded))
        return out;

    if (!v.endMonth.isEmpty() && !numbering) {
        // Again under the write lock: another seat may have calculated a month meanwhile.
        bool readable = false;
        const QString refusal = endMonthRefusal(no, v.endMonth, &readable);
        if (!readable || !refusal.isEmpty()) {
            // The box waits for the user, so the write lock is given up first.
            tx.rollback();
            if (!refusal.isEmpty())
                checkBox(refusal);
            return out;
        }
        // Cuts the schedule behind the new end: an end of 202406 removes 202407 and later. The
        // test just above has shown that none of those months is calculated or paid.
        tx.exec(QStringLiteral("Delete From ClassFeeDetail") + byClass(no) + QStringLiteral(" And FEE_YM > ") +
                SqlLiteral(v.endMonth));
    }

    // Monthly items follow a changed class end.
    QString storedEnd;
    bool endChanged = false;
    QList<bool> monthly;
    if (!numbering) {
        // left(6) cuts 20240630 to 202406, the form of endMonth, so moving the end by days within
        // one month is no change.
        storedEnd = readIn(tx, QStringLiteral("Select END_DATE From ClassMaster") + byClass(no)).left(6);
        endChanged = storedEnd != v.endMonth;
        if (endChanged) {
            const QString shown = v.endMonth.isEmpty() ? QString() : FormatRocYearMonth(AdToRocYearMonth(v.endMonth));
            // monthly gets one entry per row, in the order of rows, because the update further
            // down finds it by index.
            for (FeeRow& r : rows) {
                const bool isMonthly = periodOf(tx, r.code) == QLatin1String("2");
                monthly << isMonthly;
                if (isMonthly) {
                    // Changed before any fee row is written, so both branches below work with the
                    // new end.
                    r.end = shown;
                    out.endCells << qMakePair(r.row, shown);
                }
            }
        }
    }

    // The class row.
    if (!numbering) {
        // A typed number that no class has yet is inserted with its number and entry stamp only;
        // the Update below fills in the rest, for old and new classes alike. tx.ok() is asked
        // first because a failed transaction also counts 0.
        if (tx.ok() && countIn(tx, QStringLiteral("Select Count(*) From ClassMaster") + byClass(no)) == 0)
            tx.exec(QStringLiteral("Insert Into ClassMaster ( CLASS_NO, ENTRY_ID, ENTRY_DATE, ENTRY_TIME ) Values ( ") +
                    SqlLiteral(no) + QStringLiteral(", ") + audit(date, time) + QStringLiteral(" )"));
    } else {
        // From here on no holds the number given to the class, and the Update and the fee rows
        // below use it.
        no = NextClassNo(tx);
    }
    // All values go into a single arg call, which replaces the markers in one pass. Chained calls
    // would also replace a "%2" that happens to stand in a name or remark.
    tx.exec(QStringLiteral("Update ClassMaster Set CLASS_NO = %1, CLASS_NAME_CHI = %2, CLASS_TYPE = %3, CLASS_GRD = %4, "
                           "ST_DATE = %5, END_DATE = %6, END_YN = %7, REMK = %8, MODIFY_ID = %9, MODIFY_DATE = %10, "
                           "MODIFY_TIME = %11")
                .arg(SqlLiteral(no), SqlLiteral(screen.name), SqlLiteral(v.typeCode), SqlLiteral(v.grdCode),
                     SqlLiteral(v.stDate), SqlLiteral(v.endDate), SqlLiteral(v.endYn), SqlLiteral(screen.remark),
                     SqlLiteral(gUserID), SqlLiteral(date), SqlLiteral(time)) +
            byClass(no));

    // The grid shows thousands separators: 1,200 is stored as 1200.
    auto amountOf = [](const FeeRow& r) { return SqlLiteral(RemoveAll(r.amount, QStringLiteral(",")), 1); };
    // The same limit of four characters as in FeeMonthList, so a cell too short to count as an end
    // there is not stored as one either.
    auto ymOf = [](const QString& cell) { return cell.size() < 4 ? QString() : RocToAdYearMonth(cell); };
    auto insertMonth = [&](const FeeRow& r, const QString& ym) {
        tx.exec(QStringLiteral("Insert Into ClassFeeDetail ( CLASS_NO, FEE_CODE, FEE_YM, FEE_AMT, REMK, ENTRY_ID, "
                               "ENTRY_DATE, ENTRY_TIME, MODIFY_ID, MODIFY_DATE, MODIFY_TIME ) Values ( ") +
                SqlLiteral(no) + ", " + SqlLiteral(r.code) + ", " + SqlLiteral(ym) + ", " + amountOf(r) + ", " +
                SqlLiteral(r.remark) + ", " + audit(date, time) + ", " + audit(date, time) + " )");
    };

    if (feeEditable) {
        // Deleting first and inserting each grid row again makes items removed from the grid
        // disappear without a comparison.
        tx.exec(QStringLiteral("Delete From ClassFee") + byClass(no));
        for (const FeeRow& r : rows) {
            if (!tx.ok())
                break;
            tx.exec(QStringLiteral("Insert Into ClassFee ( CLASS_NO, FEE_CODE, ST_YM, END_YM, FEE_AMT, REMK, ENTRY_ID, "
                                   "ENTRY_DATE, ENTRY_TIME, MODIFY_ID, MODIFY_DATE, MODIFY_TIME ) Values ( ") +
                    SqlLiteral(no) + ", " + SqlLiteral(r.code) + ", " + SqlLiteral(ymOf(r.st)) + ", " +
                    SqlLiteral(ymOf(r.end)) + ", " + amountOf(r) + ", " + SqlLiteral(r.remark) + ", " + audit(date, time) +
                    ", " + audit(date, time) + " )");
        }
        // The schedule is rebuilt the same way, one record per item and month: an item from 113/09
        // to 113/12 gives four.
        tx.exec(QStringLiteral("Delete From ClassFeeDetail") + byClass(no));
        for (const FeeRow& r : rows)
            for (const QString& ym : FeeMonthList(r.st, r.end)) {
                if (!tx.ok())
                    break;
                insertMonth(r, ym);
            }
    } else if (endChanged) {
        // The items are not editable here, so only END_YM of the monthly ones moves; amounts,
        // remarks and start months stay as stored.
        for (int i = 0; i < rows.size() && tx.ok(); ++i)
            if (monthly.value(i))
                tx.exec(QStringLiteral("Update ClassFee Set END_YM = ") + SqlLiteral(v.endMonth) + byClass(no) +
                        QStringLiteral(" And FEE_CODE = ") + SqlLiteral(rows[i].code));
        // Only the months after the stored end are new: earlier months keep what the schedule
        // holds (a fee item changed from a month on keeps its old code before that month).
        for (const FeeRow& r : rows)
            for (const QString& ym : FeeMonthList(r.st, r.end)) {
                if (!tx.ok())
                    break;
                // With a stored end of 202406 and a new one of 202409, only 202407 to 202409 go on
                // to the tests below. Without a stored end every month does.
                if (!storedEnd.isEmpty() && ym <= storedEnd)
                    continue;
                const QString month = SqlLiteral(ym);
                const QString code = SqlLiteral(r.code);
                // A receipt in a month rules that month out for all fee codes of the class; the
                // two counts after this one look at the single code.
                if (countIn(tx, "Select Count(*) From FeeReceive" + byClass(no) + " And FEE_YM = " + month) != 0)
                    continue;
                if (countIn(tx, "Select Count(*) From FeeResult" + byClass(no) + " And FEE_YM = " + month +
                                    " And FEE_CODE = " + code) != 0)
                    continue;
                // Keeps an item that already stands in the schedule from being entered twice for
                // the same month.
                if (countIn(tx, "Select Count(*) From ClassFeeDetail" + byClass(no) + " And FEE_YM = " + month +
                                    " And FEE_CODE = " + code) != 0)
                    continue;
                // A failed count reads as 0 and so slips past the three tests; this stops the
                // insert.
                if (tx.ok())
                    insertMonth(r, ym);
            }
    }
    if (!tx.commit()) {
        // Nothing was stored, so the caller must not move the end months in the grid either.
        out.endCells.clear();
        return out;
    }
    out.saved = true;
    out.classNo = no;
    return out;
}

// ---- Deletion ----------------------------------------------------------------------------

bool DeleteClass(const QString& classNo)
{
    const QString no = TrimText(classNo);
    struct Guard {
        const char* table;
        const char* message;
    };
    // The order decides which message appears when several apply: enrolled students, then
    // calculated fees, then receipts.
    const Guard guards[] = {{"StudentClass", "此班級已有編入學生，不可刪除！"},
                            {"FeeResult", "此班級已有應收學費計算結果，不可刪除！"},
                            {"FeeReceive", "此班級已有學費入帳，不可刪除！"}};
    for (const Guard& g : guards) {
        bool ok = false;
        const QString n = FetchSingleValue(QStringLiteral("Select Count(*) From ") + QString::fromLatin1(g.table) + byClass(no), &ok);
        if (!ok)
            return false;  // a count that cannot be read never lets a class go
        if (n.toLongLong() > 0) {
            checkBox(QString::fromUtf8(g.message));
            return false;
        }
    }
    if (!AskQuestion(QStringLiteral("是否確定要刪除此班級資料？"), kCheck))
        return false;
    // Opened after the question, so no write lock is held while the user makes up their mind.
    SaveTransaction tx;
    // Checked again under the write lock: a student may have been enrolled meanwhile.
    for (const Guard& g : guards)
        if (countIn(tx, QStringLiteral("Select Count(*) From ") + QString::fromLatin1(g.table) + byClass(no)) > 0) {
            tx.rollback();
            checkBox(QString::fromUtf8(g.message));
            return false;
        }
    // The class goes together with its fee items and schedule, or not at all. A guard count that
    // failed has failed the transaction too, so it cannot pass for "no rows".
    tx.exec(QStringLiteral("Delete From ClassMaster") + byClass(no));
    tx.exec(QStringLiteral("Delete From ClassFee") + byClass(no));
    tx.exec(QStringLiteral("Delete From ClassFeeDetail") + byClass(no));
    return tx.commit();
}

// ---- Copy --------------------------------------------------------------------------------

bool CheckPasteDate(const DateBoxes& b, const QString& caption, ClassField yy, ClassField mm, ClassField dd,
                    ClassField* focus)
{
    *focus = ClassField::None;
    // The same steps as for the dates in CheckClassScreen: empty, incomplete, not real. Only an
    // incomplete date names a box for the focus.
    if (b.allEmpty()) {
        checkBox(QStringLiteral("請輸入【%1】！").arg(caption));
        return false;
    }
    if (b.anyEmpty()) {
        checkBox(QStringLiteral("【%1】輸入不完整，請更正！").arg(caption));
        *focus = b.dd.isEmpty() ? dd : b.mm.isEmpty() ? mm : yy;
        return false;
    }
    bool real = YearBoxValid(b.yy);
    if (real) {
        // Reset for the same reason as in CheckClassScreen: the answer comes back in a global that
        // may still hold an earlier result.
        gChkErr = QStringLiteral("N");
        CheckAdDate(GregorianOfBoxes(b));
        real = gChkErr != QLatin1String("Y");
    }
    if (!real) {
        checkBox(QStringLiteral("【%1】輸入錯誤，請更正！").arg(caption));
        return false;
    }
    return true;
}

// Converting to a number drops leading zeros from the year while the month is padded: 099 and 9
// give "99/09".
QString PasteMonthText(const DateBoxes& b) { return plain(NumberValue(b.yy)) + QStringLiteral("/") + two(NumberValue(b.mm)); }

// Reads another class's fee items as a draft for the grid, writing nothing. The source's own
// months, columns 3 and 4, are not taken over; the new ones come from stMonth and endMonth by
// period type.
QList<CopiedFeeRow> ReadCopiedFeeRows(const QString& source, const QString& stMonth, const QString& endMonth, bool* ok)
{
    QList<CopiedFeeRow> out;
    OdbcReader r(QStringLiteral("Select FEE_CODE, (Select Max(FEE_DESC) From CodeFee Where CodeFee.FEE_CODE = "
                                "ClassFee.FEE_CODE), ST_YM, END_YM, FEE_AMT, REMK, (Select Max(PERD_TYPE) From CodeFee "
                                "Where CodeFee.FEE_CODE = ClassFee.FEE_CODE) From ClassFee") +
                 byClass(source) + QStringLiteral(" Order By FEE_CODE"));
    while (r.next()) {
        CopiedFeeRow row{r.text(1), r.text(2), QString(), QString(), r.text(5), r.text(6)};
        const QString period = r.text(7);
        // Type 1 covers the start month alone and type 2 runs from start to end: with 113/09 and
        // 114/01, type 1 gets 113/09 twice. Any other type leaves both months empty.
        if (period == QLatin1String("1")) {
            row.st = stMonth;
            row.end = stMonth;
        } else if (period == QLatin1String("2")) {
            row.st = stMonth;
            row.end = endMonth;
        }
        row.amount = FormatAmountText(row.amount);
        out << row;
    }
    *ok = r.ok();
    // If the read breaks off, the rows gathered so far are still returned, so the caller has to
    // look at ok before using them.
    return out;
}

}  // namespace classes
