#pragma once
// The system update run: newer descriptors and their files fetched from the file server into
// 更新/本次更新 with the update's signed list (UpdateList), each checked against that list, the
// file of "Update.txt" put in place, and the launcher Update started before the program ends.
#include <QString>
#include <functional>

// One record of an update descriptor (three lines: version stamp, target folder relative to
// the program folder as "\..\ExeFile\", file name), each line trimmed.
struct UpdateDescriptor {
    QString stamp;
    QString folder;
    QString fileName;
};
// Reads the file three lines at a time; the last record stands. Blank lines at the end are no
// record; a record cut short has empty lines.
UpdateDescriptor ReadUpdateDescriptor(const QString& path);
// Where the descriptor's file is installed: the program folder + folder + file name, normalised.
// The folder may begin with "\..\ExeFile\" (the program folder named from its parent, letter
// case ignored); after that every part must be a plain name. "" when the name is not a plain file
// name, the folder has a ".." part, is absolute or names a drive, a link on the way leads out of
// the program folder, or the target, links followed, is a file an update never replaces
// (IsKeptFileName).
QString DescriptorTarget(const UpdateDescriptor& descriptor, const QString& programFolder);

enum class UpdateOutcome {
    NoServer,        // "未設定檔案伺服器（ServerAddress），無法檢查更新！": nothing looked at
    ServerStopped,   // the server failed a call, or the run's time was spent: "<address>(Error)"
    ListUnreadable,  // "無法讀取伺服器的更新檔案清單！"
    NoUpdate,        // "沒有更新的檔案！"
    DownloadFailed,  // "檔案下載失敗！" (a server descriptor too large to be one, a descriptor naming no
                     // file, a file missing or not put in place)
    NotVerified,     // "更新檔案驗證失敗：<name>" (the list's name when the list fails)
    OutsideFolder,   // "更新檔案不在程式資料夾內：<descriptor>" and the entry; before any fetch, or
                     // as the file of "Update.txt" is put in place
    NoLauncher,      // "檔案下載失敗！找不到更新程式：" with the path
    Started,         // Update started; the program has been ended
};
using StatusReport = std::function<void(const QString&)>;

// The whole run of the window's 確定. It starts by emptying the update folders of an earlier
// run; the check and every download share one time limit, the setting UpdateTimeoutSeconds.
// Every stop is shown in the status and in a box.
UpdateOutcome RunSystemUpdate(const StatusReport& report);
// The default of UpdateTimeoutSeconds.
constexpr int kUpdateTimeoutSeconds = 300;
