#pragma once
// Run-time state shared by the windows for the whole run.
#include <QString>

// Validation flag: "Y" when a check failed; callers set "N" before a series of checks.
extern QString gChkErr;
