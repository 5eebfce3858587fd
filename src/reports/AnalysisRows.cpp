/*
 * Builds the select statements behind the paid and unpaid analyses and turns their rows into the
 * cells of a sheet. A statement function joins text fragments from the report inputs, ReadRows
 * fetches the result, a cell function numbers and groups the rows, and PutCells hands the cells to
 * a sink. The two halves are bound by position: the cell functions read columns by index, so a
 * column moved in a select must be moved there too. Groups are found by comparing neighbouring
 * rows, so the Order By of a statement must keep the rows of a group together.
 */
#include "AnalysisRows.h"

#include "Currency.h"
#include "ReportBInput.h"
#include "ReportCells.h"
#include "ReportFrame.h"
#include "basOdbc.h"
#include "basComFunc.h"
#include "basDate.h"

#include <functional>

namespace analysis {

// Running out of rows and failing both end the loop, so the outcome is taken from the reader's
// ok() afterwards. Rows fetched before a failure are still returned, which is why a caller must
// look at the flag and not at the row count.
FetchedRows ReadRows(const QString& sql, bool* ok)
{
    FetchedRows out;
    OdbcReader r(sql);
    while (r.next()) {
        QStringList row;
        row.reserve(r.columns());
        for (int c = 1; c <= r.columns(); ++c)
            row << r.text(c);
        out << row;
    }
    if (ok)
        *ok = r.ok();
    return out;
}

void PutCells(const CellRows& cells, reports::CellSink& sink)
{
    for (int k = 1; k <= cells.size(); ++k) {
        const int row = reports::kFirstDataRow - 1 + k;
        const QVariantList& c = cells[k - 1];
        for (int col = 1; col <= c.size(); ++col) {
            const QVariant& v = c[col - 1];
            // The variant's type alone picks the kind of cell: an integer variant would go out as
            // text, so the cell functions write an empty amount as 0.0 and the row number as a
            // double.
            if (v.typeId() == QMetaType::Double)
                sink.number(row, col, v.toDouble());
            else
                sink.text(row, col, v.toString());
        }
    }
}

namespace {

// %1 takes the outer table's name. Max makes the lookup yield exactly one value, NULL when there
// is no such student, so a row without master data stays in the report where an inner join would
// drop it.
const QString kName = QStringLiteral("(Select Max(NAME_CHI) From StudentMaster Where STUD_NO=%1.STUD_NO)");
const QString kClassName = QStringLiteral("(Select Max(CLASS_NAME_CHI) From ClassMaster Where CLASS_NO=%1.CLASS_NO)");
const QString kVrtl = QStringLiteral("(Select Max(VRTL_ACCT_NO) From StudentMaster Where STUD_NO=%1.STUD_NO)");
const QString kReceDesc =
    QStringLiteral("(Select Max(RECE_DESC) From CodeReceive Where RECE_CODE=FeeReceive.RECE_CODE)");
// A student's fee total and receipt total of a class and month, beside a FeeReceive row.
const QString kStudentFees = QStringLiteral(
    "(Select Sum(FEE_AMT) From FeeResult Where FEE_YM=FeeReceive.FEE_YM And CLASS_NO=FeeReceive.CLASS_NO And "
    "STUD_NO=FeeReceive.STUD_NO)");
// The alias D is needed because the outer select reads FeeReceive as well: without it both sides
// of the conditions would mean the inner table, and the sum would no longer be limited to one
// student's month.
const QString kStudentReceipts = QStringLiteral(
    "(Select Sum(D.RECE_AMT) From FeeReceive D Where D.FEE_YM=FeeReceive.FEE_YM And D.CLASS_NO=FeeReceive.CLASS_NO "
    "And D.STUD_NO=FeeReceive.STUD_NO)");
// The same over the whole class.
const QString kClassFees = QStringLiteral(
    "(Select Sum(FEE_AMT) From FeeResult Where FEE_YM=FeeReceive.FEE_YM And CLASS_NO=FeeReceive.CLASS_NO)");
const QString kClassReceipts = QStringLiteral(
    "(Select Sum(D.RECE_AMT) From FeeReceive D Where D.FEE_YM=FeeReceive.FEE_YM And D.CLASS_NO=FeeReceive.CLASS_NO)");

// The unpaid comparisons count receipts without an amount as 0, so a group whose receipts
// carry none (rows brought over from an older database) is still listed.
QString AsZeroWhenNull(const QString& sum) { return QStringLiteral("Coalesce(") + sum + QStringLiteral(", 0)"); }

// An empty value gives no condition, so a filter left blank selects everything. The fragment
// starts with And, which is why the statements open their conditions with Where 1=1.
QString Cond(const QString& column, const QString& value)
{
    return value.isEmpty() ? QString() : QStringLiteral(" And ") + column + QStringLiteral(" = ") + SqlLiteral(value);
}

// The fee month, class and (when asked) student conditions.
QString Filters(const ReportBInput& in, bool student)
{
    return Cond(QStringLiteral("FEE_YM"), in.feeYm) + Cond(QStringLiteral("CLASS_NO"), in.classFilter()) +
           (student ? Cond(QStringLiteral("STUD_NO"), in.studNo.trimmed()) : QString());
}

QString Window(const ReportBInput& in)
{
    QString w;
    if (!in.startDate().isEmpty())
        w += QStringLiteral(" And RECE_DATE >= ") + SqlLiteral(in.startDate());
    if (!in.endDate().isEmpty())
        w += QStringLiteral(" And RECE_DATE <= ") + SqlLiteral(in.endDate());
    return w;
}

QString ClassTypeCond(const QString& table, const QString& classType)
{
    if (classType.isEmpty())
        return QString();
    return QStringLiteral(" And Exists ( Select CLASS_TYPE From ClassMaster Where CLASS_NO=") + table +
           QStringLiteral(".CLASS_NO And CLASS_TYPE = ") + SqlLiteral(classType) + QStringLiteral(" )");
}

// The fee groups without a receipt (in the window, when one is given), as one row each;
// withDate adds the empty payment date of the twelve-column form.
QString UnpaidGroups(const ReportBInput& in, bool window, bool student, bool withDate)
{
    // The window belongs to the Not Exists part: a fee of 5000 paid on a day outside the window
    // counts as unpaid here and appears with receipt 0 and fee total 5000. The constants hold the
    // places of the receipt columns, so that this select lines up with the one it is united with.
    // Groups whose fees sum to zero or less are dropped.
    return QStringLiteral("Select STUD_NO, CLASS_NO, FEE_YM, ") +
           (withDate ? QStringLiteral("'' As RECE_DATE, ") : QString()) +
           QStringLiteral("'' As RECE_CODE, 0 As RECE_AMT, '' As REMK, ") + kName.arg("FeeResult") +
           QStringLiteral(" As NAME_CHI, ") + kClassName.arg("FeeResult") +
           QStringLiteral(" As CLASS_NAME_CHI, '' As RECE_DESC, ") + kVrtl.arg("FeeResult") +
           QStringLiteral(" As VRTL_ACCT_NO, Sum(FEE_AMT) As FEE_AMT From FeeResult Where 1=1") + Filters(in, student) +
           QStringLiteral(" And Not Exists ( Select STUD_NO From FeeReceive Where FEE_YM=FeeResult.FEE_YM And "
                          "CLASS_NO=FeeResult.CLASS_NO And STUD_NO=FeeResult.STUD_NO") +
           (window ? Window(in) : QString()) +
           QStringLiteral(" ) Group By STUD_NO, CLASS_NO, FEE_YM Having Sum(FEE_AMT) > 0");
}

QString ReceiptColumns(const QString& amount)
{
    return QStringLiteral("RECE_CODE, ") + amount + QStringLiteral(", REMK, ") + kName.arg("FeeReceive") +
           QStringLiteral(", ") + kClassName.arg("FeeReceive") + QStringLiteral(", ") + kReceDesc +
           QStringLiteral(", ") + kVrtl.arg("FeeReceive") + QStringLiteral(", ") + kStudentFees;
}

// Lists the receipts of students who still owe something, one row per receipt code and remark with
// the amounts summed. The window limits which receipts are listed, not which are compared: with
// fees of 5000, a receipt of 2000 inside the window and one of 3000 outside, 5000 > 5000 fails and
// nothing is listed. With 2500 outside, the row of 2000 appears.
QString PartlyPaid(const ReportBInput& in, bool window, bool student)
{
    return QStringLiteral(" Select STUD_NO, CLASS_NO, FEE_YM, ") + ReceiptColumns(QStringLiteral("Sum(RECE_AMT)")) +
           QStringLiteral(" From FeeReceive Where 1=1") + Filters(in, student) + (window ? Window(in) : QString()) +
           QStringLiteral(" And Exists ( Select STUD_NO From FeeResult Where FEE_YM=FeeReceive.FEE_YM And "
                          "CLASS_NO=FeeReceive.CLASS_NO And STUD_NO=FeeReceive.STUD_NO )") +
           QStringLiteral(" And ( ") + kStudentFees + QStringLiteral(" > ") + AsZeroWhenNull(kStudentReceipts) +
           QStringLiteral(" ) Group By STUD_NO, CLASS_NO, FEE_YM, RECE_CODE, REMK");
}

// Here the receipt total is not turned into zero: when the fees or the receipts have no sum, the
// comparison with NULL is not true and the rows stay out. Nothing is grouped, so two receipts of
// the same day remain two rows.
QString PaidReceipts(const ReportBInput& in, bool window, bool student)
{
    return QStringLiteral("Select STUD_NO, CLASS_NO, FEE_YM, RECE_DATE, ") + ReceiptColumns(QStringLiteral("RECE_AMT")) +
           QStringLiteral(" From FeeReceive Where 1=1") + Cond(QStringLiteral("FEE_YM"), in.feeYm) +
           QStringLiteral(" And ( ") + kStudentFees + QStringLiteral(" <= ") + kStudentReceipts + QStringLiteral(" )") +
           Cond(QStringLiteral("CLASS_NO"), in.classFilter()) +
           (student ? Cond(QStringLiteral("STUD_NO"), in.studNo.trimmed()) : QString()) +
           (window ? Window(in) : QString()) +
           QStringLiteral(" Order By CLASS_NO, FEE_YM, STUD_NO, RECE_DATE, RECE_CODE, REMK, RECE_AMT");
}

QString ClassTypeReceipts(const ReportBInput& in, const QString& rule, const QString& kind)
{
    return QStringLiteral("Select CLASS_NO, FEE_YM, RECE_CODE, Sum(RECE_AMT), REMK, ") + kClassName.arg("FeeReceive") +
           QStringLiteral(", ") + kReceDesc + QStringLiteral(", ") + kClassFees + kind +
           QStringLiteral(" From FeeReceive Where 1=1") + Cond(QStringLiteral("FEE_YM"), in.feeYm) + rule +
           ClassTypeCond(QStringLiteral("FeeReceive"), in.classType) + Cond(QStringLiteral("CLASS_NO"), in.classFilter()) +
           QStringLiteral(" Group By CLASS_NO, FEE_YM, RECE_CODE, REMK");
}

}  // namespace

// The halves cannot overlap: the first needs a group without receipts in the window, the second
// reads receipts in the window. The closing Order By sorts the united result and so brings the
// rows of one student's month together for Places.
QString UnpaidByStudentSql(const ReportBInput& in)
{
    return UnpaidGroups(in, true, true, false) + QStringLiteral(" Union") + PartlyPaid(in, true, true) +
           QStringLiteral(" Order By CLASS_NO, FEE_YM, STUD_NO, RECE_CODE, REMK");
}

QString UnpaidByClassSql(const ReportBInput& in)
{
    return UnpaidGroups(in, false, false, false) + QStringLiteral(" Union") + PartlyPaid(in, false, false) +
           QStringLiteral(" Order By CLASS_NO, FEE_YM, STUD_NO, RECE_CODE, REMK");
}

QString PaidByStudentSql(const ReportBInput& in) { return PaidReceipts(in, true, true); }
QString PaidByClassSql(const ReportBInput& in) { return PaidReceipts(in, false, false); }

QString WholeSchoolSql(const ReportBInput& in)
{
    return UnpaidGroups(in, true, false, true) +
           QStringLiteral(" Union Select STUD_NO, CLASS_NO, FEE_YM, RECE_DATE, ") +
           ReceiptColumns(QStringLiteral("Sum(RECE_AMT)")) + QStringLiteral(" From FeeReceive Where 1=1") +
           Filters(in, false) + Window(in) +
           QStringLiteral(" Group By STUD_NO, CLASS_NO, FEE_YM, RECE_DATE, RECE_CODE, REMK") +
           QStringLiteral(" Order By CLASS_NO, FEE_YM, STUD_NO, RECE_DATE, RECE_CODE, REMK");
}

QString UnpaidByClassTypeSql(const ReportBInput& in)
{
    // A class counts as unpaid in this half only when none of its students has a receipt for the
    // month. Its fees are summed per remark, so FEE_AMT is a part of the class total, whereas the
    // receipt rows carry the full total; ROW_KIND lets the cell function tell the two apart.
    const QString unpaid =
        QStringLiteral("Select CLASS_NO, FEE_YM, '' As RECE_CODE, 0 As RECE_AMT, REMK, ") + kClassName.arg("FeeResult") +
        QStringLiteral(" As CLASS_NAME_CHI, '' As RECE_DESC, Sum(FEE_AMT) As FEE_AMT, 0 As ROW_KIND From FeeResult "
                       "Where 1=1") +
        Cond(QStringLiteral("FEE_YM"), in.feeYm) +
        QStringLiteral(" And Not Exists ( Select CLASS_NO From FeeReceive Where FEE_YM=FeeResult.FEE_YM And "
                       "CLASS_NO=FeeResult.CLASS_NO )") +
        ClassTypeCond(QStringLiteral("FeeResult"), in.classType) + Cond(QStringLiteral("CLASS_NO"), in.classFilter()) +
        QStringLiteral(" Group By CLASS_NO, FEE_YM, REMK Having Sum(FEE_AMT) > 0");
    const QString rule =
        QStringLiteral(" And Exists ( Select CLASS_NO From FeeResult Where FEE_YM=FeeReceive.FEE_YM And "
                       "CLASS_NO=FeeReceive.CLASS_NO ) And ( ") +
        kClassFees + QStringLiteral(" > ") + AsZeroWhenNull(kClassReceipts) + QStringLiteral(" )");
    return unpaid + QStringLiteral(" Union ") + ClassTypeReceipts(in, rule, QStringLiteral(", 1")) +
           QStringLiteral(" Order By CLASS_NO, FEE_YM, RECE_CODE, REMK");
}

QString PaidByClassTypeSql(const ReportBInput& in)
{
    const QString rule = QStringLiteral(" And ( ") + kClassFees + QStringLiteral(" <= ") + kClassReceipts +
                         QStringLiteral(" )");
    return ClassTypeReceipts(in, rule, QString()) + QStringLiteral(" Order By CLASS_NO, FEE_YM, RECE_CODE, REMK");
}

// ---- Cells ------------------------------------------------------------------------------

namespace {

Currency Amount(const QString& text) { return Currency::fromText(text); }

// The account sequence as a whole number, "" for 0 or none.
QString Sequence(const QString& text)
{
    const qint64 n = Amount(text).wholeUnits();
    return n == 0 ? QString() : QString::number(n);
}

QString RocDate(const QString& adDate) { return FormatRocDate(AdToRocDate(adDate)); }

// Where each row stands in its group: a group is a run of rows with the same key; its due
// amount is that of its first row, its balance (due less every receipt of its rows) belongs
// to its last row.
struct Place {
    bool first = false;
    bool last = false;
    Currency due;
    Currency balance;
};

// Walks the rows once, carrying the due amount and the receipts so far. With a due of 5000 and
// receipts of 2000 and 1000, the first row gets first, the second gets last and a balance of 2000.
// Rows of one group must be neighbours; a group met twice would count as two, each with the full
// due amount.
QList<Place> Places(const FetchedRows& rows, const std::function<QString(const QStringList&)>& key, int receivedCol,
                    int dueCol)
{
    QList<Place> out(rows.size());
    Currency due, received;
    for (int i = 0; i < rows.size(); ++i) {
        const QString k = key(rows[i]);
        if (i == 0 || k != key(rows[i - 1])) {
            out[i].first = true;
            due = Amount(rows[i][dueCol]);
            received = Currency();
        }
        out[i].due = due;
        received += Amount(rows[i][receivedCol]);
        if (i + 1 == rows.size() || key(rows[i + 1]) != k) {
            out[i].last = true;
            out[i].balance = due - received;
        }
    }
    return out;
}

QVariant Number(Currency c) { return c.toDouble(); }
QVariant Text(const QString& t) { return t; }

// A control character between the parts keeps keys distinct: without it "1" with "12" and "11"
// with "2" would both read 1112 or 112 by chance of their lengths.
const QChar kSep(0x1f);

QString StudentKey(const QStringList& r) { return r[2] + kSep + r[1] + kSep + r[0]; }

// The columns shared by the student analyses; date: the column of the payment date (-1: none).
CellRows StudentCells(const FetchedRows& rows, bool withDate, bool bySign)
{
    const int o = withDate ? 1 : 0;  // the twelve-column form has the date in column 4
    const QList<Place> places = Places(rows, StudentKey, 4 + o, 10 + o);
    CellRows out;
    out.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList& r = rows[i];
        const Place& p = places[i];
        // The fee total stands on the first row of a group and is 0 on the others, so a column sum
        // counts it once; the balance does the same with the last row. A group of one row carries
        // both.
        QVariantList c{double(i + 1), Text(r[8 + o]), Text(r[7 + o]), Text(r[0]), Text(r[6 + o]), Text(Sequence(r[9 + o])),
                       p.first ? Number(p.due) : QVariant(0.0), Number(Amount(r[4 + o]))};
        if (bySign) {
            // A due of 5000 against receipts of 6000 leaves -1000: the ninth cell gets 0 and the
            // tenth 1000. A balance of exactly zero is no excess and goes to the ninth cell.
            const bool excess = p.last && p.balance < Currency();
            c << (p.last && !excess ? Number(p.balance) : QVariant(0.0))
              << (excess ? Number(-p.balance) : QVariant(0.0));
        } else {
            c << (p.last ? Number(p.balance) : QVariant(0.0));
        }
        if (withDate)
            c << Text(RocDate(r[3]));
        c << Text(r[5 + o]);
        out << c;
    }
    return out;
}

CellRows ClassTypeCells(const FetchedRows& rows, const std::function<QString(const QStringList&)>& key)
{
    const QList<Place> places = Places(rows, key, 3, 7);
    CellRows out;
    out.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList& r = rows[i];
        const Place& p = places[i];
        out << QVariantList{double(i + 1),
                            Text(r[6]),
                            Text(r[5]),
                            p.first ? Number(p.due) : QVariant(0.0),
                            Number(Amount(r[3])),
                            p.last ? Number(p.balance) : QVariant(0.0),
                            Text(r[4])};
    }
    return out;
}

}  // namespace

// The second argument must fit the statement, true for the twelve-column form and false for the
// eleven-column one, since it shifts the indexes from the receipt code on.
CellRows UnpaidStudentCells(const FetchedRows& rows) { return StudentCells(rows, false, false); }
CellRows PaidStudentCells(const FetchedRows& rows) { return StudentCells(rows, true, false); }
CellRows WholeSchoolCells(const FetchedRows& rows) { return StudentCells(rows, true, true); }

CellRows UnpaidClassTypeCells(const FetchedRows& rows)
{
    // a class's receipt lines form one group; its fee lines (no receipts) one group per remark
    return ClassTypeCells(rows, [](const QStringList& r) {
        // Fee remarks x (3000) and y (2000) of a class form two groups, each with its own due
        // amount. Receipt rows of a class all repeat the full fee total, so leaving their remark
        // out of the key counts that total once.
        const bool receipt = r.value(8) == QLatin1String("1");
        return r[0] + kSep + r[1] + (receipt ? QString() : kSep + r[4]) + kSep + r.value(8);
    });
}

CellRows PaidClassTypeCells(const FetchedRows& rows)
{
    return ClassTypeCells(rows, [](const QStringList& r) { return r[0] + kSep + r[1]; });
}

}  // namespace analysis
