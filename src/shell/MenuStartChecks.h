#pragma once
// What the menu checks on the file server at its start: program updates and new bank
// payment files. Both only probe: what they fetch is deleted again before they ask.
// The two are conveniences: together they take at most StartCheckTimeoutSeconds on the server,
// and a server that cannot be listed, or a file that cannot be fetched, in that time is said
// once ("<address>(Error)"); the program goes on to its menu.
#include <QString>
#include <QtGlobal>
#include <functional>

namespace Remote {
class SharedBudget;
}

// The defaults of StartCheckTimeoutSeconds and ImportTimeoutSeconds.
constexpr int kStartCheckTimeoutSeconds = 20;
constexpr int kImportTimeoutSeconds = 180;
// StartCheckTimeoutSeconds: the time of both start checks on the server together.
qint64 StartCheckBudgetMs();
// ImportTimeoutSeconds: the time of the import window's fetch from the server (both banks'
// listings and downloads together).
qint64 ImportFetchBudgetMs();

// Deletes every file directly inside gUpdNewDir, then inside gUpdServerDir.
void ClearUpdateFolders();
// Lists the server's update descriptors and offers frmSystemUpdate when one is newer
// (FetchServerDescriptors and NewerDescriptors, as the update window compares them). Its probe
// runs in what time has left; false when the server failed it (said, nothing offered).
bool CheckProgramUpdates(Remote::SharedBudget& time);
bool CheckProgramUpdates();  // with a time of its own, StartCheckBudgetMs

// The payment files of one bank not yet fetched nor imported, fetched into its payment folder,
// its collection codes in ascending order. status (when given) hears "檢查是否有新的銷帳資料......"
// first and "銷帳資料下載中......" with the name after each file. A server folder whose listing is
// unreadable is a server failure. With time, the fetch runs in what it has left. false when the
// file channel stopped.
bool DownloadWriteOffFiles(bool ovraBank, const std::function<void(const QString&)>& status = {},
                           Remote::SharedBudget* time = nullptr);
// Offers the import of new bank payment files (frmFeeReceiveVirtualAcct with gAutoTransfer).
// Its probe runs in what time has left; false when the server failed it (said, nothing offered).
bool OfferWriteOffImport(Remote::SharedBudget& time);
bool OfferWriteOffImport();  // with a time of its own, StartCheckBudgetMs

// The menu's last load steps: CheckProgramUpdates, gAutoTransfer cleared, OfferWriteOffImport,
// sharing one StartCheckBudgetMs; the offer is skipped when the server failed the check.
void RunMenuStartChecks();
