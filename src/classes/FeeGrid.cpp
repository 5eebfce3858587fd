/*
 * Fills the shared ColumnTable with the fee grid's column descriptions and puts default months
 * into a fee row. The column setup copies a small table of literals, then adds the lookup, check
 * and name fill to the code column. The month defaults take the row's fee code, find its period
 * type in the global code lists and write ST_YM and END_YM back to the row, so those lists must be
 * loaded before.
 */
#include "FeeGrid.h"

#include "ColumnTable.h"
#include "DetailData.h"
#include "RunState.h"
#include "basComFunc.h"

namespace classes {

void DefineFeeGridFields()
{
    SetDefaultTemplateMarkers();
    // Column 0 is added apart from the table below, so the data columns start at 1: FEE_CODE is 1,
    // FEE_DESC 2, REMK 6.
    AddGridColumn(0);
    struct Def {
        const char* name;
        const char* caption;
        int length;
        const char* type;
        bool required;
    };
    const Def defs[] = {
        {"FEE_CODE", "收費項目", 5, "T", true},   {"FEE_DESC", "收費項目名稱", 50, "T", false},
        {"ST_YM", "收費年月(起)", 6, "M", true},  {"END_YM", "收費年月(迄)", 6, "M", true},
        {"FEE_AMT", "收費金額", 10, "C", true},  {"REMK", "備註", 250, "T", false},
    };
    int n = 0;
    for (const Def& d : defs) {
        AddGridColumn(++n);
        GridColumn& c = ColumnTable[n];
        c.name = QString::fromLatin1(d.name);
        c.caption = QString::fromUtf8(d.caption);
        c.length = d.length;
        c.type = QString::fromLatin1(d.type);
        c.required = d.required;
    }
    GridColumn& code = ColumnTable[1];
    code.lookupTable = QStringLiteral("CodeFee");
    code.lookupCols[1] = QStringLiteral("FEE_CODE");
    code.lookupCols[2] = QStringLiteral("FEE_DESC");
    code.lookupCond = QStringLiteral(" And FEE_CODE<>'00' ");
    code.checkExpr = QStringLiteral("(Select Count(*) From CodeFee $Where FEE_CODE='[FEE_CODE]'$ )");
    code.clearRow = true;
    code.fillFields[1] = QStringLiteral("FEE_DESC");
    // Max makes the query yield a single value, and code 00 is left out just as in the lookup
    // condition.
    code.fillExprs[1] = QStringLiteral("(Select Max(FEE_DESC) From CodeFee Where FEE_CODE<>'00' $And FEE_CODE='[FEE_CODE]'$ )");
    code.fillFlags[1] = true;
    ColumnTable[2].stored = false;
}

bool ApplyFeeMonthDefaults(int row, const QString& stMonth, const QString& endMonth)
{
    const QString code = TrimText(FieldCell(row, QStringLiteral("FEE_CODE"))).toUpper();
    QString period;
    bool found = false;
    // The first matching code decides. Both sides are trimmed and upper-cased, so " a1" in the row
    // matches "A1" in the list.
    for (int i = 1; i <= UBound(gCodeFeeCode); ++i) {
        if (TrimText(gCodeFeeCode[i]).toUpper() == code) {
            period = TrimText(gCodeFeePerdType.value(i));
            found = true;
            break;
        }
    }
    if (!found || period.isEmpty())
        return false;
    const bool stBlank = TrimText(FieldCell(row, QStringLiteral("ST_YM"))).isEmpty();
    const bool endBlank = TrimText(FieldCell(row, QStringLiteral("END_YM"))).isEmpty();
    // Type 1 tests ST_YM alone, so an END_YM already entered is overwritten when ST_YM is blank.
    if (period == QLatin1String("1") && stBlank && !stMonth.isEmpty()) {
        SetFieldCell(row, QStringLiteral("ST_YM"), stMonth);
        SetFieldCell(row, QStringLiteral("END_YM"), stMonth);
        return true;
    }
    // With ST_YM filled and END_YM blank, a type 2 row stays as it is.
    if (period == QLatin1String("2") && stBlank && endBlank && !stMonth.isEmpty() && !endMonth.isEmpty()) {
        SetFieldCell(row, QStringLiteral("ST_YM"), stMonth);
        SetFieldCell(row, QStringLiteral("END_YM"), endMonth);
        return true;
    }
    return false;
}

}  // namespace classes
