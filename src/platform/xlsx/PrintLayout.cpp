#include "PrintLayout.h"

#include "Workbook.h"

namespace xlsx {
namespace {
// A4 portrait inside the 0.3 inch side margins holds about 95 character widths of the default
// font; a sheet's default column is 8.43 of them.
constexpr double kPortraitWidth = 95;
constexpr double kDefaultColumn = 8.43;
}  // namespace

bool NeedsLandscape(double totalWidth) { return totalWidth > kPortraitWidth; }

void PrintAsTable(Sheet& sheet, int headingRows)
{
    double total = 0;
    for (int c = 1; c <= sheet.lastColumn(); ++c) {
        const double w = sheet.columnWidth(c);
        total += w > 0 ? w : kDefaultColumn;
    }
    PageSetup page;
    page.landscape = NeedsLandscape(total);
    page.fitToPageWidth = true;
    page.repeatFirstRow = headingRows > 0 ? 1 : 0;
    page.repeatLastRow = headingRows > 0 ? headingRows : 0;
    sheet.setPageSetup(page);
}

}  // namespace xlsx
