#include "FtpServer.h"
#include "HttpsServer.h"
#include "RemoteChannel.h"
#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Records the stop instead of ending the program.
struct StopRecorder {
    QStringList stops;
    Remote::FailureStop previous;
    StopRecorder()
    {
        previous = Remote::setFailureStop([this](const QString& a) { stops << a; });
    }
    ~StopRecorder()
    {
        Remote::setFailureStop(previous);
        Remote::setTryFilter({});
    }
};

// A server tree like the maker's: <server>/Fendrel/Data/系統更新/.
struct ServerTree {
    TempDir tmp;
    QString server = tmp.file("server");
    QString local = tmp.file("local");
    QString address = QUrl::fromLocalFile(server).toString() + "/";
    ServerTree()
    {
        QDir().mkpath(local);
        WriteFile(server + "/Fendrel/Data/系統更新/Dovura.txt", "20240101\r\nDovura\r\n");
        WriteFile(server + "/Fendrel/Data/系統更新/Corp.TXT", "20240102\r\n");
        WriteFile(server + "/Fendrel/Data/系統更新/readme.doc", "x");
        QDir().mkpath(server + "/Fendrel/Data/系統更新/sub.txt");
        QDir().mkpath(server + "/Fendrel/Data/空");
    }
};

}  // namespace

