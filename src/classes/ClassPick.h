#pragma once
// Choosing a class: the "..." search beside a class-number box and the pick list it opens.
// Callers pass their own condition on ClassMaster built only from fixed text and SqlLiteral
// values ("END_YN = 'N'", ...); the typed text always enters as a literal.
#include <QString>

class QWidget;

namespace classes {

// The pick list's clause for a condition (empty: every class), with the fixed ordering:
// open classes first, then by number.
QString ClassPickClause(const QString& condition = QString());
// The condition on the typed text: number or name contains it.
QString ClassTextCondition(const QString& typedText);

enum class ClassSearchOutcome {
    Picked,     // a class was picked: its CLASS_NO is the result
    Cancelled,  // the pick list was closed without a pick
    NoMatch,    // "無符合條件的班級資料！" was shown, no pick list
    Failed,     // the count could not be read (its statement box was shown), no pick list
};

// The "..." search: counts the classes under the condition whose number or name contains the
// typed text. None: "無符合條件的班級資料！" (title "檢查"). One: the pick list on every class
// under the condition. Several: the pick list on the matches. Returns the picked CLASS_NO, or
// "" for every other outcome. focusBack (may be null) gets the focus after no match.
// With oneMatchListsAll a single match lists every class, not only those under the condition.
QString SearchClass(const QString& typedText, const QString& condition = QString(),
                    QWidget* focusBack = nullptr, ClassSearchOutcome* outcome = nullptr,
                    QWidget* parent = nullptr, bool oneMatchListsAll = false);

// Shows the pick list on gClassPickWhere = clause; the picked CLASS_NO or "".
QString PickClass(const QString& clause, QWidget* parent = nullptr);

// The class's read-only boxes beside a class-number box (QueryClassInfo): its name, the class
// type's description, start and end date as ROC dates with slashes, "是"/"否" for the ended flag.
// Read on pair 2; found is false when no class has that number.
struct ClassInfo {
    bool found = false;
    QString nameChi, typeDesc, stDate, endDate, endYnDesc;
};
ClassInfo ReadClassInfo(const QString& classNo);

// Counts the classes with exactly this number under the condition (leaving a class box);
// -1 when the count cannot be read.
int CountClassesNumbered(const QString& classNo, const QString& condition = QString());

// What the locked boxes beside a class box show of a class: its name, class-type description,
// start and end date in ROC form ("100/09/01") and "是" / "否" for the ended flag (another flag
// shows nothing). All empty when no such class or the statement failed. Read on pair 2.
struct ClassDisplay {
    QString name, typeDesc, stDate, endDate, endYnDesc;
};
ClassDisplay ReadClassDisplay(const QString& classNo);
// Puts the class number into the window's txtCLASS_NO and the class into its five locked boxes
// (txtCLASS_NAME_CHI, txtCLASS_TYPE_DESC, txtST_DATE, txtEND_DATE, txtEND_YN_DESC).
void ShowClassDisplay(QWidget* window, const QString& classNo);
// Empties the five locked boxes.
void ClearClassDisplay(QWidget* window);

}  // namespace classes
