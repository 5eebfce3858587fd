#pragma once
// The work of the code-table editor without its window: describing the table of gCurrentProgId
// to the grid engine, reading its rows, and the checked save of gDetailData as one transaction.
#include "CodeTableSql.h"

#include <QString>
#include <functional>

// What the routines ask of the window: its status text and its grid's ReBind.
struct CodeTableHooks {
    std::function<void(const QString&)> status;
    std::function<void()> rebind;
};

// The rows the editor's grid has at least.
inline constexpr int kCodeGridRows = 1000;

// Describes the table of gCurrentProgId in the column table (emptied first) and sets
// gCurrentProgTitle; an unknown id leaves the table empty and the title as it was.
void DefineCodeTable();
// The description of gCurrentProgId, or nullptr.
const CodeTableDef* CurrentCodeTable();

// Reads every row of the table (trimmed, NULL as "", amounts in their display form with a zero
// as "0"), reporting "檢查中 ...nn % ..." per cell. *ok false when the statement or a fetch failed
// (its box has been shown; the rows read so far are returned).
CodeRows ReadCodeRows(const CodeTableDef& table, const CodeTableHooks& hooks, bool* ok = nullptr,
                      struct RowsStamp* stamp = nullptr);
// The stamp of the rows the grid was loaded with; the save writes only while the table still
// holds them (another seat's save in between refuses it).
void SetCodeRowsAsLoaded(const struct RowsStamp& stamp);
// Makes gDetailData hold exactly these rows, numbered, with blank rows after them up to
// kCodeGridRows; more rows than that are all kept.
void PutCodeRows(const CodeRows& rows);
// The field values of rows 1..n of gDetailData.
CodeRows DetailFieldRows();

// The checks before a save over gDetailData: no value below a blank row, the required columns,
// the refusal of the tables never saved, the codes other tables still use. Sets rows to the
// number of data rows. "Error" (its message shown, the grid rebound) or "Currect".
QString CheckBeforeSave(int& rows, const CodeTableHooks& hooks);

// The read-back of a save on pair 2: "Error" unless the table holds expectedCount rows carrying
// the user, date and time of this save (exact texts); else "".
QString VerifySavedRows(const QString& userId, const QString& dateText, const QString& timeText,
                        const QString& tableId, int expectedCount, const CodeTableHooks& hooks);

enum class CodeSaveResult {
    NotSaved,  // refused by a right or a check; nothing written, the grid as the user left it
    Saved,     // "存檔完畢" shown; the table holds the grid's data rows
    Failed,    // "修改失敗！" shown; rolled back, the table holds its old rows
};
// The save: rights, checks, the previous-balance row of CodeFee, then the delete and the inserts
// of every data row and the read-back in one transaction on pair 2. The caller reloads the grid
// unless the result is NotSaved.
CodeSaveResult SaveCodeTable(const CodeTableHooks& hooks);