TEST(RemotePaths, ServerFolderTextsBecomePathsUnderTheAddress)
{
    struct Row {
        const char* address;
        const char* path;
        const char* url;
    } rows[] = {
        {"file:///srv/maker/", "D:\\Fendrel\\Data\\系統更新\\",
         "file:///srv/maker/Fendrel/Data/%E7%B3%BB%E7%B5%B1%E6%9B%B4%E6%96%B0/"},
        {"ftp://127.0.0.1:2121", "D:\\Fendrel\\1234\\a b.txt", "ftp://127.0.0.1:2121/Fendrel/1234/a%20b.txt"},
        {"sftp://u@host/home/f/", "D:\\Fendrel-Ovra\\", "sftp://u@host/home/f/Fendrel-Ovra/"},
        {"/srv/maker", "D:\\x\\y#1.txt", "file:///srv/maker/x/y%231.txt"},
        {"https://h/", "D:\\Fendrel\\..\\secret\\", ""},
        {"https://h/", "D:\\Fendrel\\.\\x", ""},
        {"", "D:\\Fendrel\\", ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Remote::ServerPathUrl(QString::fromUtf8(r.address), QString::fromUtf8(r.path)),
                  QString::fromUtf8(r.url))
            << r.address << " " << r.path;
}

TEST(RemotePaths, OnlyPlainFileNames)
{
    struct Row {
        const char* name;
        bool plain;
    } rows[] = {
        {"Dovura.txt", true}, {"銷帳 2024.txt", true}, {"..", false}, {".", false},
        {"../evil.txt", false}, {"..\\evil.txt", false}, {"a/b.txt", false}, {"C:evil", false},
        {"", false}, {" lead.txt", false}, {"nl\n.txt", false}, {"..txt", true},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Remote::IsPlainFileName(QString::fromUtf8(r.name)), r.plain) << r.name;
    EXPECT_EQ(Remote::LocalFileIn("/tmp/x", "../evil.txt"), QString());
    EXPECT_EQ(Remote::LocalFileIn("/tmp/x", "a.txt"), QString("/tmp/x/a.txt"));
}

TEST(RemotePaths, ListingParsers)
{
    EXPECT_EQ(Remote::ParseNameList("a.txt\r\n../b.txt\r\n\r\nc d.txt\n"),
              QStringList({"a.txt", "../b.txt", "c d.txt"}));
    EXPECT_EQ(Remote::ParseMlsd("type=cdir;perm=el; .\r\ntype=dir;size=0; sub\r\n"
                                "type=file;size=3;modify=20240101; x y.txt\r\n"),
              QStringList({"x y.txt"}));
    EXPECT_EQ(Remote::ParseLongList("drwxr-xr-x 2 u g 4096 Jan  1 12:00 sub\n"
                                    "-rw-r--r-- 1 u g   12 Jan  1 12:00 a b.txt\n"
                                    "lrwxrwxrwx 1 u g   12 Jan  1 12:00 l -> a\n"),
              QStringList({"a b.txt"}));
    EXPECT_EQ(Remote::FilterNames({"a.txt", "B.TXT", "c.doc", "../d.txt", "txt"}, "txt"),
              QStringList({"a.txt", "B.TXT"}));
    EXPECT_EQ(Remote::FilterNames({"a.txt", "c.doc"}, ""), QStringList({"a.txt", "c.doc"}));
}

TEST(RemotePaths, PasswordIsNotShown)
{
    EXPECT_EQ(Remote::AddressForDisplay("sftp://user:secret@host/x/"), QString("sftp://user@host/x/"));
    EXPECT_EQ(Remote::AddressForDisplay("file:///srv/x/"), QString("file:///srv/x/"));
    // Addresses a URL parser takes apart wrongly or not at all keep no password either.
    const struct { const char* in; const char* shown; } cases[] = {
        {"ftp://user:s/cret@host/x/", "ftp://user@host/x/"},
        {"ftps://user:s#cret@host/x/", "ftps://user@host/x/"},
        {"sftp://user:p@cret@host/x/", "sftp://user@host/x/"},
        {"https://user:s cret@host/x/", "https://user@host/x/"},
        {"user:cret@host", "user@host"},
        {"ftp://user:cret@host/a@b/", "ftp://user@b/"},
        {"ftp://host/a@b/", "ftp://host/a@b/"},
        // in the query, and a colon written percent-encoded
        {"https://host/x/?password=cret", "https://host/x/"},
        {"https://host/x/?user=a&token=cret", "https://host/x/"},
        {"https://host/x?mail=a@b.c&token=cret", "https://host/x"},
        {"ftp://user%3Acret@host/x/", "ftp://user@host/x/"},
        {"ftp://user%3acret@host/x/", "ftp://user@host/x/"},
        {"https://host/x/#token=cret", "https://host/x/"},
    };
    for (const auto& c : cases) {
        const QString shown = Remote::AddressForDisplay(QString::fromUtf8(c.in));
        EXPECT_EQ(shown, QString::fromUtf8(c.shown)) << c.in;
        EXPECT_FALSE(shown.contains("cret")) << c.in;
    }
}

TEST(RemoteFile, ListsAndDownloadsUnderFileAddress)
{
    ServerTree t;
    StopRecorder stop;
    QStringList files;
    QString status;
    ASSERT_TRUE(Remote::ListServerFolder(t.address, "D:\\Fendrel\\Data\\系統更新\\", "txt", files, status));
    EXPECT_EQ(status, "OK");
    files.sort();
    EXPECT_EQ(files, QStringList({"Corp.TXT", "Dovura.txt"}));  // no folder, no other ending

    ASSERT_TRUE(Remote::ListServerFolder(t.address, "D:\\Fendrel\\Data\\系統更新\\", "", files, status));
    EXPECT_EQ(files.size(), 3);

    const QString local = t.local + "/Dovura.txt";
    QString dlStatus;
    ASSERT_TRUE(Remote::DownloadServerFile(t.address, "D:\\Fendrel\\Data\\系統更新\\Dovura.txt", local, &dlStatus));
    EXPECT_EQ(dlStatus, "OK");
    EXPECT_EQ(ReadFile(local), QByteArray("20240101\r\nDovura\r\n"));
    EXPECT_TRUE(stop.stops.isEmpty());
}

TEST(RemoteFile, EmptyAndMissingFolderGiveEmptyListWithoutStop)
{
    ServerTree t;
    StopRecorder stop;
    QStringList files{"stale"};
    QString status;
    EXPECT_TRUE(Remote::ListServerFolder(t.address, "D:\\Fendrel\\Data\\空\\", "", files, status));
    EXPECT_TRUE(files.isEmpty());
    EXPECT_EQ(status, "OK");
    EXPECT_TRUE(Remote::ListServerFolder(t.address, "D:\\Fendrel\\9999\\", "", files, status));
    EXPECT_TRUE(files.isEmpty());
    EXPECT_TRUE(stop.stops.isEmpty());
}

TEST(RemoteFile, AFolderThatCannotBeListedIsSaidSo)
{
    ServerTree t;
    StopRecorder stop;
    struct Case {
        const char* folder;
        bool unreadable;
    } cases[] = {
        {"D:\\Fendrel\\Data\\系統更新\\", false},
        {"D:\\Fendrel\\9999\\", false},                      // not there: empty
        {"D:\\Fendrel\\Data\\系統更新\\readme.doc\\", true},  // a file, no folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        QStringList files{"stale"};
        QString status;
        bool unreadable = !c.unreadable;
        EXPECT_TRUE(Remote::ListServerFolder(t.address, c.folder, "txt", files, status, &unreadable));
        EXPECT_EQ(unreadable, c.unreadable);
        EXPECT_EQ(files.isEmpty(), c.unreadable || QString(c.folder).contains("9999"));
    }
    EXPECT_TRUE(stop.stops.isEmpty());
}

TEST(RemoteFile, SecondTrySucceedsLikeTheFirst)
{
    ServerTree t;
    StopRecorder stop;
    QList<int> attempts;
    Remote::setTryFilter([&](int a) {
        attempts << a;
        return a >= 2;
    });
    QStringList files;
    QString status;
    EXPECT_TRUE(Remote::ListServerFolder(t.address, "D:\\Fendrel\\Data\\系統更新\\", "txt", files, status));
    EXPECT_EQ(files.size(), 2);
    EXPECT_EQ(attempts, QList<int>({1, 2}));
    EXPECT_TRUE(stop.stops.isEmpty());
}

TEST(RemoteFile, TenFailedTriesRunTheStopAndWriteNothing)
{
    ServerTree t;
    StopRecorder stop;
    int tries = 0;
    Remote::setTryFilter([&](int) {
        ++tries;
        return true;
    });
    const QString missingServer = QUrl::fromLocalFile(t.tmp.file("nowhere")).toString() + "/";
    QStringList files;
    QString status = "x";
    EXPECT_FALSE(Remote::ListServerFolder(missingServer, "D:\\Fendrel\\", "txt", files, status));
    EXPECT_EQ(status, QString());
    EXPECT_EQ(tries, 10);
    ASSERT_EQ(stop.stops.size(), 1);
    EXPECT_EQ(stop.stops[0], missingServer);

    tries = 0;
    const QString local = t.local + "/gone.txt";
    EXPECT_FALSE(Remote::DownloadServerFile(t.address, "D:\\Fendrel\\Data\\gone.txt", local));
    EXPECT_EQ(tries, 10);
    EXPECT_EQ(stop.stops.size(), 2);
    EXPECT_FALSE(QFile::exists(local));
}

TEST(RemoteFile, DownloadRefusesPathsOutsideTheFolders)
{
    ServerTree t;
    StopRecorder stop;
    int tries = 0;
    Remote::setTryFilter([&](int) {
        ++tries;
        return true;
    });
    EXPECT_FALSE(Remote::DownloadServerFile(t.address, "D:\\Fendrel\\Data\\系統更新\\Dovura.txt",
                                            t.local + "/../Dovura.txt"));
    EXPECT_FALSE(Remote::DownloadServerFile(t.address, "D:\\Fendrel\\Data\\..\\..\\etc\\passwd",
                                            t.local + "/passwd"));
    EXPECT_EQ(tries, 0);
    EXPECT_TRUE(stop.stops.isEmpty());
    EXPECT_FALSE(QFile::exists(t.tmp.file("Dovura.txt")));
}

// A file beyond the size limit and a file that cannot be written here are skipped at once:
// neither is a failure of the server, so no further try and no failure stop.
TEST(RemoteFile, TooLargeAndLocalFailuresAreNotServerFailures)
{
    ServerTree t;
    StopRecorder stop;
    int tries = 0;
    Remote::setTryFilter([&](int) {
        ++tries;
        return true;
    });
    const Remote::Options saved = Remote::options();
    Remote::Options small = saved;
    small.maxDownloadBytes = 10;
    Remote::setOptions(small);
    QString status;
    const QString local = t.local + "/Dovura.txt";
    EXPECT_EQ(Remote::FetchServerFile(t.address, "D:\\Fendrel\\Data\\系統更新\\Dovura.txt", local, &status),
              Remote::Download::TooLarge);
    EXPECT_FALSE(QFile::exists(local));
    EXPECT_EQ(QDir(t.local).entryList(QDir::Files | QDir::Hidden).size(), 0);  // no temporary left
    Remote::setOptions(saved);

    // A local folder that is not there, and a local name taken by a folder (the rename at the
    // end fails, as it does for a name too long for the file system).
    EXPECT_EQ(Remote::FetchServerFile(t.address, "D:\\Fendrel\\Data\\系統更新\\Dovura.txt",
                                      t.local + "/missing/Dovura.txt", &status),
              Remote::Download::Local);
    EXPECT_FALSE(status.isEmpty());
    QDir().mkpath(t.local + "/Corp.TXT");
    EXPECT_EQ(Remote::FetchServerFile(t.address, "D:\\Fendrel\\Data\\系統更新\\Corp.TXT", t.local + "/Corp.TXT",
                                      &status),
              Remote::Download::Local);
    EXPECT_EQ(tries, 3);
    EXPECT_TRUE(stop.stops.isEmpty());

    // The same file within the limit arrives whole.
    EXPECT_EQ(Remote::FetchServerFile(t.address, "D:\\Fendrel\\Data\\系統更新\\Dovura.txt", local, &status),
              Remote::Download::Done);
    EXPECT_EQ(ReadFile(local), QByteArray("20240101\r\nDovura\r\n"));
}

// A call's own limit: a file of exactly that size arrives whole, one byte more is too large and
// leaves nothing, even under the options' far larger limit; an answer whose size is not told
// beforehand is cut off once it passes the limit.
TEST(RemoteFile, ACallsOwnLimitStopsTheTransferThere)
{
    ServerTree t;
    StopRecorder stop;
    const QString folder = "D:\\Fendrel\\Data\\系統更新\\";
    const QString local = t.local + "/Dovura.txt";
    QString status;
    // Dovura.txt holds 18 bytes.
    EXPECT_EQ(Remote::FetchServerFile(t.address, folder + "Dovura.txt", local, &status, 17), Remote::Download::TooLarge);
    EXPECT_EQ(QDir(t.local).entryList(QDir::Files | QDir::Hidden).size(), 0);
    EXPECT_EQ(Remote::FetchServerFile(t.address, folder + "Dovura.txt", local, &status, 18), Remote::Download::Done);
    EXPECT_EQ(ReadFile(local), QByteArray("20240101\r\nDovura\r\n"));

    // A pipe on the server: it would send 16 MiB, of which the call takes at most its 64 KiB.
    const QString pipe = t.server + "/Fendrel/Data/系統更新/Endless.txt";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const auto previous = ::signal(SIGPIPE, SIG_IGN);
    std::atomic<qint64> sent{0};
    std::thread server([&] {
        const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY);
        if (fd < 0)
            return;
        const QByteArray chunk(1 << 16, '9');
        while (sent < (qint64(16) << 20)) {
            const ssize_t n = ::write(fd, chunk.constData(), size_t(chunk.size()));
            if (n <= 0)
                break;
            sent += n;
        }
        ::close(fd);
    });
    EXPECT_EQ(Remote::FetchServerFile(t.address, folder + "Endless.txt", t.local + "/Endless.txt", &status, 64 << 10),
              Remote::Download::TooLarge);
    ::close(::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK));  // a sender never met ends too
    server.join();
    ::signal(SIGPIPE, previous);
    EXPECT_FALSE(QFile::exists(t.local + "/Endless.txt"));
    EXPECT_EQ(QDir(t.local).entryList(QDir::Files | QDir::Hidden), QStringList({"Dovura.txt"}));
    EXPECT_LT(sent, qint64(1) << 20);
    EXPECT_TRUE(stop.stops.isEmpty());
}

