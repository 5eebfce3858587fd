#pragma once
// Whether a shown window shows its texts whole: no label, button, list heading or list cell
// narrower than its text or cut by its list's edge, no two controls over each other, none under
// a status, tool or menu bar.
#include <QStringList>

class QWidget;

// One line per problem ("frmX: label lblY 「班級：」 needs 52 px, has 40"); empty when none.
// The window must be shown (offscreen will do) so that its layouts have placed everything.
QStringList LayoutProblems(QWidget* window);

// Where a text is longer than its place, what the office still reads: a read-only text box shows
// the beginning of its text, and a list or grid cell that its column cuts ends in "…" and shows
// its whole text as a tip when the pointer rests on it (the tip asked for as the window system
// asks, at the cell's middle through the widget under the pointer). One line per problem.
QStringList CutTextProblems(QWidget* window);
