#pragma once
// A list or grid cell whose column cuts its text: the views draw it ending in "…" (elided at
// the right), and the whole text shows as a tip while the pointer rests on the cell.
class QAbstractItemView;
class QModelIndex;
class QString;

// True when the cell's text, as the view's delegate sizes it, is wider than the part of the
// cell the view shows.
bool IsCellTextCut(const QAbstractItemView* view, const QModelIndex& index);

// The width a column of the view needs to show the text whole in a cell, at the view's font.
int CellWidthForText(const QAbstractItemView* view, const QString& text);

// The view's cells are one line and elide at the right, and a cut cell shows its whole text as a
// tip (a cell with a tip of its own keeps it). Called once by each grid and list.
void ShowCutTextsWhole(QAbstractItemView* view);
