#pragma once
// The student search: its criteria, the date check, the statement and the grid texts of a row.
// Every value enters the statement through SqlLiteral.
#include <QString>
#include <QStringList>

// A date typed in three boxes (ROC year, month, day).
struct DateBoxes {
    QString yy, mm, dd;
    bool allEmpty() const { return yy.isEmpty() && mm.isEmpty() && dd.isEmpty(); }
    bool anyEmpty() const { return yy.isEmpty() || mm.isEmpty() || dd.isEmpty(); }
};

// The leading whole number of a box's text (0 when it begins with none).
long long LeadingNumber(const QString& text);
// The box's text as its leading number with at least two digits ("3" -> "03", "x" -> "00");
// a blank text stays as it is.
QString TwoDigitBox(const QString& text);
// The Gregorian "YYYYMMDD" of three boxes: year + 1911 without leading zeros, month and day with
// at least two digits, each from the leading number of its box.
QString AdDateOfBoxes(const DateBoxes& d);
// The boxes of a stored "YYYYMMDD" (or a picked date): ROC year without leading zeros, month and
// day as stored; all empty for an empty date.
DateBoxes BoxesOfAdDate(const QString& adDate);

struct StudentCriteria {
    QString studNoSt, studNoEnd;
    QString name, idNo;
    QString sexCode;       // "" = no sex condition
    QString classNo;
    DateBoxes birthSt, birthEnd;
    QString zip, addr;
    QString tel1, tel2, tel3;
    DateBoxes firstSt, firstEnd;
    QString endYn;         // "Y", "N" or "" (no condition)
};

// The result of the date check: ok, or the message to show and the box that takes the focus
// ("" = the focus stays): "BIRTH_DATE_ST_DD" and so on, the name of the box without "txt".
struct CriteriaDateCheck {
    bool ok = true;
    QString message;
    QString focus;
};
// The four criterion dates in order: birthday from/to, first day from/to.
CriteriaDateCheck CheckCriteriaDates(const StudentCriteria& c);

// The Like pattern of the three telephone boxes ("%02%-%2345%", "%-%#%12%").
QString StudentTelPattern(const QString& area, const QString& number, const QString& ext);

// The search statement: 17 columns in grid order, "1=1", the opener's fragment verbatim, the
// criteria, ordered by STUD_NO. Run CheckCriteriaDates first.
QString StudentSearchSql(const StudentCriteria& c, const QString& pickWhere);

// Grid texts of one fetched row (17 values in the statement's order): dates as ROC dates, the
// leaving flag's description, the sequence number "#0".
QStringList StudentGridTexts(QStringList values);

// The positions of the result grid's columns (0 is the row number).
namespace StudCol {
enum : int {
    RowNo = 0, STUD_NO, NAME_CHI, ID_NO, SEX_TYPE, SEX_TYPE_DESC, BIRTH_DATE, CONT_ZIP, CONT_ADDR,
    CONT_TEL, EMER_NAME, EMER_TEL, FIRST_DATE, END_YN, END_YN_DESC, CARD_NO, VRTL_ACCT_NO, REMK,
    Count
};
}
// The header format of the result grid (captions with their full-width spaces).
QString StudentGridFormat();

// The condition fragment a picker opener passes for a typed part of a student: the typed text
// as "%text%" against STUD_NO, NAME_CHI and VRTL_ACCT_NO (CARD_NO with useCardNo), then, with a
// class number, an Exists test on StudentClass of that class.
QString StudentPickFragment(const QString& typed, const QString& classNo = QString(), bool useCardNo = false);
