/*
 * Builds four bank workbooks: the collection detail and the passbook reconciliation from the
 * payment history, the receipt corrections, and the log of uploaded files. A writer starts a run,
 * reads its rows with a statement from the matching SQL function, has the read result and row
 * count checked, and passes a sheet description whose fill callback maps the rows to cells. The
 * two history reports first complete older history rows, so that step must stay ahead of their
 * queries. Rows are read by column position, which ties the SELECT lists to the row structures.
 * The global functions at the end turn the window's input into the form used here.
 */
#include "BankReports.h"

#include "BankHistory.h"
#include "BankReportWriters.h"
#include "ReadSnapshot.h"
#include "ReportBInput.h"
#include "ReportFrame.h"
#include "RunState.h"
#include "Settings.h"
#include "WindowConventions.h"
#include "Workbook.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

namespace bankreports {

namespace {

// The statements are built by joining text, so values from the input boxes, the settings and
// earlier rows are quoted here before they go in.
QString T(const QString& v) { return SqlLiteral(v); }
// Amounts arrive as text and stay Currency until a cell is written; Cell converts to double at
// that last step.
Currency Amount(const QString& text) { return Currency::fromText(text); }
double Cell(Currency c) { return c.toDouble(); }
// Dates are stored as Gregorian yyyymmdd and printed in the ROC calendar, whose year is 1911
// lower: 20100511 falls in year 99. BoxDate goes the other way.
QString RocDate(const QString& yyyymmdd) { return FormatRocDate(AdToRocDate(yyyymmdd)); }
// k counts rows from 1, so k = 1 gives the first data row itself. A zero-based index would write
// over the heading row.
int Row(int k) { return reports::kFirstDataRow - 1 + k; }

// The condition on a date column of the from- and to-date boxes (the to-date only when its
// year box is filled; the from-date too, where the window lets it be blank).
QString DateWindow(const QString& column, const ReportInputs& in)
{
    // Both parts begin with " And ", so the caller's statement must already have a condition after
    // Where. The bounds are compared as quoted yyyymmdd text, which sorts like dates because the
    // width is fixed, and both ends are inclusive. A row whose date is NULL fails either
    // comparison and drops out as soon as one bound is given.
    QString w;
    if (!TrimText(in.stYY).isEmpty())
        w += QStringLiteral(" And ") + column + QStringLiteral(" >= ") + T(BoxDate(in.stYY, in.stMM, in.stDD));
    if (!TrimText(in.endYY).isEmpty())
        w += QStringLiteral(" And ") + column + QStringLiteral(" <= ") + T(BoxDate(in.endYY, in.endMM, in.endDD));
    return w;
}

// A payment of the history belongs to a class when its student has a bill line in that class
// for the paid fee month.
QString ClassCondition(const ReportInputs& in)
{
    // A blank class box adds no condition, which lists the payments of every class.
    if (TrimText(in.classNo).isEmpty())
        return {};
    // Exists rather than a join keeps one row per payment, even when the student has several bill
    // lines in the class for that month.
    return QStringLiteral(" And Exists (Select 1 From FeeResultVirtualAcct V Where V.STUD_NO = M.STUD_NO And "
                          "V.FEE_YM = M.FEE_YM And V.CLASS_NO = ") +
           T(in.classNo) + QStringLiteral(")");
}

// These lookups refer to the outer alias M, so a statement that uses them must give its main table
// that name. Max reduces several matches to one value, and no match gives NULL, so a lookup
// neither repeats nor drops a payment. They are combined into kPaymentColumns during static
// initialisation, which runs in order of definition, so they must stay above it.
const QString kBankNick = QStringLiteral(
    "(Select Max(B.BANK_NICK) From CodeBank B Where B.BANK_NO = (Select Max(S.BANK_NO) From CorpBankSetting S "
    "Where S.CORP_CODE = M.CORP_CODE))");
const QString kReceDesc = QStringLiteral("(Select Max(C.RECE_DESC) From CodeReceive C Where C.RECE_CODE = M.RECE_CODE)");
const QString kStudName = QStringLiteral("(Select Max(T.NAME_CHI) From StudentMaster T Where T.STUD_NO = M.STUD_NO)");

// The payment columns both bank lists show, in CollectionRow's order.
const QString kPaymentColumns = QStringLiteral("Select ") + kBankNick + QStringLiteral(", M.CORP_AMT, M.RECE_DATE, ") +
                                kReceDesc + QStringLiteral(", M.RECE_AMT, M.STUD_NO, ") + kStudName +
                                QStringLiteral(", M.RECE_NO, M.FEE_YM");

// Takes columns 1 to 9 by position, in the order of kPaymentColumns; a column added or moved there
// must be followed here. The class names stay empty, and the writers fill them in later through
// ClassNames.
CollectionRow PaymentOf(const OdbcReader& r)
{
    return CollectionRow{r.text(1), Amount(r.text(2)), r.text(3), r.text(4), Amount(r.text(5)),
                         r.text(6), r.text(7), r.text(8), r.text(9), {}};
}

// How a payment's position and amounts go in: as plain decimal text ("1500", "250.5"), or as
// numbers.
enum class Figures { AsText, AsNumbers };

// Columns A to I of a payment's row.
void PaymentCells(const CollectionRow& p, int k, reports::CellSink& c, Figures figures)
{
    const int r = Row(k);
    const auto figure = [&](int col, Currency v) {
        if (figures == Figures::AsText)
            c.text(r, col, v.toString());
        else
            c.number(r, col, Cell(v));
    };
    // The position is wrapped in a Currency so that it follows the same choice of text or number
    // as the amounts in columns 3 and 6.
    figure(1, Currency::fromUnits(k));
    c.text(r, 2, p.bankNick);
    figure(3, p.corpAmt);
    c.text(r, 4, RocDate(p.receDate));
    c.text(r, 5, p.receDesc);
    figure(6, p.amount);
    c.text(r, 7, p.name);
    c.text(r, 8, p.classes);
    c.text(r, 9, p.receNo);
}

QString DateLine(const QString& label, const ReportInputs& in)
{
    return reports::RangeLine(label, reports::HeaderDate(in.stYY, in.stMM, in.stDD),
                              reports::HeaderDate(in.endYY, in.endMM, in.endDD));
}

reports::ReportRun Run(const ReportInputs& in)
{
    return reports::BeginRun(in.classNo, in.className, in.signText, in.status);
}


}  // namespace

// Turns the ROC boxes into the stored form: 99, 5 and 1 give 99 + 1911 = 2010, then "05" and "01",
// so 20100501. The zero padding matters because DateWindow compares text; without it the result
// would be 201051 and sort wrongly. The calendar is not checked here: 99, 2 and 31 become
// 20100231, which as an upper bound still takes in the whole of February.
QString BoxDate(const QString& yy, const QString& mm, const QString& dd)
{
    const auto two = [](const QString& box) {
        return QStringLiteral("%1").arg(qint64(NumberValue(box)), 2, 10, QLatin1Char('0'));
    };
    return QString::number(qint64(NumberValue(yy)) + 1911) + two(mm) + two(dd);
}

// Gives the class names of a student for one fee month, joined by commas in class number order.
// Results are kept in the object, so one instance should serve a whole list: further payments of
// the same student and month then cost no query.
QString ClassNames::of(const QString& studNo, const QString& feeYm)
{
    // The separator keeps different pairs apart; without it "12" with "3" and "1" with "23" would
    // share one entry.
    const QString key = studNo + QChar(0x1F) + feeYm;
    // Presence in the cache is tested, not the content, so a student without class names is also
    // looked up just once.
    const auto it = known_.constFind(key);
    if (it != known_.cend())
        return *it;
    QStringList names;
    // Group By gives one row per class even when the student has several bill lines in it, so a
    // name is not repeated for that reason.
    OdbcReader r(QStringLiteral("Select V.CLASS_NO, (Select Max(C.CLASS_NAME_CHI) From ClassMaster C Where "
                                "C.CLASS_NO = V.CLASS_NO) From FeeResultVirtualAcct V Where V.STUD_NO = ") +
                 T(studNo) + QStringLiteral(" And V.FEE_YM = ") + T(feeYm) +
                 QStringLiteral(" Group By V.CLASS_NO Order By V.CLASS_NO"));
    while (r.next())
        if (!r.text(2).isEmpty())
            names << r.text(2);
    const QString joined = names.join(u',');
    known_.insert(key, joined);
    return joined;
}

// ---- Report_19 -----------------------------------------------------------------------------

QString CollectionListSql(const ReportInputs& in)
{
    // The constant 1=1 gives the optional conditions something to follow, since each of them
    // begins with And.
    return kPaymentColumns + QStringLiteral(" From FeeReceiveHistory M Where 1=1") + ClassCondition(in) +
           DateWindow(QStringLiteral("M.RECE_DATE"), in) +
           // rows alike in the four keys in the order they were written
           QStringLiteral(" Order By M.CORP_CODE, M.RECE_DATE, M.STUD_NO, M.RECE_CODE, M.rowid");
}

void MapCollectionRows(const QList<CollectionRow>& rows, reports::CellSink& c)
{
    for (int k = 1; k <= rows.size(); ++k)
        PaymentCells(rows[k - 1], k, c, Figures::AsText);
}

// Returns the path that WriteReport gives, or an empty string when the check of the rows declines.
QString WriteCollectionDetail(const ReportInputs& in)
{
    HourGlass wait;
    const reports::ReportRun run = Run(in);
    // Must come before the query: it fills bank codes and fees in older rows, and the list finds
    // the bank name through CORP_CODE. Its result does not stop the report; the list is then made
    // from the history as it stands.
    CompleteHistoryFees(CurrentHistorySetup(in.status));
    QList<CollectionRow> rows;
    bool ok = false;
    {
        // The reader lives in its own block, so it is gone before ClassNames starts its own
        // queries.
        OdbcReader r(CollectionListSql(in));
        while (r.next())
            rows << PaymentOf(r);
        // The loop may also end because a read failed, so the state is asked afterwards; otherwise
        // a partial list could pass for a complete one.
        ok = r.ok();
    }
    if (!reports::ReadyToWrite(ok, rows.size(), run))
        return {};
    // One instance for the whole loop, so that its cache is shared between the payments.
    ClassNames classes;
    for (CollectionRow& p : rows)
        p.classes = classes.of(p.studNo, p.feeYm);
    reports::SheetSpec s;
    s.rows = int(rows.size());
    s.lastSignerCol = 11;  // K
    s.printCol = 9;        // I
    s.classLineRow = 4;
    s.headers = {{5, 1, DateLine(QStringLiteral("繳款日期："), in)}};
    s.leftConditionLines = true;  // A3 keeps the template's text
    // The callback holds the rows by reference, so the list must outlive the WriteReport call.
    s.fill = [&rows](reports::CellSink& c) { MapCollectionRows(rows, c); };
    const QString path = reports::WriteReport(run, s);
    if (run.status)
        run.status(QString());
    return path;
}

// ---- Report_20 -----------------------------------------------------------------------------

namespace {

// Shared by the summary and the detail, so both select the same payments; a condition added to
// just one of them would make the counts disagree. Exists is needed because the settings can hold
// several rows for one CORP_CODE: with a join, a payment matching three rows would be counted and
// summed three times. The date window applies to the deposit date here, not to the payment date.
QString PassbookWhere(const ReportInputs& in, const QString& ovraBankNo)
{
    return QStringLiteral(" From FeeReceiveHistory M Where Exists (Select 1 From CorpBankSetting S Where S.BANK_NO = ") +
           T(ovraBankNo) + QStringLiteral(" And S.CORP_CODE = M.CORP_CODE)") + ClassCondition(in) +
           DateWindow(QStringLiteral("M.SAVE_DATE"), in);
}

}  // namespace

// Gives one row per deposit date. Three payments of 1500, 1500 and 250 deposited on one day become
// a count of 3 and a RECE_AMT sum of 3250.
QString PassbookSummarySql(const ReportInputs& in, const QString& ovraBankNo)
{
    return QStringLiteral("Select M.SAVE_DATE, Count(*), Sum(M.CORP_AMT), Sum(M.RECE_AMT)") +
           PassbookWhere(in, ovraBankNo) + QStringLiteral(" Group By M.SAVE_DATE Order By M.SAVE_DATE");
}

// The two dates follow the nine shared payment columns, so the reader finds them at positions 10
// and 11.
QString PassbookDetailSql(const ReportInputs& in, const QString& ovraBankNo)
{
    return kPaymentColumns + QStringLiteral(", M.TRAN_DATE, M.SAVE_DATE") + PassbookWhere(in, ovraBankNo) +
           QStringLiteral(" Order By M.CORP_CODE, M.RECE_DATE, M.TRAN_DATE, M.SAVE_DATE, M.STUD_NO, M.RECE_CODE, M.rowid");
}

// rowDone is optional and is called after a row's cells are written, with the row's number counted
// from 1.
void MapDepositRows(const QList<DepositRow>& rows, reports::CellSink& c, const std::function<void(int)>& rowDone)
{
    for (int k = 1; k <= rows.size(); ++k) {
        const DepositRow& d = rows[k - 1];
        const int r = Row(k);
        c.number(r, 1, k);
        c.text(r, 2, RocDate(d.saveDate));
        c.number(r, 3, double(d.count));
        c.number(r, 4, Cell(d.corpAmt));
        c.number(r, 5, Cell(d.amount));
        if (rowDone)
            rowDone(k);
    }
}

void MapPassbookRows(const QList<PassbookRow>& rows, reports::CellSink& c, const std::function<void(int)>& rowDone)
{
    for (int k = 1; k <= rows.size(); ++k) {
        const PassbookRow& p = rows[k - 1];
        // Position and amounts go in as numbers here, while the collection detail writes the same
        // columns as text.
        PaymentCells(p.payment, k, c, Figures::AsNumbers);
        c.text(Row(k), 10, RocDate(p.tranDate));
        c.text(Row(k), 11, RocDate(p.saveDate));
        if (rowDone)
            rowDone(k);
    }
}

// Reads both lists completely before the workbook is opened, so a failed read or an empty result
// leaves nothing half written.
QString WritePassbookReport(const ReportInputs& in)
{
    HourGlass wait;
    const reports::ReportRun run = Run(in);
    const HistorySetup setup = CurrentHistorySetup(in.status);
    // Runs before the snapshot opens, so that the dates it fills in belong to the state both
    // sheets are read from.
    CompleteHistoryDates(setup);
    QList<DepositRow> deposits;
    QList<PassbookRow> payments;
    bool ok = false;
    {
        // Both sheets from one state of the history, so the counts add up to the details.
        reports::ReadSnapshot snapshot;
        // From here ok carries the first failure forward: without a snapshot nothing is read, and
        // after a failed summary the detail query is skipped.
        ok = snapshot.ok();
        if (ok) {
            OdbcReader r(PassbookSummarySql(in, setup.ovraBankNo));
            while (r.next())
                deposits << DepositRow{r.text(1), r.text(2).toLongLong(), Amount(r.text(3)), Amount(r.text(4))};
            ok = r.ok();
        }
        // Without deposits there can be no details, since both statements share their conditions;
        // the check below then ends the run on the deposit count.
        if (ok && !deposits.isEmpty()) {
            OdbcReader r(PassbookDetailSql(in, setup.ovraBankNo));
            while (r.next())
                payments << PassbookRow{PaymentOf(r), r.text(10), r.text(11)};
            ok = r.ok();
            // This reader shares its block with the class name queries, so it is closed by hand
            // before they start. Its state has to be taken first.
            r.close();
            ClassNames classes;
            for (PassbookRow& p : payments)
                p.payment.classes = classes.of(p.payment.studNo, p.payment.feeYm);
        }
    }
    // The second check is reached only when the first has passed, so the read result is already
    // known to be good and true is passed for it.
    if (!reports::ReadyToWrite(ok, deposits.size(), run) || !reports::ReadyToWrite(true, payments.size(), run))
        return {};
    const QString dateLine = DateLine(QStringLiteral("存入日期："), in);
    // The two sheets differ only in the number of rows and the print column; signer column, class
    // line and date heading are the same.
    auto sheetSpec = [&](int rows, int printCol) {
        reports::SheetSpec s;
        s.rows = rows;
        s.lastSignerCol = 11;  // K
        s.printCol = printCol;
        s.classLineRow = 4;
        s.headers = {{5, 1, dateLine}};
        s.leftConditionLines = true;  // A3 keeps the template's text
        return s;
    };
    return reports::WriteReportBook(run, [&](xlsx::Workbook& book) {
        reports::SheetSpec summary = sheetSpec(int(deposits.size()), 7);  // G
        // each sheet's row counter in the status bar, cleared when the detail is done
        summary.fill = [&](reports::CellSink& c) {
            // The progress callback goes down to the mapper, which knows nothing of the run or its
            // status line.
            MapDepositRows(deposits, c, [&](int k) {
                reports::ShowRowProgress(run, QStringLiteral("總表："), k, int(deposits.size()));
            });
        };
        reports::FillReportSheet(book.sheet(QStringLiteral("彙總")), summary, run);
        reports::SheetSpec detail = sheetSpec(int(payments.size()), 10);  // J
        detail.fill = [&](reports::CellSink& c) {
            MapPassbookRows(payments, c, [&](int k) {
                reports::ShowRowProgress(run, QStringLiteral("明細："), k, int(payments.size()));
            });
        };
        reports::FillReportSheet(book.sheet(QStringLiteral("明細")), detail, run);
        if (run.status)
            run.status(QString());
        return true;
    });
}

// ---- Report_17 -----------------------------------------------------------------------------

QString CorrectionsSql(const ReportInputs& in)
{
    // The correction table has a class and a fee month of its own, so both are compared directly
    // instead of through the bill lines as in ClassCondition.
    QString w = QStringLiteral(" Where 1=1");
    if (!in.feeYm.isEmpty())
        w += QStringLiteral(" And M.FEE_YM = ") + T(in.feeYm);
    if (!TrimText(in.classNo).isEmpty())
        w += QStringLiteral(" And M.CLASS_NO = ") + T(in.classNo);
    w += DateWindow(QStringLiteral("M.RECE_DATE"), in);
    // The twelve columns are read by position in WriteReceiptCorrections, so a change to their
    // order must be made there too.
    return QStringLiteral(
               "Select M.STUD_NO, M.RECE_DATE, M.RECE_AMT, M.REMK, ") + kStudName +
           QStringLiteral(", (Select Max(C.CLASS_NAME_CHI) From ClassMaster C Where C.CLASS_NO = M.CLASS_NO), ") +
           kReceDesc +
           QStringLiteral(", (Select Max(T.VRTL_ACCT_NO) From StudentMaster T Where T.STUD_NO = M.STUD_NO), "
                          "M.RECE_AMT_ORI, M.VERIFY_NAME, (Select Max(U.USER_NAME) From UserMaster U Where "
                          "U.USER_ID = M.ENTRY_ID), M.ENTRY_DATE From FeeReceiveUpdate M") +
           w +
           QStringLiteral(" Order By M.CLASS_NO, M.FEE_YM, M.STUD_NO, M.RECE_DATE, M.ENTRY_DATE, M.ENTRY_TIME, M.rowid");
}

void MapCorrectionRows(const QList<CorrectionRow>& rows, reports::CellSink& c)
{
    for (int k = 1; k <= rows.size(); ++k) {
        const CorrectionRow& e = rows[k - 1];
        const int r = Row(k);
        c.number(r, 1, k);
        c.text(r, 2, e.receDesc);
        c.text(r, 3, e.className);
        c.text(r, 4, e.studNo);
        c.text(r, 5, e.name);
        c.text(r, 6, e.account);
        c.number(r, 7, Cell(e.amountBefore));
        c.number(r, 8, Cell(e.amount));
        c.text(r, 9, RocDate(e.receDate));
        c.text(r, 10, e.filler);
        c.text(r, 11, e.userName);
        c.text(r, 12, RocDate(e.entryDate));
        c.text(r, 13, e.remark);
    }
}

QString WriteReceiptCorrections(const ReportInputs& in)
{
    const reports::ReportRun run = Run(in);
    QList<CorrectionRow> rows;
    bool ok = false;
    {
        OdbcReader r(CorrectionsSql(in));
        while (r.next()) {
            // the virtual-account sequence as "#": no digits for 0 or none
            const qint64 account = qint64(NumberValue(r.text(8)));
            // The structure is filled by position, so the order of these values must match its
            // fields as well as the SELECT list.
            rows << CorrectionRow{r.text(1), r.text(2), Amount(r.text(3)), r.text(4), r.text(5), r.text(6), r.text(7),
                                  account == 0 ? QString() : QString::number(account), Amount(r.text(9)), r.text(10),
                                  r.text(11), r.text(12)};
        }
        ok = r.ok();
    }
    if (!reports::ReadyToWrite(ok, rows.size(), run))
        return {};
    reports::SheetSpec s;
    s.rows = int(rows.size());
    s.lastSignerCol = 11;  // K, though the data reach M
    s.printCol = 13;       // M
    s.classLineRow = 4;
    // The last entry puts the payment date heading in row 6, directly above column 9, where the
    // mapper writes that date.
    s.headers = {{3, 1, QStringLiteral("學費年月：") + TrimText(in.feeYmText)},
                 {5, 1, DateLine(QStringLiteral("繳款日期："), in)},
                 {6, 9, QStringLiteral("繳款日期"), false}};
    s.leftConditionLines = true;
    s.fill = [&rows](reports::CellSink& c) { MapCorrectionRows(rows, c); };
    return reports::WriteReport(run, s);
}

// ---- Report_11 -----------------------------------------------------------------------------

QString UploadLogSql(const ReportInputs& in)
{
    // The comparison is not true for NULL either, so rows with a NULL upload date are left out
    // too.
    QString w = QStringLiteral(" Where 1=1 And M.UPLOAD_DATE <> '' ");
    if (!in.feeYm.isEmpty())
        w += QStringLiteral(" And M.FEE_YM = ") + T(in.feeYm);
    if (!TrimText(in.classNo).isEmpty())
        w += QStringLiteral(" And M.CLASS_NO = ") + T(in.classNo);
    w += DateWindow(QStringLiteral("M.UPLOAD_DATE"), in);
    // FeeResult can hold many rows for one upload; grouping by all the plain columns folds them
    // into one. Thirty rows alike in the six columns give one group, while a differing remark
    // splits off a second.
    return QStringLiteral("Select M.CLASS_NO, M.FEE_YM, M.UPLOAD_DATE, M.UPLOAD_FILE, M.REMK, M.MODIFY_ID, "
                          "(Select Max(C.CLASS_NAME_CHI) From ClassMaster C Where C.CLASS_NO = M.CLASS_NO), "
                          "(Select Max(U.USER_NAME) From UserMaster U Where U.USER_ID = M.MODIFY_ID) "
                          "From FeeResult M") +
           w +
           QStringLiteral(" Group By M.CLASS_NO, M.FEE_YM, M.UPLOAD_DATE, M.UPLOAD_FILE, M.REMK, M.MODIFY_ID"
                          " Order By M.CLASS_NO, M.FEE_YM, M.UPLOAD_DATE, M.UPLOAD_FILE, M.REMK, M.MODIFY_ID");
}

// Cuts the stored text after each ".TXT", in any letter case, and strips the folder from each
// piece. "C:\out\A.TXT,B.TXT" first gives "C:\out\A.TXT", which becomes "A.TXT", then ",B.TXT",
// which has no folder and loses its comma. Text after the last ".TXT" is ignored, and text without
// one gives an empty list.
QStringList UploadFileNames(const QString& files)
{
    QStringList names;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = files.indexOf(QLatin1String(".TXT"), from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        QString piece = files.mid(from, at + 4 - from);
        // Moves past the four characters of ".TXT", so the next search cannot find the same one
        // again and the loop ends.
        from = at + 4;
        // lastIndexOf gives -1 when a separator is absent; with neither present, -1 + 1 = 0 keeps
        // the whole piece.
        piece = piece.mid(std::max(piece.lastIndexOf(u'\\'), piece.lastIndexOf(u'/')) + 1);
        // names joined without a folder keep no joining comma
        while (piece.startsWith(u',') || piece.startsWith(u' '))
            piece.remove(0, 1);
        names << piece;
    }
    return names;
}

// A line refers to its group by index, so the result is valid only together with the same,
// unchanged group list. Two files in group 0 and one in group 1 give three lines with the indexes
// 0, 0 and 1.
QList<UploadLine> UploadLines(const QList<UploadGroup>& groups)
{
    QList<UploadLine> lines;
    for (int g = 0; g < groups.size(); ++g)
        for (const QString& name : UploadFileNames(groups[g].files))
            lines << UploadLine{g, name};
    return lines;
}

void MapUploadLines(const QList<UploadGroup>& groups, const QList<UploadLine>& lines, reports::CellSink& c)
{
    for (int k = 1; k <= lines.size(); ++k) {
        const UploadLine& l = lines[k - 1];
        const UploadGroup& g = groups[l.group];
        const int r = Row(k);
        c.text(r, 1, QString::number(r));  // the sheet's row number, 7 for the first line
        c.text(r, 2, g.className);
        c.text(r, 3, FormatRocYearMonth(AdToRocYearMonth(g.feeYm)));
        c.text(r, 4, RocDate(g.uploadDate));
        c.text(r, 5, l.fileName);
        c.text(r, 6, g.userName);
        c.text(r, 7, g.remark);
    }
}

QString WriteUploadLog(const ReportInputs& in)
{
    // Not const like the other writers' runs, because the signer setting is changed for this
    // report before the run is used.
    reports::ReportRun run = Run(in);
    run.rememberSigner = false;
    QList<UploadGroup> groups;
    bool ok = false;
    {
        OdbcReader r(UploadLogSql(in));
        while (r.next())
            groups << UploadGroup{r.text(1), r.text(2), r.text(3), r.text(4), r.text(5), r.text(6), r.text(7), r.text(8)};
        ok = r.ok();
    }
    const QList<UploadLine> lines = UploadLines(groups);
    // Groups whose file names hold no ".TXT" count as found: their sheet has no data line.
    if (!reports::ReadyToWrite(ok, groups.size(), run) || !reports::ReadyToWrite(true, lines.size() + 1, run))
        return {};
    reports::SheetSpec s;
    // Counts file lines, not groups, and can be 0 when no group names a file.
    s.rows = int(lines.size());
    s.lastSignerCol = 7;  // G
    s.printCol = 7;
    s.classLineRow = 0;
    s.autoFit = false;
    // Groups and lines are both held by reference: the lines carry the file names, and the
    // remaining cells come from the groups they point to.
    s.fill = [&](reports::CellSink& c) { MapUploadLines(groups, lines, c); };
    return reports::WriteReportBook(run, [&](xlsx::Workbook& book) {
        reports::FillReportSheet(book.sheet(1), s, run);
        return true;
    });
}

}  // namespace bankreports

