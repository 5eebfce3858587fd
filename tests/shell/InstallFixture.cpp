/*
 * Builds a throwaway installation for each test and gives it a database in two steps: SQLite
 * writes the file directly, then the program opens it as Connect.txt directs. SetUp must run
 * first, since the other helpers build their paths from root.
 */
#include "InstallFixture.h"

#include <QDir>
#include <QFile>
#include <sqlite3.h>

void InstallFixture::SetUp()
{
    MsgPort::setProgramTitle(QStringLiteral("Quillmeade"));
    // A Chinese folder name: paths reach the driver as UTF-8.
    root = tmp.path() + QStringLiteral("/學校安裝");
    QDir().mkpath(root + QStringLiteral("/ExeFile"));
    QDir().mkpath(root + QStringLiteral("/Database"));
    SetProgramFolder(root + QStringLiteral("/ExeFile"));
    gExecStatus.clear();
    gOdbcErrMsg.clear();
}

void InstallFixture::TearDown()
{
    // Runs before the members are destroyed, so the database is closed while the temporary folder
    // still exists.
    CloseDatabase();
    SetProgramFolder(QString());
}

void InstallFixture::writeConnect(const QByteArray& content)
{
    QFile f(root + QStringLiteral("/ExeFile/Connect.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

void InstallFixture::runDirect(const QStringList& statements)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dbFile().toUtf8().constData(), &db), SQLITE_OK);
    for (const QString& s : statements) {
        char* err = nullptr;
        const int rc = sqlite3_exec(db, s.toUtf8().constData(), nullptr, nullptr, &err);
        EXPECT_EQ(rc, SQLITE_OK) << s.toStdString() << ": " << (err ? err : "");
        // SQLite allocates the error text; on success it is null, which sqlite3_free accepts.
        sqlite3_free(err);
    }
    sqlite3_close(db);
}

void InstallFixture::createDatabase(const QStringList& statements)
{
    // SQLite writes nothing to a new file until the first change, so setting the version gives it
    // a header even without further statements.
    QStringList all{QStringLiteral("PRAGMA user_version = 1")};
    all += statements;
    runDirect(all);
}

void InstallFixture::openWith(const QStringList& statements)
{
    createDatabase(statements);
    writeConnect("APP.PATH=(LOCAL)\r\n");
    ASSERT_TRUE(OpenDatabase()) << rec.texts().join(u'|').toStdString();
    // Tests can then count only their own messages.
    rec.clear();
}

QStringList InstallFixture::column(const QString& sql)
{
    QStringList values;
    OdbcReader r(sql);
    while (r.next())
        values << r.text(1, QStringLiteral("<NULL>"));
    return values;
}
