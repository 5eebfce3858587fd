/*
 * Fills the shared grid data with a class's students and what each still owes, polices edits to
 * the payment cells, and turns the paid rows into FeeReceive inserts. The state lives in
 * ColumnTable and gDetailData, and cells are found by field name, so DefineReceiptGridFields has
 * to run before the rest. From there a class is loaded, amounts and dates are typed or filled in
 * bulk, and the checks run before the save. CheckReceiptRows hands back the row count that
 * SaveClassReceipts expects, and the save itself repeats none of those checks.
 */
#include "ClassReceipts.h"

#include "CellChecks.h"
#include "ColumnTable.h"
#include "DetailData.h"
#include "DetailGrid.h"
#include "MessagePort.h"
#include "RunState.h"
#include "StudentAccount.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

namespace {
const QString kStudNo = QStringLiteral("STUD_NO");
const QString kReceAmt = QStringLiteral("RECE_AMT");
const QString kReceDate = QStringLiteral("RECE_DATE");

void inform(const QString& text) { ShowMessage(text, QStringLiteral("檢查"), MsgPort::Icon::Information); }

bool hasStudent(int row) { return !TrimText(FieldCell(row, kStudNo)).isEmpty(); }

// Works from the loaded cells, not from the database. Due 3000 with 1000 received gives 2000; the
// result is negative when more was received than was due.
Currency outstandingOf(int row)
{
    return MoneyOfText(FieldCell(row, QStringLiteral("TTL_FEE_AMT"))) -
           MoneyOfText(FieldCell(row, QStringLiteral("DB_RECE_AMT")));
}
}  // namespace

void DefineReceiptGridFields()
{
    // The empty first entry puts "$" at index 1, "@" at 2 and "#" at 3.
    gTemplateMarkers = QStringList{QString(), QStringLiteral("$"), QStringLiteral("@"), QStringLiteral("#")};
    AddGridColumn(0);
    struct Def {
        const char* name;
        const char* caption;
        int length;
        const char* type;
        bool readOnly;
        bool stored;
    };
    const Def defs[] = {
        {"STUD_NO", "學生編號", 15, "T", true, true},   {"NAME_CHI", "姓名", 50, "T", false, false},
        {"FEE_YM", "收費年月", 6, "T", false, false},   {"TTL_FEE_AMT", "應收金額", 10, "C", true, true},
        {"RECE_AMT", "繳費金額", 10, "C", false, true}, {"RECE_DATE", "繳費日期", 10, "D", false, true},
        {"DB_RECE_AMT", "已繳金額", 10, "C", true, true}, {"REMK", "備註", 250, "T", false, true},
    };
    // Entry 0, added above, is the row number column, so the count is raised before use and the
    // fields take entries 1 to 8 in the order of defs.
    int n = 0;
    for (const Def& d : defs) {
        AddGridColumn(++n);
        GridColumn& c = ColumnTable[n];
        c.name = QString::fromLatin1(d.name);
        c.caption = QString::fromUtf8(d.caption);
        c.length = d.length;
        c.type = QString::fromLatin1(d.type);
        c.readOnly = d.readOnly;
        c.stored = d.stored;
    }
}

void ClearReceiptRows()
{
    // Keeps the present number of rows, or starts with 1000 when there are none. Entry k lives in
    // data column k + 1, which is why the data needs one column more than the table has fields: 9
    // for the 8 defined above.
    const int rows = gDetailData.rows() > 0 ? gDetailData.rows() : 1000;
    gDetailData.create(rows, ColumnTable.count() + 1, true);
}

QString ClassReceiptLoadStatement(const QString& classNo)
{
    const QString cls = SqlLiteral(classNo);
    // One pass per table for the whole class: the students, the latest fee month of each in the
    // class, the amount due for that month, what is received for it and the earliest remark.
    const QString latest = QStringLiteral("(Select STUD_NO, Max(FEE_YM) As YM From FeeResult Where CLASS_NO = ") + cls +
                           QStringLiteral(" Group By STUD_NO)");
    // The left joins keep a student who has no fees or receipts in the class. Fees of 202401 and
    // 202402 give the month 202402, and the amounts of 202401 are left out of both sums. For a
    // student without a fee month, IfNull turns the month into '', so receipts with an empty month
    // match. Fees and receipts are summed before they are joined, and N = 1 leaves one remark, so
    // several receipts neither multiply the student's row nor inflate the due amount.
    const QString sql =
        QStringLiteral("Select S.STUD_NO, S.NAME_CHI, M.YM, D.DUE, R.RECE, K.REMK From (Select SC.STUD_NO, SM.NAME_CHI, "
                       "SC.rowid As ORD From StudentClass SC Join StudentMaster SM On SM.STUD_NO = SC.STUD_NO Where "
                       "SC.CLASS_NO = ") +
        cls + QStringLiteral(") S Left Join ") + latest +
        QStringLiteral(" M On M.STUD_NO = S.STUD_NO Left Join (Select F.STUD_NO, Sum(F.FEE_AMT) As DUE From FeeResult F "
                       "Join ") +
        latest +
        QStringLiteral(" L On L.STUD_NO = F.STUD_NO And L.YM = F.FEE_YM Where F.CLASS_NO = ") + cls +
        QStringLiteral(" Group By F.STUD_NO) D On D.STUD_NO = S.STUD_NO Left Join (Select STUD_NO, FEE_YM, Sum(RECE_AMT) "
                       "As RECE From FeeReceive Where CLASS_NO = ") +
        cls +
        QStringLiteral(" Group By STUD_NO, FEE_YM) R On R.STUD_NO = S.STUD_NO And R.FEE_YM = IfNull(M.YM, '') Left Join "
                       "(Select STUD_NO, FEE_YM, REMK, Row_Number() Over (Partition By STUD_NO, FEE_YM Order By "
                       "RECE_DATE, rowid) As N From FeeReceive Where CLASS_NO = ") +
        cls +
        QStringLiteral(") K On K.STUD_NO = S.STUD_NO And K.FEE_YM = IfNull(M.YM, '') And K.N = 1 Order By S.STUD_NO, "
                       "S.ORD");
    return sql;
}

