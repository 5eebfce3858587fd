#pragma once
// The program catalogue (ProgMaster): the built-in list of what the menu offers, and its
// rebuild at login when a wanted row is missing.
#include <QList>
#include <QString>

struct CatalogueRow {
    QString progType;
    int dataSeq = 0;
    QString progId;
    QString progDesc;
};

// The wanted catalogue for the two flags, in its order (58 rows with both, 39 with neither).
QList<CatalogueRow> WantedCatalogue(bool hasOvraCode, bool newProgRegistered);

// True when some wanted row has no stored twin (type, id and name trimmed and compared
// without letter case; the number exactly).
bool CatalogueMissesRow(const QList<CatalogueRow>& wanted, const QList<CatalogueRow>& stored);

// Compares ProgMaster with the wanted list and, when a row is missing, writes it again and
// gives Admin (when Admin has any rights) every right on every catalogued program.
// Returns true when it rewrote the catalogue.
bool RebuildProgramCatalogue(bool hasOvraCode, bool newProgRegistered);
// The same with the login's flags gHasOvraCode and gNewProgRegistered.
void RebuildProgramCatalogue();
