/*
 * Lets the user find a class by part of its number or name and shows a class in a window's locked
 * boxes. SearchIntoClassBox passes the typed text to SearchClass, which counts the matches and
 * opens the pick list through PickClass; the list answers through the global gPickClassNo. The
 * caller's show callback then gets the picked number, and ShowClassDisplay is there to read that
 * class and fill the boxes. LeaveClassBox is the way without a list, for a number typed in full.
 */
#include "ClassPick.h"

#include "MessagePort.h"
#include "RunState.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"
#include "frmClassMasterSelect.h"

#include <QLineEdit>
#include <QWidget>

namespace classes {

namespace {
const QString kOrder = QStringLiteral(" Order By END_YN, CLASS_NO ");

// Joins the conditions that are not blank. The brackets matter because ClassTextCondition holds an
// Or: without them, "END_YN = 'N' And A Or B" would also let in ended classes matching B. With
// both blank, 1=1 keeps the clause valid, so the ordering can be appended in every case.
QString whereOf(const QString& a, const QString& b)
{
    QStringList parts;
    if (!a.trimmed().isEmpty())
        parts << QStringLiteral("(") + a.trimmed() + QStringLiteral(")");
    if (!b.trimmed().isEmpty())
        parts << QStringLiteral("(") + b.trimmed() + QStringLiteral(")");
    if (parts.isEmpty())
        return QStringLiteral(" Where 1=1 ");
    return QStringLiteral(" Where ") + parts.join(QStringLiteral(" And ")) + QStringLiteral(" ");
}
}  // namespace

QString ClassPickClause(const QString& condition) { return whereOf(condition, QString()) + kOrder; }

QString ClassTextCondition(const QString& typedText)
{
    // The wildcards go in before SqlLiteral, so the whole pattern is one literal: 10 becomes
    // '%10%'.
    const QString p = SqlLiteral(QStringLiteral("%") + typedText + QStringLiteral("%"));
    return QStringLiteral("CLASS_NO Like ") + p + QStringLiteral(" Or CLASS_NAME_CHI Like ") + p;
}

// Talks to the dialog through two globals, both set before it is built. Clearing gPickClassNo
// keeps a list closed without a pick from returning the class of an earlier search.
QString PickClass(const QString& clause, QWidget* parent)
{
    gClassPickWhere = clause;
    gPickClassNo.clear();
    frmClassMasterSelect dialog(parent);
    ShowModal(&dialog);
    return gPickClassNo;
}

QString SearchClass(const QString& typedText, const QString& condition, QWidget* focusBack,
                    ClassSearchOutcome* outcome, QWidget* parent, bool oneMatchListsAll)
{
    // Sets the outcome, if the caller asked for one, and passes the number through, so each return
    // settles both.
    auto done = [&](ClassSearchOutcome o, const QString& no) {
        if (outcome)
            *outcome = o;
        return no;
    };
    const QString text = ClassTextCondition(typedText);
    bool ok = false;
    const QString n = FetchSingleValue(QStringLiteral("Select Count(*) From ClassMaster") + whereOf(condition, text), &ok);
    if (!ok)
        return done(ClassSearchOutcome::Failed, QString());
    const long long count = n.toLongLong();
    if (count <= 0) {
        ShowMessage(QStringLiteral("無符合條件的班級資料！"), QStringLiteral("檢查"), MsgPort::Icon::Information);
        if (focusBack)
            focusBack->setFocus();
        return done(ClassSearchOutcome::NoMatch, QString());
    }
    // A single match drops the typed text from the clause. If "101" fits one class under END_YN =
    // 'N', the list shows all open classes, or all classes with oneMatchListsAll; if it fits
    // three, it shows those three.
    const QString clause = count == 1 ? ClassPickClause(oneMatchListsAll ? QString() : condition) : whereOf(condition, text) + kOrder;
    const QString picked = PickClass(clause, parent);
    return done(picked.isEmpty() ? ClassSearchOutcome::Cancelled : ClassSearchOutcome::Picked, picked);
}

int CountClassesNumbered(const QString& classNo, const QString& condition)
{
    bool ok = false;
    const QString n = FetchSingleValue(QStringLiteral("Select Count(*) From ClassMaster") +
                                           whereOf(condition, QStringLiteral("CLASS_NO = ") + SqlLiteral(classNo)),
                                       &ok);
    return ok ? int(n.toLongLong()) : -1;
}

ClassInfo ReadClassInfo(const QString& classNo)
{
    ClassInfo c;
    // The description comes from a subselect rather than a join, so a class whose type is not in
    // CodeClassType is still found.
    OdbcReader r(QStringLiteral("Select CLASS_NAME_CHI, CLASS_TYPE, (Select Max(T.CLASS_TYPE_DESC) From CodeClassType T "
                                "Where T.CLASS_TYPE = ClassMaster.CLASS_TYPE), ST_DATE, END_DATE, END_YN, CLASS_GRD "
                                "From ClassMaster Where CLASS_NO = ") +
                     SqlLiteral(classNo),
                 gDbc2, gStmt2);
    const bool row = r.next();
    // Set before the early return, so the caller can tell a failed statement from a number no
    // class has.
    c.failed = !r.ok();
    if (!row)
        return c;
    auto roc = [](const QString& d) { return FormatRocDate(AdToRocDate(d)); };  // "" stays ""
    c.found = true;
    c.name = r.text(1);
    c.type = r.text(2);
    c.typeDesc = r.text(3);
    c.stDate = roc(r.text(4));
    c.endDate = roc(r.text(5));
    c.endYn = r.text(6);
    c.endYnDesc = c.endYn == QLatin1String("Y")   ? QStringLiteral("是")
                  : c.endYn == QLatin1String("N") ? QStringLiteral("否")
                                                  : QString();
    c.grade = r.text(7);
    return c;
}

ClassBoxes ClassBoxes::In(QWidget* window)
{
    auto box = [window](const char* name) { return window->findChild<QLineEdit*>(QString::fromLatin1(name)); };
    // The order must follow the members of ClassBoxes: name, typeDesc, stDate, endDate, endYnDesc.
    // findChild gives null for a box the window lacks, which clear and show pass over.
    return {box("txtCLASS_NAME_CHI"), box("txtCLASS_TYPE_DESC"), box("txtST_DATE"), box("txtEND_DATE"),
            box("txtEND_YN_DESC")};
}

void ClassBoxes::clear() const
{
    for (QLineEdit* e : {name, typeDesc, stDate, endDate, endYnDesc})
        if (e)
            e->clear();
}

void ClassBoxes::show(const ClassInfo& c) const
{
    const std::pair<QLineEdit*, const QString*> fill[] = {
        {name, &c.name}, {typeDesc, &c.typeDesc}, {stDate, &c.stDate}, {endDate, &c.endDate}, {endYnDesc, &c.endYnDesc}};
    for (const auto& [box, text] : fill)
        if (box)
            box->setText(*text);
}

void ClearClassDisplay(QWidget* window) { ClassBoxes::In(window).clear(); }

ClassInfo ShowClassDisplay(QWidget* window, const QString& classNo)
{
    const ClassBoxes boxes = ClassBoxes::In(window);
    // Emptied before the read, so no details of the previous class stand beside the new number
    // meanwhile. The number itself stays in txtCLASS_NO even when no class has it.
    boxes.clear();
    if (QLineEdit* e = window->findChild<QLineEdit*>(QStringLiteral("txtCLASS_NO")))
        e->setText(classNo);
    const ClassInfo c = ReadClassInfo(classNo);
    boxes.show(c);
    return c;
}

void LeaveClassBox(QWidget* window, const QString& text, const std::function<void(const QString&)>& show,
                   bool failedCountKeeps)
{
    // Empty text counts as 0 without a query. A failed count is -1, which failedCountKeeps tells
    // apart from 0.
    const int n = text.isEmpty() ? 0 : CountClassesNumbered(text);
    if (n == 1)
        show(text);
    else if (n == 0 || (n < 0 && !failedCountKeeps))
        ClearClassDisplay(window);
}

ClassSearchOutcome SearchIntoClassBox(QWidget* window, QLineEdit* classBox,
                                      const std::function<void(const QString&)>& show, const QString& condition,
                                      bool oneMatchListsAll)
{
    ClassSearchOutcome outcome = ClassSearchOutcome::Failed;
    const QString picked = SearchClass(classBox->text(), condition, classBox, &outcome, window, oneMatchListsAll);
    if (!picked.isEmpty())
        show(picked);
    else if (outcome == ClassSearchOutcome::Cancelled)
        if (QWidget* button = window->findChild<QWidget*>(QStringLiteral("cmdCLASS_NO")))
            button->setFocus();
    return outcome;
}

}  // namespace classes