int LoadClassReceiptRows(const QString& classNo)
{
    // Emptied before the read, so a smaller class leaves no students of the previous one below its
    // last row.
    ClearReceiptRows();
    const QString sql = ClassReceiptLoadStatement(classNo);
    // FieldIndex gives the entry and the data column is one higher. The positions are looked up
    // once here instead of for each student.
    const int studNo = FieldIndex(kStudNo) + 1, name = FieldIndex(QStringLiteral("NAME_CHI")) + 1,
              feeYm = FieldIndex(QStringLiteral("FEE_YM")) + 1, due = FieldIndex(QStringLiteral("TTL_FEE_AMT")) + 1,
              received = FieldIndex(QStringLiteral("DB_RECE_AMT")) + 1, remk = FieldIndex(QStringLiteral("REMK")) + 1;
    OdbcReader r(sql);
    int row = 0;
    while (r.next()) {
        ++row;
        // Has to come before the writes, as the class may have more students than the grid has
        // rows.
        gDetailData.ensureRows(row);
        gDetailData.setCell(row, studNo, r.text(1));
        gDetailData.setCell(row, name, r.text(2));
        gDetailData.setCell(row, feeYm, r.text(3));
        // Goes through Currency so that the cell holds the grid's display form rather than the
        // text the database returned.
        gDetailData.setCell(row, due, AmountText(MoneyOfText(r.text(4))));
        gDetailData.setCell(row, received, AmountText(MoneyOfText(r.text(5))));
        gDetailData.setCell(row, remk, r.text(6));
    }
    // next() ends the loop on a failure as well as at the end, so this is where the two are told
    // apart. Rows read before the failure are wiped, or a partial class would pass for a complete
    // one.
    if (!r.ok()) {
        ClearReceiptRows();
        return -1;
    }
    return row;
}

void ApplyReceiptCellRules(DetailGrid* grid, int row, int entry, const QString& oldValue)
{
    if (entry < 1 || entry > ColumnTable.count())
        return;
    // Read-only cells, the lookup fill (none here), and the date and amount forms.
    CellChangeOptions options;
    options.zeroAmounts = false;
    // Comes before the limits below because it may reject or reformat the entry; they must judge
    // the text it leaves in the cell, which is read afresh after it.
    HandleCellChange(grid, row, entry, oldValue, options);
    if (ColumnTable[entry].name != kReceAmt || ColumnTable[entry].locked())
        return;
    const QString amount = gDetailData.cell(row, entry + 1);
    if (amount.isEmpty())
        return;
    // With 2000 outstanding, 2000 is accepted and 2500 is emptied with a message. The limit is
    // what remains for the month, not the full due amount.
    const Currency outstanding = outstandingOf(row);
    if (MoneyOfText(amount) > outstanding) {
        gDetailData.setCell(row, entry + 1, QString());
        QString shown = outstanding.toString();
        inform(QStringLiteral("金額超出本期應繳金額：") + FormatAmountTextZero(shown) + QStringLiteral("，不可溢繳！"));
    }
    // Reads the cell again instead of reusing amount, since the check above may have just emptied
    // it.
    if (MoneyOfText(gDetailData.cell(row, entry + 1)) < Currency()) {
        gDetailData.setCell(row, entry + 1, QString());
        inform(QStringLiteral("繳費金額不可為負數！"));
    }
    // The grid may be null here; the rules then act on the data alone.
    if (grid)
        grid->ReBind();
}

QColor ReceiptCellTextColour(int row, int entry)
{
    // The fields are compared by looked-up index, so reordering the column definitions does not
    // move the colours.
    if (entry != 0 && entry != FieldIndex(kReceAmt) && entry != FieldIndex(kReceDate))
        return QColor();
    return hasStudent(row) ? QColor(255, 0, 0) : QColor(0, 0, 128);
}

