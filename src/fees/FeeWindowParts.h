#pragma once
// What the two fee grid windows (the fee calculation and its analysis) do alike at load.
#include <QString>
#include <initializer_list>

class DetailGrid;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QWidget;

namespace feecalc {

struct FeeWindowControls {
    QWidget* window;
    QStatusBar* status;
    QTabWidget* tab;
    QPushButton* delLine;
    QPushButton* addLine;
    QWidget* grid;
    QWidget* lookup;
};
// The title (gCurrentProgTitle, the caption, the tab between three ideographic spaces), the
// default fonts, the line buttons' captions and the grids at 10 points.
void FormatFeeWindow(const QString& title, const FeeWindowControls& c);

struct FieldWidth {
    const char* field;
    int twips;
};
// The widths of the named fields' columns.
void SetFieldWidths(DetailGrid* grid, std::initializer_list<FieldWidth> widths);

}  // namespace feecalc
