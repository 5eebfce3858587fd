#pragma once
// The accounts of UserMaster as the user window keeps them, and its pick list's rows.
#include <QList>
#include <QString>
#include <optional>

struct UserAccountEntry {
    QString userId, userName, password;
    QString active;  // "Y", "N", or "" when nothing is chosen
};

struct UserAccountRow {
    QString userId, userName, active;  // active as stored
};

// The checks of a save in their order ("檢查"): account, name, password (not needed when the
// account is the one loadedUserId names: it keeps its stored password), active flag.
// False with *focus naming the box when one fails.
bool CheckUserAccount(const UserAccountEntry& entry, const QString& loadedUserId, QString* focus = nullptr);
// Whether the entry keeps the stored password of the loaded account.
bool KeepsStoredPassword(const UserAccountEntry& entry, const QString& loadedUserId);

// Replaces the account's row (delete and insert, one transaction on pair 2). The password is
// stored as its salted hash; with keepPassword the stored value is carried over, and when
// there is none the save is refused with the password message (*focus = "txtUSER_PSWD").
// A failing statement's box never shows the password's stored form. True once committed.
bool SaveUserAccount(const UserAccountEntry& entry, bool keepPassword, QString* focus = nullptr);

// Deletes the account and all its rights (one transaction). True once committed.
bool DeleteUserAccount(const QString& userId);

// The account's ID, name and active flag (read on pair 2); nullopt when it has no row.
std::optional<UserAccountRow> LoadUserAccount(const QString& userId);

// Every account, ordered by USER_ID (read on pair 1).
QList<UserAccountRow> ListUserAccounts();

// "是" for "Y", "否" for "N", "" otherwise.
QString ActiveText(const QString& stored);
