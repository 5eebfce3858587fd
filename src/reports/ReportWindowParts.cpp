/*
 * Places captions for the report windows and routes the toolbar's triggered signal to handlers
 * looked up by key.
 */
#include "ReportWindowParts.h"

#include "WindowConventions.h"

#include <QLabel>

namespace reports {

QLabel* PlaceLabel(QWidget* parent, const QString& text, int left, int top, int width, bool red)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(Twips(left), Twips(top), Twips(width), Twips(330));
    if (red)
        l->setStyleSheet(QStringLiteral("color: red"));
    return l;
}

void ConnectKeys(MaintenanceActions* actions, const QHash<QString, std::function<void()>>& handlers)
{
    // The table is copied into the connection, so the caller's may go; an entry holding an empty
    // function is passed over like a missing key.
    QObject::connect(actions, &MaintenanceActions::triggered, actions, [handlers](const QString& key) {
        if (const auto it = handlers.constFind(key); it != handlers.constEnd() && *it)
            (*it)();
    });
}

}  // namespace reports
