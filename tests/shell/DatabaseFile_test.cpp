// The database file is checked before anything opens it.
#include "DatabaseFile.h"
#include "InstallFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

using DatabaseFileTest = InstallFixture;

TEST_F(DatabaseFileTest, OnlyASoundDatabaseFilePasses)
{
    createDatabase();
    EXPECT_EQ(DatabaseFileProblem(dbFile()), QString());
    EXPECT_EQ(DatabaseFileProblem(tmp.file("missing.mdb")), QString());  // the connection says so

    const struct {
        const char* name;
        QByteArray bytes;
        const char* says;
    } cases[] = {
        {"empty.mdb", QByteArray(), " 不是本系統的資料庫檔案，無法開啟！"},
        {"text.mdb", QByteArray("Standard Jet DB\r\n"), " 不是本系統的資料庫檔案，無法開啟！"},
        {"short.mdb", QByteArray("SQLite"), " 不是本系統的資料庫檔案，無法開啟！"},
    };
    for (const auto& c : cases) {
        const QString path = tmp.file(c.name);
        writeBytes(path, c.bytes);
        EXPECT_EQ(DatabaseFileProblem(path), QDir::toNativeSeparators(path) + QString::fromUtf8(c.says)) << c.name;
    }
    QDir().mkpath(tmp.file("folder.mdb"));
    EXPECT_EQ(DatabaseFileProblem(tmp.file("folder.mdb")),
              QDir::toNativeSeparators(tmp.file("folder.mdb")) + QStringLiteral(" 不是資料庫檔案，無法開啟！"));
}

// An empty file named by Connect.txt is not made into a database: the opening stops with one
// message naming it, and the file stays as it was.
TEST_F(DatabaseFileTest, AnEmptyFileIsNotMadeIntoADatabase)
{
    QDir().mkpath(root + "/Database");
    writeBytes(dbFile(), QByteArray());
    writeConnect("APP.PATH=(LOCAL)\r\n");
    EXPECT_FALSE(OpenDatabase());
    ASSERT_EQ(rec.texts().size(), 1);
    EXPECT_TRUE(rec.texts()[0].endsWith(QStringLiteral(" 不是本系統的資料庫檔案，無法開啟！")));
    EXPECT_TRUE(rec.texts()[0].contains(QStringLiteral("Dovura.mdb")));
    EXPECT_EQ(QFileInfo(dbFile()).size(), 0);
}

}  // namespace