TEST(RemoteFtp, ListsAndDownloadsFromLoopbackServer)
{
    ServerTree t;
    StopRecorder stop;
    FtpServer ftp(t.server);
    ASSERT_GT(ftp.port(), 0) << "pyftpdlib server did not start";
    QStringList files;
    QString status;
    ASSERT_TRUE(Remote::ListServerFolder(ftp.address(), "D:\\Fendrel\\Data\\系統更新\\", "txt", files, status));
    files.sort();
    EXPECT_EQ(files, QStringList({"Corp.TXT", "Dovura.txt"}));
    const QString local = t.local + "/Corp.TXT";
    ASSERT_TRUE(Remote::DownloadServerFile(ftp.address(), "D:\\Fendrel\\Data\\系統更新\\Corp.TXT", local));
    EXPECT_EQ(ReadFile(local), QByteArray("20240102\r\n"));

    ASSERT_TRUE(Remote::ListServerFolder(ftp.address(), "D:\\Fendrel\\Data\\空\\", "", files, status));
    EXPECT_TRUE(files.isEmpty());
    EXPECT_EQ(status, "OK");
    // A collection code whose folder the bank has not made yet: an empty folder, no stop.
    ASSERT_TRUE(Remote::ListServerFolder(ftp.address(), "D:\\Fendrel\\9512345\\", "", files, status));
    EXPECT_TRUE(files.isEmpty());
    EXPECT_EQ(status, "OK");
    EXPECT_TRUE(stop.stops.isEmpty());
}

