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

// True when the repair is registered and not yet marked done (VERUP_YN not exactly "Y").
// *ok false when a read failed; the repair then counts as not due.
bool RepairDue(const QString& verupId, bool* ok);
// The statement that marks the repair done.
QString RepairDoneStatement(const QString& verupId);

// The three bank-history repairs; their reports apply them later.
void RegisterDataUpdate();
void RegisterDataUpdatePart2();
void RegisterDataUpdatePart3();

// The one post-office receipt fix of one institution (the repair set's fixRecordUnifNo).
void ApplyFixRecordPatch();

// The patches of the institution whose unified business number selects them.
void ApplyCustomerPatches();
