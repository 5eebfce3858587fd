#pragma once
// Choosing a class: the "..." search beside a class-number box, the pick list it opens, and the
// class row (the locked boxes beside the box).
// Callers pass their own condition on ClassMaster built only from fixed text and SqlLiteral
// values ("END_YN = 'N'", ...); the typed text always enters as a literal.
#include <QString>

#include <functional>

class QLineEdit;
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

// Counts the classes with exactly this number under the condition (leaving a class box);
// -1 when the count cannot be read.
int CountClassesNumbered(const QString& classNo, const QString& condition = QString());

// A class as the boxes beside a class-number box show it, read on pair 2. found: a class has
// that number; failed: the statement failed (its box was shown), and nothing is found.
struct ClassInfo {
    bool found = false;
    bool failed = false;
    QString name;             // CLASS_NAME_CHI
    QString type, typeDesc;   // CLASS_TYPE and its CodeClassType description
    QString stDate, endDate;  // ROC dates with slashes ("113/09/01"); "" for none
    QString endYn;            // END_YN as stored
    QString endYnDesc;        // "是" for Y, "否" for N, "" for anything else
    QString grade;            // CLASS_GRD
};
ClassInfo ReadClassInfo(const QString& classNo);

// The locked boxes beside a class-number box; a null box is passed over.
struct ClassBoxes {
    QLineEdit *name = nullptr, *typeDesc = nullptr, *stDate = nullptr, *endDate = nullptr, *endYnDesc = nullptr;
    // The window's boxes by their names: txtCLASS_NAME_CHI, txtCLASS_TYPE_DESC, txtST_DATE,
    // txtEND_DATE, txtEND_YN_DESC.
    static ClassBoxes In(QWidget* window);
    void clear() const;
    // The class into the boxes; all empty when it was not found.
    void show(const ClassInfo& c) const;
};

// Puts the class number into the window's txtCLASS_NO and the class into its locked boxes;
// returns the class as read.
ClassInfo ShowClassDisplay(QWidget* window, const QString& classNo);
// Empties the window's locked boxes.
void ClearClassDisplay(QWidget* window);

// Leaving a window's class-number box with this text: an empty box or a number no class has
// empties the locked boxes, exactly one class is shown with show(text), several change nothing.
// A count that cannot be read (its box was shown) empties them too, unless failedCountKeeps.
void LeaveClassBox(QWidget* window, const QString& text, const std::function<void(const QString&)>& show,
                   bool failedCountKeeps = false);
// The "..." beside a window's class-number box: SearchClass on its text (with condition and
// oneMatchListsAll); a picked class is shown with show(number), a cancelled pick list puts the
// focus on the window's cmdCLASS_NO. Returns the outcome.
ClassSearchOutcome SearchIntoClassBox(QWidget* window, QLineEdit* classBox,
                                      const std::function<void(const QString&)>& show,
                                      const QString& condition = QString(), bool oneMatchListsAll = false);

}  // namespace classes
