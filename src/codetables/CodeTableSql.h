#pragma once
// Statements and checks of the code-table editor that need neither a window nor a database.
// A row is the list of its field values in the table's column order (display columns included).
#include "CodeTableDefs.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

using CodeRows = QList<QStringList>;

// "Select <expr or field> , ... From <id> Where 1=1  Order By <stored fields>": the rows sorted
// by the code first.
QString CodeLoadStatement(const CodeTableDef& table);
// "Delete From <id> Where 1=1 ".
QString CodeDeleteStatement(const CodeTableDef& table);
// The insert of one row: its stored fields as literals, then the audit columns (the user, date
// and time as creator and as last modifier). Amount columns are written as numbers.
QString CodeInsertStatement(const CodeTableDef& table, const QStringList& row, const QString& userId,
                            const QString& dateText, const QString& timeText);
// The delete, then one insert per row in row order.
QStringList CodeSaveStatements(const CodeTableDef& table, const CodeRows& rows, const QString& userId,
                               const QString& dateText, const QString& timeText);

// True when every value of the row is blank.
bool IsBlankRow(const QStringList& row);
// The data rows: those before the first wholly blank row (all of them when none is blank).
int CountDataRows(const CodeRows& rows);
// True when a row after the data rows holds a value ("資料間有空行").
bool HasRowsAfterGap(const CodeRows& rows);

// A code in use elsewhere, with the description the code table holds for it.
using UsedCode = QPair<QString, QString>;
// The used codes that no data row holds in its first column (compared trimmed, without regard
// to letter case), as the message lines "code　　description"; empty when none is missing.
QStringList MissingCodeLines(const QList<UsedCode>& used, const CodeRows& dataRows);
// The refusal: the header, then the lines.
QString MissingCodesMessage(const QString& header, const QStringList& lines);

// The first data row that is the previous-balance row (code and description trimmed, any
// letter case); -1 when none is.
int FindPrevBalRow(const CodeRows& dataRows, const QString& code, const QString& desc);
// "一定要有一筆【收費項目代碼】為【<desc>（<code>）】".
QString PrevBalMissingMessage(const QString& code, const QString& desc);

// The read-back of a save: "Error" unless the table holds `expectedCount` rows and, when it holds
// any, the row read carries this save's user, date and time; else "".
QString CompareSavedRows(int actualCount, const QStringList& firstAudit, const QString& userId,
                         const QString& dateText, const QString& timeText, int expectedCount);
