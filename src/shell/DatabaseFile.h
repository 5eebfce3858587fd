#pragma once
// The check of the school's database file before anything opens it: a file that is no SQLite
// database (an empty file, a foreign file) is never turned into one, and a file the program
// cannot write is found at once instead of at the first save.
#include <QString>

// "" when the file is a database this program can read and write, or when it is missing (the
// connection reports that); otherwise the message to show, naming the file.
QString DatabaseFileProblem(const QString& path);

// Shows the problem of gDbPath, if any ("檢查"), and returns false then.
bool CheckDatabaseFile();
