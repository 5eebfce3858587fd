#pragma once
// Loading and saving the institution's row of CorpMaster and its bank tiers of CorpBankSetting.
#include "CorpChecks.h"

#include <array>

// The interbank codes of the two banks, from the settings (VelmontBankNo, OvraBankNo).
QString VelmontBankNo();
QString OvraBankNo();

struct CorpLoadResult {
    bool rowFound = false;                 // the institution's row was read
    std::array<bool, 4> tierFound{};       // a row of the tier was read
};

// Fills the entry from the stored row with the largest UNIF_NO and from the four tiers. The name,
// CA_NO and MRCH_NO are taken from the largest stored values first. What has no stored value
// keeps what the entry holds; an empty stored telephone leaves its three parts alone.
CorpLoadResult LoadCorpEntry(CorpEntry& entry);

// Replaces the institution's row, writes the four tiers and renames the branch "AA", as one
// transaction on pair 2; then brings the school self-collection rows into step. The entry has
// passed CheckCorpEntry. True when the save was committed; on a failed statement its error box
// has been shown and nothing was changed.
bool SaveCorpEntry(const CorpEntry& entry);

// The number of CorpMaster rows; -1 when the count could not be read.
int CorpMasterRowCount();
