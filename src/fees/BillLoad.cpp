/*
 * Builds the month's bill rows from the calculated fees and the payments received, and puts them
 * into gDetailData. One statement joins both sources and looks up each line's saved bill data;
 * fetchLines turns the result into Line records, and writeRows orders and stores them. LoadFeeData
 * does this for the whole month, LoadChangedFeeData only for students whose fees changed. Both
 * then narrow the rows with FilterRows, refresh the window and set the save status. A failed read
 * empties the rows instead of leaving part of them.
 */
#include "BillLoad.h"

#include "BillInputs.h"
#include "BillSave.h"
#include "Currency.h"
#include "DetailData.h"
#include "MessagePort.h"
#include "WindowConventions.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One result row of BillLoadStatement. An empty dataSour means a calculated fee, bill::kFeeReceive
// a payment.
struct Line {
    QString studNo, nameChi, classNo, className;
    int listSeq = 1;
    QString feeCode, feeDesc;
    Currency amount;
    QString remk, title;
    QString vocaDesc[3], vocaName[3];
    QString dataSour;
};

// The saved line a loaded line takes its bill number, title and signers from: a fee line of
// the same key first, then the lowest bill number.
QString savedLinePick(const QString& alias, bool withFeeCode)
{
    QString s = QStringLiteral("(Select w.rowid From FeeResultVirtualAcct w Where w.FEE_YM = %1.FEE_YM"
                               " And w.STUD_NO = %1.STUD_NO And w.CLASS_NO = %1.CLASS_NO")
                    .arg(alias);
    if (withFeeCode)
        s += QStringLiteral(" And w.FEE_CODE = %1.FEE_CODE").arg(alias);
    s += QStringLiteral(" Order By Case When Coalesce(w.DATA_SOUR, '') = '' Then 0 Else 1 End, w.LIST_SEQ Limit 1)");
    return s;
}

// These seven columns are used in both halves of the union, which must agree in number and order.
QString savedColumns()
{
    return QStringLiteral("v.LIST_TITLE, v.PDF_VOCA_DESC_1, v.PDF_VOCA_DESC_2, v.PDF_VOCA_DESC_3,"
                          " v.PDF_VOCA_NAME_1, v.PDF_VOCA_NAME_2, v.PDF_VOCA_NAME_3");
}

// A line without a saved counterpart has a null number and goes on bill 1. Otherwise the value is
// rounded, so 2.4 becomes 2 and 2.5 becomes 3, and anything beyond the int range is held at
// 2147483647.
int billNumberOf(const QString& text, bool isNull)
{
    if (isNull)
        return 1;
    const double v = std::round(NumberValue(text));
    // A saved number of 0 (or below, which the save never writes) loads as bill 1.
    if (!(v >= 1))
        return 1;
    return v > 2147483647.0 ? 2147483647 : int(v);
}

// Reads the lines of one statement and appends them; false when the statement or a fetch failed.
bool fetchLines(const QString& sql, std::vector<Line>& lines)
{
    OdbcReader r(sql);
    while (r.next()) {
        Line l;
        l.studNo = r.text(1);
        l.nameChi = r.text(2);
        l.classNo = r.text(3);
        l.className = r.text(4);
        // Columns are read by position: 5 is the bill number, 8 the amount, 11 to 13 and 14 to 16
        // the signer titles and names, 17 the source. A change to the select list must be carried
        // through here.
        l.listSeq = billNumberOf(r.text(5), r.isNull(5));
        l.feeCode = r.text(6);
        l.feeDesc = r.text(7);
        l.amount = Currency::fromText(RemoveAll(r.text(8), QStringLiteral(",")));
        l.remk = r.text(9);
        l.title = r.text(10);
        for (int i = 0; i < 3; ++i) {
            l.vocaDesc[i] = r.text(11 + i);
            l.vocaName[i] = r.text(14 + i);
        }
        l.dataSour = r.text(17);
        // The statement leaves the description of a payment empty; it is filled in here from the
        // code, "00" having its own text.
        if (l.dataSour == bill::kFeeReceive)
            l.feeDesc = l.feeCode == QLatin1String("00") ? QStringLiteral("現場繳費") : QStringLiteral("代收繳費");
        lines.push_back(std::move(l));
    }
    const bool ok = r.ok();
    r.close();
    return ok;
}

