/*
 * Builds the SQL of a code table and judges its rows, working only on the values passed in. Load
 * and insert walk the same column list, so position i of a row belongs to column i in both
 * directions. The save is a delete of all rows followed by fresh inserts; the checks find where
 * the data rows end, which used codes would vanish and whether the read-back matches.
 */
#include "CodeTableSql.h"

#include "basComFunc.h"

#include <QSet>

QString CodeLoadStatement(const CodeTableDef& table)
{
    QStringList select;
    QStringList order;
    for (const CodeColumnDef& c : table.columns) {
        // Display columns are selected too but left out of the order. A stored column A and a
        // display column with the expression X give "Select A , X" ordered by A alone.
        select << (c.selectExpr.isEmpty() ? c.name : c.selectExpr);
        if (c.stored)
            order << c.name;
    }
    QString sql = QStringLiteral("Select ") + select.join(QStringLiteral(" , ")) + QStringLiteral(" From ")
                  + table.id + QStringLiteral(" Where 1=1 ");
    if (!order.isEmpty())
        sql += QStringLiteral(" Order By ") + order.join(QStringLiteral(" , "));
    return sql;
}

QString CodeDeleteStatement(const CodeTableDef& table)
{
    return QStringLiteral("Delete From ") + table.id + QStringLiteral(" Where 1=1 ");
}

QString CodeInsertStatement(const CodeTableDef& table, const QStringList& row, const QString& userId,
                            const QString& dateText, const QString& timeText)
{
    QString fields;
    QString values;
    for (int i = 0; i < table.columns.size(); ++i) {
        const CodeColumnDef& c = table.columns[i];
        // The index still moves on past a display column, so the values after it stay paired with
        // their own columns.
        if (!c.stored)
            continue;
        // A row shorter than the column list is filled up with empty values.
        const QString value = i < row.size() ? row[i] : QString();
        const bool number = c.type == QLatin1String("C") || c.type == QLatin1String("N");
        // The trailing comma is needed: the audit columns follow directly, in the names as well as
        // in the values.
        fields += c.name + QStringLiteral(" , ");
        values += SqlLiteral(value, number ? 1 : 0) + QStringLiteral(" , ");
    }
    const QString user = SqlLiteral(userId);
    const QString date = SqlLiteral(dateText);
    const QString time = SqlLiteral(timeText);
    return QStringLiteral("Insert Into ") + table.id + QStringLiteral(" ( ") + fields
           + QStringLiteral(" ENTRY_ID, ENTRY_DATE, ENTRY_TIME, ")
           + QStringLiteral(" MODIFY_ID, MODIFY_DATE, MODIFY_TIME ") + QStringLiteral(" ) Values ( ") + values
           + QStringList{user, date, time, user, date, time}.join(QStringLiteral(" , ")) + QStringLiteral(" ) ");
}

QStringList CodeSaveStatements(const CodeTableDef& table, const CodeRows& rows, const QString& userId,
                               const QString& dateText, const QString& timeText)
{
    // The delete has to stay first, or it would remove the new rows. Without rows it is the only
    // statement, and the table ends up empty.
    QStringList out{CodeDeleteStatement(table)};
    for (const QStringList& row : rows)
        out << CodeInsertStatement(table, row, userId, dateText, timeText);
    return out;
}

bool IsBlankRow(const QStringList& row)
{
    // Blank means empty after trimming spaces: an ideographic space or a tab is a value.
    for (const QString& v : row)
        if (!TrimText(v).isEmpty())
            return false;
    return true;
}

// The index of the first blank row is also the number of rows before it: for A, B, blank, C the
// result is 2.
int CountDataRows(const CodeRows& rows)
{
    for (int i = 0; i < rows.size(); ++i)
        if (IsBlankRow(rows[i]))
            return i;
    return int(rows.size());
}

bool HasRowsAfterGap(const CodeRows& rows)
{
    // Starts one past the first blank row. For A, B, blank, C that is index 3, where C is found;
    // without a blank row the start lies beyond the end and the result is false.
    for (int i = CountDataRows(rows) + 1; i < rows.size(); ++i)
        if (!IsBlankRow(rows[i]))
            return true;
    return false;
}

// Both sides are trimmed and put in upper case, so " a01" in the grid covers "A01" in use. The
// lines keep the code as it was read, and a code listed twice in used gives two lines.
QStringList MissingCodeLines(const QList<UsedCode>& used, const CodeRows& dataRows)
{
    QSet<QString> held;
    for (const QStringList& row : dataRows)
        if (!row.isEmpty())
            held.insert(row[0].trimmed().toUpper());
    QStringList lines;
    for (const UsedCode& u : used)
        if (!held.contains(u.first.trimmed().toUpper()))
            lines << u.first + QStringLiteral("　　") + u.second;
    return lines;
}

QString MissingCodesMessage(const QString& header, const QStringList& lines)
{
    // Line breaks of the box: one after the header and one after each line.
    QString text = header + u'\n';
    for (const QString& l : lines)
        text += l + u'\n';
    return text;
}

// Returns an index from 0 into dataRows, which the save also uses to find the grid row. Rows with
// fewer than two fields cannot match and are passed over.
int FindPrevBalRow(const CodeRows& dataRows, const QString& code, const QString& desc)
{
    for (int i = 0; i < dataRows.size(); ++i) {
        const QStringList& r = dataRows[i];
        if (r.size() < 2)
            continue;
        if (r[0].trimmed().compare(code.trimmed(), Qt::CaseInsensitive) == 0
            && r[1].trimmed().compare(desc.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString PrevBalMissingMessage(const QString& code, const QString& desc)
{
    return QStringLiteral("一定要有一筆【收費項目代碼】為【") + desc + QStringLiteral("（") + code
           + QStringLiteral("）】");
}

QString CompareSavedRows(int actualCount, const QStringList& firstAudit, const QString& userId,
                         const QString& dateText, const QString& timeText, int expectedCount)
{
    if (actualCount != expectedCount)
        return QStringLiteral("Error");
    // With no rows there is no audit row to compare, so a save that empties the table passes on
    // the count alone. Otherwise the three texts must match exactly and in this order; an empty
    // list, when no row was read, does not match.
    if (actualCount > 0) {
        const QStringList want{userId, dateText, timeText};
        if (firstAudit != want)
            return QStringLiteral("Error");
    }
    return QString();
}
