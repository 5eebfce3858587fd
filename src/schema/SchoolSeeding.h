#pragma once
// Rows the rest of the system relies on, kept through the open connections: the school's own
// collection channel ("SCH") and the administrator's rights for programs nobody holds rights for.
#include <QString>

namespace schema {

// Adds the school row of CorpBankSetting (and the "SCH" bank of CodeBank) while the institution
// has no bank channel; removes the school rows once one exists. Run after every login and every
// institution save.
void EnsureSchoolCollection();

// Gives "Admin" the five rights on a program for which no user holds any right.
void RegisterProgramForAdmin(const QString& progId);

}  // namespace schema
