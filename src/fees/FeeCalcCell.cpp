/*
 * Applies the fee grid's rules directly to the rows of gDetailData. A typed value goes through
 * ApplyFeeCellEdit; a lookup is first checked by CellButtonRefusal, with RowCells as the snapshot
 * that ApplyFeeLookupPick later compares or puts back. On both paths a changed row ends in
 * MarkChanged, which blanks SAVE_YN and moves the status box on, and FeeCellStyleOf then draws the
 * row's text in red. A nonzero ORI_FEE_AMT, an upload mark and UPDATE_YN "N" are the locks that
 * recur across editing, lookups and deletion.
 */
#include "FeeCalcCell.h"

#include "CellChecks.h"
#include "ColumnTable.h"
#include "Currency.h"
#include "DetailData.h"
#include "MessagePort.h"
#include "RunState.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

namespace feecalc {

namespace {

void Refuse(const QString& text) { ShowMessage(text, QStringLiteral("檢查"), MsgPort::Icon::Information); }

const QString kStud = QStringLiteral("STUD_NO");
const QString kCode = QStringLiteral("FEE_CODE");
const QString kAdj = QStringLiteral("ADJ_AMT");
const QString kAdjCode = QStringLiteral("ADJ_CODE");
const QString kAdjDesc = QStringLiteral("ADJ_DESC");
const QString kOri = QStringLiteral("ORI_FEE_AMT");

bool PrevBalance(int row)
{
    // Without the test for an empty gPrevBalFeeCode, a row whose FEE_CODE is still blank would
    // equal it and count as the previous balance.
    return !gPrevBalFeeCode.isEmpty() && Cell(row, kCode) == gPrevBalFeeCode;
}

bool Uploaded(int row)
{
    return !Cell(row, QStringLiteral("UPLOAD_DATE")).trimmed().isEmpty() ||
           !Cell(row, QStringLiteral("UPLOAD_FILE")).trimmed().isEmpty();
}

// The student's receipts in the class and Gregorian month; -1 when the count could not be read
// (its statement box has been shown).
long long StudentReceipts(const QString& feeYm, const QString& classNo, const QString& studNo)
{
    // ok tells a failed read from a true count of 0; callers must treat -1 as a refusal, not as
    // "no receipts".
    bool ok = true;
    const QString n = FetchSingleValue("Select Count(*) From FeeReceive Where FEE_YM=" + SqlLiteral(feeYm) +
                                           " And CLASS_NO=" + SqlLiteral(classNo) + " And STUD_NO=" + SqlLiteral(studNo),
                                       &ok);
    return ok ? n.toLongLong() : -1;
}

// A changed row is no longer as saved; the window's "已存檔" becomes "有異動資料請存檔".
void MarkChanged(int row, StatusBox& box)
{
    SetCell(row, QStringLiteral("SAVE_YN"), QString());
    // An unsaved month keeps "尚未存檔", because an edit does not make it a saved one; any other text,
    // an empty one included, moves to changed.
    if (box.text != kStatusChanged && box.text != kStatusUnsaved) {
        box.text = kStatusChanged;
        box.visible = true;
    }
}

}  // namespace

bool ApplyFeeCellEdit(int row, int entry, const QString& oldValue, const FeeInputs& in, StatusBox& box)
{
    if (entry < 1 || entry > ColumnTable.count())
        return false;
    const int col = entry + 1;
    // A refusal through here puts the old text back and returns false, so neither SAVE_YN nor the
    // status box is touched.
    auto restore = [&](const QString& message) {
        if (!message.isEmpty())
            Refuse(message);
        gDetailData.setCell(row, col, oldValue);
        return false;
    };
    const QString roc = RocYearMonthOf(in.year, in.month);
    if (roc.isEmpty())
        return restore(QString());
    const QString feeYm = RocToAdYearMonth(roc);
    gDetailData.setCell(row, col, gDetailData.cell(row, col).trimmed());
    if (Uploaded(row))
        return restore(QStringLiteral("此筆資料已上傳，不可修改"));
    if (Cell(row, QStringLiteral("UPDATE_YN")).trimmed() == QStringLiteral("N"))
        return restore(QStringLiteral("此學生在此月份已有收款資料，不可修改"));
    if (CheckReadOnlyCell(row, entry, oldValue) == QStringLiteral("Error"))
        return false;
    const GridColumn& column = ColumnTable[entry];
    if (column.isAmount() && !gDetailData.cell(row, col).isEmpty()) {
        QString text = gDetailData.cell(row, col);
        gDetailData.setCell(row, col, FormatAmountText(text));
    }
    const QString name = column.name;
    const QString value = gDetailData.cell(row, col);
    if (name == kStud) {
        const long long receipts = StudentReceipts(feeYm, in.classNo, value);
        // An unreadable count cannot clear the student: the statement box has been shown.
        if (receipts < 0)
            return restore(QString());
        if (receipts > 0)
            return restore(QStringLiteral("此學生在此月份已有收款資料，不可輸入！"));
        // A nonzero ORI_FEE_AMT ties the line to its student and its fee code; the FEE_CODE branch
        // makes the same test, so only lines with zero there can be re-keyed.
        if (!AmountOf(Cell(row, kOri)).isZero())
            return restore(QStringLiteral("此筆資料不可修改【學號】！"));
        if (!value.isEmpty())
            FillStudentInfo(row);
        // FillStudentInfo reports an unknown number only by leaving the name empty, so an empty
        // NAME_CHI stands for "no such student" and the line is cleared.
        if (value.isEmpty() || Cell(row, QStringLiteral("NAME_CHI")).isEmpty())
            gDetailData.clearLine(row);
    } else if (name == kCode) {
        if (!AmountOf(Cell(row, kOri)).isZero())
            return restore(QStringLiteral("此筆資料不可修改【收費項目】！"));
        const QString desc = FetchSingleValue("Select FEE_DESC From CodeFee Where FEE_CODE=" + SqlLiteral(value));
        SetCell(row, QStringLiteral("FEE_DESC"), desc);
        // A code without a description in CodeFee is taken back out. Typed into a blank cell it
        // leaves "" against an old "", so the comparison at the end finds no change; typed over
        // "A1" it does.
        if (desc.isEmpty())
            SetCell(row, kCode, QString());
    } else if (name == kAdj) {
        const Currency a = AmountOf(value);
        if (Cell(row, kStud).isEmpty() && !a.isZero()) {
            Refuse(QStringLiteral("此筆資料沒有輸入【學號】！"));
            SetCell(row, kAdj, QString());
            return true;
        }
        if (PrevBalance(row) && !a.isZero()) {
            Refuse(QStringLiteral("此筆資料為【前期餘額】，不可輸入【調整金額】！"));
            SetCell(row, kAdj, QString());
            return true;
        }
        // The month's amount is rebuilt from ORI_FEE_AMT and not from the last FEE_AMT, so
        // repeated edits do not add up: 3,000 with -500 gives 2,500, and changing that to -200
        // gives 2,800.
        SetCell(row, QStringLiteral("FEE_AMT"), AmountCell(AmountOf(Cell(row, kOri)) + a));
        if (a.isZero()) {
            SetCell(row, kAdjCode, QString());
            SetCell(row, kAdjDesc, QString());
        }
    } else if (name == kAdjCode) {
        auto clearBoth = [&](const QString& message) {
            Refuse(message);
            SetCell(row, kAdjCode, QString());
            SetCell(row, kAdjDesc, QString());
            return true;
        };
        // Emptying the reason passes all three refusals; desc is then "" and both reason cells go
        // blank.
        const bool given = !value.isEmpty();
        if (given && Cell(row, kStud).isEmpty())
            return clearBoth(QStringLiteral("此筆資料非【學生資料】！"));
        if (given && PrevBalance(row))
            return clearBoth(QStringLiteral("此筆資料為【前期餘額】，不可輸入【調整原因】！"));
        if (given && AmountOf(Cell(row, kAdj)).isZero())
            return clearBoth(QStringLiteral("請先輸入【調整金額】！"));
        const QString desc =
            given ? FetchSingleValue("Select ADJ_DESC From CodeAdjust Where ADJ_CODE=" + SqlLiteral(value)) : QString();
        SetCell(row, kAdjDesc, desc);
        if (desc.isEmpty())
            SetCell(row, kAdjCode, QString());
    }
    // Only the edited cell is compared, after the rules have run, so text that was normalised back
    // to its old value leaves the row marked as saved.
    if (gDetailData.cell(row, col) != oldValue) {
        MarkChanged(row, box);
        return true;
    }
    return false;
}

QStringList RowCells(int row)
{
    QStringList cells;
    for (int c = 0; c <= gDetailData.cols(); ++c)
        cells << gDetailData.cell(row, c);
    return cells;
}

void ApplyFeeLookupPick(int row, const QString& field, const QStringList& before, const FeeInputs& in, StatusBox& box)
{
    if (row < 1)
        return;
    // Columns 0 and 1 are left alone because the first field, entry 1, lives in data column 2.
    auto restoreRow = [&] {
        for (int c = 2; c <= gDetailData.cols(); ++c)
            gDetailData.setCell(row, c, before.value(c));
    };
    if (field == kStud) {
        const QString stud = Cell(row, kStud);
        if (!stud.isEmpty()) {
            // A picked student passes the receipt check of a typed one.
            const QString roc = RocYearMonthOf(in.year, in.month);
            // An invalid month counts as -1, like an unreadable count: both are nonzero, so the
            // pick is undone, and only a real count such as 2 adds the message.
            const long long receipts = roc.isEmpty() ? -1 : StudentReceipts(RocToAdYearMonth(roc), in.classNo, stud);
            if (receipts != 0) {
                if (receipts > 0)
                    Refuse(QStringLiteral("此學生在此月份已有收款資料，不可輸入！"));
                restoreRow();
                return;
            }
            FillStudentInfo(row);
        } else {
            gDetailData.clearLine(row);
        }
    }
    // The whole row is compared, since a pick may write more cells than the one whose button was
    // pressed; the refusal above has already returned, so a restored row is not marked.
    if (RowCells(row) != before)
        MarkChanged(row, box);
}

// Only returns the text and shows nothing. The field checks mirror the refusals of
// ApplyFeeCellEdit, but here they run before the row locks, so an uploaded line with ORI_FEE_AMT
// 3,000 gives the 【學號】 message for STUD_NO.
QString CellButtonRefusal(int row, const QString& field)
{
    if (field == kStud && !AmountOf(Cell(row, kOri)).isZero())
        return QStringLiteral("此筆資料不可修改【學號】！");
    if (field == kCode && !AmountOf(Cell(row, kOri)).isZero())
        return QStringLiteral("此筆資料不可修改【收費項目】！");
    if (field == kAdjCode) {
        if (Cell(row, kStud).isEmpty())
            return QStringLiteral("此筆資料非【學生資料】！");
        if (PrevBalance(row))
            return QStringLiteral("此筆資料為【前期餘額】，不可輸入【調整原因】！");
        if (AmountOf(Cell(row, kAdj)).isZero())
            return QStringLiteral("請先輸入【調整金額】！");
    }
    // A pick would change a locked line as typing may not.
    if (field == kStud || field == kCode || field == kAdjCode) {
        if (Uploaded(row))
            return QStringLiteral("此筆資料已上傳，不可修改");
        if (Cell(row, QStringLiteral("UPDATE_YN")).trimmed() == QStringLiteral("N"))
            return QStringLiteral("此學生在此月份已有收款資料，不可修改");
    }
    return QString();
}

bool AddFeeLine(int row)
{
    if (Cell(row, QStringLiteral("UPDATE_YN")) == QStringLiteral("N")) {
        Refuse(QStringLiteral("此學生【") + Cell(row, QStringLiteral("NAME_CHI")) +
               QStringLiteral("】在此月份已有收款資料，不可增加空行！"));
        return false;
    }
    // The store grows when its last row is in use: no line drops off.
    gDetailData.insertLine(row + 1);
    for (const char* f : {"STUD_NO", "NAME_CHI", "ID_NO"})
        SetCell(row + 1, QString::fromLatin1(f), Cell(row, QString::fromLatin1(f)));
    return true;
}

bool DeleteFeeLine(int row)
{
    // The first test that hits decides the message, and the row is deleted only when all three
    // pass.
    if (!AmountOf(Cell(row, kOri)).isZero()) {
        Refuse(QStringLiteral("此筆資料有設定應收金額，不可刪除！"));
        return false;
    }
    if (Uploaded(row)) {
        Refuse(QStringLiteral("此筆資料已上傳，不可刪除！"));
        return false;
    }
    if (Cell(row, QStringLiteral("UPDATE_YN")).trimmed() == QStringLiteral("N")) {
        Refuse(QStringLiteral("此學生在此月份已有收款資料，不可刪除！"));
        return false;
    }
    gDetailData.deleteLine(row);
    return true;
}

FeeCellStyle FeeCellStyleOf(int row, int entry)
{
    static const QColor red(255, 0, 0), darkBlue(0, 0, 128), grey(224, 224, 224), white(255, 255, 255);
    FeeCellStyle s;
    s.background = white;
    // The row-number cell shows whether the row has a student. It returns before the
    // previous-balance test, so it stays white and unlocked even on such a row.
    if (entry == 0) {
        s.text = Cell(row, kStud).isEmpty() ? darkBlue : red;
        return s;
    }
    if (PrevBalance(row)) {
        s.background = grey;
        s.locked = true;
    }
    s.text = Cell(row, QStringLiteral("SAVE_YN")) == QStringLiteral("Y") ? darkBlue : red;
    return s;
}

}  // namespace feecalc
