#include "AccountPassword.h"

#include "MessagePort.h"
#include "PasswordHash.h"
#include "RunState.h"
#include "basComFunc.h"
#include "basOdbc.h"

#include <QList>

namespace {
AccountPasswordCheck refuse(const QString& text, AccountFocus focus)
{
    ShowMessage(text, QStringLiteral("檢查"), MsgPort::Icon::Information);
    AccountPasswordCheck result;
    result.refusal = text;
    result.focus = focus;
    return result;
}
// Upper case for the letters A to Z only, the way the database compares ids: full Unicode upper
// case would turn "ａｍｙ" or "josé" into ids the database never finds.
QString AsciiUpper(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return out;
}
}  // namespace

AccountPasswordCheck CheckAccountPassword(const QString& userId, const QString& password)
{
    bool ok = true;
    const double institutions = FetchSingleValue(QStringLiteral("Select Count(*) From CorpMaster"), &ok).toDouble();
    if (!ok) {
        // The statement box has been shown; the data may well be there: never advise removing.
        AccountPasswordCheck result = refuse(gDbPath + QStringLiteral(" 資料庫無法讀取，程式即將結束！"), AccountFocus::None);
        result.databaseUnreadable = true;
        return result;
    }
    if (institutions == 0)
        return refuse(QStringLiteral("安裝不完整（缺園所基本資料），請移除本系統，然後重新安裝！"), AccountFocus::None);
    if (TrimText(userId).isEmpty())
        return refuse(QStringLiteral("請輸入帳號"), AccountFocus::Account);
    gUserID = AsciiUpper(TrimText(userId));
    const QString typed = TrimText(password);

    struct Row {
        QString password;
        bool passwordNull;
        QString active;
    };
    QList<Row> rows;
    {
        OdbcReader r(QStringLiteral("Select USER_PSWD, ACTV_YN From UserMaster Where USER_ID = ") + SqlLiteral(gUserID));
        while (r.next())
            rows.append({r.text(1), r.isNull(1), r.text(2)});
    }
    if (rows.isEmpty())
        return refuse(QStringLiteral("無此帳號密碼，請重新輸入！"), AccountFocus::Account);
    const Row* match = nullptr;
    for (const Row& row : std::as_const(rows)) {
        if (!row.passwordNull && PasswordMatches(typed, row.password)) {
            match = &row;
            break;
        }
    }
    if (!match)
        return refuse(QStringLiteral("密碼錯誤，請重新輸入！"), AccountFocus::Password);
    const QString active = TrimText(match->active).toUpper();
    if (active == QLatin1String("Y")) {
        AccountPasswordCheck result;
        result.passed = true;
        // A clear row is rewritten as a hash, but only when every clear row of the id holds this
        // same password: the statement cannot tell such rows apart, and another row's different
        // password must not be overwritten.
        bool sameClearPassword = true;
        for (const Row& row : std::as_const(rows))
            if (!row.passwordNull && !IsPasswordHash(row.password) && !PasswordMatches(typed, row.password))
                sameClearPassword = false;
        result.storedInClear = !IsPasswordHash(match->password) && sameClearPassword;
        return result;
    }
    if (active.isEmpty())
        return refuse(QStringLiteral("密碼錯誤，請重新輸入！"), AccountFocus::Password);
    return refuse(QStringLiteral("此帳號已失效，請重新輸入！"), AccountFocus::Account);
}

void RewriteClearPassword(const QString& typed)
{
    const QString hash = HashPassword(TrimText(typed));
    if (hash.isEmpty())
        return;
    // The hash is a bound value, so it never stands in the statement or in its failure box.
    ExecWriteWithSecret(QStringLiteral("Update UserMaster Set USER_PSWD = ? Where USER_ID = ") + SqlLiteral(gUserID) +
                            QStringLiteral(" And USER_PSWD Is Not Null And USER_PSWD Not Like '$y$%'"),
                        hash);
}
