#pragma once
// The password change: the old password through the system's password check
// (CheckAccountPassword of the shell), the new one stored as its salted hash.
#include <QString>

struct PasswordChangeEntry {
    QString userId, oldPassword, newPassword, confirmation;
};

// The checks of the window's boxes in order; false with *focus naming the box.
bool CheckPasswordChangeEntry(const PasswordChangeEntry& entry, QString* focus = nullptr);

// Checks the account and old password, then writes the new password's hash and the modify
// columns. Shows "密碼變更成功！" and gives true once written; a failing statement's box hides
// the stored form. *focus names the box for a refusal of the password check.
bool ChangePassword(const PasswordChangeEntry& entry, QString* focus = nullptr);
