/*
 * Builds the update dialog and connects its parts: the toolbar keys go to tbrList_ButtonClick, and
 * the OK button starts RunSystemUpdate. That run reports its progress through a callback, which
 * ends in ReportStatus and the status label.
 */
#include "frmSystemUpdate.h"

#include "ProgramDispatch.h"
#include "RunWindowBody.h"
#include "SystemUpdate.h"
#include "WindowConventions.h"
#include "basProcess.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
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
    const RunWindowBody body = AddRunWindowBody(this, layout, QStringLiteral("系統更新"));
    body.title->setAlignment(Qt::AlignCenter);
    // ReportStatus writes to this label, so it is stored before the OK button is connected.
    status_ = body.status;
    connect(body.ok, &QPushButton::clicked, this, &frmSystemUpdate::cmdOK_Click);
    resize(Twips(6000), Twips(3000));
    CenterForm(this);
}

void frmSystemUpdate::tbrList_ButtonClick(const QString& key)
{
    // A key other than these two does nothing.
    if (key == QLatin1String("End"))
        close();
    else if (key == QLatin1String("Help"))
        mnuHelp_Click();
}

void frmSystemUpdate::mnuHelp_Click() { OpenHelpDocument(QStringLiteral("系統更新.doc")); }

void frmSystemUpdate::ReportStatus(const QString& text) { ShowStatusText(status_, text); }

void frmSystemUpdate::cmdOK_Click()
{
    // The outcome is not used here, because the run shows each stop itself.
    RunSystemUpdate([this](const QString& text) { ReportStatus(text); });
}

void RegisterSystemUpdateWindow()
{
    // The factory makes a new dialog per call; a parent passed in owns it.
    RegisterWindow(QStringLiteral("frmSystemUpdate"), [](QWidget* parent) -> QDialog* { return new frmSystemUpdate(parent); });
}
