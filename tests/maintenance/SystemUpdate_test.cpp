// The update window end to end against a local file server, with a stub launcher.
#include "Folders.h"
#include "FtpServer.h"
#include "MessagePort.h"
#include "RemoteChannel.h"
#include "RunState.h"
#include "ServerFiles.h"
#include "SystemUpdate.h"
#include "TempDir.h"
#include "UpdateSigning.h"
#include "basProcess.h"
#include "frmSystemUpdate.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <thread>

// Checks the program's self-update from the text of a descriptor to the start of the launcher. Two
// tests call the descriptor reader and the path check directly. The window tests build an
// installation and its file server in a temporary folder, sign what the server offers, press the
// window's button, then compare message boxes, status text, files on disk and the word a stub
// launcher wrote. arrange() has to run before a case changes anything, because it wipes the
// installation, and settings changed after it have to be loaded again before press().
TEST(UpdateDescriptors, TheLastRecordAndATargetInsideTheProgramFolder)
{
    // No test creates this folder, so the expected targets come from the path text and not from
    // files found on disk.
    const QString exe = "/srv/學校/ExeFile";
    struct Case {
        const char* name;
        QByteArray text;
        // A record is three lines: stamp, folder, file name. Folder "\..\ExeFile\" with
        // "Report.exe" goes up to 學校 and back in, giving /srv/學校/ExeFile/Report.exe. An empty
        // target means the entry is refused. The stamp and name are still expected as read, so
        // "..\Dovura" comes back whole although it has no target. The last record counts even when
        // it is cut short: the reader does not fall back to "A" from the record before.
        QString stamp, fileName, target;
    } cases[] = {
        {"one record", "20240301\r\n\\\r\nDovura\r\n", "20240301", "Dovura", "/srv/學校/ExeFile/Dovura"},
        {"blanks around lines, blank lines after", "  5 \r\n \\..\\ExeFile\\ \r\n Report.exe \r\n\r\n  \r\n", "5",
         "Report.exe", "/srv/學校/ExeFile/Report.exe"},
        {"a template beside the program folder", "5\r\n\\..\\報表格式\\\r\nReport_01.xlsx\r\n", "5", "Report_01.xlsx", ""},
        {"the database", "5\r\n\\..\\Database\\\r\nDovura.mdb\r\n", "5", "Dovura.mdb", ""},
        {"out and back in", "5\r\n\\..\\ExeFile\\..\\Database\\\r\nDovura.mdb\r\n", "5", "Dovura.mdb", ""},
        {"a \"..\" that stays inside", "5\r\n\\sub\\..\\\r\nDovura\r\n", "5", "Dovura", ""},
        {"a folder inside", "5\r\n\\..\\ExeFile\\tools\\\r\nx.exe\r\n", "5", "x.exe", "/srv/學校/ExeFile/tools/x.exe"},
        {"a drive letter", "5\r\nC:\\Windows\\\r\nx.exe\r\n", "5", "x.exe", ""},
        {"a drive after the first backslash", "5\r\n\\C:\\Windows\\\r\nx.exe\r\n", "5", "x.exe", ""},
        {"a network share", "5\r\n\\\\server\\share\\\r\nx.exe\r\n", "5", "x.exe", ""},
        {"an absolute path", "5\r\n/etc/\r\npasswd\r\n", "5", "passwd", ""},
        {"the last of two records", "1\r\n\\\r\nA\r\n2\r\n\\..\\ExeFile\\\r\nB", "2", "B", "/srv/學校/ExeFile/B"},
        {"a record cut short", "1\r\n\\\r\nA\r\n2\r\n\\\r\n", "2", "", ""},
        {"line feeds only", "3\n\\\nC\n", "3", "C", "/srv/學校/ExeFile/C"},
        {"the installation root itself", "1\r\n\\..\\\r\nnote.txt\r\n", "1", "note.txt", ""},
        {"a folder outside", "1\r\n\\..\\..\\etc\\\r\npasswd\r\n", "1", "passwd", ""},
        {"beside the installation", "1\r\n\\..\\..\\學校2\\\r\nx\r\n", "1", "x", ""},
        {"a name with a folder part", "1\r\n\\\r\n..\\Dovura\r\n", "1", "..\\Dovura", ""},
        {"a name with a slash", "1\r\n\\\r\nsub/x\r\n", "1", "sub/x", ""},
        {"the maker's key", "1\r\n\\..\\ExeFile\\\r\nupdate-key.pub\r\n", "1", "update-key.pub", ""},
        {"the head in lower case", "1\r\n\\..\\exefile\\\r\nDovura\r\n", "1", "Dovura", "/srv/學校/ExeFile/Dovura"},
        {"the head in upper case", "1\r\n\\..\\EXEFILE\\tools\\\r\nx\r\n", "1", "x", "/srv/學校/ExeFile/tools/x"},
        {"the settings", "1\r\n\\\r\nDovura.ini\r\n", "1", "Dovura.ini", ""},
        {"the settings in upper case", "1\r\n\\..\\exefile\\\r\nDOVURA.INI\r\n", "1", "DOVURA.INI", ""},
        {"the database location", "1\r\n\\\r\nconnect.txt\r\n", "1", "connect.txt", ""},
        {"the installed version", "1\r\n\\\r\nUpdate-Version\r\n", "1", "Update-Version", ""},
        {"the key in another case", "1\r\n\\\r\nUPDATE-KEY.PUB\r\n", "1", "UPDATE-KEY.PUB", ""},
        {"a settings name in a folder inside", "1\r\n\\tools\\\r\nDovura.ini\r\n", "1", "Dovura.ini",
         "/srv/學校/ExeFile/tools/Dovura.ini"},
        {"nothing", "", "", "", ""},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(dir.file("d.txt"), c.text);
        const UpdateDescriptor d = ReadUpdateDescriptor(dir.file("d.txt"));
        EXPECT_EQ(d.stamp, c.stamp);
        EXPECT_EQ(d.fileName, c.fileName);
        // The one accepted use of ".." is the head that leaves the program folder and names it
        // again. "\sub\..\" is refused although it would end up in the program folder.
        EXPECT_EQ(DescriptorTarget(d, exe), c.target);
    }
}

