#pragma once
// Class promotion: which classes may be promoted, their students not yet promoted, and the save
// that creates the new class, enrols the chosen students and records the link.
#include "ClassRules.h"

#include <QString>
#include <QStringList>

namespace classes {

// From and To of the allowed end dates: today minus and plus 14 days, "YYYYMMDD".
void PromotionRange(QString* from, QString* to);
// The banner: " 升班條件：原班級的結束日期必須於（113/06/01 ～ 113/06/29）之間".
QString PromotionBanner();
// The candidate condition on ClassMaster (without "Where"): an end date within the range and a
// student not yet promoted out of the class.
QString PromotionCandidates(const QString& from, const QString& to);
// The source class's students not yet promoted: STUD_NO and NAME_CHI, by number.
QString UnpromotedStudentsSql(const QString& classNo);

struct PromotionInput {
    QString sourceClassNo;
    QString newClassNo;  // "" for an automatic number
    QString name;
    int typeIndex = -1;
    QString typeText;
    int grdIndex = -1;
    QString grdText;
    DateBoxes st, end;
    QStringList students;  // STUD_NO of the new-class list, in order
};

// The checks of the new class's fields in their order; focus as the class window's checks.
bool CheckPromotion(const PromotionInput& in, ClassField* focus);

struct PromotionOutcome {
    bool saved = false;
    QString classNo;
};
// The steps of the save after the checks that write nothing: a typed number must be free (an
// empty one asks for an automatic number) and the new-class list must hold students. False after
// its message, after No, or when the number's count could not be read.
bool PreparePromotion(const PromotionInput& in);
// The writing, in one transaction: the number claimed (a typed one counted again under the write
// lock: taken meanwhile, nothing is written and "已有此【班級編號】，請重編！" shown), the class row,
// the enrolments and the ClassUpgrade row. The completion message is the caller's.
PromotionOutcome WritePromotion(const PromotionInput& in);

}  // namespace classes