TEST(RemoteFtp, HostileNamesFromTheListingAreDropped)
{
    ServerTree t;
    StopRecorder stop;
    FtpServer ftp(t.server, {"../evil.txt", "..\\evil2.txt"});
    ASSERT_GT(ftp.port(), 0);
    QStringList files;
    QString status;
    ASSERT_TRUE(Remote::ListServerFolder(ftp.address(), "D:\\Fendrel\\Data\\系統更新\\", "txt", files, status));
    files.sort();
    EXPECT_EQ(files, QStringList({"Corp.TXT", "Dovura.txt"}));
}

TEST(RemoteFtp, UnreachableServerStopsAfterTenTries)
{
    StopRecorder stop;
    int tries = 0;
    Remote::setTryFilter([&](int) {
        ++tries;
        return true;
    });
    int port = 0;
    {
        TempDir d;
        FtpServer ftp(d.path());
        port = ftp.port();
    }  // stopped: nothing listens there now
    ASSERT_GT(port, 0);
    QStringList files;
    QString status;
    const QString address = QStringLiteral("ftp://127.0.0.1:%1/").arg(port);
    EXPECT_FALSE(Remote::ListServerFolder(address, "D:\\Fendrel\\", "", files, status));
    EXPECT_EQ(tries, 10);
    EXPECT_EQ(stop.stops, QStringList({address}));
}


