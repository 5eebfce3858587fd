/*
 * Fills other fields of a grid row from the value just entered in one field. The column's fill
 * expressions and its optional check expression are expanded for the row, joined into one Select
 * and read back, each result going to its target field in display form. A check result of zero
 * clears fields instead. Cells are written straight to gDetailData, where entry k lies in column k
 * + 1, so the grid is rebound afterwards to show them.
 */
#include "LookupFill.h"

#include "CellChecks.h"
#include "ColumnTable.h"
#include "DetailData.h"
#include "DetailGrid.h"
#include "SqlTemplate.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

namespace {

// Decides which targets are emptied along with the entry: those the user cannot edit or that are
// not stored, and those flagged in the column table.
bool dependent(const GridColumn& target, bool flag) { return target.readOnly || !target.stored || flag; }

QString displayForm(const GridColumn& target, const QString& value)
{
    QString v = value;
    if (target.type == "D")
        return v.isEmpty() ? QString() : FormatRocDate(AdToRocDate(v));
    if (target.type == "M")
        return v.isEmpty() ? QString() : FormatRocYearMonth(AdToRocYearMonth(v));
    if (target.isAmount())
        return FormatAmountText(v);
    return v;
}

}  // namespace

void FillLookupFields(DetailGrid* grid, int row, int entry, bool displayTargetsOnly,
                      const QString& keyNo, const QString& keyDate)
{
    if (entry < 1 || entry > ColumnTable.count())
        return;
    const GridColumn& col = ColumnTable[entry];
    const QString v = TrimText(gDetailData.cell(row, entry + 1));
    // A "#" in the check lets the query run even for an empty entry, and changes what a failed
    // check clears.
    const bool hash = col.checkExpr.contains('#');
    auto rebind = [grid] {
        if (grid)
            grid->ReBind();
    };

    if (v.isEmpty() && !hash) {
        for (int s = 1; s <= 50; ++s) {
            const QString& name = col.fillFields[std::size_t(s)];
            if (name.isEmpty())
                continue;
            const int t = FieldIndex(name);
            if (t > 0 && dependent(ColumnTable[t], col.fillFlags[std::size_t(s)]))
                gDetailData.setCell(row, t + 1, QString());
        }
        rebind();
        return;
    }

    std::vector<int> targets;
    std::vector<bool> flags;
    QStringList exprs;
    for (int s = 1; s <= 50; ++s) {
        const QString& name = col.fillFields[std::size_t(s)];
        if (name.isEmpty())
            continue;
        const QString e = ExpandSqlTemplate(col.fillExprs[std::size_t(s)], row, keyNo, keyDate);
        // Leaving here, before any cell is written, keeps the row as it was.
        if (e == QLatin1String("Error"))
            return;
        // A field that is not found keeps its place in the list, so targets[k] still matches
        // result column k; it is skipped when writing.
        targets.push_back(FieldIndex(name));
        flags.push_back(col.fillFlags[std::size_t(s)]);
        exprs << e;
    }
    const bool hasCheck = !col.checkExpr.isEmpty();
    QString check;
    if (hasCheck) {
        check = ExpandSqlTemplate(col.checkExpr, row, keyNo, keyDate);
        if (check == QLatin1String("Error"))
            return;
    }
    if (exprs.isEmpty() && !hasCheck) {
        rebind();
        return;
    }
    QString sql = "Select " + exprs.join(',');
    // The check comes last in the Select, so with three fill expressions its result is
    // fetched.value(3), index n below.
    if (hasCheck)
        sql += (exprs.isEmpty() ? QString() : QStringLiteral(",")) + check;
    sql += " From TPM01 ";

    const int n = int(exprs.size());
    OdbcReader reader(sql);
    // Every result row writes to the same grid row, so the last one wins; with no result the cells
    // stay unchanged.
    while (reader.next()) {
        QStringList fetched;
        for (int c = 1; c <= reader.columns(); ++c)
            fetched << reader.text(c);
        for (int k = 0; k < n; ++k) {
            const int t = targets[std::size_t(k)];
            if (t < 1)
                continue;
            const GridColumn& target = ColumnTable[t];
            if (displayTargetsOnly && !(target.readOnly || !target.stored))
                continue;
            gDetailData.setCell(row, t + 1, displayForm(target, fetched.value(k)));
        }
        if (!hasCheck)
            continue;
        if (NumberValue(fetched.value(n)) != 0)
            continue;
        if (hash) {
            // Here the entry itself stays and all targets are emptied, whatever their flags.
            for (int t : targets)
                if (t > 0)
                    gDetailData.setCell(row, t + 1, QString());
            continue;
        }
        gDetailData.setCell(row, entry + 1, QString());
        if (col.clearRow) {
            // Clears data columns 2 onward; column 1 holds the row number and must stay.
            for (int k = 1; k <= ColumnTable.count(); ++k)
                gDetailData.setCell(row, k + 1, QString());
        } else {
            for (int k = 0; k < n; ++k) {
                const int t = targets[std::size_t(k)];
                if (t > 0 && dependent(ColumnTable[t], flags[std::size_t(k)]))
                    gDetailData.setCell(row, t + 1, QString());
            }
        }
    }
    reader.close();
    rebind();
}
