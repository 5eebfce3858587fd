/*
 * Re-codes a class's fee item or changes its amount, keeping the class's settings and the month's
 * calculated rows in step. The Load functions supply the FeeItem choices and FeeItemEntries their
 * list text; the chosen items then go to ChangeFeeItem or ChangeFeeAmount. Both check their input,
 * ask for confirmation, and write ClassFee, ClassFeeDetail and FeeResult through one
 * SaveTransaction. A refusal names the box to return to in focus, while a No, a failed read or a
 * failed commit leaves the outcome at its defaults.
 */
#include "FeeCalcChange.h"

#include "Currency.h"
#include "MessagePort.h"
#include "RunState.h"
#include "basBig5.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

#include <QRegularExpression>

namespace feecalc {

namespace {

const QString kCheck = QStringLiteral("檢查");
void Refuse(const QString& text) { ShowMessage(text, kCheck, MsgPort::Icon::Information); }

QVector<FeeItem> LoadItems(const QString& sql)
{
    QVector<FeeItem> items;
    OdbcReader r(sql);
    // Reader columns count from 1, so a select passed in must give code, description and period
    // type in that order.
    while (r.next())
        items << FeeItem{r.text(1), r.text(2), r.text(3)};
    return items;
}

// The remark of a changed row: the note appended, a leading "、" dropped.
QString RemarkWithNote(const QString& note)
{
    // The note starts with "、" as a separator: REMK "abc" becomes "abc、...", while an empty or
    // null REMK would leave the mark in front, so substr from 2 cuts it. IfNull is needed because
    // null joined to text is null in SQL.
    const QString x = "(IfNull(REMK,'') || " + SqlLiteral(note) + ")";
    return "CASE WHEN substr(" + x + ",1,1)='、' THEN substr(" + x + ",2) ELSE " + x + " END";
}

bool Confirm()
{
    return ShowMessage(QStringLiteral("是否確定要執行變更？"), kCheck, MsgPort::Icon::Question, MsgPort::Buttons::YesNo) ==
           MsgPort::Answer::Yes;
}

QString Audit(const QString& date, const QString& time)
{
    return "MODIFY_ID=" + SqlLiteral(gUserID) + ", MODIFY_DATE=" + SqlLiteral(date) + ", MODIFY_TIME=" + SqlLiteral(time);
}

}  // namespace

QVector<FeeItem> LoadMonthFeeItems(const QString& feeYm, const QString& classNo)
{
    // The items come from the month's FeeResult rows, so one that is set up for the class but has
    // no row in that month is not offered.
    return LoadItems("Select FEE_CODE, FEE_DESC, PERD_TYPE From CodeFee Where FEE_CODE In (Select FEE_CODE From "
                     "FeeResult Where FEE_YM=" + SqlLiteral(feeYm) + " And CLASS_NO=" + SqlLiteral(classNo) +
                     ") And FEE_CODE<>" + SqlLiteral(gPrevBalFeeCode) + " Order By FEE_CODE");
}

QVector<FeeItem> LoadAllFeeItems()
{
    return LoadItems("Select FEE_CODE, FEE_DESC, PERD_TYPE From CodeFee Where FEE_CODE<>" + SqlLiteral(gPrevBalFeeCode) +
                     " Order By FEE_CODE");
}

QStringList FeeItemEntries(const QVector<FeeItem>& items)
{
    int longest = 0;
    // With codes "A1" and "A100" the longest is 4, so "A1" gets two blanks more than "A100" and
    // the descriptions line up in a fixed-width font.
    for (const FeeItem& i : items)
        longest = std::max(longest, AnsiLen(i.code));
    QStringList out;
    for (const FeeItem& i : items)
        out << i.code + QString(longest - AnsiLen(i.code), ' ') + "  " + i.desc;
    return out;
}

ChangeOutcome ChangeFeeItem(const QString& feeYm, const QString& classNo, const FeeItem* oldItem, const FeeItem* newItem)
{
    ChangeOutcome out;
    if (!oldItem || !newItem) {
        Refuse(QStringLiteral("請先選擇【收費項目】！"));
        out.focus = oldItem ? ChangeFocus::NewItem : ChangeFocus::OldItem;
        return out;
    }
    if (oldItem->code == newItem->code) {
        Refuse(QStringLiteral("【新收費項目】與【原收費項目】相同，請另選擇【新收費項目】！"));
        out.focus = ChangeFocus::NewItem;
        return out;
    }
    if (oldItem->perdType != newItem->perdType) {
        auto kind = [](const QString& t) { return t == QStringLiteral("1") ? QStringLiteral("期費") : QStringLiteral("月費"); };
        Refuse(QStringLiteral("【收費期別】必須相同，請另選擇【新收費項目】！") + "\n\n" + QStringLiteral("原收費項目【") +
               oldItem->desc + QStringLiteral("】為") + kind(oldItem->perdType) + "\n" + QStringLiteral("新收費項目【") +
               newItem->desc + QStringLiteral("】為") + kind(newItem->perdType) + "\n");
        out.focus = ChangeFocus::NewItem;
        return out;
    }
    // A class that has the new item already would hold two lines of one code per student.
    const QString cls = SqlLiteral(classNo);
    const QString code = SqlLiteral(newItem->code);
    const QString ym = SqlLiteral(feeYm);
    bool ok = true;
    // The three counts match the reach of the three updates below: ClassFee in whole,
    // ClassFeeDetail from the month on, FeeResult in the month alone. A detail row with the new
    // code from an earlier month therefore does not block.
    const QString taken = FetchSingleValue(
        "Select (Select Count(*) From ClassFee Where CLASS_NO=" + cls + " And FEE_CODE=" + code +
            ") + (Select Count(*) From ClassFeeDetail Where CLASS_NO=" + cls + " And FEE_CODE=" + code +
            " And FEE_YM>=" + ym + ") + (Select Count(*) From FeeResult Where CLASS_NO=" + cls + " And FEE_CODE=" +
            code + " And FEE_YM=" + ym + ")",
        &ok);
    // A count that could not be read must not pass as 0, or the change could go ahead over
    // existing lines.
    if (!ok)
        return out;
    if (taken.toLongLong() > 0) {
        Refuse(QStringLiteral("此班級已有【新收費項目】，不可變更！"));
        out.focus = ChangeFocus::NewItem;
        return out;
    }
    if (!Confirm())
        return out;
    // Taken once, so all three tables carry the same change stamp.
    const QString date = CurrentDateText();
    const QString time = CurrentTimeText();
    const QString note = QStringLiteral("、") + date + QStringLiteral("更改") + oldItem->code + "-->" + newItem->code;
    const QString old = SqlLiteral(oldItem->code);
    SaveTransaction tx;
    tx.exec("Update ClassFee Set FEE_CODE=" + code + ", REMK=" + RemarkWithNote(note) + ", " + Audit(date, time) +
            " Where CLASS_NO=" + cls + " And FEE_CODE=" + old);
    tx.exec("Update ClassFeeDetail Set FEE_CODE=" + code + ", REMK=" + RemarkWithNote(note) + ", " + Audit(date, time) +
            " Where CLASS_NO=" + cls + " And FEE_CODE=" + old + " And FEE_YM>=" + ym);
    tx.exec("Update FeeResult Set FEE_CODE=" + code + ", " + Audit(date, time) + " Where CLASS_NO=" + cls +
            " And FEE_CODE=" + old + " And FEE_YM=" + ym);
    if (!tx.commit())
        return out;
    ShowMessage(QStringLiteral("處理完畢！"), kCheck, MsgPort::Icon::Information);
    out.done = true;
    return out;
}

QString ClassFeeAmountText(const QString& classNo, const QString& feeCode)
{
    // The row with the latest ST_YM wins when an item has several.
    const QString v = FetchSingleValue("Select FEE_AMT From ClassFee Where CLASS_NO=" + SqlLiteral(classNo) +
                                       " And FEE_CODE=" + SqlLiteral(feeCode) + " Order By ST_YM Desc Limit 1");
    if (v.isEmpty())
        return QString();
    // A stored 1250.5 shows as 1251 and -1250.5 as -1251.
    return QString::number(Currency::fromText(v).wholeUnits(Currency::Rounding::HalfAwayFromZero));
}

ChangeOutcome ChangeFeeAmount(const QString& feeYm, const QString& classNo, const FeeItem* item, const QString& oldText,
                              const QString& newText)
{
    ChangeOutcome out;
    if (!item) {
        Refuse(QStringLiteral("請先選擇【收費項目】！"));
        out.focus = ChangeFocus::OldItem;
        return out;
    }
    if (newText == oldText) {
        Refuse(QStringLiteral("【新收費金額】與【原收費金額】相同，！"));
        out.focus = ChangeFocus::NewAmount;
        return out;
    }
    // Money is whole units; anything but a whole number is refused (a blank amount stays 0).
    const QString plain = RemoveAll(newText, QStringLiteral(",")).trimmed();
    static const QRegularExpression number(QStringLiteral("^-?\\d*(\\.\\d*)?$"));
    // The pattern alone would let a bare "-", "." or "-." through, since its digits are optional;
    // these are refused one by one, while an empty text passes as 0.
    if (!number.match(plain).hasMatch() || plain == "-" || plain == "." || plain == "-.") {
        Refuse(QStringLiteral("數字輸入錯誤，請更正"));
        out.focus = ChangeFocus::NewAmount;
        return out;
    }
    const Currency newAmount = Currency::fromText(plain);
    // Decimals of zero are accepted: 1200.00 equals its rounded value, 1200.50 does not.
    if (newAmount.rounded(0) != newAmount) {
        Refuse(QStringLiteral("金額不可有小數，請更正！"));
        out.focus = ChangeFocus::NewAmount;
        return out;
    }
    if (!Confirm())
        return out;
    const QString date = CurrentDateText();
    const QString time = CurrentTimeText();
    const Currency diff = newAmount - Currency::fromText(RemoveAll(oldText, QStringLiteral(",")).trimmed());
    const QString note = QStringLiteral("、") + date + QStringLiteral("更改") + oldText + "-->" + newText;
    const QString cls = SqlLiteral(classNo);
    const QString code = SqlLiteral(item->code);
    const QString amount = SqlLiteral(newAmount.toString(), 1);
    const QString d = SqlLiteral(diff.toString(), 1);
    SaveTransaction tx;
    tx.exec("Update ClassFee Set FEE_AMT=" + amount + ", REMK=" + RemarkWithNote(note) + ", " + Audit(date, time) +
            " Where CLASS_NO=" + cls + " And FEE_CODE=" + code);
    tx.exec("Update ClassFeeDetail Set FEE_AMT=" + amount + ", REMK=" + RemarkWithNote(note) + ", " + Audit(date, time) +
            " Where CLASS_NO=" + cls + " And FEE_CODE=" + code + " And FEE_YM>=" + SqlLiteral(feeYm));
    // The month's rows move by the difference, so a student's adjustment survives: going from
    // 1,000 to 1,200, a row with 1,000 set and 900 due after -100 becomes 1,200 and 1,100. ADJ_AMT
    // is not touched, and IfNull lets a null amount start from 0.
    tx.exec("Update FeeResult Set ORI_FEE_AMT=IfNull(ORI_FEE_AMT,0)+(" + d + "), FEE_AMT=IfNull(FEE_AMT,0)+(" + d + "), " +
            Audit(date, time) + " Where CLASS_NO=" + cls + " And FEE_CODE=" + code + " And FEE_YM=" + SqlLiteral(feeYm));
    if (!tx.commit())
        return out;
    ShowMessage(QStringLiteral("處理完畢！"), kCheck, MsgPort::Icon::Information);
    out.done = true;
    return out;
}

}  // namespace feecalc
