/*
 * Runs the bill download window against a server folder built on disk and checks which PDFs reach
 * gPdfDir, which path is opened and what the user is told. The fixture fills the server folder,
 * press() takes a new window through one download, and the recorded MsgPort events are then read
 * back apart as openings and messages. The name rule that decides whose bill a PDF is gets a table
 * test of its own. The last test puts failing FTP servers in place of the folder, so it changes
 * process-wide connection settings and has to put them back.
 */
#include "BankFixture.h"
#include "FtpServer.h"
#include "PdfDownload.h"
#include "RemoteChannel.h"
#include "ServerFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <memory>

namespace {

class PdfWindow : public BankFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first. The number 12345678 set below is the one that the file
        // names in these tests are matched against.
        BankFixture::SetUp();
        openSchool({});
        gLoginUnifNo = QStringLiteral("12345678");
        server = serverRoot() + QStringLiteral("/Fendrel/Data/電子繳費單PDF/");
    }
    void TearDown() override
    {
        BankFixture::TearDown();
    }
    // The window lives for this call alone, so the panel text is copied to status before it goes.
    // Both children are looked up by object name: if one is renamed in the window, findChild
    // returns null and the call through it crashes.
    void press()
    {
        frmFeePdfDownload w;
        w.findChild<QPushButton*>("cmdOK")->click();
        status = w.findChild<QLabel*>("stbStatusPanel1")->text();
    }
    // filePath adds the separator when gPdfDir does not end in one.
    QString local(const QString& name) const { return QDir(gPdfDir).filePath(name); }
    // What was opened and what was said, apart.
    QStringList opened() const
    {
        QStringList out;
        for (const MsgPort::Shown& s : rec.shown)
            if (s.kind == "open")
                out << s.text;
        return out;
    }
    QStringList said() const
    {
        QStringList out;
        for (const MsgPort::Shown& s : rec.shown)
            if (s.kind == "message")
                out << s.text;
        return out;
    }
    QString server, status;
};

}  // namespace

