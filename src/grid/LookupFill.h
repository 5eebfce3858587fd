#pragma once
// The lookup fill and check of an edited cell: every fill value and the existence test of the
// code are evaluated in one select from the one-row table TPM01.
#include <QString>

class DetailGrid;

// For the entry's cell in the data row: runs the fill and check templates, writes the fetched
// values (in the display form of each target's kind) and empties the dependent cells when the
// code does not exist or the cell was emptied. displayTargetsOnly: write only into targets that
// are read-only or not stored. The grid (may be null) is rebound unless an expansion failed.
void FillLookupFields(DetailGrid* grid, int row, int entry, bool displayTargetsOnly,
                      const QString& keyNo, const QString& keyDate);