TEST(RemoteHttps, CertificateIsVerified)
{
    ServerTree t;
    StopRecorder stop;
    const QString cert = t.tmp.file("cert.pem"), key = t.tmp.file("key.pem");
    ASSERT_TRUE(MakeCertificate(cert, key));
    HttpsServer https(t.server, cert, key);
    ASSERT_GT(https.port(), 0);
    const Remote::Options saved = Remote::options();

    // An unknown certificate: every try fails, the stop runs.
    QStringList files;
    QString status;
    EXPECT_FALSE(Remote::ListServerFolder(https.address(), "D:\\Fendrel\\Data\\系統更新\\", "txt", files, status));
    EXPECT_EQ(stop.stops.size(), 1);

    // Trusted through the configured CA file: listing and download work.
    Remote::Options trusted = saved;
    trusted.caFile = cert;
    Remote::setOptions(trusted);
    ASSERT_TRUE(Remote::ListServerFolder(https.address(), "D:\\Fendrel\\Data\\系統更新\\", "txt", files, status));
    files.sort();
    EXPECT_EQ(files, QStringList({"Corp.TXT", "Dovura.txt"}));
    const QString local = t.local + "/Dovura.txt";
    EXPECT_TRUE(Remote::DownloadServerFile(https.address(), "D:\\Fendrel\\Data\\系統更新\\Dovura.txt", local));
    EXPECT_EQ(ReadFile(local), QByteArray("20240101\r\nDovura\r\n"));
    // A folder the server does not have (404) is empty, not a failure.
    ASSERT_TRUE(Remote::ListServerFolder(https.address(), "D:\\Fendrel\\9512345\\", "", files, status));
    EXPECT_TRUE(files.isEmpty());
    Remote::setOptions(saved);
    EXPECT_EQ(stop.stops.size(), 1);
}