// Writes the lines into rows 1.., group by group (runs of one student and class), each group
// by ascending bill number and otherwise in fetched order.
void writeRows(const std::vector<Line>& lines, const QString& feeYm,
               const QSet<QString>* changed)
{
    bill::CreateBillRows(int(lines.size()));
    const bill::Cols c;
    // Indexes are sorted rather than the lines themselves, so the run detection below still sees
    // the fetched order.
    std::vector<int> order(lines.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::size_t start = 0;
    // A run ends as soon as student or class differs, so equal pairs must arrive next to each
    // other; the statement's Order By sees to that.
    while (start < lines.size()) {
        std::size_t end = start + 1;
        while (end < lines.size()
               && lines[end].studNo.compare(lines[start].studNo, Qt::CaseInsensitive) == 0
               && lines[end].classNo.compare(lines[start].classNo, Qt::CaseInsensitive) == 0)
            ++end;
        // Stable, so lines of one bill keep their fee-code order. Bill numbers 2, 1, 1 at
        // positions 0, 1, 2 give the order 1, 2, 0.
        std::stable_sort(order.begin() + long(start), order.begin() + long(end),
                         [&](int a, int b) { return lines[std::size_t(a)].listSeq < lines[std::size_t(b)].listSeq; });
        start = end;
    }

    const int total = int(lines.size());
    for (int n = 1; n <= total; ++n) {
        const Line& l = lines[std::size_t(order[std::size_t(n - 1)])];
        gDetailData.setCell(n, c.studNo, l.studNo);
        gDetailData.setCell(n, c.nameChi, l.nameChi);
        gDetailData.setCell(n, c.classNo, l.classNo);
        gDetailData.setCell(n, c.className, l.className);
        gDetailData.setCell(n, c.listSeq, QString::number(l.listSeq));
        gDetailData.setCell(n, c.feeCode, l.feeCode);
        gDetailData.setCell(n, c.feeDesc, l.feeDesc);
        gDetailData.setCell(n, c.feeAmt, l.amount.format(0));
        gDetailData.setCell(n, c.remk, l.remk);
        gDetailData.setCell(n, c.listTitle, l.title);
        gDetailData.setCell(n, c.vocaDesc1, l.vocaDesc[0]);
        gDetailData.setCell(n, c.vocaDesc2, l.vocaDesc[1]);
        gDetailData.setCell(n, c.vocaDesc3, l.vocaDesc[2]);
        gDetailData.setCell(n, c.vocaName1, l.vocaName[0]);
        gDetailData.setCell(n, c.vocaName2, l.vocaName[1]);
        gDetailData.setCell(n, c.vocaName3, l.vocaName[2]);
        gDetailData.setCell(n, c.dataSour, l.dataSour);
        gDetailData.setCell(n, c.feeYm, feeYm);
        const bool isChanged = changed == nullptr || changed->contains(l.studNo);
        gDetailData.setCell(n, c.changeYn, isChanged ? QStringLiteral("Y") : QString());
    }
}

// A load whose statement failed holds no line: half a student's lines must never reach a save.
void endFailedLoad(BillWindowState& w)
{
    bill::CreateBillRows();
    w.refresh();
    w.saveStatus = BillSaveStatus::NoData;
    w.status(QString());
}

// Names the class and the student only when they were given, so the user sees which filter found
// nothing.
void noDataMessage(const BillWindowState& w, const QString& feeYm)
{
    QStringList lines{QStringLiteral("年月：") + BillMonthShown(feeYm)};
    if (!TrimText(w.classNo).isEmpty())
        lines << QStringLiteral("班級：") + TrimText(w.classNo) + QStringLiteral(" - ") + TrimText(w.className);
    if (!TrimText(w.studNo).isEmpty())
        lines << QStringLiteral("學生：") + TrimText(w.studNo) + QStringLiteral(" - ") + TrimText(w.studName);
    lines << QStringLiteral("無資料！");
    ShowMessage(lines.join(QStringLiteral("\r\n")), QStringLiteral("重新載入"), MsgPort::Icon::Information);
}

}  // namespace

