/*
 * Checks where the per-user work databases live and how they come to exist. EnsureWorkDatabase
 * copies the shipped Data.mdb to the user's folder once and then leaves the copy alone, while
 * EnsureMdbFile sees to it that a path holds a readable database and answers "Y" or "N". The files
 * and the report folder must be closed to group and others, which the tests check with one shared
 * mask.
 */
#include "DbEngine.h"
#include "ShippedDatabases.h"
#include "TempDir.h"
#include "WorkDatabases.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace schema;

namespace {

// Masking a file's permissions with this must leave nothing. The owner's bits are not in it, so
// they are not checked.
const QFile::Permissions kGroupOrOther = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                         QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

TEST(WorkDatabases, LiveInPerUserFolders)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    EXPECT_EQ(WorkDataMdbPath(), base + "/QelWork/WorkData.Mdb");
    EXPECT_EQ(StudentReportMdbPath(), base + "/qeleducwk/Data.Mdb");
    EXPECT_EQ(QFileInfo(base + "/qeleducwk").permissions() & kGroupOrOther, QFile::Permissions());
}

class WorkDbTest : public ::testing::Test {
protected:
    TempDir dir;
    QString shipped = dir.file("Database");
    // Neither "user" nor "qeleducwk" exists at the start, so EnsureWorkDatabase has to create the
    // folders as well as the file.
    QString target = dir.file("user/qeleducwk/Data.Mdb");

    void SetUp() override
    {
        QDir().mkpath(shipped);
        ASSERT_TRUE(MakeReportWorkDatabase(shipped + "/Data.mdb"));
    }
};

TEST_F(WorkDbTest, LoginCopiesTheShippedFileOnceIntoAPrivateFolder)
{
    EnsureWorkDatabase(shipped, target);
    ASSERT_TRUE(QFileInfo::exists(target));
    EXPECT_EQ(QFileInfo(target).permissions() & kGroupOrOther, QFile::Permissions());
    EXPECT_EQ(QFileInfo(QFileInfo(target).absolutePath()).permissions() & kGroupOrOther, QFile::Permissions());
    EXPECT_TRUE(dbe::Database::open(target)->hasTable("WK_QS11010_3"));

    // A second login leaves the copy as it is, even when the shipped file is newer.
    ASSERT_TRUE(dbe::Database::open(target)->exec("INSERT INTO WK_QS11010_3 (SORT_NO) VALUES (1)"));
    // Each side now has a mark of its own: the row is only in the copy, the table Newer only in
    // the shipped file. One row and no Newer proves the copy was not replaced.
    ASSERT_TRUE(dbe::Database::open(shipped + "/Data.mdb")->exec("CREATE TABLE Newer (X)"));
    EnsureWorkDatabase(shipped, target);
    auto db = dbe::Database::open(target);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM WK_QS11010_3").toInt(), 1);
    EXPECT_FALSE(db->hasTable("Newer"));
}

// With nothing to copy, no empty database may be put in its place, yet the user's folder is still
// made.
TEST_F(WorkDbTest, NoShippedFileLeavesNothing)
{
    EnsureWorkDatabase(dir.file("NoFolder"), target);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(QFileInfo(QFileInfo(target).absolutePath()).isDir());
}

TEST_F(WorkDbTest, EnsureMdbFileCases)
{
    const QString path = dir.file("WorkData.Mdb");
    EXPECT_EQ(EnsureMdbFile(path), "Y");  // made
    EXPECT_EQ(QFileInfo(path).permissions() & kGroupOrOther, QFile::Permissions());
    ASSERT_TRUE(dbe::Database::open(path)->exec("CREATE TABLE Keep (X); INSERT INTO Keep VALUES (1)"));
    EXPECT_EQ(EnsureMdbFile(path), "Y");  // valid: untouched
    EXPECT_EQ(dbe::Database::open(path)->scalar("SELECT X FROM Keep").toInt(), 1);

    QFile junk(path);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Filler bytes without an SQLite header, so the file cannot be opened as a database. Truncate
    // has already dropped the table Keep, which is why no tables are expected afterwards.
    junk.write(QByteArray(2048, 'z'));
    junk.close();
    EXPECT_EQ(EnsureMdbFile(path), "Y");  // no database: replaced by an empty one
    EXPECT_TRUE(dbe::Database::open(path)->tableNames().isEmpty());

    // A folder in the way is neither removed nor replaced, and the answer is "N". FileExistsYn
    // still says "Y" for it, so that answer alone does not prove there is a usable file.
    const QString folder = dir.file("AFolder.Mdb");
    QDir().mkpath(folder);
    EXPECT_EQ(EnsureMdbFile(folder), "N");
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(FileExistsYn(folder), "Y");
    EXPECT_EQ(FileExistsYn(dir.file("none")), "N");
}

}  // namespace
