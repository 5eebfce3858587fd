#pragma once
// The maker's file server at gServerAddr: folder listings and downloads, ten tries each.
// When every try fails, "<address>(Error)" is shown and the program ends.
#include <QString>
#include <QStringList>

// Lists a server folder ("D:\Fendrel\Data\系統更新\"); extension without the dot, "" for all.
// files holds plain file names only. false (and status "") after the failure stop.
bool ListServerFolder(const QString& folder, const QString& extension, QStringList& files, QString& status);
// Downloads a server file to a local path; false when refused or after the failure stop.
bool DownloadServerFile(const QString& remotePath, const QString& localPath);
// Installs the failure stop of the program (message, then EndProgram). Done once at start.
void InstallServerFailureStop();
