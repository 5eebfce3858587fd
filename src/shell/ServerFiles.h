#pragma once
// The maker's file server at gServerAddr: folder listings and downloads, ten tries each.
// When every try fails, "<address>(Error)" is shown and the program ends.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "RemoteChannel.h"

// Lists a server folder ("D:\Fendrel\Data\系統更新\"); extension without the dot, "" for all.
// files holds plain file names only. false (and status "") after the failure stop. A folder
// that cannot be listed gives no files; unreadable, when given, says so.
bool ListServerFolder(const QString& folder, const QString& extension, QStringList& files, QString& status,
                      bool* unreadable = nullptr);
enum class ServerDownload {
    Done,
    Skipped,   // refused name, too large, or not writable here (said in a message): go on
    Failed,    // the server did not answer: the failure stop has run
    Oversize,  // larger than the caller's maxBytes: nothing kept, nothing said
};
// Downloads a server file to a local path. maxBytes above 0 is the caller's own limit for it.
ServerDownload DownloadServerFile(const QString& remotePath, const QString& localPath, qint64 maxBytes = 0);
// Installs the failure stop of the program (message, then EndProgram) and the channel's
// settings (ServerCaFile, DownloadMaxMB, DownloadTimeoutSeconds). Done once at start.
void InstallServerFailureStop();
// Runs the failure stop for gServerAddr, as a call that found no server does: for a listing the
// server would not give.
void StopForServer();
// The failure box: "<address>(Error)", title "檢查".
void ShowServerFailure(const QString& shownAddress);

// Whether a file server is set: an empty ServerAddress means none, and nothing is looked at.
bool ServerIsSet();

// Looks at the file server, in one time for them all, that a failing server does not end: the
// first failure is said once after its look ("<address>(Error)") and no look follows it. With no
// server set no look is made and nothing is said.
class ServerLooks {
public:
    // totalMs: one time for all the looks together; without it each look has the channel's own
    // limits (each call's, and all of one look's together).
    explicit ServerLooks(qint64 totalMs) : time_(Remote::SharedBudget(totalMs)) {}
    ServerLooks() = default;
    // Runs look in what the time has left; true when it got through.
    bool run(const std::function<bool()>& look);
    bool failed() const { return failed_; }

private:
    std::optional<Remote::SharedBudget> time_;
    bool failed_ = false;
};

// While it lives, a server that fails does not end the program: the failure is only noted, for
// the caller to say once (ShowServerFailure) and go on.
class ServerFailureNoted {
public:
    ServerFailureNoted();
    ~ServerFailureNoted();
    ServerFailureNoted(const ServerFailureNoted&) = delete;
    ServerFailureNoted& operator=(const ServerFailureNoted&) = delete;
    bool failed() const { return failed_; }
    QString shownAddress() const { return shownAddress_; }

private:
    bool failed_ = false;
    QString shownAddress_;
    std::function<void(const QString&)> previous_;
};
