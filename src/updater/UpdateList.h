#pragma once
// An update is signed as a whole: beside its files lies one list "update-list" with the update's
// version and the SHA-256 of every file by name, and the maker's signature of that list
// "update-list.sig" (UpdateSignature). A file is put in place only when the list names it with
// its bytes' digest, and only from a list not older than the update installed last.
//
// The list, in UTF-8 with line feeds (what scripts/sign-update writes):
//   version 20240302120000
//   <64 hex digits>  Dovura
//   <64 hex digits>  Dovura.txt
#include <QByteArray>
#include <QHash>
#include <QString>

inline const QString kUpdateListName = QStringLiteral("update-list");
// The version of the update installed last, in the program folder ("version N"), written by the
// update window before it puts the launcher in place and by the updater before the rest. An
// installation without it takes any version.
inline const QString kInstalledVersionName = QStringLiteral("update-version");

// The files of the program folder that an update never replaces: the settings "Dovura.ini", the
// database location "Connect.txt", the maker's key and the installed version; letter case ignored.
bool IsKeptFileName(const QString& name);

struct UpdateList {
    qint64 version = -1;
    QHash<QString, QByteArray> sha256;  // file name -> digest, lower-case hex
};
// false when the text is not a list: the version line missing or not a whole number, a line not
// "digest  name", a name twice.
bool ParseUpdateList(const QByteArray& text, UpdateList* list);

// The installed version: -1 when none is recorded. false when a record is there but cannot be read.
bool ReadInstalledVersion(const QString& programFolder, qint64* version);
// Records the version (owner-only, put in place whole); first removes the temporary record a
// killed run left beside it.
bool WriteInstalledVersion(const QString& programFolder, qint64 version);

// The signed list of an update folder, checked against the program folder's key and record.
class SignedUpdate {
public:
    // Reads folder's list. false when it is missing, its signature does not pass, it is not a
    // list, or its version is older than the installed one.
    bool load(const QString& folder, const QString& programFolder);
    // The file folder/name has the digest the list gives for that name.
    bool covers(const QString& name) const;
    qint64 version() const { return list_.version; }

private:
    QString folder_;
    UpdateList list_;
};

// The name to show in "更新檔案驗證失敗：<name>" when the update of folder may not be put in
// place: the list's name when the list fails, else the first of names it does not cover. ""
// when all pass.
QString FirstUnverified(const QString& folder, const QStringList& names, const QString& programFolder);
