#pragma once
// The maker's file server at gServerAddr: folder listings and downloads, ten tries each.
// When every try fails, "<address>(Error)" is shown and the program ends.
#include <QString>
#include <QStringList>

// Lists a server folder ("D:\Fendrel\Data\系統更新\"); extension without the dot, "" for all.
// files holds plain file names only. false (and status "") after the failure stop. A folder
// that cannot be listed gives no files; unreadable, when given, says so.
bool ListServerFolder(const QString& folder, const QString& extension, QStringList& files, QString& status,
                      bool* unreadable = nullptr);
enum class ServerDownload {
    Done,
    Skipped,  // refused name, too large, or not writable here (said in a message): go on
    Failed,   // the server did not answer: the failure stop has run
};
// Downloads a server file to a local path.
ServerDownload DownloadServerFile(const QString& remotePath, const QString& localPath);
// Installs the failure stop of the program (message, then EndProgram) and the channel's
// settings (ServerCaFile, DownloadMaxMB, DownloadTimeoutSeconds). Done once at start.
void InstallServerFailureStop();