// A broken server answers a folder with garbage or with an HTML page under status 200: that
// is no listing, said as unreadable, not read as an empty folder (nor as names).
TEST(RemoteListing, ABodyThatIsNoListingIsUnreadable)
{
    ServerTree t;
    StopRecorder stop;
    const QString cert = t.tmp.file("cert.pem"), key = t.tmp.file("key.pem");
    ASSERT_TRUE(MakeCertificate(cert, key));
    const Remote::Options saved = Remote::options();
    Remote::Options trusted = saved;
    trusted.caFile = cert;
    Remote::setOptions(trusted);
    const QByteArray page = "<!DOCTYPE html>\n<html><head><title>Index</title></head>\n"
                            "<body><a href=\"Dovura.txt\">Dovura.txt</a></body></html>\n";
    struct Body {
        const char* name;
        QByteArray https, ftp;  // ftp answers MLSD
        QStringList files;      // none: unreadable
    } bodies[] = {
        {"NUL bytes", "Dovura.txt\r\n" + QByteArray(4, '\0') + "Corp.txt\r\n",
         "type=file;size=1; Dovura.txt\r\n" + QByteArray(4, '\0') + "\r\n", {}},
        {"a control byte", "Dovura.txt\x01\r\n", "type=file;size=1; Dovura.txt\x1b[0m\r\n", {}},
        {"bytes that are not UTF-8", "Dovura\xa7\xf3\xb7\x73.txt\r\n", "type=file;size=1; Dovura\xa7\xf3\xb7\x73.txt\r\n", {}},
        {"an HTML page", page, page, {}},
        {"names, one a line", "Dovura.txt\r\n學校.txt\n", "type=file;size=1; Dovura.txt\r\ntype=file;size=1; 學校.txt\r\n",
         {"Dovura.txt", "學校.txt"}},
    };
    for (const Body& b : bodies) {
        for (const bool ftpServer : {false, true}) {
            SCOPED_TRACE(std::string(b.name) + (ftpServer ? " over ftp" : " over https"));
            const QString bodyFile = t.tmp.file("body");
            WriteFile(bodyFile, ftpServer ? b.ftp : b.https);
            const QStringList args = {"--listing-body=" + bodyFile};
            std::unique_ptr<FtpServer> ftp;
            std::unique_ptr<HttpsServer> https;
            QString address;
            if (ftpServer) {
                ftp = std::make_unique<FtpServer>(t.server, args);
                ASSERT_GT(ftp->port(), 0);
                address = ftp->address();
            } else {
                https = std::make_unique<HttpsServer>(t.server, cert, key, args);
                ASSERT_GT(https->port(), 0);
                address = https->address();
            }
            QStringList files{"stale"};
            QString status;
            bool unreadable = false;
            EXPECT_TRUE(Remote::ListServerFolder(address, "D:\\Fendrel\\Data\\系統更新\\", "txt", files, status,
                                                 &unreadable));
            EXPECT_EQ(files, b.files);
            EXPECT_EQ(unreadable, b.files.isEmpty());
            EXPECT_EQ(status, b.files.isEmpty() ? "" : "OK");
        }
    }
    Remote::setOptions(saved);
    EXPECT_TRUE(stop.stops.isEmpty());
}

