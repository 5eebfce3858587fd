/*
 * Loads a code table into the grid and writes the grid's rows back as a full replacement of the
 * table. The description found through gCurrentProgId decides the grid's columns, the checks and
 * the save statements. Rows pass from ReadCodeRows through PutCodeRows into gDetailData, and
 * DetailFieldRows takes them out again for the checks and the save. After a load the stamp of the
 * rows read has to reach SetCodeRowsAsLoaded, because SaveCodeTable compares the table with it
 * before it deletes anything.
 */
#include "CodeTableEditor.h"

#include "RowsGuard.h"

#include "CellChecks.h"
#include "ColumnTable.h"
#include "DetailData.h"
#include "MessagePort.h"
#include "RunState.h"
#include "basDate.h"
#include "basOdbc.h"
#include "basProcess.h"
#include "basRights.h"

#include <cmath>

namespace {
const QString kCheckTitle = QStringLiteral("檢查");
const QString kError = QStringLiteral("Error");
const QString kGoOn = QStringLiteral("Currect");

void say(const QString& text) { ShowMessage(text, kCheckTitle, MsgPort::Icon::Information); }
void status(const CodeTableHooks& h, const QString& text)
{
    // Both hooks are optional; calling an empty std::function would throw, so a missing one is
    // skipped.
    if (h.status)
        h.status(text);
}
void rebind(const CodeTableHooks& h)
{
    if (h.rebind)
        h.rebind();
}
bool isAmount(const CodeColumnDef& c) { return c.type == QLatin1String("C") || c.type == QLatin1String("N"); }
}  // namespace

const CodeTableDef* CurrentCodeTable() { return FindCodeTable(gCurrentProgId); }

// The columns are numbered from 1 in the order of the description, the same order in which the
// load statement selects them, so column n of the grid engine is field n of a row read.
void DefineCodeTable()
{
    SetDefaultTemplateMarkers();
    AddGridColumn(0);
    const CodeTableDef* t = CurrentCodeTable();
    if (!t)
        return;
    gCurrentProgTitle = t->title;
    int n = 0;
    for (const CodeColumnDef& c : t->columns) {
        AddGridColumn(++n);
        // The reference is taken only after the column has been added, so it points at the new
        // entry.
        GridColumn& e = ColumnTable[n];
        e.name = c.name;
        e.caption = c.caption;
        e.length = c.length;
        e.type = c.type;
        e.required = c.required;
        e.stored = c.stored;
        e.selectExpr = c.selectExpr;
        e.lookupTable = c.lookupTable;
        // Slots start at 1 while the list starts at 0: lookupCols[0] goes to slot 1. At most four
        // are taken over; further ones are ignored.
        for (int s = 0; s < c.lookupCols.size() && s < 4; ++s)
            e.lookupCols[std::size_t(s) + 1] = c.lookupCols[s];
        e.checkExpr = c.checkExpr;
        if (!c.fillField.isEmpty()) {
            e.fillFields[1] = c.fillField;
            e.fillExprs[1] = c.fillExpr;
            e.fillFlags[1] = c.fillFlag;
        }
    }
}

namespace {
// Stamp of the table's rows as this editor last knew them, set after a load and again after a
// successful save.
RowsStamp sLoadedStamp;
}

void SetCodeRowsAsLoaded(const RowsStamp& stamp) { sLoadedStamp = stamp; }