// The path check also has to follow links on disk, so this test uses real folders. A link may be
// used as long as it ends inside the program folder and not on a protected file.
TEST(UpdateDescriptors, ALinkOutOfTheProgramFolderIsRefused)
{
    TempDir dir;
    const QString exe = dir.file("ExeFile");
    QDir().mkpath(exe + "/tools");
    QDir().mkpath(dir.file("Database"));
    WriteFile(dir.file("Database/Dovura.mdb"), "live");
    // QFile::link takes the existing path first and the name of the new link second.
    QFile::link(dir.file("Database"), exe + "/db");
    QFile::link(dir.file("Database/Dovura.mdb"), exe + "/Dovura.mdb");
    // The link's goal does not exist, yet writing through it would create a file outside, so a
    // dangling link has to be refused too.
    QFile::link(dir.file("nowhere"), exe + "/gone");
    QFile::link(exe + "/tools", exe + "/more");
    // Through this link "\self\Dovura.ini" is the real settings file under another path. Comparing
    // names at the top of the folder would miss that.
    QFile::link(exe, exe + "/self");
    WriteFile(exe + "/Dovura.ini", "settings");
    QFile::link(exe + "/Dovura.ini", exe + "/settings");
    QFile::link(exe + "/Dovura.ini", exe + "/tools/settings");
    struct Case {
        // An accepted target keeps the path as it was named: "\more\" gives exe/more/x.exe,
        // although the file would land in tools. "new.mdb" exists nowhere, so its refusal has to
        // come from resolving the folder and not the file.
        QString folder, fileName, target;
    } cases[] = {
        {"\\db\\", "Dovura.mdb", ""},
        {"\\db\\", "new.mdb", ""},
        {"\\", "Dovura.mdb", ""},
        {"\\", "gone", ""},
        {"\\more\\", "x.exe", exe + "/more/x.exe"},
        {"\\..\\ExeFile\\tools\\", "x.exe", exe + "/tools/x.exe"},
        {"\\", "Dovura", exe + "/Dovura"},
        {"\\self\\", "update-key.pub", ""},
        {"\\self\\", "Dovura.ini", ""},
        {"\\self\\", "Dovura", exe + "/self/Dovura"},
        {"\\", "settings", ""},
        {"\\tools\\", "settings", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.folder + c.fileName).toStdString());
        EXPECT_EQ(DescriptorTarget({"1", c.folder, c.fileName}, exe), c.target);
    }
}

