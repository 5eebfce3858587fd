#pragma once
// The export of a code table to a workbook, opened for the user, and the table's help document.
#include "CodeTableSql.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>

// The one sheet of the export: the captions in row 1, the rows below; text columns keep
// their leading zeros.
struct CodeExportSheet {
    QStringList headers;
    QList<bool> textColumns;
    CodeRows rows;
};
CodeExportSheet MakeCodeExportSheet(const CodeTableDef& table, const CodeRows& rows);

// Writes the sheet as a new workbook at path: the font over the whole sheet, text columns
// formatted "@", amounts as numbers, columns fitted, panes frozen below row 1, A1 selected.
bool WriteCodeWorkbook(const CodeExportSheet& sheet, const QString& path, const QFont& font,
                       QString* error = nullptr);

// How a finished workbook is opened for the user (the desktop's spreadsheet program by default).
// Tests install their own; an empty function restores the default. Returns the previous one.
using WorkbookOpener = std::function<bool(const QString& path)>;
WorkbookOpener SetWorkbookOpener(WorkbookOpener opener);

// The export of the rows just read: a new workbook "<caption>_<ROC date>_NNN.xlsx" in the report
// output folder, opened for the user. False (after a message) when it cannot be written.
bool ExportCodeTable(const CodeTableDef& table, const CodeRows& rows, const QFont& font,
                     QString* path = nullptr);
// The same into a given folder.
bool ExportCodeTableTo(const QString& folder, const CodeTableDef& table, const CodeRows& rows,
                       const QFont& font, QString* path = nullptr);
