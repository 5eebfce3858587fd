/*
 * Supplies the contents of the class status sheets: the query for one class and one status, the
 * sheet's name, and the layout of the rows. ClassStatusSql yields fee lines and receipt lines in
 * one column order, which WriteStatusRows reads by index from 0 to 10. It also sorts by student
 * first, and the writer depends on that, since it finds a new student by comparing each row with
 * the one before.
 */
#include "ClassStatusRows.h"

#include "Currency.h"
#include "ReportBInput.h"
#include "TextLimit.h"
#include "Workbook.h"
#include "basComFunc.h"
#include "basDate.h"

namespace classbook {

namespace {

// The alias is put directly before the column name, so it would have to include its own dot; an
// empty one leaves the column unqualified.
QString Window(const ReportBInput& in, const QString& alias)
{
    QString w;
    if (!in.startDate().isEmpty())
        w += QStringLiteral(" And ") + alias + QStringLiteral("RECE_DATE >= ") + SqlLiteral(in.startDate());
    if (!in.endDate().isEmpty())
        w += QStringLiteral(" And ") + alias + QStringLiteral("RECE_DATE <= ") + SqlLiteral(in.endDate());
    return w;
}

}  // namespace

// A student's whole set of lines goes to one sheet, chosen by the balance. Fees of 3000 and 500
// with 3000 received inside the window leave 500, so the student is owing; 3500 received leaves 0,
// which is settled, as is an overpayment. Receipts outside the window neither count nor appear, so
// a narrower window can move a student to the owing sheet.
QString ClassStatusSql(const ReportBInput& in, const QString& classNo, bool settled)
{
    const QString cls = SqlLiteral(classNo);
    // each student's balance in the class, worked out once: fees of every month but the
    // previous-balance line, less the receipts inside the window
    const QString balances =
        QStringLiteral("Select STUD_NO, Coalesce(Sum(DUE), 0) - Coalesce(Sum(RCV), 0) As BAL From ( "
                       "Select STUD_NO, FEE_AMT As DUE, 0 As RCV From FeeResult Where CLASS_NO = ") +
        cls + QStringLiteral(" And FEE_CODE <> '00' Union All Select STUD_NO, 0, RECE_AMT From FeeReceive Where CLASS_NO = ") +
        cls + Window(in, QString()) + QStringLiteral(" ) Group By STUD_NO");
    // two equal receipts are two rows
    const QString lines =
        QStringLiteral("Select STUD_NO, FEE_YM, FEE_CODE, (Select Max(FEE_DESC) From CodeFee Where "
                       "FEE_CODE=FeeResult.FEE_CODE) As FEE_DESC, FEE_AMT, 0 As RECE_AMT, '' As RECE_DATE, "
                       "'' As RECE_CODE, '' As RECE_DESC From FeeResult Where CLASS_NO = ") +
        cls + QStringLiteral(" And FEE_CODE <> '00' Union All Select STUD_NO, FEE_YM, '', '', 0, RECE_AMT, RECE_DATE, "
                             "RECE_CODE, (Select Max(RECE_DESC) From CodeReceive Where RECE_CODE=FeeReceive.RECE_CODE) "
                             "From FeeReceive Where CLASS_NO = ") +
        cls + Window(in, QString());
    return QStringLiteral("Select X.STUD_NO, (Select Max(NAME_CHI) From StudentMaster Where STUD_NO=X.STUD_NO), "
                          "X.FEE_YM, X.FEE_CODE, X.FEE_DESC, X.FEE_AMT, X.RECE_AMT, B.BAL, X.RECE_DATE, X.RECE_CODE, "
                          "X.RECE_DESC From ( ") +
           lines + QStringLiteral(" ) X, ( ") + balances +
           QStringLiteral(" ) B Where B.STUD_NO = X.STUD_NO And B.BAL ") +
           (settled ? QStringLiteral("<= 0") : QStringLiteral("> 0")) +
           QStringLiteral(" Order By X.STUD_NO, X.FEE_YM, X.FEE_CODE Desc, X.RECE_DATE, X.RECE_CODE");
}

QString StatusSheetName(int position, const QString& className, bool settled)
{
    QString name = className;
    name.remove(QLatin1Char(':'));
    name.replace(QLatin1Char('\\'), QLatin1Char('|'));
    name.replace(QLatin1Char('/'), QLatin1Char('|'));
    for (const QChar c : {QLatin1Char('?'), QLatin1Char('*'), QLatin1Char('['), QLatin1Char(']')})
        name.remove(c);
    const QString head = QString::number(position) + QLatin1Char('-');
    const QString mark = settled ? QStringLiteral("(已銷)") : QStringLiteral("(未銷)");
    // Only the class name is shortened, so position and mark stay whole. At position 12 the head
    // takes 3 characters and the mark 4, leaving 24.
    const int room = 31 - int(head.size()) - int(mark.size());
    // Never half a character outside the basic plane.
    return head + CutToLength(name, std::max(0, room)) + mark;
}

void WriteStatusRows(xlsx::Sheet& sheet, const QList<QStringList>& rows)
{
    auto amount = [](const QString& t) { return Currency::fromText(t); };
    auto text = [&sheet](int row, int col, const QString& t) {
        if (!t.isEmpty())
            sheet.setText(row, col, t);
    };
    int first = 0, serial = 0;
    // Joins the student's number, code, name and balance cells down the rows from first to
    // lastRow. Those values were written in the top row only, so merging loses none. A student
    // with a single row needs no merge.
    auto mergeStudent = [&](int lastRow) {
        if (lastRow <= first)
            return;
        const struct {
            int col;
            xlsx::HAlign align;
        } cols[] = {{1, xlsx::HAlign::Center}, {2, xlsx::HAlign::Left}, {3, xlsx::HAlign::Left}, {8, xlsx::HAlign::Right}};
        for (const auto& c : cols) {
            const xlsx::CellRange r(first, c.col, lastRow, c.col);
            sheet.setHorizontalAlignment(r, c.align);
            sheet.merge(r);
        }
    };
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList& r = rows[i];
        const int row = 6 + i;
        // The previous block must be closed before first moves on. If a student fills rows 6 to 8,
        // the next one starts at row 9 and mergeStudent(8) runs while first is still 6.
        if (i == 0 || r[0] != rows[i - 1][0]) {
            if (i > 0)
                mergeStudent(row - 1);
            first = row;
            sheet.setNumber(row, 1, ++serial);
            text(row, 2, r[0]);
            text(row, 3, r[1]);
            sheet.setAmount(row, 8, amount(r[7]).toDouble());
        }
        if (!r[2].isEmpty())
            sheet.setText(row, 4, FormatRocYearMonth(AdToRocYearMonth(r[2])));
        text(row, 5, r[4]);
        // A fee code marks a fee line, so a fee of 0 is still shown, while the filler 0 of a
        // receipt line stays blank.
        if (!r[3].isEmpty())
            sheet.setAmount(row, 6, amount(r[5]).toDouble());
        // Fee lines carry 0 here as filler and are left blank; so is a receipt of zero.
        if (!amount(r[6]).isZero())
            sheet.setAmount(row, 7, amount(r[6]).toDouble());
        if (!r[8].isEmpty())
            sheet.setText(row, 9, FormatRocDate(AdToRocDate(r[8])));
        text(row, 10, r[10]);
    }
    // No later student closes the last block, so it is done here. With three rows the last is 5 +
    // 3 = 8.
    if (!rows.isEmpty())
        mergeStudent(5 + int(rows.size()));
}

}  // namespace classbook
