#pragma once
// The student record as the student window holds it, the telephone rule, the checks before a
// save, the save with its automatic number and virtual-account sequence, and the deletion.
// The class rows are those of the grid engine's row store (gDetailData) under the class grid's
// column table (DefineClassGridFields).
#include "RowsGuard.h"
#include "StudentSearch.h"

#include <QString>
#include <QStringList>

class DetailGrid;
class SaveTransaction;

struct StudentForm {
    QString studNo, name, idNo;
    int sexIndex = -1;       // entry of the sex list (gCodeSexTypeDesc order), -1 none
    QString sexText;         // the list's displayed text
    DateBoxes birth, first;
    QString zip, addr;
    QString tel1, tel2, tel3;
    QString emerName;
    QString emer1, emer2, emer3;
    QString endYnText;       // "Y-是", "N-否" or ""
    QString remk;
};

// The stored telephone split into area number, number and extension. A text whose first "#"
// stands before its first "-" keeps everything before the "#" as the number.
struct TelParts {
    QString area, number, ext;
};
TelParts SplitStudentTelephone(const QString& stored);
// Area "-" number ["#" extension], each trimmed; "" when all three are blank.
QString JoinStudentTelephone(const QString& area, const QString& number, const QString& ext);

// The class grid's column table (eleven fields, the class lookup and its templates).
void DefineClassGridFields();
// Number of the class rows filled from the top (a row is filled when a field cell holds text
// other than blanks), up to the first row that is not.
int FilledClassRows();
// The class facts of a class into data row `row`: type, type description, class dates, ended
// flag, and the class dates copied into the enrolment dates. Nothing changes when there is no
// such class or the read fails.
void FillClassFacts(int row);
// The student's class rows into gDetailData (rows 1..), dates in ROC display form. The store
// grows beyond its rows when the student has more. False when the read failed.
bool LoadClassRows(const QString& studNo);

// The checks before a save, in order, each with its message (title "檢查"). "Currect" or
// "Error"; *focus names the control to take the focus ("" none). The grid (may be null) is
// rebound after the grid, date, identity and receipt checks fail. A failed read refuses.
QString CheckBeforeSave(const StudentForm& f, QString* focus, DetailGrid* grid = nullptr);

// Claims the next automatic student number of this month inside the transaction: a placeholder
// row and a count of exactly 1. "" when none can be claimed (the month's serials are used up,
// a statement failed; the transaction is then failed).
QString NextStudentNo(SaveTransaction& tx);

// The save of the screen under f.studNo (or a new automatic number when it is blank): the
// StudentMaster row, the sequence number when it has none, the class rows rewritten from the
// grid and the fee and bill lines of classes no longer listed removed, all in one transaction.
// loaded: the stamp the window took when it loaded this student (null when it did not load
// it); another seat's change in between refuses the save. Shows the messages of a refusal.
struct SaveResult {
    bool saved = false;
    QString studNo;
    QString vrtl;     // the sequence number as the window shows it
    RowsStamp stamp;  // of what the save left, for the next save
};
SaveResult SaveStudent(const StudentForm& f, const RowsStamp* loaded);
// The select whose rows a save replaces: the student's row stamps and its class rows.
QString StudentStampSql(const QString& studNo);
// The stored NAME_CHI of a number ("" none); *exists tells whether the row exists.
QString StoredStudentName(const QString& studNo, bool* exists, bool* ok);

// The deletion checks and statements for a number: card number, class, fee and receipt rows
// read from the database. Returns the refusal message ("" when it may be deleted); *ok false
// when a read failed (the error box has been shown).
QString StudentDeleteRefusal(const QString& studNo, bool* ok);
// Deletes the student's rows of StudentMaster, StudentClass, FeeResult and FeeReceive in one
// transaction; true once committed.
bool DeleteStudent(const QString& studNo);
