/*
 * Puts the program's reactions around the Remote channel: outcomes of listings and downloads at
 * gServerAddr become results and message boxes a window can act on. The channel holds one failure
 * handler at a time. The one installed at start shows the box and ends the program; a
 * ServerFailureNoted swaps in one that only records, and puts the former back when it goes.
 * ServerLooks builds on that swap, so a group of looks stops at its first failure while the
 * program runs on.
 */
#include "ServerFiles.h"

#include <optional>

#include "MessagePort.h"
#include "RemoteChannel.h"
#include "RunState.h"
#include "Settings.h"
#include "basProcess.h"

bool ListServerFolder(const QString& folder, const QString& extension, QStringList& files, QString& status,
                      bool* unreadable)
{
    SetHourglass();
    const bool ok = Remote::ListServerFolder(gServerAddr, folder, extension, files, status, unreadable);
    SetNormalPointer();
    return ok;
}

ServerDownload DownloadServerFile(const QString& remotePath, const QString& localPath, qint64 maxBytes)
{
    SetHourglass();
    QString status;
    const Remote::Download got = Remote::FetchServerFile(gServerAddr, remotePath, localPath, &status, maxBytes);
    SetNormalPointer();
    switch (got) {
    case Remote::Download::Done:
        return ServerDownload::Done;
    case Remote::Download::Server:
        return ServerDownload::Failed;
    case Remote::Download::Refused:
        return ServerDownload::Skipped;
    case Remote::Download::TooLarge:
        // With a limit of its own the caller learns of the excess and speaks for itself; with 0
        // the channel's limit was hit, so the user is told here.
        if (maxBytes > 0)
            return ServerDownload::Oversize;
        ShowMessage(QStringLiteral("檔案過大，未下載：") + localPath, QStringLiteral("檢查"), MsgPort::Icon::Information);
        return ServerDownload::Skipped;
    case Remote::Download::Local:
        break;
    }
    ShowMessage(QStringLiteral("檔案無法寫入本機，未下載：") + localPath + "\r" + status, QStringLiteral("檢查"),
                MsgPort::Icon::Information);
    return ServerDownload::Skipped;
}

void InstallServerFailureStop()
{
    Remote::Options o = Remote::options();
    o.caFile = ReadSetting(QStringLiteral("ServerCaFile"));
    bool ok = false;
    const qint64 mb = ReadSetting(QStringLiteral("DownloadMaxMB")).toLongLong(&ok);
    // A missing setting reads as "", which fails the conversion and keeps the channel's default.
    // The shift turns megabytes into bytes: 5 becomes 5242880.
    if (ok && mb > 0)
        o.maxDownloadBytes = mb << 20;
    const long seconds = ReadSetting(QStringLiteral("DownloadTimeoutSeconds")).toLong(&ok);
    if (ok && seconds > 0)
        o.transferTimeoutSeconds = seconds;
    Remote::setOptions(o);
    Remote::setFailureStop([](const QString& shownAddress) {
        ShowServerFailure(shownAddress);
        EndProgram();
    });
}

void StopForServer() { Remote::ServerFailed(gServerAddr); }

void ShowServerFailure(const QString& shownAddress)
{
    SetNormalPointer();
    ShowMessage(shownAddress + QStringLiteral("(Error)"), QStringLiteral("檢查"), MsgPort::Icon::Information);
}

ServerFailureNoted::ServerFailureNoted()
{
    // The handler captures this, so the object must stay where it is while installed. Nested ones
    // must end in reverse order, since each puts back the handler it found.
    previous_ = Remote::setFailureStop([this](const QString& shownAddress) {
        if (!failed_)
            shownAddress_ = shownAddress;
        failed_ = true;
    });
}

ServerFailureNoted::~ServerFailureNoted() { Remote::setFailureStop(std::move(previous_)); }

bool ServerIsSet() { return !gServerAddr.trimmed().isEmpty(); }

bool ServerLooks::run(const std::function<bool()>& look)
{
    if (failed_ || !ServerIsSet())
        return false;
    QString shown;
    {
        ServerFailureNoted noted;
        std::optional<Remote::BudgetStretch> stretch;
        std::optional<Remote::RunBudget> own;
        if (time_)
            stretch.emplace(*time_);
        else
            own.emplace();
        // A look that returns false counts as failed even when the handler never ran; the address
        // then comes from gServerAddr. The inner block ends before the box is shown, so the former
        // handler is back by then.
        failed_ = !look() || noted.failed();
        shown = noted.failed() ? noted.shownAddress() : Remote::AddressForDisplay(gServerAddr);
    }
    if (failed_)
        ShowServerFailure(shown);
    return !failed_;
}
