/*
 * Lists the accounts in a grid and hands the chosen id back in the global gPickUserID. The
 * constructor sets up the columns, fills them through FillUserGrid and leaves gPickUserID empty.
 * OK or a double click writes the id of the current row and accepts; Cancel and Back empty it and
 * reject, so an empty gPickUserID means that nothing was picked.
 */
#include "frmUserMasterBrowse.h"

#include "ListGrid.h"
#include "RunState.h"
#include "UserAccounts.h"
#include "WindowConventions.h"
#include "basProcess.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

frmUserMasterBrowse::frmUserMasterBrowse(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUserMasterBrowse"));
    setWindowTitle(QStringLiteral("使用者資料瀏覽"));
    resize(Twips(7200), Twips(5400));

    auto* layout = new QVBoxLayout(this);
    auto* actions = new MaintenanceActions(this, layout, {QStringLiteral("Back")});
    actions->action(QStringLiteral("Back"))->setText(QStringLiteral("回前畫面"));
    connect(actions, &MaintenanceActions::triggered, this, [this](const QString& key) {
        if (key == QLatin1String("Back"))
            mnuBack_Click();
    });

    auto* grid = new ListGrid(this);
    grdUSER_ = grid;
    grdUSER_->setObjectName(QStringLiteral("grdUSER"));
    grdUSER_->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(grdUSER_, 1);
    connect(grdUSER_, &QTableWidget::cellDoubleClicked, this, [this] { cmdOK_Click(); });

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("確定"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cmdCANCEL"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &frmUserMasterBrowse::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &frmUserMasterBrowse::cmdCANCEL_Click);

    CenterForm(this);
    // The column heads must be set before FillUserGrid runs, because QTableWidget does not take an
    // item placed beyond its column count.
    grid->setFormatString(QStringLiteral("^　序號　|<帳號　　　|<姓名　　　|<有效否　"));
    FillUserGrid();
    // Emptied here so that closing the window by its title bar, which runs none of the click
    // handlers, does not hand back an id left from an earlier pick.
    gPickUserID.clear();
}

void frmUserMasterBrowse::FillUserGrid()
{
    SetHourglass();
    grdUSER_->setRowCount(0);
    const QList<UserAccountRow> rows = ListUserAccounts();
    auto add = [this](const QStringList& texts) {
        const int r = grdUSER_->rowCount();
        grdUSER_->insertRow(r);
        for (int c = 0; c < texts.size(); ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            if (c == 0)
                item->setTextAlignment(Qt::AlignCenter);
            grdUSER_->setItem(r, c, item);
        }
    };
    for (int i = 0; i < rows.size(); ++i)
        add({QString::number(i + 1), rows[i].userId, rows[i].userName, ActiveText(rows[i].active)});
    // With no accounts one blank row is still added, so row 0 exists for the selection below and
    // cmdOK_Click then hands back an empty id.
    if (rows.isEmpty())
        add({QString(), QString(), QString(), QString()});
    grdUSER_->setCurrentCell(0, 1);
    grdUSER_->selectRow(0);
    SetNormalPointer();
}

void frmUserMasterBrowse::cmdOK_Click()
{
    const int r = grdUSER_->currentRow();
    // currentRow is -1 when no cell is current; the id is then empty, yet the dialog still
    // accepts.
    const QTableWidgetItem* item = r >= 0 ? grdUSER_->item(r, 1) : nullptr;
    gPickUserID = item ? item->text() : QString();
    accept();
}

void frmUserMasterBrowse::cmdCANCEL_Click()
{
    gPickUserID.clear();
    reject();
}

void frmUserMasterBrowse::mnuBack_Click()
{
    gPickUserID.clear();
    reject();
}