// An empty studNo selects the whole month. Payments are negated, so a RECE_AMT of 500 becomes -500
// and lowers the total of its bill. The final Order By applies to the whole union and uses the
// column names of the first half; the empty DATA_SOUR sorts fees before payments with the same
// code, and SORT_KEY settles the rest by rowid.
QString BillLoadStatement(const QString& feeYm, const QString& studNo)
{
    const QString month = SqlLiteral(feeYm);
    const QString feeOnly = studNo.isEmpty() ? QString() : QStringLiteral(" And r.STUD_NO = ") + SqlLiteral(studNo);
    const QString receOnly = studNo.isEmpty() ? QString() : QStringLiteral(" And e.STUD_NO = ") + SqlLiteral(studNo);
    return QStringLiteral(
               "Select r.STUD_NO As STUD_NO,"
               " (Select s.NAME_CHI From StudentMaster s Where s.STUD_NO = r.STUD_NO Limit 1) As NAME_CHI,"
               " r.CLASS_NO As CLASS_NO,"
               " (Select m.CLASS_NAME_CHI From ClassMaster m Where m.CLASS_NO = r.CLASS_NO Limit 1) As CLASS_NAME_CHI,"
               " v.LIST_SEQ As LIST_SEQ, r.FEE_CODE As FEE_CODE,"
               " (Select f.FEE_DESC From CodeFee f Where f.FEE_CODE = r.FEE_CODE Limit 1) As FEE_DESC,"
               " r.FEE_AMT As FEE_AMT, r.REMK As REMK, ")
        + savedColumns()
        + QStringLiteral(", '' As DATA_SOUR, r.rowid As SORT_KEY"
                         " From FeeResult r Left Join FeeResultVirtualAcct v On v.rowid = ")
        + savedLinePick(QStringLiteral("r"), true) + QStringLiteral(" Where r.FEE_YM = ") + month + feeOnly
        + QStringLiteral(
              " Union All "
              "Select e.STUD_NO,"
              " (Select s.NAME_CHI From StudentMaster s Where s.STUD_NO = e.STUD_NO Limit 1),"
              " e.CLASS_NO,"
              " (Select m.CLASS_NAME_CHI From ClassMaster m Where m.CLASS_NO = e.CLASS_NO Limit 1),"
              " v.LIST_SEQ, e.RECE_CODE, '', e.RECE_AMT * -1, e.REMK, ")
        + savedColumns()
        + QStringLiteral(", 'FeeReceive', e.rowid From FeeReceive e Left Join FeeResultVirtualAcct v On v.rowid = ")
        + savedLinePick(QStringLiteral("e"), false) + QStringLiteral(" Where e.FEE_YM = ") + month + receOnly
        + QStringLiteral(" Order By STUD_NO, CLASS_NO, FEE_CODE, DATA_SOUR, SORT_KEY");
}

// Does not validate the month itself, so CheckFeeYm should have passed before it is called.
void LoadFeeData(BillWindowState& w)
{
    const QString feeYm = BillFeeMonth(w);
    HourGlass wait;
    // Taken before the lines are read: a save by another seat after this point makes our save
    // refuse rather than write over it.
    const RowsStamp stamp = StampRows(BillLinesSql(feeYm));
    std::vector<Line> lines;
    if (!fetchLines(BillLoadStatement(feeYm), lines)) {
        endFailedLoad(w);
        return;
    }
    QStringList changedList;
    QSet<QString> changed;
    // If the comparison fails the load still goes on: the set stays empty, no row is marked as
    // changed, and the banner tells the user that the check was not made.
    if (CheckFeeChanged(feeYm, changedList))
        changed = QSet<QString>(changedList.begin(), changedList.end());
    else
        RaiseUncheckedBanner(w, feeYm);
    writeRows(lines, feeYm, &changed);
    // The stamp covers the month's saved lines, so it is kept together with the month it belongs
    // to.
    w.loaded = stamp;
    w.loadedMonth = feeYm;

    bool shown = false;
    // Runs after writeRows because it filters gDetailData in place, and before the refresh so that
    // the window shows only the kept rows.
    FilterRows(w, shown);
    w.refresh();
    if (shown) {
        w.saveStatus = BillSaveStatus::NotSaved;
    } else {
        w.saveStatus = BillSaveStatus::NoData;
        noDataMessage(w, feeYm);
    }
    w.status(QString());
}

void LoadChangedFeeData(BillWindowState& w)
{
    if (!CheckFeeYm(w))
        return;
    const QString feeYm = BillFeeMonth(w);
    HourGlass wait;
    QStringList changed;
    if (!CheckFeeChanged(feeYm, changed)) {
        // Which students changed is not known: the rows stay as they are.
        RaiseUncheckedBanner(w, feeYm);
        w.status(QString());
        return;
    }
    // No changed student means nothing to show, so the rows are emptied without a message.
    if (changed.isEmpty()) {
        bill::CreateBillRows();
        w.refresh();
        w.status(QString());
        w.saveStatus = BillSaveStatus::NoData;
        return;
    }
    const RowsStamp stamp = StampRows(BillLinesSql(feeYm));
    std::vector<Line> lines;
    // One statement per student, all appended to the same vector. If any of them fails, the lines
    // of the students before it are dropped too.
    for (const QString& studNo : changed)
        if (!fetchLines(BillLoadStatement(feeYm, studNo), lines)) {
            endFailedLoad(w);
            return;
        }
    // Every line here belongs to a changed student, so no set is passed and all rows are marked.
    writeRows(lines, feeYm, nullptr);
    w.loaded = stamp;
    w.loadedMonth = feeYm;
    bool shown = false;
    FilterRows(w, shown);
    w.refresh();
    // Unlike LoadFeeData, an empty result after filtering sets only the status and shows no
    // message box.
    w.saveStatus = shown ? BillSaveStatus::NotSaved : BillSaveStatus::NoData;
    w.status(QString());
}
