/*
 * Probes the file server when the menu starts, first for newer programs and then for bank payment
 * files, and opens the matching window if the user agrees. Both probes go through StartProbe on a
 * ServerLooks, which RunMenuStartChecks shares between them so that they draw on one time budget.
 * Their bool result tells whether the server could be used, not whether something was found or
 * accepted. DownloadWriteOffFiles does the fetching for one bank, and OfferWriteOffImport uses its
 * list of fetched paths to clean up afterwards.
 */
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
    // An empty path must stop here: QDir takes it as the current directory, whose files would then
    // be deleted.
    if (folder.isEmpty())
        return;
    QDir dir(folder);
    // Hidden and system files are listed too, as a plain listing would leave them behind.
    // Subfolders are not touched.
    for (const QString& f : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(f);
}

bool FolderHasFiles(const QString& folder)
{
    // As above, an empty path would look into the current directory.
    return !folder.isEmpty() && !QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty();
}

// One look at the server at the menu's start, with the notice up while it waits.
bool StartProbe(ServerLooks& looks, const std::function<bool()>& look)
{
    // The notice is taken down before the result goes back, whether or not the look succeeded.
    return looks.run([&look] {
        ShowNotice(kServerWaitNotice);
        const bool reached = look();
        ShowNotice(QString());
        return reached;
    });
}

}  // namespace

qint64 StartCheckBudgetMs()
{
    return ReadSecondsSettingMs(QStringLiteral("StartCheckTimeoutSeconds"), kStartCheckTimeoutSeconds);
}

qint64 ImportFetchBudgetMs()
{
    return ReadSecondsSettingMs(QStringLiteral("ImportTimeoutSeconds"), kImportTimeoutSeconds);
}

void ClearUpdateFolders()
{
    DeleteFilesIn(gUpdNewDir);
    DeleteFilesIn(gUpdServerDir);
}

bool CheckProgramUpdates(ServerLooks& looks)
{
    if (!ServerIsSet())
        return false;
    // Emptied before the fetch, so that descriptors left from an earlier run cannot pass for an
    // update.
    ClearUpdateFolders();
    // The update window, opened below, has a limit of its own (UpdateTimeoutSeconds). A list the
    // server would not give is a server that cannot be listed.
    const bool reached = StartProbe(looks, [] {
        bool unreadable = false;
        return FetchServerDescriptors(&unreadable) && !unreadable;
    });
    // Decided before the folders are emptied again, and not compared at all after a failed fetch.
    const bool update = reached && !NewerDescriptors().isEmpty();
    ClearUpdateFolders();
    // No update still returns true when the server answered, which lets RunMenuStartChecks go on
    // to the payment files.
    if (!update)
        return reached;
    if (ShowMessage(QStringLiteral("有更新的程式，是否要更新？"), QStringLiteral("檢查"), MsgPort::Icon::Information,
                    MsgPort::Buttons::YesNo) == MsgPort::Answer::Yes)
        OpenWindow(QStringLiteral("frmSystemUpdate"), QStringLiteral("系統更新"));
    return true;
}

bool CheckProgramUpdates()
{
    ServerLooks looks(StartCheckBudgetMs());
    return CheckProgramUpdates(looks);
}

bool DownloadWriteOffFiles(bool ovraBank, const std::function<void(const QString&)>& report, QStringList* fetched)
{
    if (report)
        report(QStringLiteral("檢查是否有新的銷帳資料......"));
    const QString bankNo = ReadSetting(ovraBank ? QStringLiteral("OvraBankNo") : QStringLiteral("VelmontBankNo"));
    const QString srvDir = ovraBank ? gSrvOvraDir : gSrvVelmontDir;
    const QString payDir = ovraBank ? gOvraPayDir : gVelmontPayDir;
    const QString doneDir = ovraBank ? gOvraDoneDir : gVelmontDoneDir;
    // The codes are read completely and the reader is gone before the slow server work starts.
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
        bool unreadable = false;
        if (!ListServerFolder(folder, QString(), files, status, &unreadable))
            return false;
        // Nothing could be told new from a folder the server would not list.
        if (unreadable) {
            StopForServer();
            return false;
        }
        for (const QString& name : files) {
            const QString local = Remote::LocalFileIn(payDir, name);
            const QString done = Remote::LocalFileIn(doneDir, name);
            // An empty local path means the name gave no usable file path. A file in the payment
            // folder is already fetched, and one in the done folder is already imported.
            if (local.isEmpty() || QFileInfo::exists(local) || QFileInfo::exists(done))
                continue;
            // Failed ends the whole run, while any other result but Done skips only this file and
            // goes on with the next.
            const ServerDownload got = DownloadServerFile(folder + name, local);
            if (got == ServerDownload::Failed)
                return false;
            if (got != ServerDownload::Done)
                continue;
            // Payments name the school's students: the owner's alone, as every bank file.
            QFile::setPermissions(local, QFile::ReadOwner | QFile::WriteOwner);
            // Noted as soon as the file is there, so the caller can remove it even if a later
            // download fails.
            if (fetched)
                *fetched << local;
            if (report)
                report(QStringLiteral("銷帳資料下載中......") + name);
        }
    }
    return true;
}

