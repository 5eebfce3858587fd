#pragma once
// The password change: the old password through the login's password check, the new one
// stored as its salted hash.
#include <QString>

enum class LoginFocus { None, Account, Password };

// The login's password check on an account and a typed password: the institution's row must
// exist, the account must exist, the password match (trimmed, letter case ignored) and the
// account be active. Refusals are shown ("檢查") and *focus says which box takes the focus.
// Sets gUserID to the trimmed account in upper case once the account is not blank.
bool CheckAccountPassword(const QString& userId, const QString& password, LoginFocus* focus = nullptr);

struct PasswordChangeEntry {
    QString userId, oldPassword, newPassword, confirmation;
};

// The checks of the window's boxes in order; false with *focus naming the box.
bool CheckPasswordChangeEntry(const PasswordChangeEntry& entry, QString* focus = nullptr);

// Checks the account and old password, then writes the new password's hash and the modify
// columns. Shows "密碼變更成功！" and gives true once written; a failing statement's box hides
// the stored form. *focus names the box for a refusal of the password check.
bool ChangePassword(const PasswordChangeEntry& entry, QString* focus = nullptr);
