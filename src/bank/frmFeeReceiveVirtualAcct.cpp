/*
 * Fetches payment files for two banks, imports whatever lies in each bank's payment folder and
 * reports the outcome in one closing box. The button, the menu entry and the toolbar lead to
 * cmdTransfer_Click, which takes the banks in turn and passes one ImportSummary and one
 * ServerLooks through RunTransfer, so both banks share the totals and the time allowed for
 * fetching. The CA_NO read in the constructor goes into the ImportSetup of each bank. When
 * gAutoTransfer is set, the first showing of the window starts the transfer and closes the window
 * afterwards.
 */
#include "frmFeeReceiveVirtualAcct.h"

#include "MenuStartChecks.h"
#include "MessagePort.h"
#include "OvraImport.h"
#include "RunState.h"
#include "ServerFiles.h"
#include "Settings.h"
#include "VelmontImport.h"
#include "WindowConventions.h"
#include "basComFunc.h"
#include "basOdbc.h"
#include "basProcess.h"
#include "basRights.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
const QString kProgId = QStringLiteral("FeeReceiveDownLoad");
const QString kTitle = QStringLiteral("檢查");

void Say(const QString& text) { ShowMessage(text, kTitle, MsgPort::Icon::Information); }
}  // namespace

frmFeeReceiveVirtualAcct::frmFeeReceiveVirtualAcct(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFeeReceiveVirtualAcct"));
    setWindowTitle(QStringLiteral("代收管道收費檔案轉入"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
    QFont f(QStringLiteral("新細明體"));
    f.setPointSizeF(11.25);
    setFont(f);

    auto* layout = new QVBoxLayout(this);
    auto* menu = new QMenuBar(this);
    auto* file = menu->addMenu(QStringLiteral("檔案"));
    QAction* mnuEnd = file->addAction(QStringLiteral("離開"));
    mnuEnd->setObjectName(QStringLiteral("mnuEnd"));
    auto* data = menu->addMenu(QStringLiteral("資料"));
    QAction* mnuTransFile = data->addAction(QStringLiteral("轉入檔案"));
    mnuTransFile->setObjectName(QStringLiteral("mnuTransFile"));
    QAction* mnuHelp = menu->addAction(QStringLiteral("輔助說明"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    layout->setMenuBar(menu);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbrList"));
    // The lambda carries the key, and tbrList_ButtonClick tells the buttons apart by it, so a key
    // added here needs a branch there. The object name is built from the same key: TransFile gives
    // tbrTransFile.
    for (const auto& [key, caption] : {std::pair{QStringLiteral("End"), QStringLiteral("離開")},
                                       std::pair{QStringLiteral("TransFile"), QStringLiteral("轉入檔案")},
                                       std::pair{QStringLiteral("Help"), QStringLiteral("輔助說明")}}) {
        QAction* a = bar->addAction(caption);
        a->setObjectName(QStringLiteral("tbr") + key);
        connect(a, &QAction::triggered, this, [this, key = key] { tbrList_ButtonClick(key); });
    }
    layout->addWidget(bar);

    auto* line = new QHBoxLayout;
    auto blue = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setStyleSheet(QStringLiteral("color: blue"));
        return l;
    };
    line->addWidget(blue(QStringLiteral("請按")));
    cmdTransfer_ = new QPushButton(QStringLiteral("轉入資料"), this);
    cmdTransfer_->setObjectName(QStringLiteral("cmdTransfer"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then start
    // a transfer.
    cmdTransfer_->setAutoDefault(false);
    cmdTransfer_->setFixedSize(Twips(1545), Twips(465));
    line->addWidget(cmdTransfer_);
    line->addWidget(blue(QStringLiteral("處理已繳款金額資料檔(txt)")));
    line->addStretch();
    layout->addLayout(line);
    auto* notice = new QLabel(QStringLiteral("（轉入銷帳資料需要一些時間，請不要關閉視窗！）"), this);
    notice->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    layout->addWidget(notice);
    layout->addStretch();

    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("stbStatus"));
    statusBar->setSizeGripEnabled(false);
    status_ = new QLabel(statusBar);
    status_->setObjectName(QStringLiteral("stbStatusPanel1"));
    statusBar->addWidget(status_, 1);
    layout->addWidget(statusBar);

    connect(cmdTransfer_, &QPushButton::clicked, this, &frmFeeReceiveVirtualAcct::cmdTransfer_Click);
    connect(mnuTransFile, &QAction::triggered, this, &frmFeeReceiveVirtualAcct::cmdTransfer_Click);
    connect(mnuEnd, &QAction::triggered, this, &frmFeeReceiveVirtualAcct::mnuEnd_Click);
    connect(mnuHelp, &QAction::triggered, this, &frmFeeReceiveVirtualAcct::mnuHelp_Click);

    resize(Twips(9150), Twips(3465));
    CenterForm(this);
    // Read once per window; setupFor hands it to both banks' imports. Max makes the statement give
    // one row however many CorpMaster holds.
    caNo_ = FetchSingleValue(QStringLiteral("Select Max(CA_NO) From CorpMaster"));
    LoadUserRights(kProgId, gUserID);
}

// A window can be hidden and shown again, so activated_ lets only the first showing through. The
// zero timer runs formActivate from the event loop, after the show event is done, because it may
// open message boxes and close the window.
void frmFeeReceiveVirtualAcct::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (activated_)
        return;
    activated_ = true;
    QTimer::singleShot(0, this, &frmFeeReceiveVirtualAcct::formActivate);
}

// The unattended run. gAutoTransfer is cleared only after cmdTransfer_Click has returned, so code
// running within the transfer still finds it set, while a window opened later waits for the user.
void frmFeeReceiveVirtualAcct::formActivate()
{
    if (!gAutoTransfer)
        return;
    cmdTransfer_Click();
    gAutoTransfer = false;
    mnuEnd_Click();
}

// One of the three rights is enough.
bool frmFeeReceiveVirtualAcct::mayImport() const
{
    return HasRight(QStringLiteral("Add"), false) || HasRight(QStringLiteral("Update"), false) ||
           HasRight(QStringLiteral("Delete"), false);
}

void frmFeeReceiveVirtualAcct::ReportStatus(const QString& text)
{
    ShowStatusText(status_, text);
}

ImportSetup frmFeeReceiveVirtualAcct::setupFor(bool ovra) const
{
    ImportSetup s;
    s.payDir = ovra ? gOvraPayDir : gVelmontPayDir;
    s.doneDir = ovra ? gOvraDoneDir : gVelmontDoneDir;
    s.caNo = caNo_;
    s.bankNo = ReadSetting(ovra ? QStringLiteral("OvraBankNo") : QStringLiteral("VelmontBankNo"));
    // The callback must call the non-const ReportStatus from a const method, hence the cast. It
    // holds a bare pointer to the window, so the setup must not outlive it; RunTransfer keeps the
    // setup in a local variable.
    auto* self = const_cast<frmFeeReceiveVirtualAcct*>(this);
    s.status = [self](const QString& text) { self->ReportStatus(text); };
    return s;
}

// False means either no right or an empty folder. True says only that the import was run; how it
// went is in summary.
bool frmFeeReceiveVirtualAcct::RunTransfer(bool ovra, ImportSummary* summary, ServerLooks& server)
{
    if (!mayImport()) {
        Say(QStringLiteral("無銷帳權限！"));
        return false;
    }
    const ImportSetup s = setupFor(ovra);
    // The files at hand are imported whatever the server did.
    server.run([ovra, &s] { return DownloadWriteOffFiles(ovra, s.status); });
    // Asked after the download, so that files just fetched count as well as those already lying
    // there. For an empty folder summary is left as it was.
    if (WaitingFiles(s.payDir).isEmpty())
        return false;
    summary->add(ovra ? ImportOvraPayments(s) : ImportVelmontPayments(s));
    return true;
}

bool frmFeeReceiveVirtualAcct::RunVelmontTransfer(ImportSummary* summary, ServerLooks& server)
{
    return RunTransfer(false, summary, server);
}

bool frmFeeReceiveVirtualAcct::RunOvraTransfer(ImportSummary* summary, ServerLooks& server)
{
    return RunTransfer(true, summary, server);
}

// Tests the preconditions, runs both banks and ends in one of three ways. The right is checked
// here so that a user without it gets one box instead of one per bank; RunTransfer checks again
// because the public per-bank runs can be called directly.
void frmFeeReceiveVirtualAcct::cmdTransfer_Click()
{
    // ok keeps a failed read apart from a true zero, which would wrongly ask the user to enter fee
    // data.
    bool ok = true;
    const long long fees = FetchSingleValue(QStringLiteral("Select Count(*) From FeeResult"), &ok).toLongLong();
    if (!ok)
        return;
    if (fees == 0) {
        Say(QStringLiteral("請先輸入學費資料！"));
        return;
    }
    if (!mayImport()) {
        Say(QStringLiteral("無銷帳權限！"));
        return;
    }
    ImportSummary summary;
    bool anyFile = false;
    // A slow file server may not hold the window longer than ImportTimeoutSeconds: the fetches of
    // both banks share it, the bookings between them do not count.
    ServerLooks server(ImportFetchBudgetMs());
    {
        // The inner block ends the HourGlass before the closing boxes wait for the user.
        HourGlass wait;
        // Velmont (false) goes first. If its import reports busy, Ovra is passed over.
        for (const bool ovra : {false, true}) {
            const QString bankNo = ReadSetting(ovra ? QStringLiteral("OvraBankNo") : QStringLiteral("VelmontBankNo"));
            // A bank without a CORP_CODE in CorpBankSetting gives an empty code and is skipped
            // without a message.
            const QString code = FetchSingleValue(
                QStringLiteral("Select Max(CORP_CODE) From CorpBankSetting Where BANK_NO = ") + SqlLiteral(bankNo));
            // Another seat holds the database: the rest waits for the next run.
            if (code.isEmpty() || summary.busy)
                continue;
            if (ovra ? RunOvraTransfer(&summary, server) : RunVelmontTransfer(&summary, server))
                anyFile = true;
        }
    }
    // One bank with files is enough for the summary, even if the server failed for the other. The
    // "nothing new" text is kept for the case where the folders were empty and the server did not
    // fail.
    if (anyFile) {
        ReportStatus(QString());
        Say(ImportSummaryText(summary));
    } else if (server.failed()) {
        // Nothing at hand: the server's box has said all there is; it may hold files yet.
        ReportStatus(QString());
    } else {
        ReportStatus(QStringLiteral("目前沒有新的銷帳資料！"));
        Say(QStringLiteral("目前沒有新的銷帳資料！"));
    }
}

void frmFeeReceiveVirtualAcct::tbrList_ButtonClick(const QString& key)
{
    if (key == QLatin1String("End")) {
        mnuEnd_Click();
    } else if (key == QLatin1String("TransFile")) {
        // Asked before cmdTransfer_Click so that the toolbar can refuse with its own text, and
        // ahead of the count of fee data. Unknown keys do nothing.
        if (mayImport())
            cmdTransfer_Click();
        else
            Say(QStringLiteral("無轉檔權限！"));
    } else if (key == QLatin1String("Help")) {
        mnuHelp_Click();
    }
}

void frmFeeReceiveVirtualAcct::mnuEnd_Click() { close(); }

void frmFeeReceiveVirtualAcct::mnuHelp_Click() { OpenHelpDocument(QStringLiteral("代收管道收費檔案轉入.doc")); }