// The number counts when no digit touches it on either side, so a letter or an underscore beside
// it is fine. In 9123456780_12345678.pdf the first occurrence lies inside a longer run and the
// second stands alone, so the search must go on after a failed match.
TEST(PdfBills, TheNumberNotInsideALongerRunOfDigits)
{
    struct Case { const char* name; bool ours; };
    const QList<Case> cases = {
        {"12345678_202612.pdf", true},
        {"A12345678.pdf", true},
        {"912345678_202612.pdf", false},
        {"123456789.pdf", false},
        {"9123456780_12345678.pdf", true},
        {"99999999.pdf", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsInstitutionBill(QString::fromLatin1(c.name), "12345678"), c.ours) << c.name;
    // An empty number must match no bill, although a plain substring search would find it in every
    // name.
    EXPECT_FALSE(IsInstitutionBill("12345678.pdf", ""));
}

TEST_F(PdfWindow, FetchesOnlyTheInstitutionsNewBillsAndOpensTheNewest)
{
    writeFile(server + "12345678_202611.pdf", "%PDF-1.4 november");
    writeFile(server + "12345678_202612.pdf", "%PDF-1.4 december");
    // Holds the number with a 9 before it, so it must be left on the server like the bill of
    // 87654321.
    writeFile(server + "912345678_202612.pdf", "%PDF-1.4 another school");
    writeFile(server + "87654321_202612.pdf", "%PDF-1.4 another school");
    press();
    EXPECT_EQ(said(), QStringList{"PDF檔案下載成功!"});
    EXPECT_EQ(status, "PDF檔案下載成功!");
    EXPECT_EQ(readFile(local("12345678_202611.pdf")), QByteArray("%PDF-1.4 november"));
    EXPECT_EQ(readFile(local("12345678_202612.pdf")), QByteArray("%PDF-1.4 december"));
    // Two files in all shows that neither bill of another school was copied.
    EXPECT_EQ(QDir(gPdfDir).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(opened(), QStringList{QDir::toNativeSeparators(local("12345678_202612.pdf"))});
    // the bills and their folder are the owner's alone
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_FALSE(QFile::permissions(local("12345678_202612.pdf")) & others);
    EXPECT_FALSE(QFile::permissions(gPdfDir) & others);

    // nothing new: the local newest is opened, no box
    writeFile(server + "12345678_202612.pdf", "%PDF-1.4 changed");
    // Drops the events of the first press, which opened() and said() would otherwise return again.
    rec.clear();
    press();
    // Finding nothing new is told in the status panel alone, while a successful download is told
    // in both places.
    EXPECT_TRUE(said().isEmpty());
    EXPECT_EQ(status, "沒有新的PDF檔案下載!!!");
    EXPECT_EQ(opened(), QStringList{QDir::toNativeSeparators(local("12345678_202612.pdf"))});
    EXPECT_EQ(readFile(local("12345678_202612.pdf")), QByteArray("%PDF-1.4 december"));
}

// With no local bill to show, the window opens the bill folder itself and shows no message.
TEST_F(PdfWindow, AnEmptyFolderAndNoNewBillOpensTheFolder)
{
    writeFile(server + "87654321_202612.pdf", "%PDF-1.4 another school");
    press();
    EXPECT_EQ(opened(), QStringList{QDir::toNativeSeparators(QDir(gPdfDir).absolutePath())});
    EXPECT_TRUE(said().isEmpty());
}

// A server that fails is said once and the program goes on: the window shows the newest bill
// already here, as when the server has no new one. With no server set only the bills here are
// shown, and nothing is said of a server.
TEST_F(PdfWindow, AServerThatFailsLeavesTheBillsHereToOpen)
{
    // The options are shared by the whole process, so they are kept here and restored after the
    // loop.
    const Remote::Options saved = Remote::options();
    writeFile(server + "12345678_202612.pdf", "%PDF-1.4 december");
    struct Case {
        const char* name;
        QStringList server;  // the FTP server's arguments; "closed": the closed port; "": no server set
        bool failure;        // "<address>(Error)" is said
    } cases[] = {
        {"a closed port", {"closed"}, true},
        {"the listing stalls", {"--stall-listing"}, true},
        {"a bill stalls after its first bytes", {"--stall-file=12345678_202612.pdf"}, true},
        {"no server set", {""}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that a server held for one case is released before the next
        // begins.
        std::unique_ptr<FtpServer> ftp;
        const QString address = CaseServerAddress(serverRoot(), c.server, ftp);
        ASSERT_TRUE(c.server == QStringList{""} || !address.isEmpty()) << "pyftpdlib server did not start";
        // Written before InitServerPaths so that the paths are set up from this case's address.
        writeFile(root + "/ExeFile/Dovura.ini", "[Settings]\nServerAddress=" + address.toUtf8() + "\n");
        InitServerPaths();
        InstallServerFailureStop();
        Remote::Options o = Remote::options();
        o.callBudgetMs = 1500;  // a stalled call gives up soon
        Remote::setOptions(o);
        const QString here = local("12345678_202611.pdf");
        // The November bill is here and December is on the server alone, so what gets opened tells
        // whether a fetch succeeded.
        writeFile(here, "%PDF-1.4 november");
        rec.clear();
        ended = 0;
        press();
        EXPECT_EQ(said(), c.failure ? QStringList{address + "(Error)"} : QStringList{});
        EXPECT_EQ(ended, 0) << "the program ended";
        EXPECT_EQ(status, "沒有新的PDF檔案下載!!!");
        EXPECT_EQ(opened(), QStringList{QDir::toNativeSeparators(here)});
        // When the bill stalls after its first bytes, this also shows that no partial file is left
        // under the bill's name.
        EXPECT_FALSE(QFileInfo::exists(local("12345678_202612.pdf")));
    }
    // Removes the failure hook and the short time budget so that later tests do not run with them.
    Remote::setFailureStop({});
    Remote::setOptions(saved);
}
