#include "PasswordChange.h"

#include "AdminUi.h"
#include "MessagePort.h"
#include "PasswordHash.h"
#include "RunState.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

namespace {
const QString kCheck = QStringLiteral("檢查");

bool refuse(const QString& text, LoginFocus where, LoginFocus* focus)
{
    ShowMessage(text, kCheck, MsgPort::Icon::Information);
    if (focus)
        *focus = where;
    return false;
}
}  // namespace

bool CheckAccountPassword(const QString& userId, const QString& password, LoginFocus* focus)
{
    if (focus)
        *focus = LoginFocus::None;
    if (FetchSingleValue(QStringLiteral("Select Count(*) From CorpMaster")).toInt() == 0)
        return refuse(QStringLiteral("安裝不完整（缺園所基本資料），請移除本系統，然後重新安裝！"), LoginFocus::None,
                      focus);
    if (TrimText(userId).isEmpty())
        return refuse(QStringLiteral("請輸入帳號"), LoginFocus::Account, focus);
    gUserID = TrimText(userId).toUpper();
    const QString typed = TrimText(password);

    struct Row {
        bool nullPassword;
        QString password, active;
    };
    QList<Row> rows;
    {
        OdbcReader r(QStringLiteral("Select USER_PSWD, ACTV_YN From UserMaster Where USER_ID = ") + SqlLiteral(gUserID));
        while (r.next())
            rows.append({r.isNull(1), r.text(1), r.text(2)});
    }
    if (rows.isEmpty())
        return refuse(QStringLiteral("無此帳號密碼，請重新輸入！"), LoginFocus::Account, focus);
    const Row* match = nullptr;
    for (const Row& row : std::as_const(rows)) {
        if (row.nullPassword)
            continue;
        if (row.password.isEmpty() ? typed.isEmpty() : PasswordMatches(typed, row.password)) {
            match = &row;
            break;
        }
    }
    if (!match)
        return refuse(QStringLiteral("密碼錯誤，請重新輸入！"), LoginFocus::Password, focus);
    const QString active = TrimText(match->active).toUpper();
    if (active == QLatin1String("Y"))
        return true;
    if (active.isEmpty())
        return refuse(QStringLiteral("密碼錯誤，請重新輸入！"), LoginFocus::Password, focus);
    return refuse(QStringLiteral("此帳號已失效，請重新輸入！"), LoginFocus::Account, focus);
}

bool CheckPasswordChangeEntry(const PasswordChangeEntry& e, QString* focus)
{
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
    LoginFocus where = LoginFocus::None;
    if (!CheckAccountPassword(e.userId, e.oldPassword, &where)) {
        if (focus)
            *focus = where == LoginFocus::Account ? QStringLiteral("txtUSER_ID")
                     : where == LoginFocus::Password ? QStringLiteral("txtPSWD")
                                                     : QString();
        return false;
    }
    const QString stored = HashPassword(e.newPassword);
    const QString sql = QStringLiteral("Update UserMaster  Set  USER_PSWD = ") + SqlLiteral(stored)
                        + QStringLiteral(", MODIFY_ID = ") + SqlLiteral(gUserID) + QStringLiteral(", MODIFY_DATE = ")
                        + SqlLiteral(CurrentDateText()) + QStringLiteral(", MODIFY_TIME = ")
                        + SqlLiteral(CurrentTimeText()) + QStringLiteral(" Where USER_ID = ") + SqlLiteral(gUserID);
    if (!admin::ExecWriteHidden(sql, stored))
        return false;
    ShowMessage(QStringLiteral("密碼變更成功！"), kCheck, MsgPort::Icon::Information);
    return true;
}
