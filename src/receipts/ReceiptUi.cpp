/*
 * Builds the toolbar, menus, status bar, font and message box that the receipt windows have in
 * common. The menus hold the toolbar's own QAction objects, so a key and its menu entry are
 * enabled, shown and hidden together. AddReceiptActions gives the data menu the object name by
 * which ShowOnlyEnd finds it later.
 */
#include "ReceiptUi.h"

#include "MessagePort.h"
#include "WindowConventions.h"

#include <QAction>
#include <QBoxLayout>
#include <QFont>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace receipts {

MaintenanceActions* AddReceiptActions(QWidget* window, QBoxLayout* layout)
{
    const QString end = QStringLiteral("End"), save = QStringLiteral("Save"), clear = QStringLiteral("Clear"),
                  help = QStringLiteral("Help");
    auto* actions = new MaintenanceActions(window, layout, {end, save, clear, help});
    QToolBar* bar = actions->toolbar();
    // insertSeparator puts each separator in front of the given key, which makes seven toolbar
    // actions: four keys and three separators.
    bar->insertSeparator(actions->action(save))->setObjectName(QStringLiteral("sep1"));
    bar->insertSeparator(actions->action(clear))->setObjectName(QStringLiteral("sep2"));
    bar->insertSeparator(actions->action(help))->setObjectName(QStringLiteral("sep3"));

    QMenuBar* menus = actions->menuBar();
    // Empties the bar so that it holds just the menus added below.
    menus->clear();
    QMenu* file = menus->addMenu(QStringLiteral("檔案"));
    file->setObjectName(QStringLiteral("mnuFile"));
    file->addAction(actions->action(end));
    QMenu* data = menus->addMenu(QStringLiteral("資料"));
    data->setObjectName(QStringLiteral("mnuData"));
    data->addAction(actions->action(save));
    data->addSeparator();
    data->addAction(actions->action(clear));
    menus->addAction(actions->action(help));
    return actions;
}

void ShowOnlyEnd(MaintenanceActions* actions, bool onlyEnd)
{
    // Separators are toolbar actions as well and go with the keys. Help also leaves the menu bar,
    // being the same action there.
    for (QAction* a : actions->toolbar()->actions())
        if (a != actions->action(QStringLiteral("End")))
            a->setVisible(!onlyEnd);
    // The menu's title is an action of its own, not on the toolbar, and would otherwise stay
    // behind with nothing under it.
    if (auto* data = actions->menuBar()->findChild<QMenu*>(QStringLiteral("mnuData")))
        data->menuAction()->setVisible(!onlyEnd);
}

QLabel* AddStatusBar(QWidget* window, QBoxLayout* layout)
{
    auto* statusBar = new QStatusBar(window);
    statusBar->setObjectName(QStringLiteral("stbStatus"));
    auto* panel = new QLabel(statusBar);
    panel->setObjectName(QStringLiteral("stbStatusText"));
    statusBar->addWidget(panel, 1);
    statusBar->addPermanentWidget(new QLabel(QStringLiteral("CAPS"), statusBar));
    statusBar->addPermanentWidget(new QLabel(QStringLiteral("NUM"), statusBar));
    layout->addWidget(statusBar);
    return panel;
}

void ShowStatus(QLabel* panel, const QString& text)
{
    if (!panel || panel->text() == text)
        return;
    panel->setText(text);
    // Repaints at once, because the event loop does not run while the caller goes on to load or
    // save.
    if (QWidget* w = panel->window())
        w->repaint();
}

QFont ReceiptFont(double points, bool bold)
{
    QFont f(QStringLiteral("新細明體"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

void Inform(const QString& text) { ShowMessage(text, QStringLiteral("檢查"), MsgPort::Icon::Information); }

}  // namespace receipts
