/*
 * Reads what the receipt windows show for one student and turns it into display text; it runs
 * Select statements and changes no data. LoadReceiptAccount and LoadCorrectionAccount both load
 * the student's details, take the latest fee month and then read that month's rows.
 * SumReceivedByClass serves the save instead and can read on the save's connection pair.
 */
#include "StudentAccount.h"

#include "CellChecks.h"
#include "RunState.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

namespace {

QString lit(const QString& v) { return SqlLiteral(v); }

QString rocYearMonth(const QString& ym) { return FormatRocYearMonth(AdToRocYearMonth(ym)); }
QString rocDate(const QString& d) { return FormatRocDate(AdToRocDate(d)); }

// " And CLASS_NO = ..." when a class filter is given.
QString classCondition(const QString& column, const QString& classFilter)
{
    return classFilter.isEmpty() ? QString() : QStringLiteral(" And ") + column + QStringLiteral(" = ") + lit(classFilter);
}

}  // namespace

// Works from the first "-" and the first "#": "02-1234#56" gives 02, 1234 and 56, while "1234#5-6"
// gives no area, the number 1234 and the extension "5-6". Text with neither mark goes whole into
// the number.
StudentTel SplitStudentTel(const QString& tel)
{
    StudentTel p;
    if (tel.isEmpty())
        return p;
    const qsizetype hash = tel.indexOf(u'#');
    qsizetype dash = tel.indexOf(u'-');
    // A "-" after the "#" belongs to the extension: the text is read as if it had no "-".
    if (hash >= 0 && dash > hash)
        dash = -1;
    const QString beforeHash = hash >= 0 ? tel.left(hash) : tel;
    if (hash >= 0)
        p.extension = tel.mid(hash + 1);
    if (dash >= 0) {
        p.area = beforeHash.left(dash);
        p.number = beforeHash.mid(dash + 1);
    } else {
        p.number = beforeHash;
    }
    return p;
}

Currency MoneyOfText(const QString& text)
{
    QString t = TrimText(text);
    // Grouping commas and inner spaces are dropped: "1,500" becomes "1500" and "- 300" becomes
    // "-300".
    t.remove(u',');
    t.remove(u' ');
    return Currency::fromText(t);
}

QString AmountText(Currency amount)
{
    QString t = amount.toString();
    return FormatAmountText(t);
}

QString FeeGridFormat()
{
    // The headings must keep the order of FeeCol, because rows are filled and read back by those
    // column numbers.
    return QStringLiteral("^　序號　|<年月　　|<班級編號　　|<班級名稱　　|<收費項目代碼　|<收費項目　|>　原設定金額|"
                          ">　調整金額|>　本期金額|<調整原因代碼　|<調整原因　");
}

QString CorrectionGridFormat()
{
    // The headings follow UpdCol. Month and receipt date appear twice, once for display and once
    // as stored among the hidden columns.
    return QStringLiteral("^　序號　|<年月　　|<班級編號　　|<班級名稱　　|<收費日期　|>　收費金額|<學生編號|"
                          "<入帳來源代碼|<年月|<收費日期|<輸入日期|<輸入時間|<修改日期|<修改時間|<列號");
}

QList<int> FeeGridHiddenColumns() { return {FeeCol::FEE_CODE, FeeCol::ADJ_CODE}; }

QList<int> CorrectionGridHiddenColumns()
{
    QList<int> cols;
    // Everything from STUD_NO on is hidden, so a new visible column has to come before STUD_NO in
    // UpdCol.
    for (int c = UpdCol::STUD_NO; c < UpdCol::Count; ++c)
        cols << c;
    return cols;
}

StudentDetails LoadStudentDetails(const QString& studNo)
{
    StudentDetails s;
    // Max in the sub-select yields a single value, NULL for an unknown code, so the student's row
    // is neither lost nor doubled.
    OdbcReader r(QStringLiteral("Select STUD_NO, NAME_CHI, ID_NO, (Select Max(SEX_TYPE_DESC) From CodeSexType C "
                                "Where C.SEX_TYPE = S.SEX_TYPE), BIRTH_DATE, CONT_ZIP, CONT_ADDR, CONT_TEL, "
                                "VRTL_ACCT_NO From StudentMaster S Where STUD_NO = ") +
                 lit(studNo));
    if (!r.next())
        return s;
    s.studNo = r.text(1);
    s.nameChi = r.text(2);
    s.idNo = r.text(3);
    s.sexDesc = r.text(4);
    s.birth = BoxesOfAdDate(r.text(5));
    s.contZip = r.text(6);
    s.contAddr = r.text(7);
    s.tel = SplitStudentTel(r.text(8));
    const qint64 seq = MoneyOfText(r.text(9)).wholeUnits();
    // A sequence of 0 shows as blank; any other is written as a plain whole number.
    s.cardNo = seq == 0 ? QString() : QString::number(seq);
    return s;
}

