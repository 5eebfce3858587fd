#include "frmSystemUpdate.h"

#include "ProgramDispatch.h"
#include "SystemUpdate.h"
#include "WindowConventions.h"
#include "basProcess.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

frmSystemUpdate::frmSystemUpdate(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSystemUpdate"));
    setWindowTitle(QStringLiteral("系統更新"));
    QFont f(QStringLiteral("新細明體"));
    f.setPointSizeF(11.25);
    setFont(f);
    auto* layout = new QVBoxLayout(this);
    auto* actions = new MaintenanceActions(this, layout, {QStringLiteral("End"), QStringLiteral("Help")});
    connect(actions, &MaintenanceActions::triggered, this, &frmSystemUpdate::tbrList_ButtonClick);
    auto* label = new QLabel(QStringLiteral("系統更新"), this);
    label->setObjectName(QStringLiteral("lblStatus"));
    label->setAlignment(Qt::AlignCenter);
    QFont big = font();
    big.setPointSizeF(18);
    label->setFont(big);
    layout->addWidget(label);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("確定"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cmdCANCEL"));
    cancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    layout->addLayout(buttons);
    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("stbStatus"));
    status_ = new QLabel(statusBar);
    status_->setObjectName(QStringLiteral("stbStatusPanel1"));
    statusBar->addWidget(status_, 1);
    layout->addWidget(statusBar);
    connect(ok, &QPushButton::clicked, this, &frmSystemUpdate::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    resize(Twips(6000), Twips(3000));
    CenterForm(this);
}

void frmSystemUpdate::tbrList_ButtonClick(const QString& key)
{
    if (key == QLatin1String("End"))
        close();
    else if (key == QLatin1String("Help"))
        mnuHelp_Click();
}

void frmSystemUpdate::mnuHelp_Click() { OpenHelpDocument(QStringLiteral("系統更新.doc")); }

void frmSystemUpdate::ReportStatus(const QString& text) { ShowStatusText(status_, text); }

void frmSystemUpdate::cmdOK_Click()
{
    RunSystemUpdate([this](const QString& text) { ReportStatus(text); });
}

void RegisterSystemUpdateWindow()
{
    RegisterWindow(QStringLiteral("frmSystemUpdate"), [](QWidget* parent) -> QDialog* { return new frmSystemUpdate(parent); });
}
