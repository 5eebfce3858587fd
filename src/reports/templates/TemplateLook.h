#pragma once
// The common look of the shipped report templates, one call per sheet.
// Report writers rely on: A1 the institution, row 2 the report heading, rows 3 to 5 the
// condition lines with the print date and time in the print column, row 6 the column headings,
// rows 7 to 9 the three sample data rows (first, middle, last), rows 10 to 13 under the data
// and row 14 for the signers.
#include <QList>
#include <QString>
#include <QStringList>

namespace xlsx { class Sheet; }

namespace templates {

struct SheetLayout {
    QString name = "Sheet1";
    QString title;             // row 2, merged over the layout; empty: no heading row
    QStringList headings;      // from column A
    QList<int> amountCols;     // "#,##0" in the sample rows, or the whole column without them
    QList<int> rightCols;      // other right-aligned columns of the sample rows (counts, dates)
    int lastCol = 12;          // width of the layout (L); at least the number of headings
    int printCol = 0;          // print date (row 3) and time (row 4); 0: the last column
    int headingRow = 6;
    int sampleRows = 3;        // from the row under the headings
    bool mergeTitleRows = true;
    bool landscape = true;     // false: portrait; narrow layouts (8 columns or fewer) always portrait
    QList<double> widths;      // column widths from column A, for a sheet its writer does not fit
};

// Title, headings with a grey fill, thin borders on the sample rows, amounts "#,##0", the print
// column right-aligned in rows 3 to 5, A4 one page wide with rows 1 to the headings on every page.
void LayOut(xlsx::Sheet sheet, const SheetLayout& layout);

// One sheet of the common look with a title and headings; amounts in the given columns.
SheetLayout Table(const QString& title, const QStringList& headings, const QList<int>& amountCols = {});

// A sheet with its title only, no headings (a layout still to be made).
QList<SheetLayout> TitleOnly(const QString& title);

// The layouts of each shipped template, one function each (TemplateLayouts.cpp lists them).
QList<SheetLayout> LayoutReport01();
QList<SheetLayout> LayoutReport02();
QList<SheetLayout> LayoutReport03();
QList<SheetLayout> LayoutReport04();
QList<SheetLayout> LayoutReport05();
QList<SheetLayout> LayoutReport06();
QList<SheetLayout> LayoutReport07();
QList<SheetLayout> LayoutReport08();
QList<SheetLayout> LayoutReport09();
QList<SheetLayout> LayoutReport10();
QList<SheetLayout> LayoutReport11();
QList<SheetLayout> LayoutReport12();
QList<SheetLayout> LayoutReport13();
QList<SheetLayout> LayoutReport14();
QList<SheetLayout> LayoutReport15();
QList<SheetLayout> LayoutReport16();
QList<SheetLayout> LayoutReport17();
QList<SheetLayout> LayoutReport18();
QList<SheetLayout> LayoutReport19();
QList<SheetLayout> LayoutReport20();
QList<SheetLayout> LayoutReport21();
QList<SheetLayout> LayoutPreview01();
QList<SheetLayout> LayoutBirthday();

}  // namespace templates