bool OfferWriteOffImport(ServerLooks& looks)
{
    if (!ServerIsSet())
        return false;
    bool ok = true;
    // With no rows in FeeResult, or a failed count, there is nothing to offer. The server is not
    // at fault, so the result is true.
    if (FetchSingleValue(QStringLiteral("Select Count(*) From FeeResult"), &ok).toDouble() <= 0 || !ok)
        return true;
    // The rights must be loaded before HasRight is asked; one of the three is enough to go on.
    LoadUserRights(QStringLiteral("FeeReceiveDownLoad"), gUserID);
    if (!HasRight(QStringLiteral("Delete"), false) && !HasRight(QStringLiteral("Update"), false) &&
        !HasRight(QStringLiteral("Add"), false))
        return true;
    bool newFiles = false;
    // Only a probe: what it fetches goes again, also when the server fails it midway. A file that
    // was waiting in a payment folder is not its to remove.
    QStringList fetched;
    auto removeFetched = [&fetched] {
        for (const QString& path : std::as_const(fetched))
            QFile::remove(path);
    };
    const bool reached = StartProbe(looks, [&newFiles, &fetched] {
        for (const bool ovra : {false, true}) {
            const QString bankNo = ReadSetting(ovra ? QStringLiteral("OvraBankNo") : QStringLiteral("VelmontBankNo"));
            const QString code = FetchSingleValue(
                QStringLiteral("Select Max(CORP_CODE) From CorpBankSetting Where BANK_NO = ") + SqlLiteral(bankNo));
            // Max over no rows, or only nulls, gives no code, so that bank is skipped along with
            // any files waiting in its folder.
            if (code.isEmpty())
                continue;
            if (!DownloadWriteOffFiles(ovra, {}, &fetched))
                return false;
            // Looks at the folder and not at the fetched list, so files that were already waiting
            // also lead to the question.
            if (FolderHasFiles(ovra ? gOvraPayDir : gVelmontPayDir))
                newFiles = true;
        }
        return true;
    });
    if (!reached) {
        // The first bank's files may have arrived before the second bank failed; they go as well.
        removeFetched();
        return false;
    }
    if (!newFiles)
        return true;
    const bool yes = ShowMessage(QStringLiteral("有新的銷帳資料，是否要立即轉入？"), QStringLiteral("銷帳資料檢查"),
                                 MsgPort::Icon::Information, MsgPort::Buttons::YesNo) == MsgPort::Answer::Yes;
    // Removed after either answer and before the import window opens, which has its own fetch and
    // time limit (ImportFetchBudgetMs).
    removeFetched();
    if (!yes)
        return true;
    // Set only around the call, so that a later opening of the window does not find it still
    // raised.
    gAutoTransfer = true;
    OpenWindow(QStringLiteral("frmFeeReceiveVirtualAcct"), QStringLiteral("代收管道收費檔案轉入"));
    gAutoTransfer = false;
    return true;
}

bool OfferWriteOffImport()
{
    ServerLooks looks(StartCheckBudgetMs());
    return OfferWriteOffImport(looks);
}

void RunMenuStartChecks()
{
    ServerLooks looks(StartCheckBudgetMs());
    const bool reached = CheckProgramUpdates(looks);
    // Cleared even when the server failed the first check and the offer is skipped.
    gAutoTransfer = false;
    if (reached)
        OfferWriteOffImport(looks);
}
