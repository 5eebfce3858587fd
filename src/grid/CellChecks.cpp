/*
 * Turns what was typed into a grid cell into its display form, or refuses it with a message.
 * HandleCellChange leads: it first puts back edits to locked cells, then runs the lookup fill,
 * then formats the text by column type and writes it to gDetailData, and finally rebinds the grid.
 * The formatters change their argument as well as returning a result, so callers pass a copy they
 * can lose. Throughout, entry k of ColumnTable belongs to store column k + 1.
 */
#include "CellChecks.h"

#include "ColumnTable.h"
#include "DetailData.h"
#include "DetailGrid.h"
#include "LookupFill.h"
#include "MessagePort.h"
#include "RunState.h"
#include "basComFunc.h"
#include "basDate.h"

QString gPastDateLimit;

namespace {

void checkBox(const QString& text)
{
    ShowMessage(text, QStringLiteral("檢查"), MsgPort::Icon::Information);
}

// Rounds the decimal text (digits, at most one point, an optional leading "-") to `decimals`
// places, half away from zero, and formats it with thousands separators.
QString formatDecimal(const QString& text, int decimals)
{
    QString t = text;
    bool negative = false;
    if (t.startsWith('-')) {
        negative = true;
        t.remove(0, 1);
    }
    // The leading number: digits and one point; anything after it does not count.
    int end = 0;
    bool point = false;
    while (end < t.size() && (t[end].isDigit() || (t[end] == '.' && !point))) {
        if (t[end] == '.')
            point = true;
        ++end;
    }
    t.truncate(end);
    QString intPart = t.section('.', 0, 0);
    QString frac = t.section('.', 1);
    if (intPart.isEmpty())
        intPart = "0";
    // Round.
    QString digits = intPart + frac.leftJustified(decimals, '0', true);
    const bool up = frac.size() > decimals && frac[decimals] >= '5';
    if (up) {
        int i = int(digits.size()) - 1;
        // Carries through the nines: "999.5" with no decimals turns 999 into 000, and the 1 put in
        // front makes "1,000".
        while (i >= 0 && digits[i] == '9') {
            digits[i] = '0';
            --i;
        }
        if (i < 0)
            digits.prepend('1');
        else
            digits[i] = QChar(digits[i].unicode() + 1);
    }
    intPart = digits.left(digits.size() - decimals);
    frac = digits.right(decimals);
    while (intPart.size() > 1 && intPart.startsWith('0'))
        intPart.remove(0, 1);
    QString grouped;
    for (int i = 0; i < intPart.size(); ++i) {
        // A comma goes in wherever a multiple of three digits is still to come.
        if (i > 0 && (intPart.size() - i) % 3 == 0)
            grouped += ',';
        grouped += intPart[i];
    }
    QString result = grouped;
    if (decimals > 0)
        result += '.' + frac;
    // Only a result with a point loses its zeros, so "1,000" stays whole.
    if (result.contains('.')) {
        while (result.endsWith('0'))
            result.chop(1);
        if (result.endsWith('.'))
            result.chop(1);
    }
    // Stops a small negative from showing as "-0": "-0.4" with no decimals comes out as "0".
    bool zero = true;
    for (QChar c : result)
        if (c.isDigit() && c != '0')
            zero = false;
    if (negative && !zero)
        result.prepend('-');
    return result;
}

QString formatAmount(QString& text, int decimals, bool zeroAsZero)
{
    text = TrimText(text);
    text.remove(',');
    for (QChar c : text) {
        // isDigit also accepts digits of other scripts, such as full-width ones; the limit of 128
        // keeps only ASCII.
        if (!(c.isDigit() && c.unicode() < 128) && c != '.' && c != '-') {
            checkBox(QStringLiteral("數字輸入錯誤，請更正"));
            text.clear();
            return QString();
        }
    }
    if (decimals < 0)
        decimals = 0;
    if (NumberValue(text) == 0)
        return zeroAsZero ? QStringLiteral("0") : QString();
    return formatDecimal(text, decimals);
}

QString checkDate(QString& text, bool yearMonth)
{
    if (text.isEmpty())
        return QString();
    text.remove('/');
    // A year-month is tested as the first day of that month. The outcome arrives in the global
    // gChkErr, so it has to be read before another check runs.
    CheckRocDate(yearMonth ? text + "01" : text);
    if (gChkErr != QLatin1String("Y"))
        return yearMonth ? FormatRocYearMonth(text) : FormatRocDate(text);
    checkBox(yearMonth ? QStringLiteral("年月輸入錯誤，請更正！") : QStringLiteral("日期輸入錯誤，請更正！"));
    text.clear();
    return QString();
}

}  // namespace

