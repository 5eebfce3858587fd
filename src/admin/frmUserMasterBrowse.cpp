#include "frmUserMasterBrowse.h"

#include "AdminUi.h"
#include "RunState.h"
#include "UserAccounts.h"
#include "basProcess.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

using admin::Tw;

frmUserMasterBrowse::frmUserMasterBrowse(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUserMasterBrowse"));
    setWindowTitle(QStringLiteral("使用者資料瀏覽"));
    resize(Tw(7200), Tw(5400));

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    connect(admin::AddAction(this, bar, QStringLiteral("mnuBack"), QStringLiteral("回前畫面")), &QAction::triggered,
            this, &frmUserMasterBrowse::mnuBack_Click);
    layout->setMenuBar(bar);
    layout->addWidget(admin::MakeToolbar(this, {QStringLiteral("Back")}, {QStringLiteral("回前畫面")},
                                         [this](const QString& key) {
                                             if (key == QLatin1String("Back"))
                                                 mnuBack_Click();
                                         }));

    grdUSER_ = new QTableWidget(this);
    grdUSER_->setObjectName(QStringLiteral("grdUSER"));
    grdUSER_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdUSER_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdUSER_->setSelectionMode(QAbstractItemView::SingleSelection);
    grdUSER_->verticalHeader()->hide();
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
    admin::SetGridFormat(grdUSER_, QStringLiteral("^　序號　|<帳號　　　|<姓名　　　|<有效否　"));
    FillUserGrid();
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
    if (rows.isEmpty())
        add({QString(), QString(), QString(), QString()});
    grdUSER_->setCurrentCell(0, 1);
    grdUSER_->selectRow(0);
    SetNormalPointer();
}

void frmUserMasterBrowse::cmdOK_Click()
{
    const int r = grdUSER_->currentRow();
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
