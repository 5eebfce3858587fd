/*
 * Reads a month's saved bill lines back into the shared row store gDetailData, or hands over to
 * LoadFeeData when the month has none. The lines are stamped, read completely into memory, and
 * copied into the store only if the read ended without error. The rows are then narrowed, saved
 * lines of students without fee lines are deleted and the change banner is settled. The stamp and
 * month left in the window state are what SaveBills later compares with the table.
 */
#include "BillQuery.h"

#include "BillInputs.h"
#include "BillLoad.h"
#include "BillSave.h"
#include "Currency.h"
#include "DetailData.h"
#include "MessagePort.h"
#include "WindowConventions.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"
#include "basRights.h"

#include <cmath>
#include <vector>

// Each name comes from a subselect with Max, which gives exactly one value, null when nothing
// matches, so a missing or repeated code neither drops nor doubles a bill line as a join could.
// The column order is bound to the copy loop in QuerySavedBills, which goes by position. The final
// rowid keeps lines that are equal in all other keys in a fixed order.
QString SavedBillsStatement(const QString& feeYm)
{
    return QStringLiteral(
               "Select v.STUD_NO,"
               " (Select Max(s.NAME_CHI) From StudentMaster s Where s.STUD_NO = v.STUD_NO),"
               " v.CLASS_NO,"
               " (Select Max(m.CLASS_NAME_CHI) From ClassMaster m Where m.CLASS_NO = v.CLASS_NO),"
               " v.LIST_SEQ, v.FEE_CODE,"
               " (Select Max(f.FEE_DESC) From CodeFee f Where f.FEE_CODE = v.FEE_CODE),"
               " v.FEE_AMT, v.BANK_NO,"
               " (Select Max(b.BANK_NICK) From CodeBank b Where b.BANK_NO = v.BANK_NO),"
               " (Select Max(r.REMK) From FeeResult r Where r.FEE_YM = v.FEE_YM And r.CLASS_NO = v.CLASS_NO"
               " And r.STUD_NO = v.STUD_NO And r.FEE_CODE = v.FEE_CODE),"
               " v.DUE_DATE, v.LIST_TITLE, v.PDF_VOCA_DESC_1, v.PDF_VOCA_DESC_2, v.PDF_VOCA_DESC_3,"
               " v.PDF_VOCA_NAME_1, v.PDF_VOCA_NAME_2, v.PDF_VOCA_NAME_3, v.PDF_REMK, v.FEE_YM, v.DATA_SOUR"
               " From FeeResultVirtualAcct v Where v.FEE_YM = ")
        + SqlLiteral(feeYm)
        + QStringLiteral(" Order By v.STUD_NO, v.CLASS_NO, v.FEE_CODE, v.DATA_SOUR, v.LIST_SEQ, v.rowid");
}

void QuerySavedBills(BillWindowState& w)
{
    if (!HasRight(QStringLiteral("Query"), false)) {
        ShowMessage(QStringLiteral("無查詢權限！"), bill::kCheckTitle, MsgPort::Icon::Information);
        return;
    }
    if (!CheckFeeYm(w))
        return;
    const QString feeYm = BillFeeMonth(w);
    HourGlass wait;
    w.status(QStringLiteral("資料搜尋中 ..."));
    w.saveStatus = BillSaveStatus::Hidden;

    bool ok = false;
    const QString count = FetchSingleValue(
        QStringLiteral("Select Count(*) From FeeResultVirtualAcct Where FEE_YM = ") + SqlLiteral(feeYm), &ok);
    if (!ok) {
        // Whether the month was saved is not known: nothing is loaded.
        w.status(QString());
        return;
    }
    if (NumberValue(count) == 0) {
        w.bannerShown = false;
        if (CheckFeeYm(w))
            LoadFeeData(w);
        w.status(QString());
        return;
    }

    // Stamped before the lines are read: if another seat writes in between, the stamp is older
    // than the rows and the save is refused. A stamp taken after the read would hide that change.
    const RowsStamp stamp = StampRows(BillLinesSql(feeYm));
    std::vector<QStringList> fetched;
    OdbcReader r(SavedBillsStatement(feeYm));
    while (r.next()) {
        QStringList values;
        for (int c = 1; c <= 22; ++c)
            values << r.text(c);
        fetched.push_back(values);
    }
    const bool read = r.ok();
    r.close();
    // The old rows are dropped in both cases; after a failed read the store is left with kBillRows
    // blank rows.
    bill::CreateBillRows(read ? int(fetched.size()) : 0);
    if (!read) {
        // Half of a student's lines must never reach a save.
        w.refresh();
        w.saveStatus = BillSaveStatus::NoData;
        w.status(QString());
        return;
    }

    const bill::Cols c;
    int n = 0;
    for (const QStringList& values : fetched) {
        ++n;
        // Select column f goes to data column f + 1, so FEE_AMT, column 8, lands in 9. The
        // statements below then overwrite some of these cells with their shown form.
        for (int f = 1; f <= 22; ++f)
            gDetailData.setCell(n, f + 1, values[f - 1]);
        gDetailData.setCell(n, c.listSeq, QString::number(std::llround(NumberValue(values[4]))));
        gDetailData.setCell(n, c.feeAmt, Currency::fromText(RemoveAll(values[7], QStringLiteral(","))).format(0));
        gDetailData.setCell(n, c.dueDate, FormatRocDate(AdToRocDate(values[11])));
        // Receipt lines get a fixed description in place of the one from CodeFee, chosen by
        // whether FEE_CODE is "00".
        if (values[21] == bill::kFeeReceive)
            gDetailData.setCell(n, c.feeDesc, values[5] == QLatin1String("00") ? QStringLiteral("現場繳費")
                                                                               : QStringLiteral("代收繳費"));
    }
    w.loaded = stamp;
    w.loadedMonth = feeYm;

    bool shown = false;
    FilterRows(w, shown);
    w.refresh();
    ExecWrite(StaleBillsDeleteSql(feeYm));
    // The delete may have removed stamped lines, and without a new stamp the next save would take
    // that for another seat's change.
    if (NumberValue(FetchSingleValue(QStringLiteral("Select changes()"))) != 0)
        w.loaded = StampRows(BillLinesSql(feeYm));
    UpdateChangeBanner(w, feeYm);

    if (shown) {
        w.saveStatus = w.bannerShown ? BillSaveStatus::Hidden : BillSaveStatus::Saved;
    } else {
        w.saveStatus = BillSaveStatus::NoData;
        QStringList lines{QStringLiteral("年月：") + BillMonthShown(feeYm)};
        if (!TrimText(w.classNo).isEmpty())
            lines << QStringLiteral("班級：") + TrimText(w.classNo) + QStringLiteral(" - ") + w.className;
        if (!TrimText(w.studNo).isEmpty())
            lines << QStringLiteral("學生：") + TrimText(w.studNo) + QStringLiteral(" - ") + w.studName;
        lines << QStringLiteral("無資料！");
        ShowMessage(lines.join(QStringLiteral("\r\n")), QStringLiteral("查詢"), MsgPort::Icon::Information);
    }
    w.status(QString());
}
