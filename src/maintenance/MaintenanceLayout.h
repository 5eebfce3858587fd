#pragma once
// The frame of the small maintenance windows: fixed size, the standard font, the toolbar and
// menu with End and Help, and controls placed in twips.
#include <QString>
#include <functional>

class QDialog;
class QLabel;
class QPushButton;
class QWidget;

namespace maintenance {

// Fixes the window's size (twips), gives it the standard font and the End key (closes it) and
// the Help key (opens helpDocument); returns the body the controls go on.
QWidget* BeginToolWindow(QDialog* window, int widthTwips, int heightTwips, const QString& helpDocument);
// Centres the window.
void EndToolWindow(QDialog* window);
QLabel* AddLabel(QWidget* body, const char* name, const QString& text, int left, int top, int width);
QPushButton* AddButton(QWidget* body, const char* name, const QString& text, int left, int top,
                       const std::function<void()>& onClick);

}  // namespace maintenance
