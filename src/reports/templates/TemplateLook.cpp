#include "TemplateLook.h"

#include "Workbook.h"

#include <algorithm>

namespace templates {

namespace {
const QColor kHeadingFill(0xD9, 0xD9, 0xD9);
constexpr double kGapRowHeight = 3;  // points
}

SheetLayout Table(const QString& title, const QStringList& headings, const QList<int>& amountCols)
{
    SheetLayout l;
    l.title = title;
    l.headings = headings;
    l.amountCols = amountCols;
    l.lastCol = std::max<int>(1, int(headings.size()));
    return l;
}

QList<SheetLayout> TitleOnly(const QString& title)
{
    SheetLayout l;
    l.title = title;
    return {l};
}

void LayOut(xlsx::Sheet s, const SheetLayout& l)
{
    using namespace xlsx;
    const int last = std::max<int>(l.lastCol, int(l.headings.size()));
    CellFormat titleLook;
    titleLook.bold = true;
    // a title not merged over the layout would be cut off at the sheet's left edge when centred
    titleLook.hAlign = l.mergeTitleRows ? HAlign::Center : HAlign::Left;
    titleLook.vAlign = VAlign::Center;
    titleLook.fontSize = 16;
    s.format(CellRange(1, 1), titleLook);
    titleLook.fontSize = 14;
    s.format(CellRange(2, 1), titleLook);
    if (!l.title.isEmpty())
        s.setText(2, 1, l.title);
    if (l.mergeTitleRows) {
        s.merge(CellRange(1, 1, 1, last));
        s.merge(CellRange(2, 1, 2, last));
    }
    for (int c = 1; c <= int(l.widths.size()); ++c)
        s.setColumnWidth(c, l.widths[c - 1]);
    s.setRowHeight(1, 24);
    s.setRowHeight(2, 21);
    for (int c = 1; c <= int(l.headings.size()); ++c)
        s.setText(l.headingRow, c, l.headings[c - 1]);
    CellFormat head;
    head.bold = true;
    head.hAlign = HAlign::Center;
    head.vAlign = VAlign::Center;
    head.thinBorder = true;
    head.fillColor = kHeadingFill;
    s.format(CellRange(l.headingRow, 1, l.headingRow, last), head);
    if (l.sampleRows > 0) {
        const int first = l.headingRow + 1, lastSample = l.headingRow + l.sampleRows;
        CellFormat body;
        body.thinBorder = true;
        body.vAlign = VAlign::Center;
        s.format(CellRange(first, 1, lastSample, last), body);
        CellFormat amount;
        amount.numberFormat = "#,##0";
        amount.hAlign = HAlign::Right;
        for (int c : l.amountCols)
            s.format(CellRange(first, c, lastSample, c), amount);
        for (int c : l.rightCols)
            s.setHorizontalAlignment(CellRange(first, c, lastSample, c), HAlign::Right);
    } else {
        for (int c : l.amountCols)
            s.setColumnNumberFormat(c, "#,##0");
    }
    // The frame's rows between the data and the signers' row (the template's rows 10 to 13) are
    // low, so that the signers print on the page where the table ends whenever there is room.
    if (l.headingRow == 6 && l.sampleRows == 3)
        for (int r = 10; r <= 13; ++r)
            s.setRowHeight(r, kGapRowHeight);
    // The print date and time of the condition lines stand right-aligned in the print column,
    // inside the table rather than running off the page.
    const int printCol = l.printCol > 0 ? l.printCol : last;
    s.setHorizontalAlignment(CellRange(3, printCol, 5, printCol), HAlign::Right);
    // One page wide with the heading rows on every page, well inside what printers can print.
    PageSetup page;
    page.landscape = l.landscape && last > 8;
    page.repeatFirstRow = 1;
    page.repeatLastRow = l.headingRow;
    s.setPageSetup(page);
}

}  // namespace templates
