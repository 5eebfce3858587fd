#pragma once
// The printed look of a workbook written without a template, as the templates have it: A4, one
// page wide, the heading rows on every page, landscape when the columns are wider than a
// portrait page.
namespace xlsx {

class Sheet;

// Call after the column widths are final (autoFitColumns). headingRows: rows 1 .. headingRows
// repeat at the top of every printed page.
void PrintAsTable(Sheet& sheet, int headingRows = 1);

// Whether columns of this total width (in character widths) need a landscape page.
bool NeedsLandscape(double totalWidth);

}  // namespace xlsx
