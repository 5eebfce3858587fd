/*
 * Finds one student for the receipt windows by counting the matches first, then either reading the
 * single number or opening the picker.
 */
#include "ReceiptSearch.h"

#include "StudentSearch.h"
#include "basComFunc.h"
#include "basOdbc.h"
#include "frmStudentMasterBrowse.h"

QString SearchReceiptStudent(QWidget* parent, const QString& text, const QString& classNo,
                             StudentSearchOutcome* outcome)
{
    // The count, the single read and the picker share this condition, so they work on the same set
    // of students.
    const QString fragment = StudentPickFragment(text, TrimText(classNo));
    const QString from = QStringLiteral(" From StudentMaster Where 1=1") + fragment;
    bool ok = false;
    const QString count = FetchSingleValue(QStringLiteral("Select Count(*)") + from, &ok);
    if (!ok) {
        *outcome = StudentSearchOutcome::Failed;
        return QString();
    }
    const long long n = LeadingNumber(count);
    if (n <= 0) {
        *outcome = StudentSearchOutcome::NoMatch;
        return QString();
    }
    if (n == 1) {
        // An empty number, as when the student has gone since the count, is reported as Failed.
        const QString studNo = FetchSingleValue(QStringLiteral("Select STUD_NO") + from, &ok);
        *outcome = ok && !studNo.isEmpty() ? StudentSearchOutcome::Found : StudentSearchOutcome::Failed;
        return studNo;
    }
    const QString studNo = PickStudent(parent, fragment, true);
    *outcome = studNo.isEmpty() ? StudentSearchOutcome::Cancelled : StudentSearchOutcome::Picked;
    return studNo;
}
