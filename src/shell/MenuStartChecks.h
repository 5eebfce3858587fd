#pragma once
// What the menu checks on the file server at its start: program updates and new bank
// payment files. Both only probe: what they fetch is deleted again before they ask.
// The two are conveniences: together they take at most StartCheckTimeoutSeconds on the server,
// and a server that cannot be listed, or a file that cannot be fetched, in that time is said
// once ("<address>(Error)"); the program goes on to its menu. With no server set neither looks.
// While a look waits on the server a notice says so (kServerWaitNotice).
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

class ServerLooks;

inline const QString kServerWaitNotice = QStringLiteral("正在連線檔案伺服器，請稍候……");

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
// runs as one of the looks; false when the server failed it (said, nothing offered) or none is set.
bool CheckProgramUpdates(ServerLooks& looks);
bool CheckProgramUpdates();  // with a time of its own, StartCheckBudgetMs

// The payment files of one bank not yet fetched nor imported, fetched into its payment folder,
// its collection codes in ascending order. status (when given) hears "檢查是否有新的銷帳資料......"
// first and "銷帳資料下載中......" with the name after each file. A server folder whose listing is
// unreadable is a server failure. fetched (when given) gets the path of each file fetched. false
// when the file channel stopped.
bool DownloadWriteOffFiles(bool ovraBank, const std::function<void(const QString&)>& status = {},
                           QStringList* fetched = nullptr);
// Offers the import of the payment files at hand (frmFeeReceiveVirtualAcct with gAutoTransfer)
// once the server's new ones are fetched. Only what this look fetched is removed again; a file
// that was waiting in a payment folder stays. Its probe runs as one of the looks; false when the
// server failed it (said, nothing offered) or none is set.
bool OfferWriteOffImport(ServerLooks& looks);
bool OfferWriteOffImport();  // with a time of its own, StartCheckBudgetMs

// The menu's last load steps: CheckProgramUpdates, gAutoTransfer cleared, OfferWriteOffImport,
// sharing one StartCheckBudgetMs; the offer is skipped when the server failed the check or none
// is set.
void RunMenuStartChecks();
