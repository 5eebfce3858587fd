/*
 * Adds the common widgets to the caller's layout and returns those the caller goes on using. The
 * window is their direct or indirect parent and deletes them with itself.
 */
#include "RunWindowBody.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

// Only the cancel button is connected here; the caller has to connect body.ok to its own step.
RunWindowBody AddRunWindowBody(QDialog* window, QBoxLayout* layout, const QString& title)
{
    RunWindowBody body;
    body.title = new QLabel(title, window);
    body.title->setObjectName(QStringLiteral("lblStatus"));
    QFont big = window->font();
    big.setPointSizeF(18);
    body.title->setFont(big);
    layout->addWidget(body.title);
    auto* buttons = new QHBoxLayout;
    body.ok = new QPushButton(QStringLiteral("確定"), window);
    body.ok->setObjectName(QStringLiteral("cmdOK"));
    // Buttons in a QDialog are auto-default, so Return could press one; turning this off on both
    // prevents that.
    body.ok->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("取消"), window);
    cancel->setObjectName(QStringLiteral("cmdCANCEL"));
    cancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(body.ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    auto* statusBar = new QStatusBar(window);
    statusBar->setObjectName(QStringLiteral("stbStatus"));
    body.status = new QLabel(statusBar);
    body.status->setObjectName(QStringLiteral("stbStatusPanel1"));
    statusBar->addWidget(body.status, 1);
    layout->addWidget(statusBar);
    QObject::connect(cancel, &QPushButton::clicked, window, &QDialog::close);
    return body;
}
