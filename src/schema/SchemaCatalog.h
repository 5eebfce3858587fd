#pragma once
// The one description of every table of the school database, of the new-feature database and
// of the mailing-label work table. New databases are made from it and the start-time upkeep
// adds what an older database lacks from it.
#include "DbEngine.h"

#include <QList>
#include <QString>

namespace schema {

struct ColumnDef {
    QString name;
    dbe::FieldType type = dbe::FieldType::Text;
    int size = 0;   // Text: characters
    int step = 0;   // 0: part of the table as first made; else the upkeep step that adds it
    QString label;  // added columns: their "Description" and "Caption"
};

enum class TableOrigin {
    Shipped,  // comes with the shipped database
    System,   // made by the start-time upkeep when missing
};

struct TableDef {
    QString name;
    TableOrigin origin = TableOrigin::Shipped;
    QList<ColumnDef> columns;  // first-made columns (audit columns included), then the added ones

    QList<dbe::Field> firstFields() const;           // the columns with step 0
    QList<ColumnDef> addedColumns(int step) const;  // the columns a column step adds
    QStringList columnNames() const;
};

// Every table of Dovura.mdb: the shipped ones first, then those the upkeep makes.
const QList<TableDef>& SchoolTables();
// nullptr when the name (any letter case) is no table of the school database.
const TableDef* FindSchoolTable(const QString& name);

// The column steps in their order, each with the tables it touches.
struct ColumnStep {
    int step;
    QString procedure;  // EnsureCorpCaNoField, ...
    QString table;
};
const QList<ColumnStep>& ColumnSteps();

// The table steps in their order.
struct TableStep {
    int step;
    QString procedure;  // EnsureFeeReceiveUpdateTable, ...
    QString table;
};
const QList<TableStep>& TableSteps();

// The indexes on StudentMaster, in the order they are made.
QList<dbe::Index> StudentIndexes();

// The system's own plain indexes on the fee, bill, receipt and enrolment tables (named "dov_..."):
// they only keep the month-end statements from reading whole tables and change no result.
struct TableIndex {
    QString table;
    dbe::Index index;
};
const QList<TableIndex>& WorkIndexes();
// Indexes of that kind that earlier versions made and a later one replaced; the upkeep drops them.
struct RetiredIndex {
    QString table, name;
};
const QList<RetiredIndex>& RetiredWorkIndexes();

// Add_New_Table.mdb: the rights to be merged.
const TableDef& UserProgFuncNewTable();
// Data.mdb: the mailing-label work table (24 labels a row).
const TableDef& MailingLabelTable();
inline constexpr int kLabelsPerRow = 24;

// Makes `path` a new school database: every shipped table with its first-made columns, the
// one row of TPM01 and, with `startAdditions`, everything the start-time upkeep adds (the
// added columns with their labels, the tables the system makes, the StudentMaster indexes),
// laid out exactly as the upkeep lays them out on an older database. Fails when the file exists.
bool CreateSchoolDatabase(const QString& path, bool startAdditions, QString* error = nullptr);

// Makes one table of the description in an open database.
bool CreateTableFromDef(dbe::Database& db, const TableDef& table, QString* error = nullptr);

}  // namespace schema
