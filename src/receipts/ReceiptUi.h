#pragma once
// Window pieces the receipt windows share: the toolbar with its menus, the status bar, fonts.
#include <QString>

class MaintenanceActions;
class QBoxLayout;
class QFont;
class QLabel;
class QWidget;

namespace receipts {

// The toolbar keys End, Save, Clear and Help with separators between them, and the menus
// "檔案" (離開), "資料" (存檔, a separator, 清畫面) and "輔助說明".
MaintenanceActions* AddReceiptActions(QWidget* window, QBoxLayout* layout);
// Shows or hides everything but End: the menus "資料" and "輔助說明" and toolbar keys 2 to 7.
void ShowOnlyEnd(MaintenanceActions* actions, bool onlyEnd);

// The status bar stbStatus with its message panel (returned) and "CAPS" and "NUM".
QLabel* AddStatusBar(QWidget* window, QBoxLayout* layout);
// The message panel takes the text and the window repaints, unless it shows it already.
void ShowStatus(QLabel* panel, const QString& text);

// 新細明體 at the size given (11.25 pt for the receipt windows).
QFont ReceiptFont(double points = 11.25, bool bold = false);

// The receipt windows' own messages: information boxes titled "檢查".
void Inform(const QString& text);

}  // namespace receipts
