/*
 * Checks, stores, deletes and lists the accounts of UserMaster. A blank password box is accepted
 * only while the loaded account's own id is still in the entry. Saving deletes the row and inserts
 * a new one, so a kept password has to be fetched before the Delete. The functions that load and
 * list accounts do not select the password column.
 */
#include "UserAccounts.h"

#include "AdminUi.h"
#include "MessagePort.h"
#include "PasswordHash.h"
#include "RunState.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

#include <QStringList>

namespace {
const QString kCheck = QStringLiteral("檢查");

bool refuse(const QString& text, const char* box, QString* focus)
{
    ShowMessage(text, kCheck, MsgPort::Icon::Information);
    if (focus)
        *focus = QString::fromLatin1(box);
    return false;
}
}  // namespace

bool KeepsStoredPassword(const UserAccountEntry& e, const QString& loadedUserId)
{
    // An empty loadedUserId means there is no account to keep a password from. Changing the id
    // also ends the exception: with "amy" loaded and "bob" typed, a blank password is refused.
    return TrimText(e.password).isEmpty() && !loadedUserId.isEmpty() && TrimText(e.userId) == loadedUserId;
}

bool CheckUserAccount(const UserAccountEntry& e, const QString& loadedUserId, QString* focus)
{
    if (focus)
        focus->clear();
    if (TrimText(e.userId).isEmpty())
        return refuse(QStringLiteral("【帳號】不可空白"), "txtUSER_ID", focus);
    if (TrimText(e.userName).isEmpty())
        return refuse(QStringLiteral("【姓名】不可空白"), "txtUSER_NAME", focus);
    if (TrimText(e.password).isEmpty() && !KeepsStoredPassword(e, loadedUserId))
        return refuse(QStringLiteral("【密碼】不可空白"), "txtUSER_PSWD", focus);
    if (e.active.isEmpty())
        return refuse(QStringLiteral("【有效否】不可空白"), "cboACTV_YN", focus);
    return true;
}

bool SaveUserAccount(const UserAccountEntry& e, bool keepPassword, QString* focus)
{
    const QString date = CurrentDateText();
    const QString time = CurrentTimeText();
    const QString id = TrimText(e.userId);

    SaveTransaction tx;
    if (!tx.ok())
        return false;
    QString stored;
    // Both branches must leave a non-empty stored form before the old row is deleted. The kept
    // form is read within the transaction and written back as it is, without being hashed again.
    if (keepPassword) {
        bool ok = false;
        stored = FetchSingleValue(QStringLiteral("Select USER_PSWD From UserMaster Where USER_ID = ") + SqlLiteral(id),
                                  &ok);
        if (!ok)
            return false;
        if (stored.isEmpty()) {
            // The account has gone (or never had a password): no account is stored without one.
            tx.rollback();
            return refuse(QStringLiteral("【密碼】不可空白"), "txtUSER_PSWD", focus);
        }
    } else {
        stored = HashPassword(e.password);
        if (stored.isEmpty()) {
            tx.rollback();
            return false;
        }
    }
    // For a new id this finds no row, so new and changed accounts take the same path. The inserted
    // row gets fresh entry columns as well as modify columns.
    tx.exec(QStringLiteral("Delete From UserMaster Where USER_ID = ") + SqlLiteral(id));
    // Only the first character of the active text is stored, while ActiveText knows just "Y" and
    // "N".
    const QString sql =
        QStringLiteral("Insert Into UserMaster (USER_ID, USER_NAME, USER_PSWD, ACTV_YN, REMK, ENTRY_ID, ENTRY_DATE, "
                       "ENTRY_TIME, MODIFY_ID, MODIFY_DATE, MODIFY_TIME) Values (")
        + QStringList{SqlLiteral(id),      SqlLiteral(e.userName), SqlLiteral(stored),  SqlLiteral(e.active.left(1)),
                      SqlLiteral(QString()), SqlLiteral(gUserID),  SqlLiteral(date),    SqlLiteral(time),
                      SqlLiteral(gUserID), SqlLiteral(date),       SqlLiteral(time)}
              .join(QStringLiteral(", "))
        + u')';
    // The second argument is the stored form as it stands inside the statement, with each quote
    // doubled ("a'b" becomes "a''b"), so that it can be found and hidden there. This write
    // bypasses tx.exec, so its failure has to be handed to tx by hand.
    if (tx.ok() && !admin::ExecWriteHidden(sql, TrimText(stored).replace(u'\'', QStringLiteral("''"))))
        tx.fail();
    return tx.commit();
}

bool DeleteUserAccount(const QString& userId)
{
    const QString id = SqlLiteral(TrimText(userId));
    // Both Deletes share one transaction, so an account does not disappear while its rights stay
    // behind.
    SaveTransaction tx;
    tx.exec(QStringLiteral("Delete From UserMaster Where USER_ID = ") + id);
    tx.exec(QStringLiteral("Delete From UserProgFunc Where USER_ID = ") + id);
    return tx.commit();
}

std::optional<UserAccountRow> LoadUserAccount(const QString& userId)
{
    // The id is used as given, without the trimming that saving and deleting apply.
    OdbcReader r(QStringLiteral("Select USER_ID, USER_NAME, ACTV_YN From UserMaster Where USER_ID = ")
                     + SqlLiteral(userId),
                 gDbc2, gStmt2);
    if (!r.next())
        return std::nullopt;
    return UserAccountRow{r.text(1), r.text(2), r.text(3)};
}

QList<UserAccountRow> ListUserAccounts()
{
    QList<UserAccountRow> rows;
    OdbcReader r(QStringLiteral("Select USER_ID, USER_NAME, ACTV_YN From UserMaster Order By USER_ID"));
    while (r.next())
        rows.append({r.text(1), r.text(2), r.text(3)});
    return rows;
}

QString ActiveText(const QString& stored)
{
    if (stored == QLatin1String("Y"))
        return QStringLiteral("是");
    if (stored == QLatin1String("N"))
        return QStringLiteral("否");
    // Any other stored value, empty or lower-case included, shows as blank.
    return QString();
}
