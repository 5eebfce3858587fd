/*
 * Checks and records a student's leaving a class and coming back. The check functions return the
 * first refusal they meet, with its message and sometimes the box to focus, and the write
 * functions do not repeat those checks, so a caller runs the check first. Dates typed as ROC years
 * are turned into Gregorian text, which the comparisons and the SQL use directly. Date checking
 * passes its verdict through the shared gChkErr. Both writes note the event in the remark through
 * appendRemark, inside one transaction.
 */
#include "StudentLeave.h"

#include "RunState.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

namespace {
QString lit(const QString& v) { return SqlLiteral(v); }

// The last empty box of three, as the focus rule of the checks puts it.
QString lastEmpty(const DateBoxes& d, const QString& prefix)
{
    if (d.dd.isEmpty())
        return prefix + QStringLiteral("_DD");
    if (d.mm.isEmpty())
        return prefix + QStringLiteral("_MM");
    return prefix + QStringLiteral("_YY");
}

// Pads to two digits so that months compare correctly as text: 3 gives "03" and 11 stays "11". A
// negative number is left unpadded, which keeps it recognisable as wrong.
QString two(const QString& t)
{
    const long long n = LeadingNumber(t);
    return n < 0 ? QString::number(n) : QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}
}  // namespace

// Boxes 100 and 1 give "201101". The fixed width lets FEE_YM be compared with it as text.
QString AdYearMonthOfBoxes(const QString& yy, const QString& mm)
{
    return QString::number(LeadingNumber(yy) + 1911) + two(mm);
}

QString RocYmText(const QString& adYm)
{
    return QString::number(LeadingNumber(adYm.left(4)) - 1911) + adYm.mid(4, 2);
}

LeaveCheck CheckBeforeLeave(const LeaveInput& in)
{
    if (in.studNo.isEmpty())
        return {false, QStringLiteral("無學生編號資料無法執行！"), QStringLiteral("txtSTUD_NO")};
    if (in.classText.isEmpty() || in.classNo.isEmpty())
        return {false, QStringLiteral("請先選擇欲離校的班級！"), QStringLiteral("cboCLASS")};
    if (!in.end.allEmpty()) {
        if (in.end.anyEmpty())
            return {false, QStringLiteral("【就讀結束日期】輸入不完整，請更正！"), lastEmpty(in.end, QStringLiteral("txtEND_DATE"))};
        // CheckAdDate reports through this global, so it is reset first; a "Y" left by an earlier
        // check must not count against this date.
        gChkErr = QStringLiteral("N");
        CheckAdDate(AdDateOfBoxes(in.end));
        if (gChkErr == QLatin1String("Y"))
            return {false, QStringLiteral("【就讀結束日期】輸入錯誤，請更正！"), QString()};
    } else {
        // Without an end date the class row would get no real date and every fee row would go.
        return {false, QStringLiteral("請輸入【就讀結束日期】！"), QStringLiteral("txtEND_DATE_YY")};
    }
    if (!in.endYmYy.isEmpty() || !in.endYmMm.isEmpty()) {
        if (in.endYmYy.isEmpty() || in.endYmMm.isEmpty())
            return {false, QStringLiteral("【希望學費計算截止年月】輸入不完整，請更正！"),
                    in.endYmMm.isEmpty() ? QStringLiteral("txtEND_YM_MM") : QStringLiteral("txtEND_YM_YY")};
        gChkErr = QStringLiteral("N");
        // A day is added because the check wants a full date: 100 and 12 become 20111201.
        CheckAdDate(AdYearMonthOfBoxes(in.endYmYy, in.endYmMm) + QStringLiteral("01"));
        if (gChkErr == QLatin1String("Y"))
            return {false, QStringLiteral("【希望學費計算截止年月】輸入錯誤，請更正！"), QString()};
    }
    const QString endDate = AdDateOfBoxes(in.end);
    const QString wished = AdYearMonthOfBoxes(in.endYmYy, in.endYmMm);
    // Only year and month count, the day is ignored. With a wished month of 201112, an end date of
    // 20111231 passes and 20120101 is refused.
    if (endDate.left(4) > wished.left(4) || (endDate.left(4) == wished.left(4) && endDate.mid(4, 2) > wished.mid(4, 2)))
        return {false, QStringLiteral("【就讀結束日期】不可大於【希望學費計算截止年月】"), QString()};
    // Strictly after the wished month, the same range that WriteLeave deletes from FeeResult.
    // Change one and the other must follow.
    const QString where = QStringLiteral(" Where STUD_NO = ") + lit(in.studNo) + QStringLiteral(" And CLASS_NO = ") +
                          lit(in.classNo) + QStringLiteral(" And FEE_YM > ") + lit(wished);
    bool ok = false;
    const QString uploaded = FetchSingleValue(QStringLiteral("Select Max(FEE_YM) From FeeResult") + where +
                                                  QStringLiteral(" And UPLOAD_FILE <> ''"),
                                              &ok);
    // Tells a failed read from one that found nothing; both give an empty text, but only the
    // second may let the leave go on.
    if (!ok)
        return {false, QString(), QString()};
    const QChar cr(13);
    if (!uploaded.isEmpty())
        return {false, QStringLiteral("在【希望學費計算截止年月】之後已有產生上傳檔案！") + cr + cr +
                           QStringLiteral("已有產生上傳檔案的年月：") + RocYmText(uploaded),
                QString()};
    // Receipts are looked up in their own table, FeeReceive, for the same student, class and
    // months.
    const QString paid = FetchSingleValue(QStringLiteral("Select Max(FEE_YM) From FeeReceive") + where, &ok);
    if (!ok)
        return {false, QString(), QString()};
    if (!paid.isEmpty())
        return {false, QStringLiteral("在【希望學費計算截止年月】之後已有收費資料！") + cr + cr + QStringLiteral("已有收費的年月：") +
                           RocYmText(paid),
                QString()};
    return {};
}

