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

// `databaseFolder` is the folder "Database" beside the program folder (empty: InstallPath
// ("Database")), `dbPath` the school database (empty: gDbPath). On Restart the message has been
// shown, both pairs are closed, `restartProgram` has been called (without one, this program is
// started again with "RESTART") and EndProgram() has run.
ImportOutcome ImportNewFeatures(const QString& databaseFolder = QString(), const QString& dbPath = QString(),
                                const std::function<void()>& restartProgram = {});

}  // namespace schema
