/*
 * Checks a payment typed for one student, words the question to ask when it differs from the
 * amount due, and books it as FeeReceive rows. The window calls CheckReceiptEntry first, then
 * ReceiptQuestion, and goes on to SaveReceipt once the checks pass and any question is answered
 * with yes. SaveReceipt works out the dues per class from the grid lines, subtracts what each
 * class has already received and has SplitPayment share the payment out over the rest.
 */
#include "ReceiptSave.h"

#include "PaymentSplit.h"
#include "RunState.h"
#include "StudentAccount.h"
#include "basComFunc.h"
#include "basDate.h"
#include "StudentSearch.h"
#include "basOdbc.h"

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// Class numbers compare trimmed and in upper case, so "a01 " and "A01" are one class.
QString key(const QString& classNo) { return TrimText(classNo).toUpper(); }

}  // namespace

QString ReceiptDateOfBoxes(const QString& yy, const QString& mm, const QString& dd)
{
    return AdDateOfBoxes({yy, mm, dd});
}

EntryCheck CheckReceiptEntry(const ReceiptEntry& e)
{
    if (TrimText(e.studNo).isEmpty())
        return {QStringLiteral("請先查詢欲存檔的【學生資料】"), QStringLiteral("txtSTUD")};
    // The grid keeps one blank row when no fee is listed, so a blank class in the first line means
    // the same as no lines.
    if (e.lines.isEmpty() || TrimText(e.lines.first().classNo).isEmpty())
        return {QStringLiteral("此學生無本期的【學費資料】，請先去【學費計算資料】中產生！"), QStringLiteral("txtSTUD")};
    // Text that holds no number reads as 0 and is refused here too.
    if (MoneyOfText(e.receAmt).isZero())
        return {QStringLiteral("【本次收費金額】為０，請更正！"), QString()};
    const bool yyEmpty = TrimText(e.dateYY).isEmpty();
    const bool mmEmpty = TrimText(e.dateMM).isEmpty();
    const bool ddEmpty = TrimText(e.dateDD).isEmpty();
    if (yyEmpty && mmEmpty && ddEmpty)
        return {QStringLiteral("【本次收費日期】不可空白，請更正！"), QString()};
    if (yyEmpty || mmEmpty || ddEmpty) {
        // The focus ends in the last empty box.
        QString focus;
        if (yyEmpty)
            focus = QStringLiteral("txtRECE_DATE_YY");
        if (mmEmpty)
            focus = QStringLiteral("txtRECE_DATE_MM");
        if (ddEmpty)
            focus = QStringLiteral("txtRECE_DATE_DD");
        return {QStringLiteral("【本次收費日期】輸入不完整，請更正！"), focus};
    }
    // The verdict comes back in the global gChkErr, so it is read straight after the call.
    CheckAdDate(ReceiptDateOfBoxes(e.dateYY, e.dateMM, e.dateDD));
    if (gChkErr != QLatin1String("N"))
        return {QStringLiteral("【本次收費日期】輸入錯誤，請更正！"), QString()};
    return {};
}

QString ReceiptQuestion(const ReceiptEntry& e)
{
    const Currency due = MoneyOfText(e.ttlFeeAmt);
    const Currency pay = MoneyOfText(e.receAmt);
    if (due == pay)
        return QString();
    const QString notice = QStringLiteral("注意：") + kCrLf;
    const QString ask = QStringLiteral("是否仍要存檔？");
    // Zero and negative dues are handled before the comparison; otherwise a student with 0 due who
    // pays 500 would get the "greater than due" wording further down.
    if (due.isZero())
        return notice + QStringLiteral("此學生【應收金額合計】為 0 ，已經繳清本期的學費。") + kCrLf +
               QStringLiteral("如果再做收費存檔的話，會造成此學生【溢繳】學費！！！") + kCrLf + ask;
    if (due < Currency())
        return notice + QStringLiteral("此學生【應收金額合計】小於 0 ，已經【溢繳】本期的學費。") + kCrLf + ask;
    if (pay > due)
        return notice + QStringLiteral("此學生【本次收費金額（") + e.receAmt + QStringLiteral("）】大於【應收金額合計（") +
               e.ttlFeeAmt + QStringLiteral("）】") + kCrLf +
               QStringLiteral("如果收費存檔的話，會造成此學生【溢繳】學費！！！") + kCrLf + ask;
    return QStringLiteral("【本次收費金額（") + e.receAmt + QStringLiteral("）】與【應收金額合計（") + e.ttlFeeAmt +
           QStringLiteral("）】不同，") + ask;
}

