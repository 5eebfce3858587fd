#pragma once
// The one-time import of the tables and rights of newer features from the shipped
// Add_New_Table.mdb into the school database.
#include <QString>
#include <functional>

namespace schema {

// True when UserProgFunc holds a row for the program id, for any user and any letter.
bool IsProgramRegistered(const QString& progId);

enum class ImportOutcome {
    NotRun,     // the folder, the school database or Add_New_Table.mdb is missing or cannot be opened
    Restart,    // imported; the message has been shown and both connections closed: restart now
    NoRestart,  // imported, but the shipped rights do not register "QT11010": the login goes on
};

// `databaseFolder` is the folder "Database" beside the program folder, `dbPath` the school
// database (gDbPath). On Restart, `restartProgram` (when given) is called after both connections
// are closed; the caller ends the program.
ImportOutcome ImportNewFeatures(const QString& databaseFolder, const QString& dbPath,
                                const std::function<void()>& restartProgram = {});

}  // namespace schema
