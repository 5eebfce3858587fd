/*
 * Turns the typed search criteria into one Select statement and the fetched rows into grid texts.
 * CheckCriteriaDates comes first, because StudentSearchSql looks at the year box alone to decide
 * on a date condition and relies on month and day being filled. StudentPickFragment builds a
 * condition that can be passed on as pickWhere. The Select list, the StudCol positions and the
 * captions of StudentGridFormat share one column order, so a new column has to go into all three
 * at the same place. The number and date helpers convert between ROC boxes and stored Gregorian
 * texts.
 */
#include "StudentSearch.h"

#include "basComFunc.h"
#include "RunState.h"
#include "basDate.h"

#include <cmath>

// The value is rounded, not cut, so 2.6 gives 3. Infinity and NaN become 0 beforehand, as llround
// has no defined result for them.
long long LeadingNumber(const QString& text)
{
    const double v = NumberValue(text);
    return std::isfinite(v) ? std::llround(v) : 0;
}

QString TwoDigitBox(const QString& text)
{
    if (text.trimmed().isEmpty())
        return text;
    const long long n = LeadingNumber(text);
    // Two is a minimum width: 3 becomes "03" but 123 stays "123", so a range check is still up to
    // the caller. Negative numbers are written without padding.
    return n < 0 ? QString::number(n) : QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Boxes 89, 3 and 5 give "20000305". Unlike TwoDigitBox, an empty month or day becomes "00" here
// and an empty year becomes 1911, so callers test for empty boxes beforehand.
QString AdDateOfBoxes(const DateBoxes& d)
{
    auto two = [](const QString& t) {
        const long long n = LeadingNumber(t);
        return n < 0 ? QString::number(n) : QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    };
    return QString::number(LeadingNumber(d.yy) + 1911) + two(d.mm) + two(d.dd);
}

// The reverse of AdDateOfBoxes: "20000305" gives 89, "03" and "05". A text that ends early leaves
// the boxes behind its end empty.
DateBoxes BoxesOfAdDate(const QString& adDate)
{
    const QString d = adDate.trimmed();
    if (d.isEmpty())
        return {};
    return {QString::number(LeadingNumber(d.left(4)) - 1911), d.mid(4, 2), d.mid(6, 2)};
}

CriteriaDateCheck CheckCriteriaDates(const StudentCriteria& c)
{
    struct Item {
        const DateBoxes* d;
        const char* label;
        const char* box;
    } items[] = {{&c.birthSt, "生日（起）", "BIRTH_DATE_ST"},
                 {&c.birthEnd, "生日（迄）", "BIRTH_DATE_END"},
                 {&c.firstSt, "到校日期（起）", "FIRST_DATE_ST"},
                 {&c.firstEnd, "到校日期（迄）", "FIRST_DATE_END"}};
    // Stops at the first date with a fault, so one message is shown at a time. A date with three
    // empty boxes counts as no condition.
    for (const Item& it : items) {
        const DateBoxes& d = *it.d;
        if (d.allEmpty())
            continue;
        const QString label = QString::fromUtf8(it.label);
        const QString box = QString::fromLatin1(it.box);
        if (d.anyEmpty()) {
            // The focus goes to the last empty box, looking at day, then month, then year: with
            // just the year typed it is the day box.
            const QString part = d.dd.isEmpty() ? QStringLiteral("_DD")
                                 : d.mm.isEmpty() ? QStringLiteral("_MM") : QStringLiteral("_YY");
            return {false, QStringLiteral("【") + label + QStringLiteral("】輸入不完整，請更正！"), box + part};
        }
        // gChkErr is a shared flag through which CheckAdDate reports. It is reset first, since a
        // "Y" left by an earlier check would otherwise refuse a good date.
        gChkErr = QStringLiteral("N");
        CheckAdDate(AdDateOfBoxes(d));
        if (gChkErr == QLatin1String("Y"))
            return {false, QStringLiteral("【") + label + QStringLiteral("】輸入錯誤，請更正！"), QString()};
    }
    return {};
}

QString StudentTelPattern(const QString& area, const QString& number, const QString& ext)
{
    // The hyphen is part of the pattern in either case, so a stored telephone without one does not
    // match. Area "04" with extension "9" and no number gives "%04%-%#%9%".
    QString p = area.isEmpty() ? QStringLiteral("%-") : QStringLiteral("%") + area + QStringLiteral("%-");
    if (!number.isEmpty())
        p += QStringLiteral("%") + number;
    p += QStringLiteral("%");
    if (!ext.isEmpty())
        p += QStringLiteral("#%") + ext + QStringLiteral("%");
    return p;
}

QString StudentSearchSql(const StudentCriteria& c, const QString& pickWhere)
{
    auto like = [](const QString& text) { return SqlLiteral(QStringLiteral("%") + text + QStringLiteral("%")); };
    auto blank = [](const QString& t) { return t.trimmed().isEmpty(); };
    // The empty literal after END_YN holds the place of END_YN_DESC, which StudentGridTexts fills
    // in. Max in the subselect gives a single value even if a code is listed twice or not at all.
    QString sql = QStringLiteral(
        "Select STUD_NO, NAME_CHI, ID_NO, SEX_TYPE, "
        "(Select Max(SEX_TYPE_DESC) From CodeSexType Where CodeSexType.SEX_TYPE = StudentMaster.SEX_TYPE), "
        "BIRTH_DATE, CONT_ZIP, CONT_ADDR, CONT_TEL, EMER_NAME, EMER_TEL, FIRST_DATE, END_YN, '', "
        "CARD_NO, VRTL_ACCT_NO, REMK From StudentMaster Where 1=1");
    // Pasted in as it stands after "1=1", so a fragment has to start with " And ", as the one from
    // StudentPickFragment does.
    if (!pickWhere.trimmed().isEmpty())
        sql += pickWhere;
    if (!blank(c.studNoSt))
        sql += QStringLiteral(" And STUD_NO >= ") + SqlLiteral(c.studNoSt);
    if (!blank(c.studNoEnd))
        sql += QStringLiteral(" And STUD_NO <= ") + SqlLiteral(c.studNoEnd);
    if (!c.name.isEmpty())
        sql += QStringLiteral(" And NAME_CHI Like ") + like(c.name);
    if (!c.idNo.isEmpty())
        sql += QStringLiteral(" And ID_NO Like ") + like(c.idNo);
    if (!blank(c.sexCode))
        sql += QStringLiteral(" And SEX_TYPE = ") + SqlLiteral(c.sexCode);
    // Exists, unlike a join, keeps a student to one row however many class rows match.
    if (!blank(c.classNo))
        sql += QStringLiteral(" And Exists (Select * From StudentClass Where StudentClass.STUD_NO = "
                              "StudentMaster.STUD_NO And StudentClass.CLASS_NO = ") +
               SqlLiteral(c.classNo) + QStringLiteral(")");
    // Dates are stored as "YYYYMMDD", so comparing them as text puts them in calendar order.
    if (!c.birthSt.yy.isEmpty())
        sql += QStringLiteral(" And BIRTH_DATE >= ") + SqlLiteral(AdDateOfBoxes(c.birthSt));
    if (!c.birthEnd.yy.isEmpty())
        sql += QStringLiteral(" And BIRTH_DATE <= ") + SqlLiteral(AdDateOfBoxes(c.birthEnd));
    if (!c.zip.isEmpty())
        sql += QStringLiteral(" And CONT_ZIP Like ") + like(c.zip);
    if (!c.addr.isEmpty())
        sql += QStringLiteral(" And CONT_ADDR Like ") + like(c.addr);
    if (!c.tel1.isEmpty() || !c.tel2.isEmpty() || !c.tel3.isEmpty())
        sql += QStringLiteral(" And CONT_TEL Like ") + SqlLiteral(StudentTelPattern(c.tel1, c.tel2, c.tel3));
    if (!c.firstSt.yy.isEmpty())
        sql += QStringLiteral(" And FIRST_DATE >= ") + SqlLiteral(AdDateOfBoxes(c.firstSt));
    if (!c.firstEnd.yy.isEmpty())
        sql += QStringLiteral(" And FIRST_DATE <= ") + SqlLiteral(AdDateOfBoxes(c.firstEnd));
    if (!blank(c.endYn))
        sql += QStringLiteral(" And END_YN = ") + SqlLiteral(c.endYn.trimmed().left(1));
    sql += QStringLiteral(" Order By STUD_NO");
    return sql;
}

QStringList StudentGridTexts(QStringList v)
{
    // Short rows are padded to 17 values and longer ones cut. The empty text put in front stands
    // for the row number and makes the StudCol positions fit the list.
    while (v.size() < StudCol::Count - 1)
        v << QString();
    QStringList out{QString()};
    out += v.mid(0, StudCol::Count - 1);
    auto roc = [](const QString& d) { return d.isEmpty() ? QString() : FormatRocDate(AdToRocDate(d)); };
    out[StudCol::BIRTH_DATE] = roc(out[StudCol::BIRTH_DATE]);
    out[StudCol::FIRST_DATE] = roc(out[StudCol::FIRST_DATE]);
    const QString yn = out[StudCol::END_YN];
    out[StudCol::END_YN_DESC] = yn == QLatin1String("Y") ? QStringLiteral("是")
                                : yn == QLatin1String("N") ? QStringLiteral("否") : QString();
    if (!out[StudCol::VRTL_ACCT_NO].isEmpty())
        out[StudCol::VRTL_ACCT_NO] = QString::number(LeadingNumber(out[StudCol::VRTL_ACCT_NO]));
    return out;
}

QString StudentGridFormat()
{
    // Widens a caption with n full-width spaces (U+3000), each as wide as one Chinese character.
    auto sp = [](int n) { return QString(n, QChar(0x3000)); };
    const struct {
        const char* caption;
        int spaces;
    } cols[] = {{"學號", 4}, {"姓名", 3}, {"身分證編號", 1}, {"性別代碼", 1}, {"性別", 1}, {"生日", 3},
                {"郵遞區號", 1}, {"地址", 13}, {"連絡電話", 4}, {"緊急聯絡人", 0}, {"緊急連絡電話", 2},
                {"到校日期", 1}, {"離校否代碼", 1}, {"離校否", 1}, {"Velmont銀行學生帳卡號", 2},
                {"虛擬帳號", 2}, {"備註", 13}};
    QString f = QStringLiteral("^") + sp(1) + QStringLiteral("序號") + sp(1);
    for (const auto& c : cols)
        f += QStringLiteral("|<") + QString::fromUtf8(c.caption) + sp(c.spaces);
    return f;
}

QString StudentPickFragment(const QString& typed, const QString& classNo, bool useCardNo)
{
    const QString p = SqlLiteral(QStringLiteral("%") + typed + QStringLiteral("%"));
    // The brackets keep the Or tests together; without them a match on the name would bypass the
    // other And conditions of the search.
    QString f = QStringLiteral(" And (STUD_NO Like ") + p + QStringLiteral(" Or NAME_CHI Like ") + p +
                (useCardNo ? QStringLiteral(" Or CARD_NO Like ") : QStringLiteral(" Or VRTL_ACCT_NO Like ")) + p +
                QStringLiteral(")");
    if (!classNo.trimmed().isEmpty())
        f += QStringLiteral(" And Exists (Select * From StudentClass Where StudentClass.STUD_NO = "
                            "StudentMaster.STUD_NO And StudentClass.CLASS_NO = ") +
             SqlLiteral(classNo) + QStringLiteral(")");
    return f;
}
