#pragma once
// The analysis by fee item: the input check of its window, the month range, the two statements
// (the chosen items with their line counts, the lines of those items), the cells of the lines and
// the names of the item sheets. Every value enters a statement through SqlLiteral.
#include "Currency.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace reports {

// The most fee items one report takes.
inline constexpr int kMaxFeeItems = 200;

// The answer of the window's check: ok, or the message (title "檢查") and the objectName of
// the control that takes the focus ("" leaves it).
struct FeeItemCheck {
    bool ok = true;
    QString message;
    QString focus;
};
// The window's check: both month lists hold a month (their texts, trimmed, not empty), and
// 1 to kMaxFeeItems items are chosen. Focus names the month list at fault.
FeeItemCheck CheckFeeItemInputs(const QString& startText, const QString& endText, int chosenCount);

// The fee-month condition of every statement ("YYYYMM" months, either order; both ends in).
QString FeeMonthCondition(const QString& startYm, const QString& endYm);
// The month range of the headings: one month, or the earlier "～" the later.
QString FeeMonthRangeText(const QString& startYm, const QString& endYm);
// "(" the codes as literals, in the given order, separated by "," ")".
QString FeeCodeList(const QStringList& codes);

// The chosen items that CodeFee holds, with their line counts in the month range: items with
// lines first, then those without, each by FEE_CODE.
QString FeeItemListSql(const QStringList& codes, const QString& startYm, const QString& endYm);
// The fee lines of the given items in the month range, by month, student and class; the
// item's code is the last column.
QString FeeLinesSql(const QStringList& codes, const QString& startYm, const QString& endYm);

struct FeeItem {
    QString code, desc, remk;
    qint64 lines = 0;
};
struct FeeLine {
    QString studNo, nameChi, className;
    Currency oriFeeAmt, adjAmt, feeAmt;
    QString adjDesc, remk, feeYm;
};
// From the fetched texts of a row, in the order the statements select them.
FeeItem FeeItemOf(const QStringList& values);   // TYPE_CODE, FEE_CODE, FEE_DESC, REMK, count
FeeLine FeeLineOf(const QStringList& values);
// The item code of a fetched fee line.
QString FeeLineCodeOf(const QStringList& values);

// Twelve cells from column A of a fee line on an item sheet or the summary.
QVariantList FeeLineCells(const FeeItem& item, const FeeLine& line, int runningNo);
// Four cells of an item without lines.
QVariantList NoDataItemCells(const FeeItem& item, int runningNo);

// The status text while an item's sheet is written (i of n list entries).
QString FeeItemStatusText(const QString& feeDesc, int i, int n);
// "收費項目：" code "-" description, the item line of an item sheet.
QString FeeItemHeading(const FeeItem& item);

// The sheet name an item asks for: code "-" description, cleaned as sheet names must be and cut
// to 31 characters. The workbook makes a taken name unique (" (2)", " (3)" within the 31).
QString FeeItemSheetName(const QString& code, const QString& desc);

}  // namespace reports
