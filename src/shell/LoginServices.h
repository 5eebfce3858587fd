#pragma once
// The work of other subsystems that the start and the login run (schema upkeep, seeding, the
// one-time import, the program catalogue, the report work database, the data repairs).
// The program wires them once at start; a step left unset is skipped.
#include <QString>
#include <functional>

struct LoginServices {
    // Compaction and the schema upkeep of the database file, before any connection opens.
    std::function<void(const QString& dbPath)> schemaUpkeep;
    std::function<bool(const QString& progId)> isProgramRegistered;
    std::function<bool()> importNewFeatures;  // true: it ended the program (restart)
    std::function<void(const QString& progId)> registerProgramForAdmin;
    std::function<void()> ensureSchoolCollection;
    std::function<void()> rebuildProgramCatalogue;
    std::function<void()> ensureWorkDatabase;
    std::function<void()> applyFixRecordPatch;
    std::function<void()> registerDataUpdates;  // the three bank-history rows
    std::function<void()> applyCustomerPatches;
    // How the program starts itself again after the one-time import ("RESTART"); tests record it.
    std::function<void()> restartProgram;
};

LoginServices& Services();