CodeRows ReadCodeRows(const CodeTableDef& table, const CodeTableHooks& hooks, bool* ok, RowsStamp* stamp)
{
    status(hooks, QStringLiteral("資料搜尋中 ..."));
    const int cols = int(table.columns.size());
    CodeRows rows;
    OdbcReader r(CodeLoadStatement(table));
    RowsStamper stamper;
    while (r.next()) {
        // The stamp is built from the values as fetched, before amounts are turned into their
        // display form below, so it can be compared with a later read of the table.
        stamper.addRow(r);
        QStringList row;
        row.reserve(cols);
        for (int k = 1; k <= cols; ++k)
            row << r.text(k);
        rows << row;
    }
    const bool read = r.ok();
    r.close();
    if (ok)
        *ok = read;
    if (stamp)
        *stamp = stamper.finish(read);

    // Display forms, with the progress in whole percent.
    const double cells = double(rows.size()) * cols;
    // Counts cells, not rows: with 3 rows of 2 columns the first cell reports 1 / 6 * 100, rounded
    // to 17 %. With no rows the loop never runs, so nothing is divided by zero.
    qint64 reached = 0;
    for (QStringList& row : rows) {
        for (int k = 0; k < cols; ++k) {
            ++reached;
            status(hooks, QStringLiteral("檢查中 ...") + QString::number(std::lround(reached / cells * 100))
                              + QStringLiteral(" % ..."));
            // An empty amount stays empty instead of turning into a zero.
            if (isAmount(table.columns[k]) && !row[k].isEmpty())
                row[k] = FormatAmountTextZero(row[k]);
        }
    }
    status(hooks, QString());
    return rows;
}

// Column 1 of gDetailData is not a field, so field k (from 0) lands in column k + 2. One row more
// than the data is created, which leaves a blank last row even with 1000 rows or more: 1000 rows
// give a grid of 1001.
void PutCodeRows(const CodeRows& rows)
{
    const int fields = ColumnTable.count();
    gDetailData.create(std::max(kCodeGridRows, int(rows.size()) + 1), fields + 1, true);
    for (int r = 0; r < rows.size(); ++r)
        for (int k = 0; k < fields && k < rows[r].size(); ++k)
            gDetailData.setCell(r + 1, k + 2, rows[r][k]);
}

// Returns the blank rows at the end too; callers cut the list with the count from CountDataRows.
CodeRows DetailFieldRows()
{
    CodeRows rows;
    const int fields = gDetailData.cols() - 1;
    rows.reserve(gDetailData.rows());
    for (int r = 1; r <= gDetailData.rows(); ++r) {
        QStringList row;
        for (int k = 1; k <= fields; ++k)
            row << gDetailData.cell(r, k + 1);
        rows << row;
    }
    return rows;
}

// The gap check comes first because the later checks look only at the rows before the first blank
// one; values below a gap would otherwise go unseen and be lost in the save.
QString CheckBeforeSave(int& rows, const CodeTableHooks& hooks)
{
    const CodeRows all = DetailFieldRows();
    rows = CountDataRows(all);
    if (HasRowsAfterGap(all)) {
        say(QStringLiteral("資料間有空行"));
        rebind(hooks);
        return kError;
    }
    for (int k = 1; k <= ColumnTable.count(); ++k) {
        if (ColumnTable[k].required && CheckRequiredField(rows, ColumnTable[k].name) == kError) {
            rebind(hooks);
            return kError;
        }
    }
    const CodeTableDef* t = CurrentCodeTable();
    if (t && !t->savable()) {
        say(t->refusal);
        rebind(hooks);
        return kError;
    }
    if (t && !t->inUseSql.isEmpty()) {
        QList<UsedCode> used;
        OdbcReader r(t->inUseSql);
        while (r.next())
            used << UsedCode(r.text(1), r.text(2));
        if (!r.ok()) {
            // The statement's box has been shown: without the list no code may be dropped.
            rebind(hooks);
            return kError;
        }
        // Only the data rows count as held, since they are what the table will contain after the
        // save.
        const QStringList lines = MissingCodeLines(used, all.mid(0, rows));
        if (!lines.isEmpty()) {
            say(MissingCodesMessage(t->inUseHeader, lines));
            rebind(hooks);
            return kError;
        }
    }
    status(hooks, QString());
    return kGoOn;
}

