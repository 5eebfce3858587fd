// The update window against a file server that answers its update folder with what is no
// listing: garbage bytes, or an HTML page under status 200.
#include "Folders.h"
#include "FtpServer.h"
#include "HttpsServer.h"
#include "MessagePort.h"
#include "RemoteChannel.h"
#include "RunState.h"
#include "ServerFiles.h"
#include "SystemUpdate.h"
#include "TempDir.h"
#include "basProcess.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Opening a file for writing makes no folders, so the parent path is made first. Truncate lets a
// later round replace the body and the ini of the round before. A failed ASSERT leaves just this
// helper; the calling test goes on.
void Put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

}  // namespace

TEST(UpdateListing, ABodyThatIsNoListingIsAnUnreadableList)
{
    TempDir tmp;
    const QString root = tmp.path() + "/學校安裝";
    SetProgramFolder(root + "/ExeFile");
    int ended = 0;
    // The handler counts its calls and returns, so the test can check after each round that the
    // count is still 0.
    SetEndProgramHandler([&ended] { ++ended; });
    MsgPort::ScopedRecorder rec;
    const Remote::Options saved = Remote::options();
    const QString cert = tmp.file("cert.pem"), key = tmp.file("key.pem");
    ASSERT_TRUE(MakeCertificate(cert, key));
    // An update is there: read as a listing, the body below would not be "no update" either.
    Put(root + "/FileServer/Fendrel/Data/系統更新/Dovura.txt", "2\r\n\\\r\nDovura\r\n");
    // The same entry stands at 1 here and at 2 on the server, so the two lists differ.
    Put(root + "/更新/本機/Dovura.txt", "1\r\n\\\r\nDovura\r\n");
    struct Body {
        const char* name;
        QByteArray bytes;
    } bodies[] = {
        {"garbage bytes", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(3, '\0') + "\xb7\x73\xa7\xf3.txt\r\n"},
        {"an HTML page", "<!DOCTYPE html>\n<html><body><h1>It works!</h1>\nDovura.txt\n</body></html>\n"},
    };
    for (const Body& b : bodies) {
        for (const bool ftpServer : {false, true}) {
            SCOPED_TRACE(std::string(b.name) + (ftpServer ? " over ftp" : " over https"));
            Put(tmp.file("body"), b.bytes);
            // The body goes to the server program as a file path, since an argument could not
            // carry its NUL bytes.
            const QStringList args = {"--listing-body=" + tmp.file("body")};
            std::unique_ptr<FtpServer> ftp;
            std::unique_ptr<HttpsServer> https;
            if (ftpServer)
                ftp = std::make_unique<FtpServer>(root + "/FileServer", args);
            else
                https = std::make_unique<HttpsServer>(root + "/FileServer", cert, key, args);
            const QString address = ftpServer ? ftp->address() : https->address();
            ASSERT_GT(ftpServer ? ftp->port() : https->port(), 0);
            // Each round has a new server, so the ini with its address is written anew before the
            // start-up calls.
            Put(root + "/ExeFile/Dovura.ini",
                "[Settings]\nServerAddress=" + address.toUtf8() + "\nServerCaFile=" + cert.toUtf8() + "\n");
            InitServerPaths();
            EnsureWorkFolders();
            InstallServerFailureStop();
            gLoginUnifNo = "12345678";
            // Messages kept from the round before would break the exact comparison below.
            rec.clear();
            QStringList statuses;
            EXPECT_EQ(RunSystemUpdate([&statuses](const QString& s) { statuses << s; }), UpdateOutcome::ListUnreadable);
            EXPECT_EQ(rec.texts(), QStringList{"無法讀取伺服器的更新檔案清單！"});
            // With no status at all the index is -1 and value() gives an empty string, so the
            // check fails without reading out of range.
            EXPECT_EQ(statuses.value(statuses.size() - 1), "無法讀取伺服器的更新檔案清單！");
            EXPECT_EQ(ended, 0);
            EXPECT_TRUE(QDir(gUpdNewDir).entryList(QDir::Files).isEmpty());
        }
    }
    // The handler refers to the local count, so it is taken out before the test returns.
    SetEndProgramHandler({});
    Remote::setFailureStop({});
    Remote::setOptions(saved);
    SetProgramFolder(QString());
}