namespace {

// The script writes its word to "started" one folder above its own, which is the installation
// root. The content therefore tells which of the two launchers ran.
const QByteArray kOldLauncher = "#!/bin/sh\nprintf old > \"$(dirname \"$0\")/../started\"\n";
const QByteArray kNewLauncher = "#!/bin/sh\nprintf new > \"$(dirname \"$0\")/../started\"\n";

// Holds one installation and the process-wide settings the update uses: program folder, end
// handler, channel options and failure stop. SetUp points these at the temporary folder and
// TearDown puts them back or clears them, so later tests do not inherit them.
class SystemUpdateWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The root lies one level below the temporary folder, which leaves room beside it for
        // files that must stay outside the installation.
        root = tmp.path() + "/學校安裝";
        SetProgramFolder(root + "/ExeFile");
        // Counts requests to end the program. The handler captures this fixture, so TearDown has
        // to replace it before the fixture goes away.
        SetEndProgramHandler([this] { ++ended; });
        channel = Remote::options();
    }
    void TearDown() override
    {
        Remote::setOptions(channel);
        SetEndProgramHandler({});
        Remote::setFailureStop({});
        SetProgramFolder(QString());
    }
    // An installation with a launcher and two installed descriptors, and a server that offers
    // a newer launcher (Update.txt) and a newer Dovura, in the maker's signed list.
    void arrange()
    {
        // A case may lower a channel limit, such as the download size, and the next one must not
        // start with it.
        Remote::setOptions(channel);
        // This also removes the "started" file, so a word left by the launcher of the case before
        // cannot be taken for this one's.
        QDir(root).removeRecursively();
        WriteFile(at("ExeFile/Dovura.ini"), "[Settings]\nServerAddress=file:FileServer\n");
        // QFile::copy does not create folders, so this comes after the settings file has brought
        // ExeFile into being.
        QFile::copy(Maker().publicKey, at("ExeFile/update-key.pub"));
        WriteFile(at("ExeFile/Update"), kOldLauncher, true);
        WriteFile(at("Database/Dovura.mdb"), "live database");
        WriteFile(at("報表格式/Report_01.xlsx"), "template");
        // The paths depend on ServerAddress, so the settings have to be written first. A case that
        // changes the address calls this again.
        InitServerPaths();
        EnsureWorkFolders();
        InstallServerFailureStop();
        // The installed descriptors carry 20240301 and the server's carry 20240302, so without
        // further changes both entries count as newer.
        WriteFile(at("更新/本機/Update.txt"), "20240301\r\n\\\r\nUpdate\r\n");
        WriteFile(at("更新/本機/Dovura.txt"), "20240301\r\n\\\r\nDovura\r\n");
        serve("Update.txt", "20240302\r\n\\\r\nUpdate\r\n");
        serve("Update", kNewLauncher);
        serve("Dovura.txt", "20240302\r\n\\\r\nDovura\r\n");
        serve("Dovura", "new Dovura");
        // A descriptor whose name ends in this number is skipped, and with an empty number nothing
        // is fetched at all.
        gLoginUnifNo = "12345678";
        ended = 0;
        rec.clear();
    }
    QString at(const QString& relative) const { return root + "/" + relative; }
    // An empty name gives the server's update folder itself, with a slash at the end.
    QString server(const QString& name) const { return at("FileServer/Fendrel/Data/系統更新/" + name); }
    // A file of the update; the maker signs the server's folder again.
    void serve(const QString& name, const QByteArray& content)
    {
        WriteFile(server(name), content);
        // Signing again keeps the list in step with the files. A case that needs a mismatch
        // therefore changes the folder without serve(), after the last call to it.
        SignUpdate(server(""), kListVersion);
    }
    // The list's version is held against the one in ExeFile/update-version. With 20240303 recorded
    // this list is refused, with 20240302 it is accepted, and with 20240301 it is accepted and the
    // record becomes 20240302.
    static constexpr qint64 kListVersion = 20240302;
    QString press()
    {
        frmSystemUpdate w;
        EXPECT_EQ(w.findChild<QLabel*>("lblStatus")->text(), "系統更新");
        w.findChild<QPushButton*>("cmdOK")->click();
        // Read as soon as click() returns, so the whole run has to finish inside the click.
        return w.findChild<QLabel*>("stbStatusPanel1")->text();
    }
    // What the started launcher wrote, once it has run.
    QByteArray started(bool wait)
    {
        QElapsedTimer t;
        t.start();
        // The launcher is a process of its own and may write later than press() returns, hence up
        // to ten seconds of polling. When no launcher is expected the file is read at once.
        while (wait && !QFile::exists(at("started")) && t.elapsed() < 10000)
            QThread::msleep(50);
        return ReadFile(at("started"));
    }

    TempDir tmp;
    QString root;
    int ended = 0;
    // Collects the message boxes. The tests compare the whole list, so an extra or repeated box
    // fails a case as much as a missing one.
    MsgPort::ScopedRecorder rec;
    Remote::Options channel;
};

}  // namespace

