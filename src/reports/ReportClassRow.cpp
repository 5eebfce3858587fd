/*
 * Reads one class from the database into display-ready texts and puts them into boxes that are
 * looked up by object name.
 */
#include "ReportClassRow.h"

#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

#include <QLineEdit>
#include <QWidget>

namespace reports {

ClassInfo ReadClassInfo(const QString& classNo)
{
    ClassInfo c;
    // The scalar subquery keeps the class row when its type has no description, and Max reduces
    // several matching descriptions to one value.
    OdbcReader r(QStringLiteral("Select CLASS_NAME_CHI, (Select Max(T.CLASS_TYPE_DESC) From CodeClassType T Where "
                                "T.CLASS_TYPE = ClassMaster.CLASS_TYPE), ST_DATE, END_DATE, END_YN, CLASS_GRD "
                                "From ClassMaster Where CLASS_NO = ") +
                     SqlLiteral(classNo),
                 gDbc2, gStmt2);
    if (!r.next())
        return c;
    auto roc = [](const QString& d) { return d.isEmpty() ? QString() : FormatRocDate(AdToRocDate(d)); };
    c.found = true;
    c.name = r.text(1);
    c.typeDesc = r.text(2);
    c.stDate = roc(r.text(3));
    c.endDate = roc(r.text(4));
    const QString yn = r.text(5);
    // Any flag other than Y or N shows as an empty text.
    c.endYnDesc = yn == QLatin1String("Y") ? QStringLiteral("是") : yn == QLatin1String("N") ? QStringLiteral("否") : QString();
    c.grade = r.text(6);
    return c;
}

ClassRow ClassRow::In(QWidget* w)
{
    auto box = [w](const char* name) { return w->findChild<QLineEdit*>(QString::fromLatin1(name)); };
    return {box("txtCLASS_NO"), box("txtCLASS_NAME_CHI"), box("txtCLASS_TYPE_DESC"),
            box("txtST_DATE"), box("txtEND_DATE"), box("txtEND_YN_DESC")};
}

void ClassRow::clearShown() const
{
    // findChild yields null for a box the window lacks, and such a box is skipped.
    for (QLineEdit* e : {name, type, st, end, endYn})
        if (e)
            e->clear();
}

void ClassRow::show(const ClassInfo& c) const
{
    // Clearing first leaves the boxes empty, not on the previous class, when c was not found.
    clearShown();
    if (!c.found)
        return;
    name->setText(c.name);
    type->setText(c.typeDesc);
    st->setText(c.stDate);
    end->setText(c.endDate);
    endYn->setText(c.endYnDesc);
}

}  // namespace reports
