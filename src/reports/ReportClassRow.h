#pragma once
// The class row of the report windows: the class number box, "...", and the locked boxes with
// the loaded class's name, type, start and end dates and ended flag.
#include <QString>

class QLineEdit;
class QWidget;

namespace reports {

struct ClassInfo {
    bool found = false;
    QString name, typeDesc, stDate, endDate;  // dates in the ROC form with slashes
    QString endYnDesc;                        // "是", "否" or ""
    QString grade;                            // CLASS_GRD
};

// The class's row (pair 2); not found when there is none or the statement failed (its box shown).
ClassInfo ReadClassInfo(const QString& classNo);

// The boxes of a class row, found by their names in the window: txtCLASS_NO, txtCLASS_NAME_CHI,
// txtCLASS_TYPE_DESC, txtST_DATE, txtEND_DATE, txtEND_YN_DESC.
struct ClassRow {
    QLineEdit *classNo = nullptr, *name = nullptr, *type = nullptr, *st = nullptr, *end = nullptr, *endYn = nullptr;
    static ClassRow In(QWidget* window);
    void clearShown() const;         // the five locked boxes
    void show(const ClassInfo& c) const;
};

}  // namespace reports
