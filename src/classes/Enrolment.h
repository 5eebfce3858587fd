#pragma once
// The class enrolment grid's column table and the routines of the enrolment window that write:
// the checks before a save, the save and the removal of one student from a class.
// The grid rows are the grid engine's gDetailData under the column table of DefineStudentGridFields.
#include "RowsGuard.h"

#include <QString>

namespace classes {

// The ten columns: STUD_NO (lookup on StudentMaster, check and name fill), NAME_CHI, ID_NO,
// ST_DATE, END_DATE, SEX_TYPE, SEX_TYPE_DESC, BIRTH_DATE, CONT_TEL, REMK.
void DefineStudentGridFields();

// The checks in their order (gaps, required cells, a name without number, a student twice,
// students with fee lines or receipts in the class left out). The first that fails shows its
// message; a list of such students that cannot be read refuses too. *filledRows: the rows
// before the first empty one.
bool CheckClassStudents(const QString& classNo, int* filledRows);

// The message that names a student who must stay in the class.
QString StudentStaysMessage(const QString& studNo, const QString& name);

// The class's StudentClass rows as a save must find them still (stamped when the class loads).
QString EnrolmentStampSql(const QString& classNo);

// Replaces the class's StudentClass rows by rows 1..filledRows of the grid, in one transaction.
// With loaded, the rows must still be as stamped (else kRowsChangedMessage), and after the commit
// *loaded is the stamp of what the save wrote. False when a statement failed or the rows changed
// (its box shown; nothing changed).
bool SaveClassStudents(const QString& classNo, int filledRows, RowsStamp* loaded = nullptr);

enum class RemovalOutcome { Removed, Refused, Cancelled };
// Takes one student out of the class: refused while the student has receipts in it (or the
// count cannot be read); after the question, deletes the student's fee lines, bill lines and
// enrolment of the class in one transaction. With loaded: when the class's rows were still as
// stamped, *loaded becomes the stamp of what is left, so the window's next save goes through.
RemovalOutcome RemoveStudentFromClass(const QString& classNo, const QString& studNo, const QString& name,
                                      RowsStamp* loaded = nullptr);

// The class box must still name the class the grid was loaded from; otherwise says so.
bool SameLoadedClass(const QString& boxText, const QString& loadedClassNo);

}  // namespace classes
