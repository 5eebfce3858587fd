/*
 * Rebuilds the menu bar from actions that the passed object already holds, so a menu entry and its
 * toolbar button are one and the same action.
 */
#include "ClassWindowMenus.h"

#include "WindowConventions.h"

#include <QMenu>
#include <QMenuBar>

void BuildClassWindowMenus(MaintenanceActions* actions, const QStringList& dataKeys)
{
    QMenuBar* bar = actions->menuBar();
    // Emptied first, so that a second call does not append the same menus again.
    bar->clear();
    QMenu* file = bar->addMenu(QStringLiteral("檔案"));
    file->setObjectName(QStringLiteral("mnuFile"));
    file->addAction(actions->action(QStringLiteral("End")));
    QMenu* data = bar->addMenu(QStringLiteral("資料"));
    data->setObjectName(QStringLiteral("mnuData"));
    for (const QString& key : dataKeys)
        data->addAction(actions->action(key));
    data->addSeparator();
    data->addAction(actions->action(QStringLiteral("Clear")));
    bar->addAction(actions->action(QStringLiteral("Help")));
}
