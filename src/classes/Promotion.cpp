/*
 * Finds the classes and students that can be promoted, checks the data of the new class and writes
 * it. A student counts as promoted when a ClassUpgrade row links the old class to a new one in
 * which the student is enrolled; both queries here use that rule, and the save creates exactly
 * these rows. A caller runs CheckPromotion, then PreparePromotion, then WritePromotion with the
 * same input, and goes on only while the step before succeeded. The first two write nothing, so a
 * refusal leaves the database as it was.
 */
#include "Promotion.h"

#include "MessagePort.h"
#include "NumberClaim.h"
#include "RunState.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

#include <QDate>

namespace classes {

namespace {
const QString kCheck = QStringLiteral("檢查");
void checkBox(const QString& text) { ShowMessage(text, kCheck, MsgPort::Icon::Information); }
QString roc(const QString& d) { return FormatRocDate(AdToRocDate(d)); }
}  // namespace

// addDays carries over month and year ends: on 20240105 the range runs from 20231222 to 20240119.
void PromotionRange(QString* from, QString* to)
{
    const QDate today = QDate::fromString(CurrentDateText(), QStringLiteral("yyyyMMdd"));
    *from = today.addDays(-14).toString(QStringLiteral("yyyyMMdd"));
    *to = today.addDays(14).toString(QStringLiteral("yyyyMMdd"));
}

QString PromotionBanner()
{
    QString from, to;
    PromotionRange(&from, &to);
    return QStringLiteral(" 升班條件：原班級的結束日期必須於（") + roc(from) + QStringLiteral(" ～ ") + roc(to) +
           QStringLiteral("）之間");
}

// The dates are compared as text, which works because YYYYMMDD sorts by date; a class with an
// empty end date fails the lower bound. A class stays a candidate while one student is left
// behind, so it can be promoted in several rounds. The outer query must use ClassMaster under its
// own name, since the subquery refers to it.
QString PromotionCandidates(const QString& from, const QString& to)
{
    return QStringLiteral("END_DATE >= %1 And END_DATE <= %2 And Exists (Select 1 From StudentClass A Where "
                          "A.CLASS_NO = ClassMaster.CLASS_NO And Not Exists (Select 1 From StudentClass D, ClassUpgrade U "
                          "Where U.CLASS_NO_ORI = A.CLASS_NO And U.CLASS_NO_UPG = D.CLASS_NO And D.STUD_NO = A.STUD_NO))")
        .arg(SqlLiteral(from), SqlLiteral(to));
}

// A student taken out of the new class later is listed again, because the link alone does not
// count without the enrolment. The inner join leaves out an enrolment that has no StudentMaster
// row. Callers read the columns by position, so their order matters.
QString UnpromotedStudentsSql(const QString& classNo)
{
    return QStringLiteral("Select A.STUD_NO, B.NAME_CHI From StudentClass A Inner Join StudentMaster B On A.STUD_NO = "
                          "B.STUD_NO Where A.CLASS_NO = %1 And Not Exists (Select 1 From StudentClass D, ClassUpgrade U "
                          "Where U.CLASS_NO_ORI = A.CLASS_NO And U.CLASS_NO_UPG = D.CLASS_NO And D.STUD_NO = A.STUD_NO) "
                          "Order By A.STUD_NO")
        .arg(SqlLiteral(classNo));
}

bool CheckPromotion(const PromotionInput& in, ClassField* focus)
{
    *focus = ClassField::None;
    // Shows the message, sets the field to focus and returns false, so that each check can refuse
    // in one statement. The first failing check ends the run, and the user sees one message at a
    // time.
    auto refuse = [&](const QString& text, ClassField f = ClassField::None) {
        checkBox(text);
        *focus = f;
        return false;
    };
    if (TrimText(in.name).isEmpty())
        return refuse(QStringLiteral("【班級名稱】不可空白！"), ClassField::Name);
    if (TrimText(in.typeText).isEmpty())
        return refuse(QStringLiteral("【班級類別】不可空白！"), ClassField::Type);
    if (TrimText(in.grdText).isEmpty())
        return refuse(QStringLiteral("【學年度學期】不可空白！"), ClassField::Grd);
    auto real = [](const DateBoxes& b) {
        if (!YearBoxValid(b.yy))
            return false;
        // The result of CheckAdDate is read from the global gChkErr. It is reset first, or a "Y"
        // left by an earlier check would reject a good date.
        gChkErr = QStringLiteral("N");
        CheckAdDate(GregorianOfBoxes(b));
        return gChkErr != QLatin1String("Y");
    };
    // Picks the last empty box, looking from day to year: with only the year filled in, the focus
    // goes to the day.
    auto lastEmpty = [](const DateBoxes& b, ClassField y, ClassField m, ClassField d) {
        return b.dd.isEmpty() ? d : b.mm.isEmpty() ? m : y;
    };
    if (in.st.allEmpty())
        return refuse(QStringLiteral("【起始日期】不可空白，請更正！"));
    if (in.st.anyEmpty())
        return refuse(QStringLiteral("【起始日期】輸入不完整，請更正！"),
                      lastEmpty(in.st, ClassField::StYy, ClassField::StMm, ClassField::StDd));
    if (!real(in.st))
        return refuse(QStringLiteral("【起始日期】輸入錯誤，請更正！"));
    // The end date may be left out altogether; once one of its boxes is filled, it must be
    // complete and real.
    if (!in.end.allEmpty()) {
        if (in.end.anyEmpty())
            return refuse(QStringLiteral("【結束日期】輸入不完整，請更正！"),
                          lastEmpty(in.end, ClassField::EndYy, ClassField::EndMm, ClassField::EndDd));
        if (!real(in.end))
            return refuse(QStringLiteral("【結束日期】輸入錯誤，請更正！"));
    }
    return true;
}

namespace {
const QString kTaken = QStringLiteral("已有此【班級編號】，請重編！");
// When the read fails, ok is false and the count means nothing, so callers test ok first.
long long classesNumbered(const QString& no, bool* ok)
{
    return FetchSingleValue(QStringLiteral("Select Count(*) From ClassMaster Where CLASS_NO = ") + SqlLiteral(no), ok)
        .toLongLong();
}
}  // namespace

// The number is settled before the students are looked at, so the question about automatic
// numbering can appear even if the student list is then refused. This count is an early answer for
// the user; WritePromotion repeats it under the lock.
bool PreparePromotion(const PromotionInput& in)
{
    const QString typed = TrimText(in.newClassNo);
    if (!typed.isEmpty()) {
        bool ok = false;
        const long long n = classesNumbered(typed, &ok);
        if (!ok)
            return false;  // unknown whether the number is free: nothing is claimed
        if (n > 0) {
            checkBox(kTaken);
            return false;
        }
    } else if (!AskQuestion(QStringLiteral("您未輸入【班級編號】，是否要由系統自動編號？"), kCheck)) {
        return false;
    }
    // An empty list is one blank row; a list that holds students has none.
    bool blank = in.students.isEmpty();
    for (const QString& s : in.students)
        blank = blank || TrimText(s).isEmpty();
    if (blank) {
        checkBox(QStringLiteral("請至少選一位【新班級學生】！"));
        return false;
    }
    return true;
}

PromotionOutcome WritePromotion(const PromotionInput& in)
{
    PromotionOutcome out;
    const QString typed = TrimText(in.newClassNo);
    QStringList students;
    for (const QString& s : in.students)
        if (!TrimText(s).isEmpty())
            students << TrimText(s);
    // The clock is read once, so the class, its enrolments and the link carry the same date and
    // time.
    const QString date = CurrentDateText();
    const QString time = CurrentTimeText();
    const QString stDate = GregorianOfBoxes(in.st);
    // A blank year box stands for no end date, which is then stored as an empty value.
    const QString endDate = TrimText(in.end.yy).isEmpty() ? QString() : GregorianOfBoxes(in.end);
    const QString audit = SqlLiteral(gUserID) + ", " + SqlLiteral(date) + ", " + SqlLiteral(time);

    SaveTransaction tx;
    QString no = typed;
    if (!typed.isEmpty()) {
        // Looked up again under the write lock: another seat may have taken it meanwhile.
        bool ok = false;
        const long long n = classesNumbered(typed, &ok);
        if (!ok || n > 0) {
            // The rollback comes before the message, so the lock is not held while the box waits.
            // A failed count ends here without the "taken" message, as nothing is known about the
            // number.
            tx.rollback();
            if (ok)
                checkBox(kTaken);
            return out;
        }
        tx.exec(QStringLiteral("Insert Into ClassMaster ( CLASS_NO, ENTRY_ID, ENTRY_DATE, ENTRY_TIME ) Values ( ") +
                SqlLiteral(no) + ", " + audit + " )");
    } else {
        // The claim inserts the ClassMaster row itself, so both branches leave a row with the
        // number for the update below.
        no = NextClassNo(tx, date, time);
    }
    // The combo box counts from 0 and the code lists from 1: index 0 is code 1. An index of -1
    // means no choice and gives an empty code.
    const QString type = in.typeIndex >= 0 ? gCodeClassType.value(in.typeIndex + 1) : QString();
    const QString grd = in.grdIndex >= 0 ? gCodeClassGrd.value(in.grdIndex + 1) : QString();
    // Fills the bare row of either branch. The entry columns keep their values from the insert;
    // the modify columns get the same user and time.
    tx.exec(QStringLiteral("Update ClassMaster Set CLASS_NO = %1, CLASS_NAME_CHI = %2, CLASS_TYPE = %3, CLASS_GRD = %4, "
                           "ST_DATE = %5, END_DATE = %6, END_YN = 'N', REMK = '', MODIFY_ID = %7, MODIFY_DATE = %8, "
                           "MODIFY_TIME = %9 Where CLASS_NO = %1")
                .arg(SqlLiteral(no), SqlLiteral(in.name), SqlLiteral(type), SqlLiteral(grd), SqlLiteral(stDate),
                     SqlLiteral(endDate), SqlLiteral(gUserID), SqlLiteral(date), SqlLiteral(time)));
    // Enrolments left under this number from before would otherwise mix with the new ones.
    tx.exec(QStringLiteral("Delete From StudentClass Where CLASS_NO = ") + SqlLiteral(no));
    for (const QString& s : students) {
        if (!tx.ok())
            break;
        tx.exec(QStringLiteral("Insert Into StudentClass ( CLASS_NO, STUD_NO, ST_DATE, END_DATE, REMK, ENTRY_ID, ENTRY_DATE, "
                               "ENTRY_TIME, MODIFY_ID, MODIFY_DATE, MODIFY_TIME ) Values ( ") +
                SqlLiteral(no) + ", " + SqlLiteral(s) + ", " + SqlLiteral(stDate) + ", " + SqlLiteral(endDate) +
                ", '升班', " + audit + ", " + audit + " )");
    }
    // This link makes the students count as promoted in the two queries above; without it they
    // would be offered again.
    tx.exec(QStringLiteral("Insert Into ClassUpgrade ( CLASS_NO_ORI, CLASS_NO_UPG, ENTRY_ID, ENTRY_DATE, ENTRY_TIME, "
                           "MODIFY_ID, MODIFY_DATE, MODIFY_TIME ) Values ( ") +
            SqlLiteral(in.sourceClassNo) + ", " + SqlLiteral(no) + ", " + audit + ", " + audit + " )");
    if (!tx.commit())
        return out;
    out.saved = true;
    out.classNo = no;
    return out;
}

}  // namespace classes
