/*
 * Builds the dialog that the bank-file windows derive from and gives them shared message boxes and
 * list texts. The constructor lays out menu, toolbar, an empty body and status bar, all from one
 * Setup, and a derived window adds its own widgets to the body. Menu entries and toolbar buttons
 * end in the same handlers, and the action itself is the derived window's run(). The free
 * functions at the end need no window.
 */
#include "BankFileWindow.h"

#include "MessagePort.h"
#include "Settings.h"
#include "WindowConventions.h"
#include "basProcess.h"
#include "RunState.h"
#include "basRights.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

BankFileWindow::BankFileWindow(const Setup& setup, QWidget* parent) : QDialog(parent), setup_(setup)
{
    setObjectName(setup.objectName);
    setWindowTitle(setup.caption);
    setWindowFlags(windowFlags() & ~(Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
    QFont f(QStringLiteral("新細明體"));
    f.setPointSizeF(11.25);
    setFont(f);

    auto* layout = new QVBoxLayout(this);
    auto* menu = new QMenuBar(this);
    QMenu* file = menu->addMenu(QStringLiteral("檔案"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction* mnuEnd = file->addAction(QStringLiteral("離開"));
    mnuEnd->setObjectName(QStringLiteral("mnuEnd"));
    QMenu* data = menu->addMenu(QStringLiteral("資料"));
    data->setObjectName(QStringLiteral("mnuData"));
    QAction* mnuAction = data->addAction(setup.actionCaption);
    // The action key names both actions: "MakeFile" gives mnuMakeFile here and tbrMakeFile on the
    // toolbar, and tbrList_ButtonClick compares against the same key.
    mnuAction->setObjectName(QStringLiteral("mnu") + setup.actionKey);
    QAction* mnuHelp = menu->addAction(QStringLiteral("輔助說明"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    layout->setMenuBar(menu);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbrList"));
    for (const auto& [key, caption] : {std::pair{QStringLiteral("End"), QStringLiteral("離開")},
                                       std::pair{setup.actionKey, setup.actionCaption},
                                       std::pair{QStringLiteral("Help"), QStringLiteral("輔助說明")}}) {
        QAction* a = bar->addAction(caption);
        a->setObjectName(QStringLiteral("tbr") + key);
        // The key is copied into the lambda because the list it refers to is gone once the loop
        // ends, long before a click.
        connect(a, &QAction::triggered, this, [this, key = key] { tbrList_ButtonClick(key); });
    }
    layout->addWidget(bar);
    body_ = new QVBoxLayout;
    layout->addLayout(body_);
    // The stretch takes the spare height, so the body stays under the toolbar and the status bar
    // at the bottom edge.
    layout->addStretch();

    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("stbStatus"));
    statusBar->setSizeGripEnabled(false);
    status_ = new QLabel(statusBar);
    status_->setObjectName(QStringLiteral("stbStatusPanel1"));
    statusBar->addWidget(status_, 1);
    layout->addWidget(statusBar);

    // The lambda calls run() only on a click, when the derived object is complete; called from
    // this constructor it would still be pure virtual.
    connect(mnuAction, &QAction::triggered, this, [this] { run(); });
    connect(mnuEnd, &QAction::triggered, this, [this] { mnuEnd_Click(); });
    connect(mnuHelp, &QAction::triggered, this, [this] { mnuHelp_Click(); });

    CenterForm(this);
    LoadUserRights(setup.progId, gUserID);
}

// A key that matches none of the three does nothing.
void BankFileWindow::tbrList_ButtonClick(const QString& key)
{
    if (key == QLatin1String("End")) {
        mnuEnd_Click();
    } else if (key == setup_.actionKey) {
        if (toolbarMayRun())
            run();
        else
            Say(QStringLiteral("無轉檔權限！"));
    } else if (key == QLatin1String("Help")) {
        mnuHelp_Click();
    }
}

bool BankFileWindow::toolbarMayRun() const { return HasRight(QStringLiteral("Print"), false); }

void BankFileWindow::mnuHelp_Click() { OpenHelpDocument(setup_.helpDocument); }

void BankFileWindow::ReportStatus(const QString& text)
{
    ShowStatusText(status_, text);
}

void BankFileWindow::Say(const QString& text)
{
    ShowMessage(text, QStringLiteral("檢查"), MsgPort::Icon::Information);
}

bool BankFileWindow::Ask(const QString& text)
{
    // Only an explicit Yes counts as consent; any other answer gives false.
    return ShowMessage(text, QStringLiteral("檢查"), MsgPort::Icon::Question, MsgPort::Buttons::YesNo) ==
           MsgPort::Answer::Yes;
}

void OpenVelmontBusinessSite()
{
    OpenDocument(ReadSetting(QStringLiteral("VelmontBusinessAddress")));
}

QString TenLineList(const QStringList& lines)
{
    QString out;
    for (int i = 0; i < lines.size() && i < 10; ++i)
        out += lines[i] + u'\r';
    // Exactly ten lines get no dots; twelve give ten lines and the dots, which carry no line end
    // of their own.
    if (lines.size() > 10)
        out += QStringLiteral("..........");
    return out;
}

QString UnwritableQuestion(const QStringList& lines)
{
    // The "\r" before the closing question leaves an empty line after a list of up to ten, but
    // merely ends the row of dots after a longer one.
    return QStringLiteral("下列資料有銀行檔案（Big5）無法表示的字，寫入檔案時會變成「?」：\r\r") + TenLineList(lines) +
           QStringLiteral("\r是否仍要產生檔案？");
}
