// The start as the office runs it (real boxes and windows in the program's event loop) with a
// file server that does not answer: the menu opens within the start's time on the server, after
// one box that names the server, and the program runs on.
#include "FtpServer.h"
#include "LoginFixture.h"
#include "MenuStartChecks.h"
#include "RemoteChannel.h"
#include "ServerFiles.h"
#include "TempDir.h"
#include "frmLogin.h"
#include "frmMenu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <atomic>
#include <arpa/inet.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Whether the notice of the wait on the server is on the screen.
bool ServerNoticeShown()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* l = qobject_cast<QLabel*>(w); l && l->isVisible() && l->text() == kServerWaitNotice)
            return true;
    return false;
}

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
    void useServer(const QString& address, const QByteArray& more = {})
    {
        writeFile("ExeFile/Dovura.ini", "[Settings]\nServerAddress=" + address.toUtf8() +
                                            "\nVelmontBankNo=950\nOvraBankNo=951\nStartCheckTimeoutSeconds=2\n" + more);
    }
    // Logs in as the clerk does, answering every box No (Yes when yes is set, or its one button),
    // and notes what it saw until the menu is up (a box with the notice of the wait still on the
    // screen marked so); the time from the login to the menu. The import window, which closes
    // itself, is left to run.
    qint64 logIn(QStringList* seen, bool yes = false)
    {
        frmLogin w;
        EXPECT_TRUE(w.loaded());
        w.show();
        w.findChild<QLineEdit*>("txtUSER_ID")->setText("Admin");
        w.findChild<QLineEdit*>("txtPSWD")->setText("0000");
        QElapsedTimer& t = clock;
        qint64 menuAt = -1;
        firstBoxAt = -1;
        QTimer clerk;
        QObject::connect(&clerk, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                if (firstBoxAt < 0)
                    firstBoxAt = t.elapsed();
                *seen << box->text() + (ServerNoticeShown() ? " (under the notice)" : "");
                QAbstractButton* answer = box->button(yes ? QMessageBox::Yes : QMessageBox::No);
                (answer ? answer : box->buttons().value(0))->click();
            } else if (modal && modal->objectName() == "frmFeeReceiveVirtualAcct") {
                // it says itself what it did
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
        QTimer::singleShot(60000, &clerk, [] { QCoreApplication::exit(1); });
        QCoreApplication::exec();
        clerk.stop();
        endedBeforeClose = ended;
        if (w.menu())
            w.menu()->close();
        return menuAt;
    }
    // A loopback port nothing listens on.
    static int closedPort()
    {
        TempDir d;
        FtpServer gone(d.path());
        return gone.port();
    }
    // The loopback FTP server on the installation's FileServer, started with these arguments and
    // kept in ftp, and its address; with none, the address of the port given.
    QString startServer(const QStringList& arguments, int port, std::unique_ptr<FtpServer>& ftp)
    {
        if (arguments.isEmpty())
            return QStringLiteral("ftp://127.0.0.1:%1/").arg(port);
        ftp = std::make_unique<FtpServer>(root + "/FileServer", arguments);
        EXPECT_GT(ftp->port(), 0) << "pyftpdlib server did not start";
        return ftp->address();
    }
    QStringList endedBeforeClose;  // EndProgram calls before the test closed the menu
    QElapsedTimer clock;           // from the press of 登入
    qint64 firstBoxAt = -1;        // when the clerk first saw a box
    QStringList filesIn(const QString& relative) { return QDir(root + "/" + relative).entryList(QDir::Files); }
};

}  // namespace

TEST_F(StartWithServer, AServerThatDoesNotAnswerIsSaidOnceAndTheMenuOpens)
{
    writeFile("body.html", "<!DOCTYPE html>\n<html><body>Dovura.txt</body></html>\n");
    const QString page = root + "/body.html";
    const int closed = closedPort();
    ASSERT_GT(closed, 0);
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
        const QString address = startServer(c.server, closed, ftp);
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

namespace {

// A server on a loopback port that takes connections (the system does, from its backlog) and
// never says a word.
class SilentServer {
public:
    SilentServer()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), length) == 0 && ::listen(fd_, 64) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length) == 0)
            port_ = ntohs(a.sin_port);
    }
    ~SilentServer()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// The windows of the program on the screen.
