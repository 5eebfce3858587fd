#pragma once
// The code tables kept by the code-table editor: per table id its title, its columns in grid
// order, the statement that lists the codes other tables use, and whether it may be saved.
#include <QList>
#include <QString>
#include <QStringList>

struct CodeColumnDef {
    QString name;
    QString caption;
    int length = 0;
    QString type = QStringLiteral("T");  // "T" text, "C" amount
    bool required = false;
    bool stored = true;                  // false: display column, read through selectExpr
    QString selectExpr;
    QString lookupTable;
    QStringList lookupCols;              // lookup slots 1.. in order
    QString checkExpr;
    QString fillField;                   // fill slot 1
    QString fillExpr;
    bool fillFlag = false;
    int widthTwips = 0;                  // a width of its own in the grid (0: the layout's)
};

struct CodeTableDef {
    QString id;      // table id: program id and table name at once
    QString title;
    QList<CodeColumnDef> columns;
    // Codes in use elsewhere: a select of code and description; empty when nothing is checked.
    QString inUseSql;
    QString inUseHeader;
    // Set for the tables that are never saved: the refusal shown instead.
    QString refusal;
    // The table keeps the previous-balance row (code and description of the menu's start).
    bool keepsPrevBalRow = false;

    bool savable() const { return refusal.isEmpty(); }
    QString caption() const { return title + QStringLiteral("資料"); }
    QString helpDocument() const { return caption() + QStringLiteral(".doc"); }
    // Columns written by the save and used for the order of the load.
    QList<CodeColumnDef> storedColumns() const;
};

// The eight tables, in the order of the menu.
const QList<CodeTableDef>& CodeTables();
// nullptr when the id is none of them (exact spelling).
const CodeTableDef* FindCodeTable(const QString& tableId);