namespace {

// Copies the window's input into the structure the report functions take, which keeps them
// independent of the window's own type.
bankreports::ReportInputs BankInputs(const ReportBInput& b)
{
    bankreports::ReportInputs in;
    in.classNo = b.classNo;
    in.className = b.className;
    in.stYY = b.start.yy;
    in.stMM = b.start.mm;
    in.stDD = b.start.dd;
    in.endYY = b.end.yy;
    in.endMM = b.end.mm;
    in.endDD = b.end.dd;
    // The month is passed on only while the window shows its box; otherwise a leftover value would
    // still narrow the corrections and the upload log. An empty month adds no condition there, and
    // the two history reports do not use it.
    in.feeYm = b.feeMonthShown ? b.feeYm : QString();
    in.feeYmText = b.feeYmText;
    in.signText = b.signer;
    in.status = b.status;
    return in;
}

}  // namespace

// The namespace holds functions of the same names that take ReportInputs, so the qualified call is
// needed to reach them. The path they return is dropped here.
void WriteUploadLog(const ReportBInput& in) { bankreports::WriteUploadLog(BankInputs(in)); }
void WriteReceiptCorrections(const ReportBInput& in) { bankreports::WriteReceiptCorrections(BankInputs(in)); }
void WriteCollectionDetail(const ReportBInput& in) { bankreports::WriteCollectionDetail(BankInputs(in)); }
void WritePassbookReport(const ReportBInput& in) { bankreports::WritePassbookReport(BankInputs(in)); }