QStringList ShownWindows()
{
    QStringList shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shown << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    return shown;
}

// The longest time in [0, end] with none of the moments in it.
qint64 LongestGap(QList<qint64> at, qint64 end)
{
    qint64 longest = 0, last = 0;
    for (const qint64 m : at) {
        if (m > end)
            break;
        longest = qMax(longest, m - last);
        last = m;
    }
    return qMax(longest, end - last);
}

}  // namespace

// While the start waits on a server that does not answer, a window of the program is on the
// screen, painted, and the program answers: a thread asks it every 50 ms to note what shows and to
// paint it again, and each ask is taken up soon.
TEST_F(StartWithServer, WhileTheStartWaitsAWindowShowsAndTheProgramAnswers)
{
    SilentServer silent;
    ASSERT_GT(silent.port(), 0);
    writeFile("更新/本機/Dovura.txt", "2\r\n");  // no update to offer: the first box ends the wait
    struct Case {
        const char* name;
        QStringList server;  // the FTP server's arguments; none: the silent server
    } cases[] = {
        {"a server that takes the connection and never answers", {}},
        {"the update listing stalls", {"--stall-listing"}},
        {"the payment file stalls after 10 bytes", {"--stall-file=PAY0601.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<FtpServer> ftp;
        const QString address = startServer(c.server, silent.port(), ftp);
        useServer(address);
        MsgPort::setPort(nullptr);
        QList<qint64> answered, painted;
        QList<QStringList> shown;
        struct Paints : QObject {
            std::function<void()> seen;
            bool eventFilter(QObject* o, QEvent* e) override
            {
                auto* w = qobject_cast<QWidget*>(o);
                if (e->type() == QEvent::Paint && w && w->isWindow() && w->objectName() != "frmLogin")
                    seen();
                return false;
            }
        } paints;
        paints.seen = [&] { painted << clock.elapsed(); };
        qApp->installEventFilter(&paints);
        std::atomic<bool> stop{false};
        std::thread asker([&] {
            while (!stop) {
                QMetaObject::invokeMethod(qApp, [&] {
                    if (!clock.isValid())
                        return;
                    answered << clock.elapsed();
                    shown << ShownWindows();
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (w->isVisible())
                            w->update();
                }, Qt::QueuedConnection);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
        clock.invalidate();
        QStringList seen;
        logIn(&seen);
        stop = true;
        asker.join();
        QCoreApplication::sendPostedEvents(qApp, QEvent::MetaCall);
        qApp->removeEventFilter(&paints);
        MsgPort::setPort(&rec);
        ASSERT_FALSE(seen.isEmpty());
        EXPECT_EQ(seen.first(), address + "(Error)");
        // The start did wait on the server (its time is two seconds) ...
        ASSERT_GT(firstBoxAt, 1500);
        // ... and all the while a window showed, was painted and the program answered (up to the
        // moment the notice gives way to the box, which the clerk sees within a few ticks).
        const qint64 waited = firstBoxAt - 100;
        QList<qint64> withoutWindow;
        for (qsizetype i = 0; i < answered.size() && answered[i] < waited; ++i)
            if (shown[i].isEmpty())
                withoutWindow << answered[i];
        EXPECT_EQ(withoutWindow, QList<qint64>()) << "no window at these ms";
        EXPECT_LT(LongestGap(answered, waited), 700);
        EXPECT_LT(LongestGap(painted, waited), 700);
        EXPECT_TRUE(endedBeforeClose.isEmpty()) << "the program ended";
        ended.clear();
    }
}

namespace {

// A Velmont payment line: one ATM transfer to the virtual account number, the amount in tenths.
QByteArray VelmontTransfer(const QByteArray& number, const QByteArray& tenths)
{
    QByteArray line(90, ' ');
    line.replace(18, 8, "20261205");
    line.replace(39, 3, "ATM");
    line.replace(43, 12, tenths);
    line.replace(56, 1, "C");
    line.replace(57, 16, number);
    line.replace(83, 3, "950");
    return line + "\r\n";
}

}  // namespace

// Payment files the office put into the payment folders wait there until they are imported: the
// start's look removes only what it fetched itself, and on Yes the import window books every file
// the folders hold.
TEST_F(StartWithServer, PaymentFilesAtHandStayUntilImported)
{
    writeFile("更新/本機/Dovura.txt", "2\r\n");  // no update to offer
    QFile::remove(root + "/FileServer/Fendrel/1234/PAY0601.txt");
    // A student with an account number at the Velmont code the payment lines name.
    runDirect({"Update CorpMaster Set CA_NO = '05'", "Delete From CorpBankSetting",
               "Insert Into CorpBankSetting (BANK_NO, AMT_ST, AMT_END, CORP_CODE, BANK_CODE, STUD_AMT, CORP_AMT) Values "
               "('950', 0, 99999, '9512345', '627', 20, 10)",
               "Insert Into StudentMaster (STUD_NO, NAME_CHI, VRTL_ACCT_NO) Values ('S001', '王小明', 42)",
               "Insert Into FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, FEE_AMT) Values "
               "('202612', 'A01', 'S001', '01', 3000)"});
    const int closed = closedPort();
    ASSERT_GT(closed, 0);
    const QString velmont = "銷帳資料", ovra = "銷帳資料/Ovra銀行";
    const QStringList done = {"PAY0601.txt", "WAIT.txt"};
    struct Case {
        const char* name;
        QStringList server;  // the FTP server's arguments; "file:" the installation's folder; "" none set;
                             // none: the closed port
        bool yes;
        QStringList seen;     // with "<address>" for the server's address
        QStringList waiting;  // 銷帳資料 afterwards
        QStringList imported; // 銷帳資料/已銷帳資料 afterwards
    } cases[] = {
        {"a server that answers, and No", {"file:"}, false, {"有新的銷帳資料，是否要立即轉入？", "menu"}, {"WAIT.txt"}, {}},
        {"a server that answers, and Yes",
         {"file:"},
         true,
         {"有新的銷帳資料，是否要立即轉入？", "檔案轉入完畢！\n\nPAY0601.txt：已轉入，入帳 1 筆\nWAIT.txt：已轉入，入帳 1 筆", "menu"},
         {},
         done},
        {"a payment file that stalls", {"--stall-file=PAY0601.txt"}, true, {"<address>(Error)", "menu"}, {"WAIT.txt"}, {}},
        {"a closed port", {}, true, {"<address>(Error)", "menu"}, {"WAIT.txt"}, {}},
        {"no server set", {""}, true, {"menu"}, {"WAIT.txt"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& folder : {velmont, velmont + "/已銷帳資料"})
            for (const QString& name : filesIn(folder))
                QFile::remove(root + "/" + folder + "/" + name);
        runDirect({"Delete From FeeReceive", "Delete From FeeReceiveHistory"});
        writeFile("FileServer/Fendrel/9512345/PAY0601.txt", VelmontTransfer("9512345050000427", "000000010000"));
        writeFile(velmont + "/WAIT.txt", VelmontTransfer("9512345050000427", "000000005000"));
        writeFile(ovra + "/OVRA.txt", "kept from a day the server was down");
        std::unique_ptr<FtpServer> ftp;
        QString address;
        if (c.server == QStringList{"file:"})
            address = "file:FileServer";
        else if (c.server != QStringList{""})
            address = startServer(c.server, closed, ftp);
        useServer(address);
        MsgPort::setPort(nullptr);
        QStringList seen;
        logIn(&seen, c.yes);
        MsgPort::setPort(&rec);
        QStringList expected = c.seen;
        expected.replaceInStrings("<address>", address);
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(filesIn(velmont), c.waiting);
        EXPECT_EQ(filesIn(velmont + "/已銷帳資料"), c.imported);
        EXPECT_EQ(filesIn(ovra), QStringList({"OVRA.txt"}));
        EXPECT_TRUE(endedBeforeClose.isEmpty()) << "the program ended";
        ASSERT_TRUE(OpenDatabase());
        EXPECT_EQ(fetch("Select group_concat(REMK || ':' || RECE_AMT, ' ') From FeeReceive"),
                  c.imported.isEmpty() ? "" : "PAY0601.txt:1000 WAIT.txt:500");
        handOver();
        ended.clear();
    }
}

namespace {

// Notes in seen each time the notice of the wait on the server comes on the screen ("notice") and
// leaves it ("no notice").
class NoticeWatch : public QObject {
public:
    explicit NoticeWatch(QStringList* seen) : seen_(seen) { qApp->installEventFilter(this); }
    ~NoticeWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* l = qobject_cast<QLabel*>(watched);
        if (l && l->isWindow() && l->text() == kServerWaitNotice &&
            (event->type() == QEvent::Show || event->type() == QEvent::Hide))
            *seen_ << (event->type() == QEvent::Show ? "notice" : "no notice");
        return false;
    }

private:
    QStringList* seen_;
};

}  // namespace

// A box that a look shows while it waits on the server (a payment file past DownloadMaxMB) stands
// alone on the screen: the notice of the wait leaves it first, and comes back after it only when
// the look goes on waiting (here on the Ovra bank's file, which stalls), not when the box was the
// look's last step.
TEST_F(StartWithServer, ABoxOfTheLookHidesTheNoticeWhichComesBackOnlyWhileTheLookWaitsOn)
{
    writeFile("更新/本機/Dovura.txt", "2\r\n");  // no update to offer
    QFile::remove(root + "/FileServer/Fendrel/1234/PAY0601.txt");
    writeFile("FileServer/Fendrel/1234/BIG.txt", QByteArray((1 << 20) + 1, '0'));
    writeFile("FileServer/Fendrel-Ovra/5678/OVRA0601.txt", "payments at Ovra");
    struct KeepOptions {
        Remote::Options kept = Remote::options();
        ~KeepOptions() { Remote::setOptions(kept); }
    } keep;
    const QString tooLarge = "檔案過大，未下載：" + root + "/銷帳資料/BIG.txt";
    struct Case {
        const char* name;
        QStringList server;  // the FTP server's arguments
        bool ovra;           // the Ovra bank has a collection code: the look goes on there
        QStringList seen;    // with "<address>" for the server's address
    } cases[] = {
        {"the look goes on to the Ovra file, which stalls",
         {"--stall-file=OVRA0601.txt"},
         true,
         {"notice", "no notice", "notice", "no notice", tooLarge, "notice", "no notice", "<address>(Error)", "menu"}},
        {"the box is the look's last step",
         {"--sent-log=" + root + "/sent.txt"},
         false,
         {"notice", "no notice", "notice", "no notice", tooLarge, "menu"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runDirect({c.ovra ? "Insert Into CorpBankSetting (BANK_NO, CORP_CODE) Values ('951', '5678')"
                          : "Delete From CorpBankSetting Where BANK_NO = '951'"});
        std::unique_ptr<FtpServer> ftp;
        const QString address = startServer(c.server, 0, ftp);
        useServer(address, "DownloadMaxMB=1\n");
        InstallServerFailureStop();  // as the program's start reads the limit
        MsgPort::setPort(nullptr);
        QStringList seen;
        {
            NoticeWatch watch(&seen);
            logIn(&seen);
        }
        MsgPort::setPort(&rec);
        QStringList expected = c.seen;
        expected.replaceInStrings("<address>", address);
        EXPECT_EQ(seen, expected);
        EXPECT_FALSE(ServerNoticeShown());
        EXPECT_EQ(filesIn("銷帳資料"), QStringList());
        EXPECT_TRUE(endedBeforeClose.isEmpty()) << "the program ended";
        ended.clear();
    }
}