QString LatestFeeMonth(const QString& studNo, const QString& classFilter)
{
    // FEE_YM is "YYYYMM" text of fixed width, so the greatest text is the latest month: "202401"
    // ranks above "202312".
    return FetchSingleValue(QStringLiteral("Select Max(FEE_YM) From FeeResult Where STUD_NO = ") + lit(studNo) +
                            classCondition(QStringLiteral("CLASS_NO"), classFilter));
}

ReceiptAccount LoadReceiptAccount(const QString& studNo, const QString& classFilter)
{
    ReceiptAccount a;
    a.student = LoadStudentDetails(studNo);
    const QString stud = a.student.studNo;
    a.feeYm = LatestFeeMonth(stud, classFilter);

    Currency due;
    if (!a.feeYm.isEmpty()) {
        // The order keeps the lines of one class together, which ClassDuesOfLines relies on when
        // the payment is saved.
        OdbcReader r(QStringLiteral(
                         "Select F.FEE_YM, F.CLASS_NO, (Select Max(CLASS_NAME_CHI) From ClassMaster C Where "
                         "C.CLASS_NO = F.CLASS_NO), F.FEE_CODE, (Select Max(FEE_DESC) From CodeFee D Where "
                         "D.FEE_CODE = F.FEE_CODE), F.ORI_FEE_AMT, F.ADJ_AMT, F.FEE_AMT, F.ADJ_CODE, "
                         "(Select Max(ADJ_DESC) From CodeAdjust J Where J.ADJ_CODE = F.ADJ_CODE) From FeeResult F "
                         "Where F.STUD_NO = ") +
                     lit(stud) + classCondition(QStringLiteral("F.CLASS_NO"), classFilter) +
                     QStringLiteral(" And F.FEE_YM = ") + lit(a.feeYm) +
                     QStringLiteral(" Order By F.FEE_YM, F.CLASS_NO, F.FEE_CODE"));
        while (r.next()) {
            QStringList cells;
            // r.text counts from 1 as FeeCol does, but the list starts at 0, hence the "- 1" on
            // each access to cells. The Select list must therefore stay in FeeCol order.
            for (int c = 1; c < FeeCol::Count; ++c)
                cells << r.text(c);
            due += MoneyOfText(cells[FeeCol::FEE_AMT - 1]);
            cells[FeeCol::FEE_YM - 1] = rocYearMonth(cells[FeeCol::FEE_YM - 1]);
            for (int c : {FeeCol::ORI_FEE_AMT, FeeCol::ADJ_AMT, FeeCol::FEE_AMT})
                cells[c - 1] = FormatAmountText(cells[c - 1]);
            a.lines << cells;
        }
    }
    // First the month's full total, 1,200 for lines of 1,500 and -300; the end of the method
    // replaces both texts with what is still open.
    a.receAmt = AmountText(due);
    a.ttlFeeAmt = a.receAmt.isEmpty() ? QStringLiteral("0") : a.receAmt;

    Currency received;
    OdbcReader r(QStringLiteral("Select R.RECE_DATE, R.RECE_AMT, (Select Max(RECE_DESC) From CodeReceive C Where "
                                "C.RECE_CODE = R.RECE_CODE) From FeeReceive R Where R.STUD_NO = ") +
                 lit(stud) + classCondition(QStringLiteral("R.CLASS_NO"), classFilter) +
                 QStringLiteral(" And R.FEE_YM = ") + lit(a.feeYm) + QStringLiteral(" Order By R.RECE_DATE Desc"));
    // The rows come newest first and each one overwrites the date and the source, so those of the
    // earliest receipt remain.
    while (r.next()) {
        a.dbReceDate = rocDate(r.text(1));
        received += MoneyOfText(r.text(2));
        a.dbReceDesc = r.text(3);
    }
    a.dbReceAmt = AmountText(received);

    // What is still due, from the two texts just worked out.
    const double outstanding = AmountValue(QString(a.ttlFeeAmt)) - AmountValue(QString(a.dbReceAmt));
    // With 1,200 due and 500 received both texts become "700". When all is paid the proposal is ""
    // and the total "0"; when 1,500 was received both show "-300".
    a.receAmt = AmountText(Currency::fromDouble(outstanding));
    a.ttlFeeAmt = a.receAmt.isEmpty() ? QStringLiteral("0") : a.receAmt;
    return a;
}

