#pragma once
// The one password check of the system, used by the login and by the password change: the
// institution's row must exist, the account must exist, the typed password match its stored
// form and the account be active.
#include <QString>

enum class AccountFocus { None, Account, Password };

struct AccountPasswordCheck {
    bool passed = false;
    QString refusal;                       // the message shown when refused
    AccountFocus focus = AccountFocus::None;  // the box that takes the focus after a refusal
    bool storedInClear = false;            // passed on a clear row that may be rewritten as a hash
    bool databaseUnreadable = false;       // the database could not be read: the program ends
};

// Checks the account and the typed password (both trimmed). A refusal is shown ("檢查",
// information icon). Sets gUserID to the trimmed account in upper case once it is not blank.
AccountPasswordCheck CheckAccountPassword(const QString& userId, const QString& password);

// Rewrites the clear rows of the account gUserID as the hash of the typed password. The
// statement names the rows by "not yet a hash", so the password never stands in it.
void RewriteClearPassword(const QString& typed);
