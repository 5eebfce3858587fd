// The import window's fetch against a file server that does not answer as one: a listing that
// is no listing, a closed port, and a server that stalls past the fetch's time
// (ImportTimeoutSeconds). The failure is said once, the payment files at hand are imported all the
// same, and the program goes on.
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

// The fetch says its failure (the server's "(Error)" box, as for a server that does not answer)
// instead of "目前沒有新的銷帳資料！".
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
            EXPECT_EQ(rec.texts(), QStringList{address + "(Error)"});
            EXPECT_EQ(ended, 0);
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
        EXPECT_EQ(rec.texts(), QStringList{ftp.address() + "(Error)"});
        EXPECT_EQ(ended, 0);
        EXPECT_TRUE(QDir(gVelmontPayDir).entryList(QDir::Files).isEmpty());
    }
}

// A server that fails is said once, the other bank's fetch is not tried, and what the payment
// folders hold is imported and said as fetched files are. With no server set nothing is fetched
// and nothing said of a server.
TEST_F(PaymentFetch, AServerThatFailsLeavesTheFilesAtHandToImport)
{
    exec("Insert Into CorpBankSetting (BANK_NO, AMT_ST, AMT_END, CORP_CODE) Values ('951', 0, 99999, '12345')");
    writeFile(serverRoot() + "/Fendrel-Ovra/12345/o.txt", "TOTAL 000000");
    const QString booked = "檔案轉入完畢！\n\nWAIT.txt：已轉入，入帳 1 筆";
    struct Case {
        const char* name;
        QStringList server;  // the FTP server's arguments; "closed": the closed port; "": no server set
        bool waiting;        // a payment file waits in the Velmont folder
        QStringList said;    // with "<address>" for the server's address
    } cases[] = {
        {"a closed port", {"closed"}, true, {"<address>(Error)", booked}},
        {"the listing stalls", {"--stall-listing"}, true, {"<address>(Error)", booked}},
        {"a payment file stalls after its first bytes", {"--stall-file=b.txt"}, true, {"<address>(Error)", booked}},
        {"no server set", {""}, true, {booked}},
        {"no server set and nothing at hand", {""}, false, {"目前沒有新的銷帳資料！"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("Delete From FeeReceive");
        exec("Delete From FeeReceiveHistory");
        for (const QString& folder : {gVelmontPayDir, gVelmontDoneDir, gOvraPayDir})
            for (const QString& name : QDir(folder).entryList(QDir::Files))
                QFile::remove(folder + name);
        if (c.waiting)
            writeFile(gVelmontPayDir + "WAIT.txt", VelmontTransferLine("9512345050000427", "000000005000"));
        std::unique_ptr<FtpServer> ftp;
        const QString address = CaseServerAddress(serverRoot(), c.server, ftp);
        ASSERT_TRUE(c.server == QStringList{""} || !address.isEmpty()) << "pyftpdlib server did not start";
        useServer(address, "ImportTimeoutSeconds=2\n");
        QElapsedTimer t;
        t.start();
        press();
        EXPECT_LT(t.elapsed(), 2000 + 5000);
        QStringList said = c.said;
        said.replaceInStrings("<address>", address);
        EXPECT_EQ(rec.texts(), said);
        EXPECT_EQ(ended, 0);
        EXPECT_EQ(rows("Select REMK, RECE_AMT From FeeReceive"),
                  c.waiting ? QStringList{"WAIT.txt|500"} : QStringList());
        EXPECT_EQ(QDir(gVelmontDoneDir).entryList(QDir::Files), c.waiting ? QStringList{"WAIT.txt"} : QStringList());
        // Nothing came from the server, for either bank.
        EXPECT_EQ(QDir(gVelmontPayDir).entryList(QDir::Files), QStringList());
        EXPECT_EQ(QDir(gOvraPayDir).entryList(QDir::Files), QStringList());
    }
}
