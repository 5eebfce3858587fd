/*
 * Checks how the database location is read from Connect.txt and completed. The first line that is
 * not empty must begin with APP.PATH= in any letter case, and what follows it, without outer
 * blanks, is the location. A missing file or a wrong line gives an empty location and one message
 * box. (LOCAL) is then turned into the path of the installed database, and the bare path is what
 * stands before the first semicolon.
 */
#include "ConnectFile.h"
#include "InstallFixture.h"

using ConnectFile = InstallFixture;

TEST_F(ConnectFile, LocationRules)
{
    const QString fileMissing = QStringLiteral("資料庫連結資訊檔案遺失，無法讓您使用本系統！");
    const QString content = QStringLiteral("資料庫連結資訊檔案內容遺失，無法讓您使用本系統！");
    // An empty message means that no box may appear. So "APP.PATH=" and "DB=(LOCAL)" both give an
    // empty location, but only the second is reported. In the third case the later APP.PATH line
    // is ignored, and the location keeps its inner semicolons.
    struct Case {
        QByteArray file;
        QString location;
        QString message;
    } cases[] = {
        {"\n\nAPP.PATH=(LOCAL)\n", QStringLiteral("(LOCAL)"), {}},
        {"app.path=(local)", QStringLiteral("(local)"), {}},
        {"App.Path=  /data/學校.mdb;UID=;PWD=;  \r\nAPP.PATH=/other.mdb\n", QStringLiteral("/data/學校.mdb;UID=;PWD=;"), {}},
        {"\r\n\r\nAPP.PATH=/x.mdb\r\n", QStringLiteral("/x.mdb"), {}},
        {"   \nAPP.PATH=(LOCAL)\n", {}, content},  // a line of blanks is not empty
        {" APP.PATH=(LOCAL)\n", {}, content},     // blanks before the prefix
        {"APP.PAT", {}, content},
        {"DB=(LOCAL)\n", {}, content},
        {"", {}, content},
        {"\n\n\n", {}, content},
        {"APP.PATH=", {}, {}},                    // nothing follows: no message
        {"APP.PATH=    \n", {}, {}},
    };
    for (const Case& c : cases) {
        rec.clear();
        writeConnect(c.file);
        EXPECT_EQ(ReadDatabaseLocation(), c.location) << c.file.constData();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(rec.shown.isEmpty()) << c.file.constData();
        } else {
            // Must stop the test on failure, since the lines below read the first box.
            ASSERT_EQ(rec.shown.size(), 1) << c.file.constData();
            EXPECT_EQ(rec.shown[0].text, c.message);
            EXPECT_EQ(rec.shown[0].title, QStringLiteral("檢查"));
            EXPECT_EQ(rec.shown[0].icon, MsgPort::Icon::Information);
        }
    }
    rec.clear();
    // The loop has left a file behind, so it has to go before the missing-file message can be
    // checked.
    QFile::remove(ConnectFilePath());
    EXPECT_EQ(ReadDatabaseLocation(), QString());
    EXPECT_EQ(rec.texts(), QStringList{fileMissing});
}

TEST_F(ConnectFile, AByteOrderMarkIsNoPartOfTheFirstLine)
{
    // The literal is split because a hex escape takes in every hex digit that follows, and the A
    // of APP would become part of \xBF.
    writeConnect("\xEF\xBB\xBF" "APP.PATH=/data/學校.mdb\r\n");
    EXPECT_EQ(ReadDatabaseLocation(), QStringLiteral("/data/學校.mdb"));
    // Here the mark stands alone on the first line. Unless it is removed before the search, that
    // line would not count as empty and the location would be refused.
    writeConnect("\xEF\xBB\xBF\r\n\r\napp.path=(LOCAL)\r\n");
    EXPECT_EQ(ReadDatabaseLocation(), QStringLiteral("(LOCAL)"));
    EXPECT_TRUE(rec.shown.isEmpty());
}

TEST_F(ConnectFile, LocalAndThePathBeforeTheFirstSemicolon)
{
    EXPECT_EQ(ConnectFilePath(), root + QStringLiteral("/ExeFile/Connect.txt"));
    for (const QString& local : {QStringLiteral("(LOCAL)"), QStringLiteral("(local)"), QStringLiteral("(Local)")})
        EXPECT_EQ(CompleteDatabaseLocation(local), root + QStringLiteral("/Database/Dovura.mdb;UID=;PWD=;"));
    // A full path passes through unchanged; the ";UID=;PWD=;" ending is added only for (LOCAL).
    EXPECT_EQ(CompleteDatabaseLocation(QStringLiteral("/a/b.mdb")), QStringLiteral("/a/b.mdb"));
    EXPECT_EQ(DatabasePathOf(QStringLiteral("/a/b.mdb;UID=;PWD=;")), QStringLiteral("/a/b.mdb"));
    EXPECT_EQ(DatabasePathOf(QStringLiteral("/a/b.mdb")), QStringLiteral("/a/b.mdb"));

    // A program started from another folder still reads ExeFile's Connect.txt.
    QDir().mkpath(root + QStringLiteral("/Tools"));
    SetProgramFolder(root + QStringLiteral("/Tools"));
    EXPECT_EQ(ConnectFilePath(), root + QStringLiteral("/ExeFile/Connect.txt"));
}
