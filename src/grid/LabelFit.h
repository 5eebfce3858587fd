#pragma once
// Labels placed by the window's layout measures can be a few pixels narrower than their text at
// the font here. FitLabelsToText widens each such label of the window towards its free side: a
// right-aligned one to the left (its right edge stays against its box), any other to the right;
// a box in the way gives up the few pixels needed, as long as it keeps most of its width.
class QWidget;

void FitLabelsToText(QWidget* window);