CorrectionAccount LoadCorrectionAccount(const QString& studNo, const QString& classFilter)
{
    CorrectionAccount a;
    a.student = LoadStudentDetails(studNo);
    const QString stud = a.student.studNo;
    a.feeYm = LatestFeeMonth(stud, classFilter);
    if (a.feeYm.isEmpty())
        return a;
    // R.rowid fills the last column, ROW_ID, and also settles the order of receipts of the same
    // month and class.
    OdbcReader r(QStringLiteral("Select R.FEE_YM, R.CLASS_NO, (Select Max(CLASS_NAME_CHI) From ClassMaster C Where "
                                "C.CLASS_NO = R.CLASS_NO), R.RECE_DATE, R.RECE_AMT, R.STUD_NO, R.RECE_CODE, "
                                "R.FEE_YM As FEE_YM_ORI, R.RECE_DATE As RECE_DATE_ORI, R.ENTRY_DATE, R.ENTRY_TIME, "
                                "R.MODIFY_DATE, R.MODIFY_TIME, R.rowid From FeeReceive R Where R.STUD_NO = ") +
                 lit(stud) + classCondition(QStringLiteral("R.CLASS_NO"), classFilter) +
                 QStringLiteral(" And R.FEE_YM = ") + lit(a.feeYm) + QStringLiteral(" And R.RECE_CODE = ") +
                 lit(gOnSiteReceCode) + QStringLiteral(" Order By R.FEE_YM, R.CLASS_NO, R.rowid"));
    while (r.next()) {
        QStringList cells;
        for (int c = 1; c < UpdCol::Count; ++c)
            cells << r.text(c);
        cells[UpdCol::FEE_YM - 1] = rocYearMonth(cells[UpdCol::FEE_YM - 1]);
        cells[UpdCol::RECE_DATE - 1] = rocDate(cells[UpdCol::RECE_DATE - 1]);
        cells[UpdCol::RECE_AMT - 1] = FormatAmountText(cells[UpdCol::RECE_AMT - 1]);
        a.receipts << cells;
    }
    return a;
}

bool SumReceivedByClass(const QString& studNo, const QString& feeYm, const QStringList& classes,
                        QList<Currency>& amounts, bool onSavePair)
{
    const QString sql = QStringLiteral("Select CLASS_NO, Sum(RECE_AMT) From FeeReceive Where STUD_NO = ") +
                        lit(studNo) + QStringLiteral(" And FEE_YM = ") + lit(feeYm) +
                        QStringLiteral(" Group By CLASS_NO Order By CLASS_NO");
    QStringList fetchedClasses;
    QList<Currency> sums;
    bool ok = false;
    {
        // Pair 2 is the one the save works on, so SaveReceipt reads inside its own transaction.
        auto reader = onSavePair ? std::make_unique<OdbcReader>(sql, gDbc2, gStmt2) : std::make_unique<OdbcReader>(sql);
        while (reader->next()) {
            fetchedClasses << reader->text(1);
            // A class whose amounts are all empty has received nothing.
            sums << MoneyOfText(reader->text(2));
        }
        // next() returning false ends the loop, and ok() then tells whether the read failed or
        // simply ran out of rows.
        ok = reader->ok();
    }
    for (int j = 0; j < classes.size() && j < amounts.size(); ++j) {
        for (int k = 0; k < fetchedClasses.size(); ++k) {
            if (fetchedClasses[k].compare(TrimText(classes[j]), Qt::CaseInsensitive) == 0) {
                amounts[j] = sums[k];
                break;
            }
        }
    }
    // Amounts may be partly filled after a failed read, so the caller must not use them when this
    // is false.
    return ok;
}

