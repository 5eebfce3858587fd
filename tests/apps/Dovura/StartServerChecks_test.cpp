// The start as the office runs it (real boxes and windows in the program's event loop) with a
// file server that does not answer: the menu opens within the start's time on the server, after
// one box that names the server, and the program runs on.
#include "FtpServer.h"
#include "LoginFixture.h"
#include "RemoteChannel.h"
#include "TempDir.h"
#include "frmLogin.h"
#include "frmMenu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <memory>

namespace {

class StartWithServer : public LoginFixture {
protected:
    void SetUp() override
    {
        LoginFixture::SetUp();
        seedSchool();
        exec("Insert Into FeeResult (STUD_NO, FEE_AMT) Values ('S1', 100)");
        exec("Insert Into CorpBankSetting (BANK_NO, CORP_CODE) Values ('950', '1234')");
        exec("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('Admin', 'FeeReceiveDownLoad', 'U')");
        // Both offers would be made: an update not installed, a payment file not fetched.
        writeFile("FileServer/Fendrel/Data/系統更新/Dovura.txt", "2\r\n");
        writeFile("FileServer/Fendrel/1234/PAY0601.txt", "payments of June");
        handOver();
    }
    void useServer(const QString& address)
    {
        writeFile("ExeFile/Dovura.ini", "[Settings]\nServerAddress=" + address.toUtf8() +
                                            "\nVelmontBankNo=950\nOvraBankNo=951\nStartCheckTimeoutSeconds=2\n");
    }
    // Logs in as the clerk does, answering every box No (or its one button), and notes what it
    // saw until the menu is up; the time from the login to the menu.
    qint64 logIn(QStringList* seen)
    {
        frmLogin w;
        EXPECT_TRUE(w.loaded());
        w.show();
        w.findChild<QLineEdit*>("txtUSER_ID")->setText("Admin");
        w.findChild<QLineEdit*>("txtPSWD")->setText("0000");
        QElapsedTimer t;
        qint64 menuAt = -1;
        QTimer clerk;
        QObject::connect(&clerk, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                *seen << box->text();
                QAbstractButton* no = box->button(QMessageBox::No);
                (no ? no : box->buttons().value(0))->click();
            } else if (modal) {
                *seen << modal->objectName();
                modal->close();
            } else if (w.menu() && w.menu()->isVisible()) {
                *seen << "menu";
                menuAt = t.elapsed();
                QCoreApplication::exit(0);
            }
        });
        clerk.start(20);
        QTimer::singleShot(0, &w, [&w, &t] {
            t.start();
            w.lblLOGIN_Click();
        });
        QTimer::singleShot(60000, [] { QCoreApplication::exit(1); });
        QCoreApplication::exec();
        clerk.stop();
        endedBeforeClose = ended;
        if (w.menu())
            w.menu()->close();
        return menuAt;
    }
    QStringList endedBeforeClose;  // EndProgram calls before the test closed the menu
    QStringList filesIn(const QString& relative) { return QDir(root + "/" + relative).entryList(QDir::Files); }
};

}  // namespace

TEST_F(StartWithServer, AServerThatDoesNotAnswerIsSaidOnceAndTheMenuOpens)
{
    writeFile("body.html", "<!DOCTYPE html>\n<html><body>Dovura.txt</body></html>\n");
    const QString page = root + "/body.html";
    int closedPort = 0;
    {
        TempDir d;
        FtpServer gone(d.path());
        closedPort = gone.port();
    }  // nothing listens there now
    ASSERT_GT(closedPort, 0);
    const QString sentLog = root + "/sent.txt";
    struct Case {
        const char* name;
        QStringList server;  // the FTP server's arguments; none: the closed port
        bool updateOffered;  // the update check got through; the payment probe failed
        QByteArray descriptor = {};  // the server's Dovura.txt, when not the short one
    } cases[] = {
        {"the update listing stalls", {"--stall-listing"}, false},
        {"the update descriptor stalls after 10 bytes", {"--stall-file=Dovura.txt"}, false},
        {"a closed port", {}, false},
        {"the listing is an HTML page", {"--listing-body=" + page}, false},
        {"the payment file stalls after 10 bytes", {"--stall-file=PAY0601.txt"}, true},
        {"the update descriptor is 8 MiB on one line", {"--sent-log=" + sentLog}, false,
         "2" + QByteArray(8 << 20, '0') + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.descriptor.isEmpty())
            writeFile("FileServer/Fendrel/Data/系統更新/Dovura.txt", c.descriptor);
        std::unique_ptr<FtpServer> ftp;
        QString address = QStringLiteral("ftp://127.0.0.1:%1/").arg(closedPort);
        if (!c.server.isEmpty()) {
            ftp = std::make_unique<FtpServer>(root + "/FileServer", c.server);
            ASSERT_GT(ftp->port(), 0) << "pyftpdlib server did not start";
            address = ftp->address();
        }
        useServer(address);
        MsgPort::setPort(nullptr);
        QStringList seen;
        const qint64 menuAt = logIn(&seen);
        MsgPort::setPort(&rec);
        QStringList expected = {address + "(Error)", "menu"};
        if (c.updateOffered)
            expected.prepend("有更新的程式，是否要更新？");
        EXPECT_EQ(seen, expected);
        EXPECT_GE(menuAt, 0);
        EXPECT_LT(menuAt, 2000 + 6000);  // the start's time on the server, and some seconds
        EXPECT_TRUE(endedBeforeClose.isEmpty()) << "the program ended";
        // Nothing of the probes is left.
        EXPECT_EQ(filesIn("更新/伺服器"), QStringList());
        EXPECT_EQ(filesIn("銷帳資料"), QStringList());
        ended.clear();
        if (!c.descriptor.isEmpty()) {
            // The transfer stopped at the limit: the server never sent the whole descriptor.
            ftp.reset();
            QFile log(sentLog);
            const QList<QByteArray> lines = log.open(QIODevice::ReadOnly) ? log.readAll().split('\n') : QList<QByteArray>();
            for (const QByteArray& line : lines) {
                if (line.startsWith("Dovura.txt ")) {
                    EXPECT_LT(line.mid(11).toLongLong(), c.descriptor.size());
                }
            }
            writeFile("FileServer/Fendrel/Data/系統更新/Dovura.txt", "2\r\n");
        }
    }
}
