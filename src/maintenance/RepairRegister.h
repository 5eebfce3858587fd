#pragma once
// The register of one-off data repairs (VersionUpdate, FixRecord), run at every login.
#include <QString>

struct RepairRow {
    QString verupId;
    QString mainProg;
    QString verupYn;
    QString remk;
};

// Inserts the row when VersionUpdate has no row of its VERUP_ID.
void RegisterRepair(const RepairRow& row);

// The three bank-history repairs; their reports apply them later.
void RegisterDataUpdate();
void RegisterDataUpdatePart2();
void RegisterDataUpdatePart3();

// The one post-office receipt fix of one institution (the repair set's fixRecordUnifNo).
void ApplyFixRecordPatch();

// The patches of the institution whose unified business number selects them.
void ApplyCustomerPatches();
