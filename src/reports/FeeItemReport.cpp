/*
 * Builds the SQL, texts and cell values for the analysis by fee item without touching the database
 * or the workbook itself. FeeItemListSql parts the chosen items into those with and without lines,
 * and FeeLinesSql fetches the lines. Fetched rows become FeeItem and FeeLine by column position,
 * so a change to a select list must be matched in FeeItemOf, FeeLineOf and FeeLineCodeOf.
 */
#include "FeeItemReport.h"

#include "Workbook.h"
#include "basComFunc.h"
#include "basDate.h"

namespace reports {

FeeItemCheck CheckFeeItemInputs(const QString& startText, const QString& endText, int chosenCount)
{
    if (TrimText(startText).isEmpty())
        return {false, QStringLiteral("【學費年月】不可空白！"), QStringLiteral("cboFEE_YM_St")};
    if (TrimText(endText).isEmpty())
        return {false, QStringLiteral("【學費年月】不可空白！"), QStringLiteral("cboFEE_YM_End")};
    if (chosenCount < 1)
        return {false, QStringLiteral("請至少選擇一個要列印的【收費項目】！"), QString()};
    if (chosenCount > kMaxFeeItems)
        return {false,
                QStringLiteral("要列印的【收費項目】不可超過 %1 個！\r\n目前已選了 %2 個！").arg(kMaxFeeItems).arg(chosenCount),
                QString()};
    return {};
}

// The text begins with " Where", so callers add their own conditions with " And". Months compare
// as text, which is also their order in time because "YYYYMM" has a fixed width. With start 202409
// and end 202406 the last branch asks for FEE_YM <= 202409 and >= 202406.
QString FeeMonthCondition(const QString& startYm, const QString& endYm)
{
    if (startYm == endYm)
        return QStringLiteral(" Where FEE_YM = ") + SqlLiteral(startYm);
    if (startYm < endYm)
        return QStringLiteral(" Where FEE_YM >= ") + SqlLiteral(startYm) + QStringLiteral(" And FEE_YM <= ") +
               SqlLiteral(endYm);
    return QStringLiteral(" Where FEE_YM <= ") + SqlLiteral(startYm) + QStringLiteral(" And FEE_YM >= ") +
           SqlLiteral(endYm);
}

QString FeeMonthRangeText(const QString& startYm, const QString& endYm)
{
    auto shown = [](const QString& ym) { return FormatRocYearMonth(AdToRocYearMonth(ym)); };
    if (startYm == endYm)
        return shown(startYm);
    const bool inOrder = startYm < endYm;
    return shown(inOrder ? startYm : endYm) + QStringLiteral("～") + shown(inOrder ? endYm : startYm);
}

// An empty list would give "()", which standard SQL does not accept, so at least one code is
// needed: CheckFeeItemInputs refuses a count below 1, and WriteFeeItemWorkbook skips FeeLinesSql
// when no item has lines.
QString FeeCodeList(const QStringList& codes)
{
    QStringList literals;
    literals.reserve(codes.size());
    for (const QString& c : codes)
        literals << SqlLiteral(c);
    return QStringLiteral("(") + literals.join(QLatin1Char(',')) + QStringLiteral(")");
}

QString FeeItemListSql(const QStringList& codes, const QString& startYm, const QString& endYm)
{
    // The count is tied to the outer CodeFee row. The same text serves as the selected column and
    // as the test against 0, so the number shown and the group chosen agree.
    const QString count = QStringLiteral(" (Select Count(*) From FeeResult ") + FeeMonthCondition(startYm, endYm) +
                          QStringLiteral(" And FEE_CODE = CodeFee.FEE_CODE ) ");
    const QString part = QStringLiteral(" As TYPE_CODE, FEE_CODE, FEE_DESC, REMK,") + count +
                         QStringLiteral(" From CodeFee Where FEE_CODE In ") + FeeCodeList(codes) +
                         QStringLiteral(" And") + count;
    // TYPE_CODE sorts ahead of the code: an item with 3 lines falls in the '01' half, one with 0
    // in the '02' half after it.
    return QStringLiteral("Select '01'") + part + QStringLiteral("> 0 Union Select '02'") + part +
           QStringLiteral("<= 0 Order By TYPE_CODE, FEE_CODE");
}

// Left joins keep a fee line whose student, class or adjustment code has no master row.
// FeeMonthCondition names FEE_YM without a table, which works because only M offers that column; a
// joined select that also returned it would make the name ambiguous.
QString FeeLinesSql(const QStringList& codes, const QString& startYm, const QString& endYm)
{
    // the names joined from their tables grouped by key, once per statement rather than a
    // look-up per line; a student or class listed twice still gives one line. One read for
    // every item: the table is walked month by month once, not once per item.
    return QStringLiteral("Select M.STUD_NO, S.NAME_CHI, C.CLASS_NAME_CHI, ORI_FEE_AMT, ADJ_AMT, FEE_AMT, A.ADJ_DESC, "
                          " M.REMK, FEE_YM, M.FEE_CODE From FeeResult M "
                          " Left Join (Select STUD_NO, Max(NAME_CHI) As NAME_CHI From StudentMaster Group By STUD_NO) S "
                          " On S.STUD_NO = M.STUD_NO "
                          " Left Join (Select CLASS_NO, Max(CLASS_NAME_CHI) As CLASS_NAME_CHI From ClassMaster "
                          " Group By CLASS_NO) C On C.CLASS_NO = M.CLASS_NO "
                          " Left Join (Select ADJ_CODE, Max(ADJ_DESC) As ADJ_DESC From CodeAdjust Group By ADJ_CODE) A "
                          " On A.ADJ_CODE = M.ADJ_CODE ") +
           FeeMonthCondition(startYm, endYm) + QStringLiteral(" And M.FEE_CODE In ") + FeeCodeList(codes) +
           QStringLiteral(" Order By FEE_YM, M.STUD_NO, M.CLASS_NO");
}

namespace {
// A row with fewer values than expected yields empty texts instead of an index out of range.
QString at(const QStringList& v, int i) { return i < v.size() ? v[i] : QString(); }
}  // namespace

FeeItem FeeItemOf(const QStringList& v)
{
    return {at(v, 1), at(v, 2), at(v, 3), Currency::fromText(at(v, 4)).wholeUnits()};
}

FeeLine FeeLineOf(const QStringList& v)
{
    return {at(v, 0), at(v, 1), at(v, 2),
            Currency::fromText(at(v, 3)), Currency::fromText(at(v, 4)), Currency::fromText(at(v, 5)),
            at(v, 6), at(v, 7), at(v, 8)};
}

QString FeeLineCodeOf(const QStringList& v) { return at(v, 9); }

namespace {
// The fee month as the sheets show it; lines come month by month, so the last one is kept.
QString ShownFeeMonth(const QString& feeYm)
{
    static thread_local QString lastYm, lastShown;
    // The isNull test covers a first call with an empty month, which equals the initial lastYm
    // although nothing has been converted yet.
    if (feeYm != lastYm || lastShown.isNull()) {
        lastYm = feeYm;
        lastShown = FormatRocYearMonth(AdToRocYearMonth(feeYm));
    }
    return lastShown;
}
}  // namespace

QVariantList FeeLineCells(const FeeItem& item, const FeeLine& line, int runningNo)
{
    return {double(runningNo),
            ShownFeeMonth(line.feeYm),
            item.code,
            item.desc,
            line.studNo,
            line.nameChi,
            line.className,
            line.oriFeeAmt.toDouble(),
            line.adjAmt.toDouble(),
            line.feeAmt.toDouble(),
            line.adjDesc,
            line.remk};
}

QVariantList NoDataItemCells(const FeeItem& item, int runningNo)
{
    return {double(runningNo), item.code, item.desc, item.remk};
}

QString FeeItemStatusText(const QString& feeDesc, int i, int n)
{
    // arg works on the last literal alone, before the parts are joined, so a "%1" inside feeDesc
    // stays as it is.
    return QStringLiteral("收費項目：") + feeDesc + QStringLiteral("，報表產生中......( %1 / %2 )").arg(i).arg(n);
}

QString FeeItemHeading(const FeeItem& item)
{
    return QStringLiteral("收費項目：") + item.code + QStringLiteral("-") + item.desc;
}

QString FeeItemSheetName(const QString& code, const QString& desc)
{
    return xlsx::Workbook::CleanSheetName(code + QStringLiteral("-") + desc);
}

}  // namespace reports
