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
    const QString p = SqlLiteral(QStringLiteral("%") + typedText + QStringLiteral("%"));
    return QStringLiteral("CLASS_NO Like ") + p + QStringLiteral(" Or CLASS_NAME_CHI Like ") + p;
}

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
    const QString clause = count == 1 ? ClassPickClause(oneMatchListsAll ? QString() : condition) : whereOf(condition, text) + kOrder;
    const QString picked = PickClass(clause, parent);
    return done(picked.isEmpty() ? ClassSearchOutcome::Cancelled : ClassSearchOutcome::Picked, picked);
}

ClassInfo ReadClassInfo(const QString& classNo)
{
    auto roc = [](const QString& d) { return d.isEmpty() ? QString() : FormatRocDate(AdToRocDate(d)); };
    ClassInfo info;
    OdbcReader r("Select A.CLASS_NAME_CHI, (Select Max(T.CLASS_TYPE_DESC) From CodeClassType T Where "
                 "T.CLASS_TYPE=A.CLASS_TYPE), A.ST_DATE, A.END_DATE, A.END_YN From ClassMaster A Where A.CLASS_NO=" +
                     SqlLiteral(classNo),
                 gDbc2, gStmt2);
    if (r.next()) {
        info.found = true;
        info.nameChi = r.text(1);
        info.typeDesc = r.text(2);
        info.stDate = roc(r.text(3));
        info.endDate = roc(r.text(4));
        if (r.text(5) == QStringLiteral("Y"))
            info.endYnDesc = QStringLiteral("是");
        else if (r.text(5) == QStringLiteral("N"))
            info.endYnDesc = QStringLiteral("否");
    }
    return info;
}

int CountClassesNumbered(const QString& classNo, const QString& condition)
{
    bool ok = false;
    const QString n = FetchSingleValue(QStringLiteral("Select Count(*) From ClassMaster") +
                                           whereOf(condition, QStringLiteral("CLASS_NO = ") + SqlLiteral(classNo)),
                                       &ok);
    return ok ? int(n.toLongLong()) : -1;
}

ClassDisplay ReadClassDisplay(const QString& classNo)
{
    ClassDisplay d;
    OdbcReader r(QStringLiteral("Select CLASS_NAME_CHI, (Select Max(CLASS_TYPE_DESC) From CodeClassType Where "
                                "CodeClassType.CLASS_TYPE = ClassMaster.CLASS_TYPE), ST_DATE, END_DATE, END_YN "
                                "From ClassMaster Where CLASS_NO = ") + SqlLiteral(classNo),
                 gDbc2, gStmt2);
    if (r.next()) {
        auto roc = [](const QString& v) { return v.isEmpty() ? QString() : FormatRocDate(AdToRocDate(v)); };
        const QString yn = r.text(5);
        d = {r.text(1), r.text(2), roc(r.text(3)), roc(r.text(4)),
             yn == QLatin1String("Y") ? QStringLiteral("是") : yn == QLatin1String("N") ? QStringLiteral("否") : QString()};
    }
    return d;
}

namespace {
QLineEdit* DisplayBox(QWidget* window, const char* name) { return window->findChild<QLineEdit*>(QString::fromLatin1(name)); }
void SetBox(QWidget* window, const char* name, const QString& text)
{
    if (QLineEdit* e = DisplayBox(window, name))
        e->setText(text);
}
}  // namespace

void ClearClassDisplay(QWidget* window)
{
    for (const char* b : {"txtCLASS_NAME_CHI", "txtCLASS_TYPE_DESC", "txtST_DATE", "txtEND_DATE", "txtEND_YN_DESC"})
        SetBox(window, b, QString());
}

void ShowClassDisplay(QWidget* window, const QString& classNo)
{
    ClearClassDisplay(window);
    SetBox(window, "txtCLASS_NO", classNo);
    const ClassDisplay c = ReadClassDisplay(classNo);
    SetBox(window, "txtCLASS_NAME_CHI", c.name);
    SetBox(window, "txtCLASS_TYPE_DESC", c.typeDesc);
    SetBox(window, "txtST_DATE", c.stDate);
    SetBox(window, "txtEND_DATE", c.endDate);
    SetBox(window, "txtEND_YN_DESC", c.endYnDesc);
}

}  // namespace classes
