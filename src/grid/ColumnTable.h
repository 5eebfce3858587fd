#pragma once
// The column table of the open grid window and the template markers.
// Entry k (1..count) describes grid field k; entry 0 exists and is never used.
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

struct GridColumn {
    QString name;                 // gColName: field name, entries are found by it
    QString caption;              // gColCaption
    int length = 0;               // gColLength: characters a cell accepts
    bool required = false;        // gColRequired
    QString type = "T";           // gColType: "T" text, "N" number, "C" amount, "D" date, "M" year-month
    bool stored = true;           // gColStored: false for a display-only column
    bool readOnly = false;        // gColReadOnly
    bool visible = true;          // gColVisible
    QString selectExpr;           // gColSelectExpr
    bool noPastDate = false;      // gColNoPastDate
    QString lookupTable;          // gColLookupTable: non-empty gives the cell a button
    std::array<QString, 5> lookupCols;   // gColLookupCols, slots 1..4
    QString lookupCond;           // gColLookupCond
    QString checkExpr;            // gColCheckExpr
    bool clearRow = false;        // gColClearRow
    std::array<QString, 51> fillFields;  // gColFillFields, slots 1..50
    std::array<QString, 51> fillExprs;   // gColFillExprs, slots 1..50
    std::array<bool, 51> fillFlags{};    // gColFillFlags, slots 1..50

    bool isAmount() const { return type == "C" || type == "N"; }
    bool locked() const { return readOnly || !stored; }
};

// The one column table of the running program.
class ColumnTableData {
public:
    // Entries 1..count(); entry 0 is a spare.
    int count() const { return int(entries_.size()) - 1; }
    GridColumn& operator[](int k) { return entries_.at(std::size_t(k)); }
    const GridColumn& operator[](int k) const { return entries_.at(std::size_t(k)); }
    void resize(int n) { entries_.resize(std::size_t(n < 0 ? 0 : n) + 1); }
private:
    std::vector<GridColumn> entries_ = std::vector<GridColumn>(1);
};
extern ColumnTableData ColumnTable;

// Resizes the table to entries 0..n keeping what remains; entry n (n > 0) gets back the
// defaults of kind, stored, read-only, visible and no-past-date. AddGridColumn(0) empties it.
void AddGridColumn(int n);

// Position of the field in the column table (trimmed names, letter case significant); 0 when absent.
int FieldIndex(const QString& fieldName);

// Template markers, entries 1..3 ("$", "@", "#"); entry 0 unused. Set by each grid window.
extern QStringList gTemplateMarkers;
// Sets gTemplateMarkers to "", "$", "@", "#".
void SetDefaultTemplateMarkers();
