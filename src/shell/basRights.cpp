/*
 * Keeps one user's rights for one program as letters in gUserRights and answers questions from
 * that list alone. LoadUserRights must run first; its next call replaces the list, so the answers
 * belong to the latest user and program loaded. HasRight turns an action word into its letter and
 * looks it up, and HasSaveRight builds on it.
 */
#include "basRights.h"

#include "MessagePort.h"
#include "RunState.h"
#include "basComFunc.h"
#include "basOdbc.h"

namespace {
void refuse(const QString& text) { ShowMessage(text, QStringLiteral("檢查"), MsgPort::Icon::Information); }
}

void LoadUserRights(const QString& progId, const QString& userId)
{
    // Entry 0 is an empty placeholder, so the letters start at index 1.
    gUserRights = QStringList{QString()};
    OdbcReader r(QStringLiteral("Select FUNC_ID From UserProgFunc ")
                 + QStringLiteral(" Where USER_ID = ") + SqlLiteral(userId)
                 + QStringLiteral(" And PROG_ID = ") + SqlLiteral(progId)
                 + QStringLiteral(" Order By FUNC_ID "));
    while (r.next())
        gUserRights.append(r.text(1).toUpper());
}

QString RightLetterOf(const QString& action)
{
    const QString a = action.toUpper();
    if (a == u"ADD")
        return QStringLiteral("A");
    if (a == u"UPDATE")
        return QStringLiteral("U");
    if (a == u"DELETE")
        return QStringLiteral("D");
    // Moving between records counts as querying: "Next" becomes "NEXT" and needs Q.
    if (a == u"QUERY" || a == u"FIRST" || a == u"PREVIOUS" || a == u"NEXT" || a == u"LAST" || a == u"BROWSE")
        return QStringLiteral("Q");
    if (a == u"PRINT" || a == u"EXCEL")
        return QStringLiteral("P");
    return QString();
}

bool HasRight(const QString& action, bool showMessage)
{
    const QString letter = RightLetterOf(action);
    // An unknown word needs no letter and is never granted (not even by an empty entry).
    if (letter.isEmpty())
        return false;
    // With the list "", "A", "Q", the word "Last" matches at index 2, while "Delete" finds no D
    // and goes on to the refusal.
    for (int i = 1; i < gUserRights.size(); ++i)
        if (gUserRights[i] == letter)
            return true;
    if (showMessage) {
        if (letter == u"Q")
            refuse(QStringLiteral("無查詢權限！"));
        else if (letter == u"A")
            refuse(QStringLiteral("無新增權限！"));
        else if (letter == u"U")
            refuse(QStringLiteral("無修改權限！"));
        else if (letter == u"P")
            refuse(QStringLiteral("無列印權限！"));
        else if (letter == u"D")
            refuse(QStringLiteral("無刪除權限！"));
    }
    return false;
}

bool HasSaveRight()
{
    // The three questions are asked silently so that a refusal shows one box, not three.
    if (HasRight(QStringLiteral("Add"), false) || HasRight(QStringLiteral("Update"), false)
        || HasRight(QStringLiteral("Delete"), false))
        return true;
    refuse(QStringLiteral("無存檔權限！"));
    return false;
}
