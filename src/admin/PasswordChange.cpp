/*
 * Checks the boxes of a password change and carries the change out. CheckPasswordChangeEntry looks
 * only at the typed texts, while ChangePassword tests the old password, hashes the new one and
 * updates UserMaster. ChangePassword does not look at the confirmation or at blank boxes, so the
 * entry check has to come first.
 */
#include "PasswordChange.h"

#include "AccountPassword.h"
#include "AdminUi.h"
#include "MessagePort.h"
#include "PasswordHash.h"
#include "RunState.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

namespace {
const QString kCheck = QStringLiteral("檢查");
}  // namespace

bool CheckPasswordChangeEntry(const PasswordChangeEntry& e, QString* focus)
{
    // Shows the message, names the box and gives false, so each check below is a single return.
    auto refuseAt = [focus](const QString& text, const char* box) {
        ShowMessage(text, kCheck, MsgPort::Icon::Information);
        if (focus)
            *focus = QString::fromLatin1(box);
        return false;
    };
    if (focus)
        focus->clear();
    if (TrimText(e.userId).isEmpty())
        return refuseAt(QStringLiteral("【帳號】不可空白！"), "txtUSER_ID");
    if (TrimText(e.oldPassword).isEmpty())
        return refuseAt(QStringLiteral("【原密碼】不可空白！"), "txtPSWD");
    if (TrimText(e.newPassword).isEmpty())
        return refuseAt(QStringLiteral("【新密碼】不可空白！"), "txtNEW_PSWD");
    if (TrimText(e.confirmation).isEmpty())
        return refuseAt(QStringLiteral("【新密碼確認】不可空白！"), "txtPSWD_CONF");
    if (TrimText(e.newPassword).compare(TrimText(e.confirmation), Qt::CaseInsensitive) != 0)
        return refuseAt(QStringLiteral("【新密碼】與【新密碼確認】的密碼不相同，請重新輸入！"), "txtPSWD_CONF");
    return true;
}

bool ChangePassword(const PasswordChangeEntry& e, QString* focus)
{
    if (focus)
        focus->clear();
    // A clear old row needs no rewrite: the new password's hash replaces it.
    const AccountPasswordCheck check = CheckAccountPassword(e.userId, e.oldPassword);
    if (!check.passed) {
        // The password check reports the box as an enum, which is turned into the window's box
        // name here; any other value gives an empty name.
        if (focus)
            *focus = check.focus == AccountFocus::Account    ? QStringLiteral("txtUSER_ID")
                     : check.focus == AccountFocus::Password ? QStringLiteral("txtPSWD")
                                                             : QString();
        return false;
    }
    const QString stored = HashPassword(e.newPassword);
    if (stored.isEmpty())
        return false;  // no hash could be made: the old password stays, nothing is stored in the clear
    const QString sql = QStringLiteral("Update UserMaster  Set  USER_PSWD = ") + SqlLiteral(stored)
                        + QStringLiteral(", MODIFY_ID = ") + SqlLiteral(gUserID) + QStringLiteral(", MODIFY_DATE = ")
                        + SqlLiteral(CurrentDateText()) + QStringLiteral(", MODIFY_TIME = ")
                        + SqlLiteral(CurrentTimeText()) + QStringLiteral(" Where USER_ID = ") + SqlLiteral(gUserID);
    // The hash is passed along with the statement so that it can be hidden in the box of a failing
    // statement. The success message follows only when the write has gone through.
    if (!admin::ExecWriteHidden(sql, stored))
        return false;
    ShowMessage(QStringLiteral("密碼變更成功！"), kCheck, MsgPort::Icon::Information);
    return true;
}