// One row is enough for the audit check: the save deletes the old rows and gives each inserted row
// the same user, date and time. The row count covers the rest.
QString VerifySavedRows(const QString& userId, const QString& dateText, const QString& timeText,
                        const QString& tableId, int expectedCount, const CodeTableHooks& hooks)
{
    SetHourglass();
    status(hooks, QStringLiteral("檢查中 ..."));
    QStringList audit;
    bool read = true;
    {
        OdbcReader r(QStringLiteral("Select MODIFY_ID, MODIFY_DATE, MODIFY_TIME ") + QStringLiteral(" From ")
                         + tableId + QStringLiteral(" Where 1=1 ") + QStringLiteral(" Limit 1 "),
                     gDbc2, gStmt2);
        if (r.next())
            audit << r.text(1) << r.text(2) << r.text(3);
        read = r.ok();
    }
    bool counted = false;
    const QString count = FetchSingleValue(
        QStringLiteral("Select Count(*) ") + QStringLiteral(" From ") + tableId + QStringLiteral(" Where 1=1 "),
        &counted);
    // toInt gives 0 for text that is no number, which would pass for an empty table; the flag
    // tells the two apart.
    bool whole = false;
    const int n = count.toInt(&whole);
    QString result = (read && counted && whole)
                         ? CompareSavedRows(n, audit, userId, dateText, timeText, expectedCount)
                         : kError;
    SetNormalPointer();
    status(hooks, QString());
    return result;
}

// The order matters: rights and checks run before the transaction opens, so a refusal there leaves
// both table and grid alone. Inside it the loaded stamp is compared, then the delete and inserts
// run, then the result is read back, and only then is it committed.
CodeSaveResult SaveCodeTable(const CodeTableHooks& hooks)
{
    if (!HasSaveRight())
        return CodeSaveResult::NotSaved;
    int rows = 0;
    if (CheckBeforeSave(rows, hooks) == kError)
        return CodeSaveResult::NotSaved;
    const CodeTableDef* t = CurrentCodeTable();
    if (!t)
        return CodeSaveResult::NotSaved;

    CodeRows data = DetailFieldRows().mid(0, rows);
    if (t->keepsPrevBalRow) {
        // A grid without data rows also ends here with -1, so such a table cannot be emptied.
        const int i = FindPrevBalRow(data, gPrevBalFeeCode, gPrevBalFeeDesc);
        if (i < 0) {
            say(PrevBalMissingMessage(gPrevBalFeeCode, gPrevBalFeeDesc));
            return CodeSaveResult::NotSaved;
        }
        // The search ignores letter case and outer spaces, so the exact texts are put back, both
        // in the rows to be written and in the grid. Index i counts from 0 and grid rows from 1;
        // columns 2 and 3 are the first two fields.
        data[i][0] = gPrevBalFeeCode;
        data[i][1] = gPrevBalFeeDesc;
        gDetailData.setCell(i + 1, 2, gPrevBalFeeCode);
        gDetailData.setCell(i + 1, 3, gPrevBalFeeDesc);
    }

    SetHourglass();
    status(hooks, QStringLiteral("存檔中 ..."));
    // Taken once and used for both the inserts and the read-back; a second call could return a
    // later time and make the comparison fail.
    const QString date = CurrentDateText();
    const QString time = CurrentTimeText();
    const QStringList statements = CodeSaveStatements(*t, data, gUserID, date, time);

    bool saved = false;
    bool changedElsewhere = false;
    {
        // The old rows stay unless every statement ran and the table reads back as written.
        // and nobody else saved the table since this grid was loaded.
        SaveTransaction tx;
        if (CheckRowsUnchanged(tx, CodeLoadStatement(*t), sLoadedStamp)) {
            for (const QString& sql : statements)
                if (!tx.exec(sql))
                    break;
        } else {
            changedElsewhere = true;
        }
        // Read back before the commit, so a wrong count or audit text can still undo the save.
        if (tx.ok() && VerifySavedRows(gUserID, date, time, t->id, int(data.size()), hooks) == kError)
            tx.fail();
        // Stamped while the transaction is still open, but kept only after a successful commit.
        // The next save then compares with what this one wrote; after a failure the old stamp
        // still matches the old rows.
        const RowsStamp written = tx.ok() ? StampRowsInSave(CodeLoadStatement(*t)) : RowsStamp();
        saved = tx.commit();
        if (saved)
            sLoadedStamp = written;
    }
    SetNormalPointer();
    status(hooks, QString());
    if (changedElsewhere)
        return CodeSaveResult::NotSaved;  // said so; the grid stays as the user left it
    if (saved) {
        say(QStringLiteral("存檔完畢"));
        rebind(hooks);
        return CodeSaveResult::Saved;
    }
    say(QStringLiteral("修改失敗！"));
    return CodeSaveResult::Failed;
}