// Expects the lines grouped by class, as LoadReceiptAccount sorts them: A01 1,000, A01 500 and B02
// 800 give A01 1,500 and B02 800. A class that came back after another one would be listed twice,
// each time with its whole sum.
QList<ClassDue> ClassDuesOfLines(const QList<ReceiptEntry::Line>& lines)
{
    QList<ClassDue> classes;
    for (int i = 0; i < lines.size(); ++i) {
        if (i == 0 || key(lines[i].classNo) != key(lines[i - 1].classNo))
            classes.append({lines[i].classNo, Currency()});
    }
    for (ClassDue& c : classes)
        for (const ReceiptEntry::Line& l : lines)
            if (key(l.classNo) == key(c.classNo))
                c.due += MoneyOfText(l.feeAmt);
    return classes;
}

ReceiptSaveResult SaveReceipt(const ReceiptEntry& e, const QString& userId)
{
    const QString studNo = e.studNo;
    const QString feeYm = RocToAdYearMonth(e.lines.value(0).feeYm);
    const QString receDate = ReceiptDateOfBoxes(e.dateYY, e.dateMM, e.dateDD);
    const QList<ClassDue> dues = ClassDuesOfLines(e.lines);
    const QString date = CurrentDateText();
    const QString time = CurrentTimeText();

    SaveTransaction tx;
    if (!tx.ok())
        return ReceiptSaveResult::Failed;
    // What each class has received, read under the write lock so that no other seat books a
    // receipt for the student between this read and the inserts.
    QStringList classNos;
    QList<Currency> received;
    for (const ClassDue& c : dues) {
        classNos << c.classNo;
        // Starts at zero because SumReceivedByClass leaves the amount of a class without receipts
        // untouched. Both lists follow the order of dues, so one index means the same class in all
        // three.
        received << Currency();
    }
    if (!SumReceivedByClass(studNo, feeYm, classNos, received, true))
        return ReceiptSaveResult::Failed;
    std::vector<ClassOwing> owing;
    // A class due 1,500 that has received 500 still owes 1,000.
    for (int i = 0; i < dues.size(); ++i)
        owing.push_back({dues[i].classNo, dues[i].due - received[i]});
    const std::vector<ClassShare> shares = SplitPayment(MoneyOfText(e.receAmt), owing);
    if (shares.empty())
        return ReceiptSaveResult::NothingToBook;

    for (const ClassShare& s : shares) {
        const QString amount = SqlLiteral(s.amount.toString(), 1);
        // gOnSiteReceCode marks the row as taken at the school; LoadCorrectionAccount selects by
        // the same code, so these rows can be corrected later.
        tx.exec(QStringLiteral("Insert Into FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT, "
                               "ORI_RECE_AMT, REMK, ENTRY_ID, ENTRY_DATE, ENTRY_TIME, MODIFY_ID, MODIFY_DATE, "
                               "MODIFY_TIME) Values (") +
                QStringList{SqlLiteral(studNo), SqlLiteral(feeYm), SqlLiteral(s.classNo), SqlLiteral(receDate),
                            SqlLiteral(gOnSiteReceCode), amount, amount, SqlLiteral(QString()), SqlLiteral(userId),
                            SqlLiteral(date), SqlLiteral(time), SqlLiteral(userId), SqlLiteral(date),
                            SqlLiteral(time)}
                    .join(QStringLiteral(", ")) +
                QStringLiteral(")"));
    }
    return tx.commit() ? ReceiptSaveResult::Saved : ReceiptSaveResult::Failed;
}