void FillOutstandingAmounts()
{
    for (int row = 1; row <= gDetailData.rows(); ++row) {
        // An amount already typed in the row is overwritten, while a row with nothing outstanding
        // keeps its cell. The value equals the limit in ApplyReceiptCellRules, so it cannot be an
        // overpayment.
        const Currency outstanding = outstandingOf(row);
        if (hasStudent(row) && outstanding > Currency())
            SetFieldCell(row, kReceAmt, AmountText(outstanding));
    }
}

void SetReceiptDateForAll(const QString& rocDate)
{
    // Depends on the amounts being there first: after an auto-fill it reaches the filled rows,
    // before it they would be passed over. Dates already entered are replaced, and the text is
    // stored as given.
    for (int row = 1; row <= gDetailData.rows(); ++row)
        if (hasStudent(row) && MoneyOfText(FieldCell(row, kReceAmt)) > Currency())
            SetFieldCell(row, kReceDate, rocDate);
}

QString ReceiptDatePrompt(const QString& todayAd)
{
    // Expects todayAd as yyyymmdd. 20240315 gives year 2024 - 1911 = 113, month 3 and day 15;
    // toInt drops the leading zero of the month.
    const int year = todayAd.left(4).toInt() - 1911;
    const int month = todayAd.mid(4, 2).toInt();
    const int day = todayAd.mid(6, 2).toInt();
    return QStringLiteral("請輸入欲設定的【繳費日期】") + QStringLiteral("\n") + QStringLiteral("例如：民國 ") +
           QString::number(year) + QStringLiteral(" 年 ") + QString::number(month) + QStringLiteral(" 月 ") +
           QString::number(day) + QStringLiteral(" 日輸入 ") + AdToRocDate(todayAd);
}

QString CheckReceiptRows(int& rows)
{
    const int total = gDetailData.rows();
    rows = 0;
    // Stops at the first empty line, or at total when the grid is full.
    while (rows < total && !gDetailData.lineEmpty(rows + 1))
        ++rows;
    // Row rows + 1 is already known to be empty, so the search starts one below it. With rows 1 to
    // 3 filled and row 4 empty, anything found from row 5 on means a gap.
    for (int row = rows + 2; row <= total; ++row) {
        if (!gDetailData.lineEmpty(row)) {
            inform(QStringLiteral("資料間有空行"));
            return QStringLiteral("Error");
        }
    }
    for (int k = 1; k <= ColumnTable.count(); ++k)
        if (ColumnTable[k].required && CheckRequiredField(rows, ColumnTable[k].name) == QLatin1String("Error"))
            return QStringLiteral("Error");
    // Looks at the payment date only where a payment is entered; a student row without an amount
    // may leave it blank.
    for (int row = 1; row <= total; ++row) {
        if (hasStudent(row) && MoneyOfText(FieldCell(row, kReceAmt)) > Currency() &&
            TrimText(FieldCell(row, kReceDate)).isEmpty()) {
            inform(QStringLiteral("第 ") + QString::number(row) +
                   QStringLiteral(" 筆資料有繳費金額但是沒有繳費日期，請輸入！"));
            return QStringLiteral("Error");
        }
    }
    // The spelling is part of the result callers receive, so it must not be changed here alone.
    return QStringLiteral("Currect");
}

bool SaveClassReceipts(const QString& classNo, int rows, const QString& userId)
{
    const QString date = CurrentDateText();
    const QString time = CurrentTimeText();
    SaveTransaction tx;
    // The first failed statement ends the loop through tx.ok(), and no further rows are sent.
    for (int row = 1; row <= rows && tx.ok(); ++row) {
        // Rows without a payment are normal, as not everyone in the class pays at once; they are
        // skipped without a message.
        const Currency amount = MoneyOfText(FieldCell(row, kReceAmt));
        if (!hasStudent(row) || amount <= Currency())
            continue;
        // The amount goes in as a number, never as the grid's text with its separators.
        const QString number = SqlLiteral(amount.toString(), 1);
        // The same number fills RECE_AMT and ORI_RECE_AMT, so the original amount starts equal to
        // the received one. The date is converted from the grid's ROC form to the AD form for
        // storage.
        tx.exec(QStringLiteral("Insert Into FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT, "
                               "ORI_RECE_AMT, REMK, ENTRY_ID, ENTRY_DATE, ENTRY_TIME, MODIFY_ID, MODIFY_DATE, "
                               "MODIFY_TIME) Values (") +
                QStringList{SqlLiteral(FieldCell(row, kStudNo)), SqlLiteral(FieldCell(row, QStringLiteral("FEE_YM"))),
                            SqlLiteral(classNo), SqlLiteral(RocToAdDate(FieldCell(row, kReceDate))),
                            SqlLiteral(gOnSiteReceCode), number, number,
                            SqlLiteral(FieldCell(row, QStringLiteral("REMK"))), SqlLiteral(userId), SqlLiteral(date),
                            SqlLiteral(time), SqlLiteral(userId), SqlLiteral(date), SqlLiteral(time)}
                    .join(QStringLiteral(", ")) +
                QStringLiteral(")"));
    }
    return tx.commit();
}