QString RemarkPiece(const QString& note) { return QStringLiteral("、") + CurrentDateText() + note; }

namespace {
// The student's remark with the piece appended (NULL counts as empty, a leading "、" dropped).
void appendRemark(SaveTransaction& tx, const QString& table, const QString& where, const QString& piece,
                  const QString& sets)
{
    // In SQL, NULL joined with text gives NULL, so without this step the new piece would be lost
    // on a row that has no remark yet.
    tx.exec(QStringLiteral("Update ") + table + QStringLiteral(" Set REMK = '' ") + where + QStringLiteral(" And REMK Is Null"));
    tx.exec(QStringLiteral("Update ") + table + QStringLiteral(" Set ") + sets + QStringLiteral("REMK = REMK || ") + lit(piece) +
            QStringLiteral(", MODIFY_ID = ") + lit(gUserID) + QStringLiteral(", MODIFY_DATE = ") + lit(CurrentDateText()) +
            QStringLiteral(", MODIFY_TIME = ") + lit(CurrentTimeText()) + where);
    // The piece starts with the separator. After an old remark it is wanted; on an empty remark it
    // would stand first, so it is cut off here.
    tx.exec(QStringLiteral("Update ") + table + QStringLiteral(" Set REMK = substr(REMK, 2) ") + where +
            QStringLiteral(" And substr(REMK, 1, 1) = '、'"));
}
}  // namespace

// The student row is marked as left even though just one class row gets an end date; other classes
// of the student are untouched. The piece is built once, so both remarks carry the same text.
bool WriteLeave(const LeaveInput& in)
{
    const QString piece = RemarkPiece(QStringLiteral("處理離校"));
    const QString stud = QStringLiteral(" Where STUD_NO = ") + lit(in.studNo);
    const QString cls = stud + QStringLiteral(" And CLASS_NO = ") + lit(in.classNo);
    SaveTransaction tx;
    appendRemark(tx, QStringLiteral("StudentMaster"), stud, piece, QStringLiteral("END_YN = 'Y', "));
    appendRemark(tx, QStringLiteral("StudentClass"), cls, piece,
                 QStringLiteral("END_DATE = ") + lit(AdDateOfBoxes(in.end)) + QStringLiteral(", "));
    tx.exec(QStringLiteral("Delete From FeeResult") + cls + QStringLiteral(" And FEE_YM > ") +
            lit(AdYearMonthOfBoxes(in.endYmYy, in.endYmMm)));
    return tx.commit();
}

LeaveCheck CheckBeforeReturn(const QString& studNo, const DateBoxes& back)
{
    if (studNo.isEmpty())
        return {false, QStringLiteral("無學生編號資料無法執行！"), QStringLiteral("txtSTUD_NO")};
    if (!back.allEmpty()) {
        if (back.anyEmpty())
            return {false, QStringLiteral("【復學日期】輸入不完整，請更正！"), lastEmpty(back, QStringLiteral("txtREBACK_DATE"))};
        gChkErr = QStringLiteral("N");
        CheckAdDate(AdDateOfBoxes(back));
        if (gChkErr == QLatin1String("Y"))
            return {false, QStringLiteral("【復學日期】輸入錯誤，請更正！"), QString()};
        // Reached with a complete, valid date; the default LeaveCheck means accepted.
        return {};
    }
    return {false, QStringLiteral("請輸入【復學日期】！"), QStringLiteral("txtREBACK_DATE_YY")};
}

// Touches the student row alone: class end dates and the fee lines deleted by the leave stay as
// they are.
bool WriteReturn(const QString& studNo)
{
    SaveTransaction tx;
    appendRemark(tx, QStringLiteral("StudentMaster"), QStringLiteral(" Where STUD_NO = ") + lit(studNo),
                 RemarkPiece(QStringLiteral("處理復學")), QStringLiteral("END_YN = 'N', "));
    return tx.commit();
}

ClassState ReadClassState(const QString& studNo, const QString& classNo)
{
    ClassState s;
    const QString where = QStringLiteral(" Where STUD_NO = ") + lit(studNo) + QStringLiteral(" And CLASS_NO = ") + lit(classNo);
    s.stDate = FetchSingleValue(QStringLiteral("Select ST_DATE From StudentClass") + where);
    s.endDate = FetchSingleValue(QStringLiteral("Select END_DATE From StudentClass") + where);
    s.lastFeeYm = FetchSingleValue(QStringLiteral("Select Max(FEE_YM) From FeeResult") + where);
    // Max over the file names of the last fee month is non-empty as soon as one of its rows has a
    // file name, so a single uploaded line marks the month as uploaded.
    s.uploaded = !FetchSingleValue(QStringLiteral("Select Max(UPLOAD_FILE) From FeeResult") + where +
                                   QStringLiteral(" And FEE_YM = ") + lit(s.lastFeeYm))
                      .isEmpty();
    return s;
}
