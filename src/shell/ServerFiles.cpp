#include "ServerFiles.h"

#include "MessagePort.h"
#include "RemoteChannel.h"
#include "RunState.h"
#include "basProcess.h"

bool ListServerFolder(const QString& folder, const QString& extension, QStringList& files, QString& status)
{
    SetHourglass();
    const bool ok = Remote::ListServerFolder(gServerAddr, folder, extension, files, status);
    SetNormalPointer();
    return ok;
}

bool DownloadServerFile(const QString& remotePath, const QString& localPath)
{
    SetHourglass();
    const bool ok = Remote::DownloadServerFile(gServerAddr, remotePath, localPath);
    SetNormalPointer();
    return ok;
}

void InstallServerFailureStop()
{
    Remote::setFailureStop([](const QString& shownAddress) {
        SetNormalPointer();
        ShowMessage(shownAddress + QStringLiteral("(Error)"), QStringLiteral("檢查"), MsgPort::Icon::Information);
        EndProgram();
    });
}