QString FormatAmountText(QString& text, int decimals) { return formatAmount(text, decimals, false); }
QString FormatAmountTextZero(QString& text, int decimals) { return formatAmount(text, decimals, true); }
QString CheckDateText(QString& text) { return checkDate(text, false); }
QString CheckYearMonthText(QString& text) { return checkDate(text, true); }

QString CheckRequiredField(int rows, const QString& fieldName)
{
    const int k = fieldName.isEmpty() ? 0 : FieldIndex(fieldName);
    if (k == 0) {
        checkBox(QStringLiteral("系統參數錯誤"));
        return QStringLiteral("Error");
    }
    const GridColumn& c = ColumnTable[k];
    // With rows at 0 the loop does not run and the field passes.
    for (int r = 1; r <= rows; ++r) {
        const QString cell = gDetailData.cell(r, k + 1);
        const bool missing = c.isAmount() ? NumberValue(QString(cell).remove(',')) == 0 : cell.isEmpty();
        if (missing) {
            checkBox("【" + TrimText(c.caption) + "】" + QStringLiteral("不可空白"));
            return QStringLiteral("Error");
        }
    }
    return QStringLiteral("Currect");
}

QString CheckReadOnlyCell(int row, int entry, const QString& previousValue)
{
    if (entry < 1 || entry > ColumnTable.count())
        return QString();
    const GridColumn& c = ColumnTable[entry];
    if (!c.readOnly && c.stored)
        return QString();
    gDetailData.setCell(row, entry + 1, previousValue);
    checkBox("【" + TrimText(c.caption) + "】" + QStringLiteral("不可修改"));
    return QStringLiteral("Error");
}

void CheckNotPastDate(DetailGrid* grid, int row, int entry)
{
    const QString cell = gDetailData.cell(row, entry + 1);
    if (entry < 1 || entry > ColumnTable.count() || cell.isEmpty() || gPastDateLimit.isEmpty())
        return;
    const QString ad = RocToAdDate(RemoveSlashes(cell));
    // Text comparison follows date order because both sides are year, month, day. With a limit of
    // "20240510", "20240509" is refused and the limit itself passes.
    if (ad >= gPastDateLimit)
        return;
    checkBox("【" + TrimText(ColumnTable[entry].caption) + "】" + QStringLiteral("不可輸入今天以前的日期，請更正"));
    gDetailData.setCell(row, entry + 1, QString());
    if (grid)
        grid->ReBind();
}

void HandleCellChange(DetailGrid* grid, int row, int entry, const QString& oldValue,
                      const CellChangeOptions& options)
{
    if (entry < 1 || entry > ColumnTable.count())
        return;
    // Comes first so that a locked cell neither triggers a fill nor gets reformatted.
    if (CheckReadOnlyCell(row, entry, oldValue) == QLatin1String("Error")) {
        if (grid)
            grid->ReBind();
        return;
    }
    if (options.fill)
        FillLookupFields(grid, row, entry, false, QString(), QString());
    // Read after the fill, so that whatever the fill left in the cell is what gets formatted.
    QString text = gDetailData.cell(row, entry + 1);
    if (!text.isEmpty()) {
        const GridColumn& c = ColumnTable[entry];
        QString shown = text;
        if (c.type == "D")
            shown = CheckDateText(text);
        else if (c.type == "M")
            shown = CheckYearMonthText(text);
        else if (c.isAmount())
            shown = options.zeroAmounts ? FormatAmountTextZero(text) : FormatAmountText(text);
        // A refused text comes back as "", so this also empties the cell.
        gDetailData.setCell(row, entry + 1, shown);
        if (c.type == "D" && options.pastDateCheck && !c.noPastDate)
            CheckNotPastDate(grid, row, entry);
    }
    if (grid)
        grid->ReBind();
}
