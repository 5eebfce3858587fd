#pragma once
// What the monthly fee calculations build a class month's fee lines from: the balances of a
// month, the students with their names, the schedule, the saved lines, and the three kinds of
// line (previous balance, schedule, saved extra) made from them.
#include "Currency.h"
#include "FeeCalcGrid.h"

#include <QHash>
#include <QVector>

namespace feecalc {

// Student numbers and fee codes are one key without regard to blanks and letter case.
QString LineKey(const QString& text);
// A stored date "YYYYMMDD" in ROC display form ("113/03/15"); "" stays "".
QString RocDisplayDate(const QString& adDate);

struct StudentRow {
    QString stud, name, id;
};

// A saved line of FeeResult with the descriptions of its codes; the upload date in ROC form.
struct SavedLine {
    QString stud, code, adjAmt, adjCode, adjDesc, remk, uploadDate, feeDesc, uploadFile;
};
using SavedLines = QHash<QString, QVector<SavedLine>>;  // by LineKey of the student

struct ScheduleEntry {
    QString code, desc;
    Currency amount;
};

// The select of the class's saved lines (table alias A); the caller adds its conditions and order.
QString SavedLinesSelect(const QString& classLiteral);
// Reads that select's rows by student; false when the read failed (its box has been shown).
bool ReadSavedLines(const QString& sql, SavedLines& byStudent, QVector<SavedLine>* all = nullptr);

// The students of the class whose fee lines of the month and receipts for it differ, by number,
// with their balance (fee lines less receipts); false when the read failed.
bool ReadBalances(const QString& classLiteral, const QString& monthLiteral, QVector<StudentRow>& owing,
                  QHash<QString, Currency>& balance);
// The class's schedule of the month in the order the select gives (orderBy "" or " Order By ...").
bool ReadSchedule(const QString& classLiteral, const QString& monthLiteral, const QString& orderBy,
                  QVector<ScheduleEntry>& schedule);
// Puts each owing student who is not listed into the list before the first student whose number
// is greater (at the end when there is none).
void MergeOwingStudents(QVector<StudentRow>& students, const QVector<StudentRow>& owing);

// The previous-balance line of a student.
FeeLine BalanceLine(const StudentRow& s, const Currency& balance);
// A schedule line; the first of the student's saved lines with the entry's code gives it its
// adjustment, reason, remark and upload marks (*matched tells whether one did).
FeeLine ScheduleLine(const StudentRow& s, const ScheduleEntry& e, const QVector<SavedLine>& saved,
                     bool* matched = nullptr);
// A saved line whose code is not in the schedule: its adjustment is the whole amount.
FeeLine ExtraLine(const StudentRow& s, const SavedLine& saved);
// Whether the code is one of the schedule's.
bool InSchedule(const QVector<ScheduleEntry>& schedule, const QString& code);

}  // namespace feecalc
