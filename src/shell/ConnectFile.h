#pragma once
// The database location file Connect.txt in the program folder.
#include <QString>

// Path of Connect.txt: the installation's ExeFile folder.
QString ConnectFilePath();

// The location named by Connect.txt's first non-empty line ("APP.PATH=<location>", prefix in any
// letter case), trimmed. "" after a message ("檢查") when the file is missing, unreadable or its
// first non-empty line lacks the prefix; "" without a message when nothing follows the prefix.
QString ReadDatabaseLocation();

// Completes "(LOCAL)" (any letter case) to the shipped database beside the program folder
// ("<root>/Database/Dovura.mdb;UID=;PWD=;"); any other location is returned unchanged.
QString CompleteDatabaseLocation(const QString& location);
// The database file of a location: its part before the first ";" (all of it without one).
QString DatabasePathOf(const QString& location);
