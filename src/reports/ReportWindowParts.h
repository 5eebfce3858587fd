#pragma once
// Small pieces the report windows share: a caption placed in twips and the handlers of the
// toolbar keys and their menu entries.
#include <QHash>
#include <QString>
#include <functional>

class MaintenanceActions;
class QLabel;
class QWidget;

namespace reports {

// A caption at a place given in twips, one text box high; red marks a required input.
QLabel* PlaceLabel(QWidget* parent, const QString& text, int left, int top, int width, bool red = false);
// Runs the handler of each key when its toolbar key or menu entry is chosen; other keys do nothing.
void ConnectKeys(MaintenanceActions* actions, const QHash<QString, std::function<void()>>& handlers);

}  // namespace reports
