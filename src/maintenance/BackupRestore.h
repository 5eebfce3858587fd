#pragma once
// Backup and restore of the school database, as the two windows run them: every check, question
// and message goes through the message port, so the windows only hold their controls.
#include <QString>

// "School_" + today's ROC date ("1151217") + ".mdb": one backup name a day.
QString BackupFileName();
// Name of the copy of the database a restore keeps before it replaces the file:
// "還原前_" + ROC date + "_" + HHMMSS + ".mdb". The start's compaction never removes it.
QString SafetyCopyName();

// The backup of the database file dbPath into folder. An existing backup of the day is replaced
// only after the user agrees. The copy is consistent while other seats write, checked, flushed
// and owner-only before it takes its name. True when "處理完成" was shown.
bool RunBackup(const QString& folder, const QString& dbPath);

// The restore of source over the database file dbPath, keeping a copy of the current database
// in safetyFolder. The source is checked (a database of this system that passes the integrity
// check, not the live file), both connection pairs are closed, the database must not be open
// in another program, and the file is swapped in one rename. Then the completion box, the
// restart ("RESTART") and the end of the program; true then. On any failure before the swap:
// a message, the old database untouched, both pairs open again, false.
bool RunRestore(const QString& source, const QString& dbPath, const QString& safetyFolder);

// "" when the file is a sound database of this system (CorpMaster with its row, StudentMaster,
// FeeResult, FeeReceive); otherwise the reason, for logs.
QString SchoolDatabaseProblem(const QString& path);
