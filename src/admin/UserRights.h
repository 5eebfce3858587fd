#pragma once
// Rights per program: which letters (A add, U update, D delete, Q query, P print) an account
// holds on each program of the catalogue.
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

struct ProgramCategory {
    QString progType, name;
};
// The categories in the order the rights grid lists them.
const QList<ProgramCategory>& ProgramCategories();
// The display name of a PROG_TYPE (exactly one of the codes), "" for none.
QString CategoryName(const QString& progType);

// The letters of the grid's right columns, in column order.
inline const QString kRightLetters = QStringLiteral("AUDQP");

struct RightsProgram {
    QString category, progId, progDesc;
};
// The catalogue grouped by category in the categories' order, by DATA_SEQ within each;
// programs of no category are left out.
QList<RightsProgram> LoadRightsPrograms();

struct ActiveUser {
    QString userId, userName;
};
// The active accounts, ordered by USER_ID.
QList<ActiveUser> LoadActiveUsers();
// An entry of the account list: the ID, blanks up to 8 characters, the name.
QString UserListText(const ActiveUser& user);

// The account's rights as "PROG_ID|LETTER" keys, trimmed and upper-cased.
QSet<QString> LoadUserRightKeys(const QString& userId);
QString RightKey(const QString& progId, const QString& letter);

// Replaces the account's rights by the given (program id, letter) pairs, in order, as one
// transaction on pair 2. True once committed.
bool SaveUserRights(const QString& userId, const QList<QPair<QString, QString>>& rights);
