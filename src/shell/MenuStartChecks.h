#pragma once
// What the menu checks on the file server at its start: program updates and new bank
// payment files. Both only probe: what they fetch is deleted again before they ask.
#include <QString>
#include <functional>

// Deletes every file directly inside gUpdNewDir, then inside gUpdServerDir.
void ClearUpdateFolders();
// Lists the server's update descriptors and offers frmSystemUpdate when one is newer
// (FetchServerDescriptors and NewerDescriptors, as the update window compares them).
void CheckProgramUpdates();

// The payment files of one bank not yet fetched nor imported, fetched into its payment folder,
// its collection codes in ascending order. status (when given) hears "檢查是否有新的銷帳資料......"
// first and "銷帳資料下載中......" with the name after each file. false when the file channel stopped.
bool DownloadWriteOffFiles(bool ovraBank, const std::function<void(const QString&)>& status = {});
// Offers the import of new bank payment files (frmFeeReceiveVirtualAcct with gAutoTransfer).
void OfferWriteOffImport();
