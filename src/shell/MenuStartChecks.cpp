#include "MenuStartChecks.h"

#include "MessagePort.h"
#include "ProgramDispatch.h"
#include "RemoteChannel.h"
#include "RunState.h"
#include "ServerFiles.h"
#include "Settings.h"
#include "UpdateCheck.h"
#include "basComFunc.h"
#include "basOdbc.h"
#include "basRights.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

void DeleteFilesIn(const QString& folder)
{
    if (folder.isEmpty())
        return;
    QDir dir(folder);
    for (const QString& f : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(f);
}

bool FolderHasFiles(const QString& folder)
{
    return !folder.isEmpty() && !QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty();
}

}  // namespace

void ClearUpdateFolders()
{
    DeleteFilesIn(gUpdNewDir);
    DeleteFilesIn(gUpdServerDir);
}

void CheckProgramUpdates()
{
    ClearUpdateFolders();
    {
        // A slow server may not hold the menu's start for long; the update window, opened
        // below, has a limit of its own (UpdateTimeoutSeconds).
        Remote::RunBudget budget;
        if (!FetchServerDescriptors(false))
            return;
    }
    const bool update = !NewerDescriptors().isEmpty();
    ClearUpdateFolders();
    if (!update)
        return;
    if (ShowMessage(QStringLiteral("有更新的程式，是否要更新？"), QStringLiteral("檢查"), MsgPort::Icon::Information,
                    MsgPort::Buttons::YesNo) == MsgPort::Answer::Yes)
        OpenWindow(QStringLiteral("frmSystemUpdate"), QStringLiteral("系統更新"));
}

bool DownloadWriteOffFiles(bool ovraBank, const std::function<void(const QString&)>& report)
{
    if (report)
        report(QStringLiteral("檢查是否有新的銷帳資料......"));
    const QString bankNo = ReadSetting(ovraBank ? QStringLiteral("OvraBankNo") : QStringLiteral("VelmontBankNo"));
    const QString srvDir = ovraBank ? gSrvOvraDir : gSrvVelmontDir;
    const QString payDir = ovraBank ? gOvraPayDir : gVelmontPayDir;
    const QString doneDir = ovraBank ? gOvraDoneDir : gVelmontDoneDir;
    QStringList codes;
    {
        OdbcReader r(QStringLiteral("Select Distinct CORP_CODE From CorpBankSetting Where BANK_NO = ") +
                     SqlLiteral(bankNo) + QStringLiteral(" And CORP_CODE Is Not Null And CORP_CODE <> '' Order By CORP_CODE"));
        while (r.next())
            codes << r.text(1);
    }
    for (const QString& code : codes) {
        // The code names a folder on the server: only a plain name can.
        if (!Remote::IsPlainFileName(code))
            continue;
        const QString folder = srvDir + code + QLatin1Char('\\');
        QStringList files;
        QString status;
        if (!ListServerFolder(folder, QString(), files, status))
            return false;
        for (const QString& name : files) {
            const QString local = Remote::LocalFileIn(payDir, name);
            const QString done = Remote::LocalFileIn(doneDir, name);
            if (local.isEmpty() || QFileInfo::exists(local) || QFileInfo::exists(done))
                continue;
            const ServerDownload got = DownloadServerFile(folder + name, local);
            if (got == ServerDownload::Failed)
                return false;
            if (got != ServerDownload::Done)
                continue;
            // Payments name the school's students: the owner's alone, as every bank file.
            QFile::setPermissions(local, QFile::ReadOwner | QFile::WriteOwner);
            if (report)
                report(QStringLiteral("銷帳資料下載中......") + name);
        }
    }
    return true;
}

void OfferWriteOffImport()
{
    bool ok = true;
    if (FetchSingleValue(QStringLiteral("Select Count(*) From FeeResult"), &ok).toDouble() <= 0 || !ok)
        return;
    LoadUserRights(QStringLiteral("FeeReceiveDownLoad"), gUserID);
    if (!HasRight(QStringLiteral("Delete"), false) && !HasRight(QStringLiteral("Update"), false) &&
        !HasRight(QStringLiteral("Add"), false))
        return;
    bool newFiles = false;
    {
        // Both banks' probes share one limit, as the import's own download does.
        Remote::RunBudget budget;
        for (const bool ovra : {false, true}) {
            const QString bankNo = ReadSetting(ovra ? QStringLiteral("OvraBankNo") : QStringLiteral("VelmontBankNo"));
            const QString code = FetchSingleValue(
                QStringLiteral("Select Max(CORP_CODE) From CorpBankSetting Where BANK_NO = ") + SqlLiteral(bankNo));
            if (code.isEmpty())
                continue;
            if (!DownloadWriteOffFiles(ovra))
                return;
            if (FolderHasFiles(ovra ? gOvraPayDir : gVelmontPayDir))
                newFiles = true;
        }
    }
    if (!newFiles)
        return;
    const bool yes = ShowMessage(QStringLiteral("有新的銷帳資料，是否要立即轉入？"), QStringLiteral("銷帳資料檢查"),
                                 MsgPort::Icon::Information, MsgPort::Buttons::YesNo) == MsgPort::Answer::Yes;
    DeleteFilesIn(gVelmontPayDir);
    DeleteFilesIn(gOvraPayDir);
    if (!yes)
        return;
    gAutoTransfer = true;
    OpenWindow(QStringLiteral("frmFeeReceiveVirtualAcct"), QStringLiteral("代收管道收費檔案轉入"));
    gAutoTransfer = false;
}
