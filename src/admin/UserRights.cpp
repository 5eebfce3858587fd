/*
 * Reads the program catalogue, the active accounts and one account's rights through OdbcReader,
 * and replaces that account's rights within one SaveTransaction. The fixed category list decides
 * both which catalogue rows are kept and in what order they come out. Rights are compared as text
 * keys, so whoever looks one up in the set from LoadUserRightKeys has to build the key with
 * RightKey too.
 */
#include "UserRights.h"

#include "RunState.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

#include <QStringList>

const QList<ProgramCategory>& ProgramCategories()
{
    static const QList<ProgramCategory> categories{
        {QStringLiteral("Class"), QStringLiteral("班級管理")},
        {QStringLiteral("Student"), QStringLiteral("學生管理")},
        {QStringLiteral("Fee"), QStringLiteral("學費管理")},
        {QStringLiteral("Receive"), QStringLiteral("銷帳管理")},
        {QStringLiteral("Report"), QStringLiteral("學費分析報表")},
        {QStringLiteral("Employee"), QStringLiteral("員工管理")},
        {QStringLiteral("Finance"), QStringLiteral("收支管理")},
        {QStringLiteral("Backup"), QStringLiteral("備份還原")},
        {QStringLiteral("Permission"), QStringLiteral("權限管理")},
        {QStringLiteral("Update"), QStringLiteral("系統更新")},
    };
    return categories;
}

QString CategoryName(const QString& progType)
{
    for (const ProgramCategory& c : ProgramCategories())
        if (c.progType == progType)
            return c.name;
    return QString();
}

QList<RightsProgram> LoadRightsPrograms()
{
    struct Read {
        QString type, id, desc;
    };
    QList<Read> read;
    {
        // The inner block ends the reader before the grouping below starts; the rows live on in
        // the list.
        OdbcReader r(QStringLiteral("Select PROG_TYPE, PROG_ID, PROG_DESC From ProgMaster Order By PROG_TYPE, DATA_SEQ"));
        while (r.next())
            read.append({r.text(1), r.text(2), r.text(3)});
    }
    QList<RightsProgram> programs;
    // With the categories in the outer loop their order wins over the query's PROG_TYPE order,
    // while rows of one category keep their DATA_SEQ order. The match is exact: a row of type
    // "fee" does not join "Fee" and is dropped.
    for (const ProgramCategory& c : ProgramCategories())
        for (const Read& p : std::as_const(read))
            if (p.type == c.progType)
                programs.append({c.name, p.id, p.desc});
    return programs;
}

QList<ActiveUser> LoadActiveUsers()
{
    QList<ActiveUser> users;
    OdbcReader r(QStringLiteral("Select USER_ID, USER_NAME From UserMaster Where ACTV_YN = 'Y' Order By USER_ID"));
    while (r.next())
        users.append({r.text(1), r.text(2)});
    return users;
}

// leftJustified pads but does not cut: "A01" gets five blanks, an ID of eight or more characters
// runs straight into the name.
QString UserListText(const ActiveUser& user) { return user.userId.leftJustified(8, u' ') + user.userName; }

QString RightKey(const QString& progId, const QString& letter)
{
    // Program " fee01 " with letter "a" gives "FEE01|A".
    return TrimText(progId).toUpper() + u'|' + TrimText(letter).toUpper();
}

QSet<QString> LoadUserRightKeys(const QString& userId)
{
    QSet<QString> keys;
    OdbcReader r(QStringLiteral("Select PROG_ID, FUNC_ID From UserProgFunc Where USER_ID = ") + SqlLiteral(userId)
                 + QStringLiteral(" Order By PROG_ID"));
    while (r.next())
        keys.insert(RightKey(r.text(1), r.text(2)));
    return keys;
}

bool SaveUserRights(const QString& userId, const QList<QPair<QString, QString>>& rights)
{
    // Taken once before the loop, so the rows of one save carry the same stamp even when it runs
    // across a second.
    const QString date = CurrentDateText();
    const QString time = CurrentTimeText();
    SaveTransaction tx;
    // The old rights go first; with an empty list the account is left with none.
    tx.exec(QStringLiteral("Delete From UserProgFunc Where USER_ID = ") + SqlLiteral(userId));
    for (const auto& [progId, letter] : rights) {
        if (!tx.ok())
            break;
        tx.exec(QStringLiteral("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID, REMK, ENTRY_ID, ENTRY_DATE, "
                               "ENTRY_TIME, MODIFY_ID, MODIFY_DATE, MODIFY_TIME) Values (")
                + QStringList{SqlLiteral(userId), SqlLiteral(progId), SqlLiteral(letter), SqlLiteral(QString()),
                              SqlLiteral(gUserID), SqlLiteral(date), SqlLiteral(time), SqlLiteral(gUserID),
                              SqlLiteral(date), SqlLiteral(time)}
                      .join(QStringLiteral(", "))
                + u')');
    }
    return tx.commit();
}
