/*
 * Brings bills from a server folder into a local one and opens a single PDF at the end. The OK
 * button runs cmdOK_Click, which hands FetchNewBills to a ServerLooks and then judges the outcome
 * by the name that came back, not by a success flag. An empty name means nothing was fetched, and
 * the local folder is searched instead. Menu and toolbar entries lead to the same close and help
 * actions.
 */
#include "PdfDownload.h"

#include "BankRecord.h"
#include "Folders.h"
#include "MessagePort.h"
#include "RemoteChannel.h"
#include "RunWindowBody.h"
#include "RunState.h"
#include "ServerFiles.h"
#include "WindowConventions.h"
#include "basProcess.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {
void Say(const QString& text) { ShowMessage(text, QStringLiteral("檢查"), MsgPort::Icon::Information); }
void OpenLocal(const QString& path) { OpenDocument(path); }
}  // namespace

bool IsInstitutionBill(const QString& name, const QString& unifNo)
{
    // indexOf finds an empty text at position 0, so without this test a name that starts with a
    // letter would pass.
    if (unifNo.isEmpty())
        return false;
    // The search goes on one character after a rejected hit, because a later one may stand alone.
    // With "12345678", the name "912345678_12345678.pdf" fails at 1 (a 9 before it) and passes at
    // 10, between "_" and ".".
    for (qsizetype at = name.indexOf(unifNo); at >= 0; at = name.indexOf(unifNo, at + 1)) {
        const qsizetype end = at + unifNo.size();
        const bool digitBefore = at > 0 && name[at - 1].isDigit();
        const bool digitAfter = end < name.size() && name[end].isDigit();
        if (!digitBefore && !digitAfter)
            return true;
    }
    return false;
}

frmFeePdfDownload::frmFeePdfDownload(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFeePdfDownload"));
    setWindowTitle(QStringLiteral("下載PDF"));
    QFont f(QStringLiteral("新細明體"));
    f.setPointSizeF(11.25);
    setFont(f);
    auto* layout = new QVBoxLayout(this);
    auto* menu = new QMenuBar(this);
    QAction* mnuEnd = menu->addMenu(QStringLiteral("檔案"))->addAction(QStringLiteral("離開"));
    mnuEnd->setObjectName(QStringLiteral("mnuEnd"));
    QAction* mnuHelp = menu->addAction(QStringLiteral("輔助說明"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    layout->setMenuBar(menu);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbrList"));
    for (const auto& [key, caption] : {std::pair{QStringLiteral("End"), QStringLiteral("離開")},
                                       std::pair{QStringLiteral("Help"), QStringLiteral("輔助說明")}}) {
        QAction* a = bar->addAction(caption);
        a->setObjectName(QStringLiteral("tbr") + key);
        // The key is copied into the lambda: the pairs live in a temporary list that is gone when
        // the button is clicked.
        connect(a, &QAction::triggered, this, [this, key = key] { tbrList_ButtonClick(key); });
    }
    layout->addWidget(bar);
    const RunWindowBody body = AddRunWindowBody(this, layout, QStringLiteral("下載電子繳費單Pdf檔案"));
    status_ = body.status;
    connect(body.ok, &QPushButton::clicked, this, &frmFeePdfDownload::cmdOK_Click);
    connect(mnuEnd, &QAction::triggered, this, &QDialog::close);
    connect(mnuHelp, &QAction::triggered, this, &frmFeePdfDownload::mnuHelp_Click);
    CenterForm(this);
}

void frmFeePdfDownload::tbrList_ButtonClick(const QString& key)
{
    if (key == QLatin1String("End"))
        close();
    else if (key == QLatin1String("Help"))
        mnuHelp_Click();
}

void frmFeePdfDownload::mnuHelp_Click() { OpenHelpDocument(QStringLiteral("下載電子繳費單PDF檔案.doc")); }

void frmFeePdfDownload::ReportStatus(const QString& text)
{
    ShowStatusText(status_, text);
}

bool frmFeePdfDownload::FetchNewBills(QString* newest)
{
    ReportStatus(QStringLiteral("檢查是否有新的 PDF 檔案資料......"));
    QStringList names;
    QString status;
    // Leaving here keeps *newest empty, so cmdOK_Click falls back to the bills already in the
    // folder.
    if (!ListServerFolder(gSrvPdfDir, QStringLiteral("pdf"), names, status))
        return false;
    ReportStatus(QStringLiteral("PDF檔案下載中......"));
    // The bills name the school's parents: owner-only, as the database is.
    EnsurePrivateFolder(gPdfDir);
    for (const QString& name : names) {
        if (!IsInstitutionBill(name, gLoginUnifNo))
            continue;
        // An empty local path drops the name. A bill counts as present by its name alone, so its
        // contents are not compared.
        const QString local = Remote::LocalFileIn(gPdfDir, name);
        if (local.isEmpty() || QFileInfo::exists(local))
            continue;
        ReportStatus(QStringLiteral("PDF檔案下載中......") + name);
        const ServerDownload got = DownloadServerFile(gSrvPdfDir + name, local);
        // A failure ends the loop, but bills fetched before it stay, and *newest still names the
        // latest of them for cmdOK_Click to open.
        if (got == ServerDownload::Failed)
            return false;
        if (got != ServerDownload::Done)
            continue;
        bankrec::OwnerOnly(local);
        // Newest means last in case-sensitive text order, not by file time: "A_20240105.pdf" beats
        // "A_20231231.pdf".
        if (newest->isEmpty() || QString::compare(name, *newest, Qt::CaseSensitive) > 0)
            *newest = name;
    }
    return true;
}

void frmFeePdfDownload::cmdOK_Click()
{
    SetHourglass();
    QString newest;
    // A server that fails is said once; the bills already here are still shown. Without a server
    // set only those are.
    ServerLooks server;
    server.run([this, &newest] { return FetchNewBills(&newest); });
    ReportStatus(QStringLiteral("PDF檔案下載檢查中......"));
    SetNormalPointer();
    if (!newest.isEmpty()) {
        const QString local = QDir(gPdfDir).filePath(newest);
        // The name is checked against the disk before opening, so success is reported only for a
        // file that is there.
        if (QFileInfo(local).isFile()) {
            OpenLocal(local);
            ReportStatus(QStringLiteral("PDF檔案下載成功!"));
            Say(QStringLiteral("PDF檔案下載成功!"));
        } else {
            ReportStatus(QStringLiteral("PDF檔案下載失敗!!!"));
            Say(QStringLiteral("PDF檔案下載失敗!!!"));
        }
        return;
    }
    ReportStatus(QStringLiteral("沒有新的PDF檔案下載!!!"));
    QStringList local = QDir(gPdfDir).entryList({QStringLiteral("*.pdf"), QStringLiteral("*.PDF")}, QDir::Files);
    // The same comparison as in FetchNewBills, so last() is the newest by the same rule.
    std::sort(local.begin(), local.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
    // With no PDF at all the folder itself is opened.
    OpenLocal(local.isEmpty() ? QDir(gPdfDir).absolutePath() : QDir(gPdfDir).filePath(local.last()));
}
