// The import window's fetch against a file server that does not answer as one: a listing that
// is no listing, and a server that stalls past the fetch's time (ImportTimeoutSeconds).
#include "BankFixture.h"
#include "FtpServer.h"
#include "HttpsServer.h"
#include "RemoteChannel.h"
#include "ServerFiles.h"
#include "frmFeeReceiveVirtualAcct.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <memory>

namespace {

class PaymentFetch : public BankFixture {
protected:
    void SetUp() override
    {
        BankFixture::SetUp();
        saved = Remote::options();
        openSchool({
            "Insert Into CorpMaster (CORP_NO, CA_NO) Values ('00', '05')",
            "Insert Into CorpBankSetting (BANK_NO, AMT_ST, AMT_END, CORP_CODE, BANK_CODE, STUD_AMT, CORP_AMT) Values "
            "('950', 0, 99999, '9512345', '627', 20, 10)",
            "Insert Into StudentMaster (STUD_NO, NAME_CHI, VRTL_ACCT_NO) Values ('S001', '王小明', 42)",
            "Insert Into FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, FEE_AMT) Values ('202612', 'A01', 'S001', '01', 3000)",
            "Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('TESTER', 'FeeReceiveDownLoad', 'A')",
        });
        // A payment file waits on the server: read as a listing, the bodies below would fetch it.
        writeFile(serverRoot() + "/Fendrel/9512345/b.txt", "payments");
    }
    void TearDown() override
    {
        Remote::setFailureStop({});
        Remote::setOptions(saved);
        BankFixture::TearDown();
    }
    // The settings with this server, and the program's failure stop that reads them.
    void useServer(const QString& address, const QByteArray& more = {})
    {
        writeFile(root + "/ExeFile/Dovura.ini", "[Settings]\nVelmontBankNo=950\nOvraBankNo=951\nServerAddress=" +
                                                    address.toUtf8() + "\n" + more);
        InitServerPaths();
        InstallServerFailureStop();
        rec.clear();
        ended = 0;
    }
    void press()
    {
        frmFeeReceiveVirtualAcct w;
        w.show();
        QApplication::processEvents();
        w.findChild<QPushButton*>("cmdTransfer")->click();
    }
    Remote::Options saved;
};

}  // namespace

// The fetch says its failure (the server's "(Error)" box, and the program ends, as for a server
// that does not answer) instead of "目前沒有新的銷帳資料！".
TEST_F(PaymentFetch, AListingThatIsNoListingIsTheServersFailure)
{
    const QString cert = tmp.file("cert.pem"), key = tmp.file("key.pem");
    ASSERT_TRUE(MakeCertificate(cert, key));
    struct Body {
        const char* name;
        QByteArray bytes;
    } bodies[] = {
        {"garbage bytes", QByteArray("b.txt\r\n") + QByteArray(2, '\0') + "\x01\x02\xff\xfe\r\n"},
        {"an HTML page", "<html><head><title>404 Not Found</title></head><body>b.txt</body></html>\r\n"},
    };
    for (const Body& b : bodies) {
        for (const bool ftpServer : {false, true}) {
            SCOPED_TRACE(std::string(b.name) + (ftpServer ? " over ftp" : " over https"));
            writeFile(tmp.file("body"), b.bytes);
            const QStringList args = {"--listing-body=" + tmp.file("body")};
            std::unique_ptr<FtpServer> ftp;
            std::unique_ptr<HttpsServer> https;
            if (ftpServer)
                ftp = std::make_unique<FtpServer>(serverRoot(), args);
            else
                https = std::make_unique<HttpsServer>(serverRoot(), cert, key, args);
            const QString address = ftpServer ? ftp->address() : https->address();
            ASSERT_GT(ftpServer ? ftp->port() : https->port(), 0);
            useServer(address, "ServerCaFile=" + cert.toUtf8() + "\n");
            press();
            ASSERT_FALSE(rec.texts().isEmpty());
            EXPECT_EQ(rec.texts().first(), address + "(Error)");
            EXPECT_FALSE(rec.texts().contains("檔案轉入完畢！"));
            EXPECT_EQ(ended, 1);
            EXPECT_TRUE(QDir(gVelmontPayDir).entryList(QDir::Files).isEmpty());
            EXPECT_EQ(count("Select Count(*) From FeeReceive"), 0);
        }
    }
}

// ImportTimeoutSeconds bounds the whole fetch: a stalled server ends it in that time.
TEST_F(PaymentFetch, AStalledServerEndsTheFetchWithinItsTime)
{
    struct Case {
        const char* name;
        QStringList stall;
    } cases[] = {
        {"the listing stalls", {"--stall-listing"}},
        {"a payment file stalls after its first bytes", {"--stall-file=b.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FtpServer ftp(serverRoot(), c.stall);
        ASSERT_GT(ftp.port(), 0) << "pyftpdlib server did not start";
        useServer(ftp.address(), "ImportTimeoutSeconds=2\n");
        QElapsedTimer t;
        t.start();
        press();
        EXPECT_LT(t.elapsed(), 2000 + 5000);
        ASSERT_FALSE(rec.texts().isEmpty());
        EXPECT_EQ(rec.texts().first(), ftp.address() + "(Error)");
        EXPECT_EQ(ended, 1);
        EXPECT_TRUE(QDir(gVelmontPayDir).entryList(QDir::Files).isEmpty());
    }
}
