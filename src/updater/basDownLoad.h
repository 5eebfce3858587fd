#pragma once
// The updater DownLoad: puts the program files and update descriptors of its own folder into
// the installation (ExeFile and 更新/本機), each checked against the update's signed list first
// (UpdateList); the list's version is recorded in ExeFile before the first of them is put in place.
#include <QString>
#include <QStringList>

class QFileInfo;

namespace updater {

inline const QString kProductTitle = QStringLiteral("Fenwarra");

// The per-user settings that stand in for the registry key "Software\Dravik\Fenwarra" with its
// value "InstallPath"; written by the setup, only read here.
QString RegistryFile();
// false when the settings file is missing (the key cannot be opened). value gets InstallPath
// as written, "" when it is missing.
bool ReadInstallPath(QString* value);
void WriteInstallPath(const QString& root);
// The setup's default installation root.
QString DefaultInstallFolder();

// A program file: a plain file whose name ends ".exe" (any case) or that its owner may run;
// never a descriptor, a signature, the update's list, a file an update never replaces
// (IsKeptFileName) or the updater itself.
bool IsProgramFile(const QFileInfo& file);
// A descriptor: a plain file ending ".txt" (any case), but not the updater's own "DOWNLOAD.txt".
bool IsDescriptorFile(const QFileInfo& file);
// The program files and the descriptors of a folder, each in name order.
struct SourceFiles {
    QStringList programs;
    QStringList descriptors;
};
SourceFiles ListSourceFolder(const QString& folder);

// The whole run from the source folder (the updater's own folder): every message is shown
// through the message port. The installation is the one whose "更新/本次更新" the source folder
// is, else the recorded one. Returns true when it ended with "更新完畢！".
bool RunDownLoad(const QString& sourceFolder);

}  // namespace updater