TEST(RemotePaths, WhatCountsAsAListing)
{
    struct Case {
        QByteArray body;
        bool listing;
    } cases[] = {
        {"", true},
        {"a.txt\r\nb.txt\r\n", true},
        {"a.txt\nb c.txt", true},
        {"type=file;size=3;modify=20240101000000; 繳費 0601.txt\r\n", true},
        {"-rw-r--r-- 1 u g 3 Jan  1 00:00 a.txt\n", true},
        {"a.txt\tb.txt\n", false},
        {"a.txt\x7f\n", false},
        {QByteArray("a.txt\0", 6), false},
        {"\xe5\xad\n", false},  // a cut character
        {"<html>", false},
        {"</a>\n", false},
        {"<?xml version=\"1.0\"?>\n", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Remote::IsNameListing(c.body), c.listing) << c.body.toStdString();
}

namespace {
struct Budgets {
    Remote::Options saved = Remote::options();
    Budgets(qint64 callMs, qint64 runMs)
    {
        Remote::Options o = saved;
        o.callBudgetMs = callMs;
        o.runBudgetMs = runMs;
        Remote::setOptions(o);
    }
    ~Budgets() { Remote::setOptions(saved); }
};
}  // namespace

TEST(RemoteBudget, ASlowServerIsGivenUpWhenTheCallOrTheRunHasNoTimeLeft)
{
    ServerTree t;
    StopRecorder stop;
    int tries = 0;
    // Every try takes 100 ms and fails, as a server that stalls would.
    Remote::setTryFilter([&](int) {
        ++tries;
        QThread::msleep(100);
        return false;
    });
    QStringList files;
    QString status;
    {
        Budgets b(250, 600000);
        Remote::RunBudget run;
        EXPECT_FALSE(Remote::ListServerFolder(t.address, "D:\\Fendrel\\Data\\", "", files, status));
        // 0, 100, 200 ms: the fourth would start past 250 ms (fewer on a slow machine)
        EXPECT_GE(tries, 1);
        EXPECT_LE(tries, 3);
        EXPECT_EQ(stop.stops.size(), 1);
    }
    {
        // One run of 250 ms for all its calls: the second call has nothing left.
        Budgets b(600000, 250);
        Remote::RunBudget run;
        tries = 0;
        EXPECT_FALSE(Remote::ListServerFolder(t.address, "D:\\Fendrel\\Data\\", "", files, status));
        const int first = tries;
        EXPECT_GE(first, 1);
        EXPECT_LE(first, 3);
        EXPECT_EQ(Remote::FetchServerFile(t.address, "D:\\Fendrel\\Data\\系統更新\\Dovura.txt", t.local + "/a.txt"),
                  Remote::Download::Server);
        EXPECT_EQ(tries, first);
        EXPECT_EQ(stop.stops.size(), 3);
    }
    // Without a run a call has all its tries again (the updater's large files).
    {
        Budgets b(250, 250);
        tries = 0;
        EXPECT_FALSE(Remote::ListServerFolder(t.address, "D:\\Fendrel\\Data\\", "", files, status));
        EXPECT_EQ(tries, 10);
    }
    Remote::setTryFilter({});
    EXPECT_TRUE(Remote::ListServerFolder(t.address, "D:\\Fendrel\\Data\\系統更新\\", "", files, status));
}