TEST_F(SystemUpdateWindow, FetchesCheckedFilesAndStartsTheLauncher)
{
    const QStringList whole = {"Dovura", "Dovura.txt", "Update", "Update.txt", "update-list", "update-list.sig"};
    // What is left when a target is refused: the descriptors and the signed list are already
    // there, but no program file has been fetched.
    const QStringList descriptorsOnly = {"Dovura.txt", "Update.txt", "update-list", "update-list.sig"};
    arrange();  // the folders named below
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QStringList said;       // the boxes
        QString status;         // the status text at the end
        QByteArray launcher;    // what the started launcher wrote; "" when none started
        // The window itself puts the entry of Update.txt in place, so this changes when that entry
        // is the launcher.
        QByteArray installed;   // ExeFile/Update afterwards
        QStringList fetched;    // 更新/本次更新 afterwards (with "" the check is left out)
        std::function<void()> check = {};
    } cases[] = {
        {"newer", [] {}, {}, "檔案更新中...Update (1/1)", "new", kNewLauncher, whole,
         [&] {
             // The mask keeps the bits of owner, group and others and drops 0x0700, which Qt uses
             // for the current user. The served launcher has to become executable for its owner
             // and closed to everybody else.
             EXPECT_EQ(QFile::permissions(at("ExeFile/Update")) & 0x7077,
                       QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
         }},
        {"equal",
         [&] {
             serve("Update.txt", "20240301\r\n\\\r\nUpdate\r\n");
             serve("Dovura.txt", "20240301\r\n\\\r\nDovura\r\n");
         },
         {"沒有更新的檔案！"}, "沒有更新的檔案！", "", kOldLauncher, {}},
        {"9 is newer than 10, and without Update.txt the installed launcher starts",
         [&] {
             serve("Update.txt", "20240301\r\n\\\r\nUpdate\r\n");
             // As a number 9 is less than 10, but as text it sorts after it, because "9" comes
             // after "1". Update.txt has the installed stamp here, so Dovura is the one file
             // fetched.
             WriteFile(at("更新/本機/Dovura.txt"), "10\r\n\\\r\nDovura\r\n");
             serve("Dovura.txt", "9\r\n\\\r\nDovura\r\n");
         },
         {}, "檔案下載中...Dovura (1/1)", "old", kOldLauncher, {"Dovura", "Dovura.txt", "update-list", "update-list.sig"}},
        {"the institution's own descriptor is skipped",
         [&] {
             QFile::rename(server("Dovura.txt"), server("Dovura_12345678.txt"));
             QFile::rename(server("Update.txt"), server("Update_12345678.txt"));
             // The renamed files need a new list, otherwise the old one would still name
             // descriptors that are gone.
             SignUpdate(server(""), kListVersion);
         },
         {"沒有更新的檔案！"}, "沒有更新的檔案！", "", kOldLauncher, {}},
        {"an empty unified number fetches nothing", [] { gLoginUnifNo.clear(); }, {"沒有更新的檔案！"},
         "沒有更新的檔案！", "", kOldLauncher, {}},
        {"an empty third line", [&] { serve("Dovura.txt", "20240302\r\n\\\r\n\r\n"); }, {"檔案下載失敗！\nDovura.txt"},
         "檔案下載失敗！\nDovura.txt", "", kOldLauncher, {""}},
        {"a file the channel refuses is named",
         [&] {
             WriteFile(at("ExeFile/Dovura.ini"), "[Settings]\nServerAddress=file:FileServer\nDownloadMaxMB=1\n");
             InstallServerFailureStop();
             // 1,100,000 bytes is over one megabyte, while the descriptors and the list stay far
             // below it. Two boxes follow: the channel gives its reason and the window names the
             // file.
             serve("Dovura", QByteArray(1100000, 'x'));
         },
         {"檔案過大，未下載：" + QDir(gUpdNewDir).filePath("Dovura"), "檔案下載失敗！\nDovura"}, "檔案下載失敗！\nDovura", "",
         kOldLauncher, {""}},
        {"a target outside the installation", [&] { serve("Update.txt", "20240302\r\n\\..\\..\\outside\\\r\nUpdate\r\n"); },
         {"更新檔案不在程式資料夾內：Update.txt\n\\..\\..\\outside\\Update"},
         "更新檔案不在程式資料夾內：Update.txt\n\\..\\..\\outside\\Update", "", kOldLauncher, descriptorsOnly},
        {"the database named by a signed descriptor",
         [&] {
             serve("Update.txt", "20240302\r\n\\..\\Database\\\r\nDovura.mdb\r\n");
             // The file is really on the server and in the signed list, so the refusal rests on
             // the target alone.
             serve("Dovura.mdb", "a text file");
         },
         {"更新檔案不在程式資料夾內：Update.txt\n\\..\\Database\\Dovura.mdb"},
         "更新檔案不在程式資料夾內：Update.txt\n\\..\\Database\\Dovura.mdb", "", kOldLauncher, descriptorsOnly},
        {"a template named by a signed descriptor",
         [&] {
             // This goes through Dovura.txt to show that the target check is not limited to the
             // entry of Update.txt.
             serve("Dovura.txt", "20240302\r\n\\..\\報表格式\\\r\nReport_01.xlsx\r\n");
             serve("Report_01.xlsx", "a text file");
         },
         {"更新檔案不在程式資料夾內：Dovura.txt\n\\..\\報表格式\\Report_01.xlsx"},
         "更新檔案不在程式資料夾內：Dovura.txt\n\\..\\報表格式\\Report_01.xlsx", "", kOldLauncher, descriptorsOnly},
        {"the program folder named from its parent stays inside",
         [&] { serve("Update.txt", "20240302\r\n\\..\\ExeFile\\\r\nUpdate\r\n"); }, {},
         "檔案更新中...Update (1/1)", "new", kNewLauncher, whole},
        {"a descriptor too large to be one, unsigned",
         [&] { WriteFile(server("Dovura.txt"), "20240302" + QByteArray(1 << 20, '0') + "\r\n\\\r\nDovura\r\n"); },
         {"檔案下載失敗！\nDovura.txt"}, "檔案下載失敗！\nDovura.txt", "", kOldLauncher, {},
         [&] { EXPECT_EQ(QDir(gUpdServerDir).entryList(QDir::Files | QDir::Hidden), QStringList()); }},
        {"an unreadable list", [&] {
             QDir(server("")).removeRecursively();
             // Without the final slash the path names the folder just removed. A plain file in its
             // place makes the listing fail, where an empty folder would merely have nothing to
             // offer.
             WriteFile(server("").chopped(1), "not a folder");
         },
         {"無法讀取伺服器的更新檔案清單！"}, "無法讀取伺服器的更新檔案清單！", "", kOldLauncher, {}},
        {"an unsigned descriptor an interrupted run left",
         [&] { WriteFile(at("更新/本次更新/Old.txt"), "20240309\r\n\\\r\nOld\r\n"); }, {}, "檔案更新中...Update (1/1)",
         "new", kNewLauncher, whole},
        {"one tampered byte",
         [&] {
             QByteArray b = ReadFile(server("Update"));
             // The second byte from the end is the closing quote before the line feed. The size
             // stays the same, so a check of length alone would let the file pass.
             b[b.size() - 2] = 'x';
             WriteFile(server("Update"), b);
         },
         {"更新檔案驗證失敗：Update"}, "更新檔案驗證失敗：Update", "", kOldLauncher, {""}},
        {"a list without its signature", [&] { QFile::remove(server("update-list.sig")); }, {"更新檔案驗證失敗：update-list"},
         "更新檔案驗證失敗：update-list", "", kOldLauncher, {"Dovura.txt", "Update.txt", "update-list"}},
        {"no list on the server",
         [&] {
             QFile::remove(server("update-list"));
             QFile::remove(server("update-list.sig"));
         },
         {"更新檔案驗證失敗：update-list"}, "更新檔案驗證失敗：update-list", "", kOldLauncher, {"Dovura.txt", "Update.txt"}},
        {"a key that is not the maker's", [&] {
             // QFile::copy does not overwrite, so the installed key has to go first. The server's
             // files stay correctly signed, and the key alone makes the check fail.
             QFile::remove(at("ExeFile/update-key.pub"));
             QFile::copy(OtherMaker().publicKey, at("ExeFile/update-key.pub"));
         },
         {"更新檔案驗證失敗：update-list"}, "更新檔案驗證失敗：update-list", "", kOldLauncher, {""}},
        {"a list signed by another maker", [&] { SignFile(server("update-list"), OtherMaker()); },
         {"更新檔案驗證失敗：update-list"}, "更新檔案驗證失敗：update-list", "", kOldLauncher, {""}},
        {"a list older than the update installed last",
         [&] { WriteFile(at("ExeFile/update-version"), "version 20240303\n"); }, {"更新檔案驗證失敗：update-list"},
         "更新檔案驗證失敗：update-list", "", kOldLauncher, {""},
         [&] { EXPECT_EQ(ReadFile(at("ExeFile/update-version")), "version 20240303\n"); }},
        {"a list as old as the update installed last",
         [&] { WriteFile(at("ExeFile/update-version"), "version 20240302\n"); }, {}, "檔案更新中...Update (1/1)", "new",
         kNewLauncher, whole},
        // The new launcher is in place before DownLoad runs: a run cut short there leaves the record
        // as new as it, so the update before cannot put its launcher back.
        {"a newer list over the record of the update before",
         [&] { WriteFile(at("ExeFile/update-version"), "version 20240301\n"); }, {}, "檔案更新中...Update (1/1)", "new",
         kNewLauncher, whole, [&] { EXPECT_EQ(ReadFile(at("ExeFile/update-version")), "version 20240302\n"); }},
        {"a genuine file under another name", [&] { WriteFile(server("Update"), ReadFile(server("Dovura"))); },
         {"更新檔案驗證失敗：Update"}, "更新檔案驗證失敗：Update", "", kOldLauncher, {""}},
        {"an older genuine file with this update's list",
         [&] {
             const QString earlier = tmp.path() + "/earlier";
             WriteFile(earlier + "/Update", kOldLauncher);
             SignUpdate(earlier, kListVersion - 1);
             // Copied without signing the server's folder again: the bytes were genuine in the
             // earlier list, but the list being served names other content.
             WriteFile(server("Update"), ReadFile(earlier + "/Update"));
         },
         {"更新檔案驗證失敗：Update"}, "更新檔案驗證失敗：Update", "", kOldLauncher, {""}},
        {"a descriptor the list does not name", [&] { WriteFile(server("Extra.txt"), "20240302\r\n\\\r\nExtra\r\n"); },
         {"更新檔案驗證失敗：Extra.txt"}, "更新檔案驗證失敗：Extra.txt", "", kOldLauncher, {""}},
        {"the settings in another letter case",
         [&] {
             serve("Update.txt", "20240302\r\n\\..\\ExeFile\\\r\ndovura.INI\r\n");
             serve("dovura.INI", "[Settings]\r\n");
         },
         {"更新檔案不在程式資料夾內：Update.txt\n\\..\\ExeFile\\dovura.INI"},
         "更新檔案不在程式資料夾內：Update.txt\n\\..\\ExeFile\\dovura.INI", "", kOldLauncher, descriptorsOnly},
        {"the database location, named by itself as a descriptor",
         [&] {
             serve("Update.txt", "20240302\r\n\\\r\nConnect.txt\r\n");
             // Connect.txt is a descriptor by its name as well as the file to install. It has no
             // installed counterpart, so it counts as newer, and the box names it instead of
             // Update.txt.
             serve("Connect.txt", "20240302\r\n\\\r\nConnect.txt\r\n");
         },
         {"更新檔案不在程式資料夾內：Connect.txt\n\\Connect.txt"}, "更新檔案不在程式資料夾內：Connect.txt\n\\Connect.txt", "",
         kOldLauncher, {"Connect.txt", "Dovura.txt", "Update.txt", "update-list", "update-list.sig"}},
        {"the maker's key through a link to the program folder",
         [&] {
             QFile::link(at("ExeFile"), at("ExeFile/self"));
             serve("Update.txt", "20240302\r\n\\self\\\r\nupdate-key.pub\r\n");
             // If this key were put in place, lists signed by the other maker would pass from then
             // on, so a signed update may not replace it either.
             serve("update-key.pub", ReadFile(OtherMaker().publicKey));
         },
         {"更新檔案不在程式資料夾內：Update.txt\n\\self\\update-key.pub"},
         "更新檔案不在程式資料夾內：Update.txt\n\\self\\update-key.pub", "", kOldLauncher, descriptorsOnly},
        {"the settings through a link of another name",
         [&] {
             QFile::link(at("ExeFile/Dovura.ini"), at("ExeFile/settings"));
             serve("Update.txt", "20240302\r\n\\\r\nsettings\r\n");
             serve("settings", "[Settings]\r\n");
         },
         {"更新檔案不在程式資料夾內：Update.txt\n\\settings"}, "更新檔案不在程式資料夾內：Update.txt\n\\settings", "",
         kOldLauncher, descriptorsOnly},
        {"the record of the installed update",
         [&] {
             serve("Update.txt", "20240302\r\n\\\r\nupdate-version\r\n");
             // A record set back to version 1 would let older lists through again.
             serve("update-version", "version 1\n");
         },
         {"更新檔案不在程式資料夾內：Update.txt\n\\update-version"}, "更新檔案不在程式資料夾內：Update.txt\n\\update-version",
         "", kOldLauncher, descriptorsOnly},
        {"the program folder's head in lower case",
         [&] { serve("Update.txt", "20240302\r\n\\..\\exefile\\\r\nUpdate\r\n"); }, {}, "檔案更新中...Update (1/1)",
         "new", kNewLauncher, whole},
        {"a file that is no program stays its owner's alone",
         [&] {
             QDir().mkpath(at("ExeFile/tools"));
             serve("Update.txt", "20240302\r\n\\tools\\\r\ndata.bin\r\n");
             serve("data.bin", "data");
         },
         {}, "檔案更新中...data.bin (1/1)", "old", kOldLauncher, {""},
         [&] {
             EXPECT_EQ(ReadFile(at("ExeFile/tools/data.bin")), "data");
             // The same mask as for the launcher, but without the owner's execute bit.
             EXPECT_EQ(QFile::permissions(at("ExeFile/tools/data.bin")) & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
         }},
        {"a newer descriptor that cannot be staged stops before anything is fetched",
         [&] { WriteFile(at("更新/本次更新/.Dovura.txt.part/blocker"), "x"); },
         {"檔案下載失敗！\n" + QDir::toNativeSeparators(at("更新/本次更新/Dovura.txt"))},
         "檔案下載失敗！\n" + QDir::toNativeSeparators(at("更新/本次更新/Dovura.txt")), "", kOldLauncher, {}},
        {"a missing launcher",
         [&] {
             QFile::remove(at("ExeFile/Update"));
             // The update must not bring a launcher of its own, so Update.txt names another file.
             // That leaves nothing to start, and the program has to keep running.
             serve("Update.txt", "20240302\r\n\\\r\nReport.exe\r\n");
             serve("Report.exe", "new report");
         },
         {"檔案下載失敗！找不到更新程式：\n" + QDir::toNativeSeparators(at("ExeFile/Update"))},
         "檔案下載失敗！找不到更新程式：\n" + QDir::toNativeSeparators(at("ExeFile/Update")), "", "", {""}},
        {"no server set",
         [&] {
             WriteFile(at("ExeFile/Dovura.ini"), "[Settings]\nServerAddress=\n");
             InitServerPaths();
         },
         {"未設定檔案伺服器（ServerAddress），無法檢查更新！"}, "未設定檔案伺服器（ServerAddress），無法檢查更新！", "",
         kOldLauncher, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arrange();
        c.arrange();
        // Taken after the case has made its changes, since some cases replace the settings or the
        // key themselves. The run must leave both as it found them.
        const QByteArray settings = ReadFile(at("ExeFile/Dovura.ini"));
        const QByteArray key = ReadFile(at("ExeFile/update-key.pub"));
        const QString status = press();
        EXPECT_EQ(rec.texts(), c.said);
        EXPECT_EQ(status, c.status);
        const bool launched = !c.launcher.isEmpty();
        // The program may end only when a launcher has been started, and then exactly once.
        EXPECT_EQ(ended, launched ? 1 : 0);
        EXPECT_EQ(started(launched), c.launcher);
        EXPECT_EQ(ReadFile(at("ExeFile/Update")), c.installed);
        // A list holding one empty string skips the check, while an empty list demands an empty
        // folder.
        if (c.fetched != QStringList{""}) {
            // Without QDir::Hidden, entries whose names begin with a dot are not listed, nor are
            // folders, so a ".part" entry used for staging does not show here.
            EXPECT_EQ(QDir(gUpdNewDir).entryList(QDir::Files, QDir::Name), c.fetched);
        }
        // From ExeFile, "\..\..\outside\" climbs past the root to this path in the temporary
        // folder.
        EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/outside"));
        EXPECT_EQ(ReadFile(at("Database/Dovura.mdb")), "live database");
        EXPECT_EQ(ReadFile(at("報表格式/Report_01.xlsx")), "template");
        EXPECT_EQ(ReadFile(at("ExeFile/Dovura.ini")), settings);
        EXPECT_EQ(ReadFile(at("ExeFile/update-key.pub")), key);
        EXPECT_FALSE(QFileInfo::exists(at("ExeFile/Connect.txt")));
        // Calling an empty std::function throws, and most cases leave this one unset.
        if (c.check)
            c.check();
    }
}

// A server that stalls or does not answer ends the run in its time and is said once; the program
// goes on and nothing is put in place.
TEST_F(SystemUpdateWindow, AServerThatFailsEndsTheRunWithinItsTimeAndTheProgramGoesOn)
{
    struct Case {
        const char* name;
        QStringList stall;
        QByteArray settings;
        QStringList fetched;
    } cases[] = {
        // Each try is cut after a second, but the run has two for all of them.
        {"the list stalls", {"--stall-listing"}, "DownloadTimeoutSeconds=1\n", {}},
        {"a closed port", {"closed"}, "", {}},
        {"a program file stalls after its first bytes", {"--stall-file=Dovura"}, "",
         {"Dovura.txt", "Update.txt", "update-list", "update-list.sig"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arrange();
        // Declared here so that a server started by the helper lives until the end of this case.
        std::unique_ptr<FtpServer> ftp;
        const QString address = CaseServerAddress(at("FileServer"), c.stall, ftp);
        ASSERT_FALSE(address.isEmpty()) << "pyftpdlib server did not start";
        // The address is known only after the helper returns, so the settings from arrange() are
        // overwritten and loaded again below.
        WriteFile(at("ExeFile/Dovura.ini"),
                  "[Settings]\nServerAddress=" + address.toUtf8() + "\nUpdateTimeoutSeconds=2\n" + c.settings);
        InitServerPaths();
        InstallServerFailureStop();
        QElapsedTimer t;
        t.start();
        press();
        // The run is allowed two seconds by UpdateTimeoutSeconds. The rest is slack for a slow
        // machine.
        EXPECT_LT(t.elapsed(), 5000);
        EXPECT_EQ(rec.texts(), QStringList{address + "(Error)"});
        EXPECT_EQ(ended, 0) << "the program ended";
        EXPECT_EQ(ReadFile(at("ExeFile/Update")), kOldLauncher);
        // In the last case part of Dovura has arrived, but it must not appear under its final
        // name.
        EXPECT_EQ(QDir(gUpdNewDir).entryList(QDir::Files, QDir::Name), c.fetched);
    }
}

// The entry is checked again as its file is put in place: a folder of ExeFile swapped for a link
// to a folder outside while the server is still sending the file stops the update there.
TEST_F(SystemUpdateWindow, AFolderSwappedForALinkDuringTheDownloadIsRefused)
{
    arrange();
    QDir().mkpath(at("ExeFile/tools"));
    const QString outside = tmp.path() + "/outside";
    QDir().mkpath(outside);
    serve("Update.txt", "20240302\r\n\\tools\\\r\nhelper\r\n");
    serve("helper", QByteArray(4 << 20, 'h'));
    // The server reports through "<flag>.held" that it is holding the file back, and the test
    // writes the flag itself to let it go on.
    const QString flag = tmp.path() + "/swapped";
    FtpServer ftp(at("FileServer"), {"--hold-file=helper=" + flag});
    ASSERT_GT(ftp.port(), 0) << "pyftpdlib server did not start";
    WriteFile(at("ExeFile/Dovura.ini"), "[Settings]\nServerAddress=" + ftp.address().toUtf8() + "\n");
    InitServerPaths();
    InstallServerFailureStop();
    std::atomic<bool> done{false};
    // A plain bool is enough, because it is read after join(), which orders the two threads. The
    // flag "done" is shared while both run and has to be atomic.
    bool swapped = false;
    // press() blocks this thread until the update is over, so the swap needs a thread of its own.
    std::thread swapper([&] {
        QElapsedTimer t;
        t.start();
        while (!done && !QFile::exists(flag + ".held") && t.elapsed() < 30000)
            QThread::msleep(10);
        if (QFile::exists(flag + ".held"))
            swapped = QDir().rename(at("ExeFile/tools"), at("ExeFile/tools.old")) &&
                      QFile::link(outside, at("ExeFile/tools"));
        // Written even when the swap failed or the wait ran out, so the server does not keep
        // holding the file.
        WriteFile(flag, "");
    });
    const QString status = press();
    // Ends the wait of the other thread if the server never held the file. It has to be set before
    // join(), and no ASSERT may stand between starting the thread and joining it, because
    // destroying a joinable std::thread terminates the process.
    done = true;
    swapper.join();
    // Without the swap the checks below would say nothing about the link.
    ASSERT_TRUE(swapped);
    const QString said = "更新檔案不在程式資料夾內：Update.txt\n\\tools\\helper";
    EXPECT_EQ(rec.texts(), QStringList{said});
    EXPECT_EQ(status, said);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(started(false), "");
    // Nothing may have gone through the link, and nothing into the folder that was moved away.
    EXPECT_EQ(FilesUnder(outside), (QMap<QString, QString>{}));
    EXPECT_EQ(FilesUnder(at("ExeFile/tools.old")), (QMap<QString, QString>{}));
    EXPECT_EQ(ReadFile(at("ExeFile/Update")), kOldLauncher);
}
