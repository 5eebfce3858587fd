// The built updater DownLoad and launcher Update, run in a temporary installation.
#include "LockFiles.h"
#include "MessageLog.h"
#include "SingleInstance.h"
#include "TempDir.h"
#include "UpdateSigning.h"
#include "Unprivileged.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Ends the messages about a file that could not be copied or backed up.
const QString kHint = QStringLiteral("如果作業系統是Windows 7，請【以系統管理員身分執行】更新程式！");
// The update folder relative to root, in the form that at() takes.
const QString kSource = QStringLiteral("更新/本次更新");
// The two modes expected of installed files: programs may be run by their owner, descriptors and
// the version record only read and written.
const QFile::Permissions kOwnerRun = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
const QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// The expected messages are built as whole lines of the message log, so a test compares the title
// of a message as well as its text.
QString Check(const QString& text) { return MessageLogLine(QStringLiteral("檢查"), text); }
QString Running(const QString& program) { return Check("程式正在執行中：" + program + "\r\n請先結束程式，再執行更新程式！"); }
QString Done() { return MessageLogLine(QStringLiteral("更新程式"), QStringLiteral("更新完畢！")); }
// What the update of arrangeUpdate() changes when it goes through.
const QMap<QString, QString> kWholeUpdate = {
    {"ExeFile/Corp", "x new Corp"},
    {"ExeFile/Dovura", "x new Dovura"},
    {"ExeFile/Report.exe", "x new Report"},
    {"ExeFile/update-version", "version 20240302\n"},
    {"更新/本機/Dovura.txt", "2\r\n\\\r\nDovura\r\n"},
    {"更新/本機/Report.txt", "1\r\n\\\r\nReport.exe\r\n"},
};

// An installation in a temporary folder, with its own home, settings and runtime folder. Tests
// prepare it with arrangeUpdate() or offer() and signUpdate(), copy DownLoad to where it is to
// run, start it, and then compare messages() and FilesUnder(root) with what they expect. Tests
// that loop remove root and call SetUp() again for a fresh start.
class UpdaterRun : public ::testing::Test {
protected:
    // Called by the test framework before each test and by the looping tests for each round. It
    // creates folders and rewrites the settings but clears nothing, so root must be removed before
    // a further call.
    void SetUp() override
    {
        home = tmp.path() + "/home";
        root = home + "/Dovura";
        runtime = tmp.path() + "/run";
        config = tmp.path() + "/config";
        for (const QString& d : {root + "/ExeFile", root + "/更新/本機", root + "/" + kSource, runtime})
            QDir().mkpath(d);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // QFile::copy() does not replace an existing file, one more reason to remove root between
        // rounds.
        QFile::copy(Maker().publicKey, root + "/ExeFile/update-key.pub");
        recordInstallation("InstallPath=" + root.toUtf8());
    }
    // Takes the entry as raw text, so that a case can record an empty folder or a quoted blank
    // one.
    void recordInstallation(const QByteArray& line) { WriteFile(config + "/Dravik/Fenwarra.conf", "[General]\n" + line + "\n"); }
    QString at(const QString& relative) const { return root + "/" + relative; }
    // A file of the update; signUpdate() lists it.
    void offer(const QString& name, const QByteArray& content, bool runnable = false)
    {
        // A file offered after the last signUpdate() is one the signed list does not name; several
        // cases rely on this order.
        WriteFile(at(kSource + "/" + name), content, runnable);
    }
    // The maker signs the update folder.
    void signUpdate(qint64 version = kVersion) { SignUpdate(at(kSource), version); }
    // An installation with two programs and a descriptor, and an update that replaces both
    // programs and the descriptor and brings a new program and a new descriptor.
    void arrangeUpdate()
    {
        // The old contents differ from the offered ones, so a comparison tells a replaced file
        // from one left alone. The first line of Dovura.txt goes from 1 to 2.
        WriteFile(at("ExeFile/Corp"), "old Corp", true);
        WriteFile(at("ExeFile/Dovura"), "old Dovura", true);
        WriteFile(at("更新/本機/Dovura.txt"), "1\r\n\\\r\nDovura\r\n");
        offer("Corp", "new Corp", true);
        offer("Dovura", "new Dovura", true);
        // Offered as not runnable, yet expected in place with the owner's run permission.
        offer("Report.exe", "new Report");
        offer("Dovura.txt", "2\r\n\\\r\nDovura\r\n");
        offer("Report.txt", "1\r\n\\\r\nReport.exe\r\n");
        // Neither this file nor the next appears in kWholeUpdate: both stay in the update folder
        // and are not installed.
        WriteFile(at(kSource + "/notes.md"), "not a program");
        WriteFile(at(kSource + "/DOWNLOAD.txt"), "the updater's own");
        signUpdate();
    }
    QFile::Permissions modeOf(const QString& relative) const
    {
        // Qt also reports what the current user may do, as separate flags; the mask drops these so
        // that the result can equal kOwnerRun or kOwnerOnly.
        return QFile::permissions(at(relative)) &
               (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup |
                QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    }
    // The cases place the recorded version around this one: 20240303 makes the update too old,
    // while 20240302 and 999 let it through. The last shows that versions compare as numbers,
    // since as text "999" would come after "20240302".
    static constexpr qint64 kVersion = 20240302;
    // Points the programs at the temporary folders for home, settings and locks, has their
    // messages written to a file, and needs no screen. homeFolder is a parameter because the case
    // of the missing default folder runs with another home.
    QProcessEnvironment environment(const QString& homeFolder) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", homeFolder);
        env.insert("XDG_CONFIG_HOME", config);
        env.insert("XDG_RUNTIME_DIR", runtime);
        env.insert("DOVURA_MESSAGE_LOG", tmp.path() + "/messages.txt");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }
    QStringList messages()
    {
        const QString log = tmp.path() + "/messages.txt";
        QStringList lines = QString::fromUtf8(ReadFile(log)).split('\n', Qt::SkipEmptyParts);
        // Removing the log after reading keeps the lines of one run out of the next comparison.
        QFile::remove(log);
        return lines;
    }
    // Runs a program to its end.
    void run(const QString& program, const QString& homeFolder)
    {
        QProcess p;
        p.setProcessEnvironment(environment(homeFolder));
        p.start(program, {});
        // A failed ASSERT leaves only this helper; the test that called it goes on with its own
        // checks.
        ASSERT_TRUE(p.waitForFinished(30000)) << program.toStdString();
    }
    // The same as a user who is not root.
    void runAsNobody(const QString& program, const QString& homeFolder)
    {
        // The files have to be given to that account first, or the program could not change the
        // installation.
        QProcess p;
        p.setProcessEnvironment(environment(homeFolder));
        StartAsNobody(p, program);
        ASSERT_TRUE(p.waitForFinished(30000)) << program.toStdString();
    }

    TempDir tmp;
    QString home, root, runtime, config;
};

}  // namespace

// Each case starts from the same arranged update, changes one thing, runs DownLoad and compares
// the message and the entire installation. Cases that expect no change show that the update was
// refused before a single file was touched. Two cases stop halfway: a folder in the place of
// Dovura's part file makes that copy fail after Corp was installed, and a missing descriptor
// folder stops the run after the programs.
TEST_F(UpdaterRun, PutsTheUpdateInPlaceOrTouchesNothing)
{
    const QMap<QString, QString>& whole = kWholeUpdate;
    // Declared outside the cases so that a lock taken in arrange is still held while DownLoad
    // runs.
    std::unique_ptr<SingleInstance> held;
    struct Case {
        const char* name;
        // Runs after arrangeUpdate(), so it alters an update that is already signed.
        std::function<void()> arrange;
        QString from;  // where DownLoad runs
        QStringList said;
        // Entries that replace or join those of the snapshot taken before the run; what is not
        // named here must stay as it was.
        QMap<QString, QString> changed;
        // Empty stands for the fixture's own home.
        QString homeFolder;
    } cases[] = {
        {"new and replaced files", [] {}, kSource, {Done()}, whole, {}},
        {"signed with the maker's command", [&] { SignUpdateWithScript(at(kSource), kVersion); }, kSource, {Done()}, whole, {}},
        {"a blank recorded folder is the default one", [&] { recordInstallation("InstallPath=\"   \""); }, kSource,
         {Done()}, whole, {}},
        {"a copy that fails leaves the old file and no backup",
         [&] { WriteFile(at("ExeFile/.Dovura.part/blocker"), "x"); },
         kSource,
         {Check("無法更新檔案：Dovura\r\n" + kHint)},
         {{"ExeFile/Corp", "x new Corp"}, {"ExeFile/update-version", "version 20240302\n"}},
         {}},
        {"a missing target folder stops the descriptors",
         [&] { QDir(at("更新/本機")).removeRecursively(); },
         kSource,
         {Check("無法產生更新的備份檔：Dovura.txtBk\r\n" + kHint)},
         {{"ExeFile/Corp", "x new Corp"}, {"ExeFile/Dovura", "x new Dovura"}, {"ExeFile/Report.exe", "x new Report"},
          {"ExeFile/update-version", "version 20240302\n"}},
         {}},
        {"Dovura running", [&] { held = std::make_unique<SingleInstance>("Dovura", runtime); held->acquire(""); },
         kSource, {Running("Dovura")}, {}, {}},
        {"Corp running", [&] { held = std::make_unique<SingleInstance>("Corp", runtime); held->acquire(""); },
         kSource, {Running("Corp")}, {}, {}},
        {"started from ExeFile", [] {}, "ExeFile", {Check("更新程式不可在安裝資料夾內執行！")}, {}, {}},
        {"started from 更新/本機", [] {}, "更新/本機", {Check("更新程式不可在安裝資料夾內執行！")}, {}, {}},
        {"a tampered program",
         [&] {
             // Turns "new Dovura" into "new Novura": the length stays the same, so a comparison of
             // sizes would not notice.
             QByteArray b = ReadFile(at(kSource + "/Dovura"));
             b[4] = 'N';
             WriteFile(at(kSource + "/Dovura"), b, true);
         },
         kSource, {Check("更新檔案驗證失敗：Dovura")}, {}, {}},
        {"a descriptor the list does not name", [&] { offer("Extra.txt", "1\r\n\\\r\nExtra\r\n"); }, kSource,
         {Check("更新檔案驗證失敗：Extra.txt")}, {}, {}},
        {"a program the list does not name", [&] { offer("Extra", "a program", true); }, kSource,
         {Check("更新檔案驗證失敗：Extra")}, {}, {}},
        {"a genuine file under another name",
         [&] { WriteFile(at(kSource + "/Corp"), ReadFile(at(kSource + "/Dovura")), true); }, kSource,
         {Check("更新檔案驗證失敗：Corp")}, {}, {}},
        {"an older genuine file with this update's list",
         [&] {
             // The earlier update's Dovura, as its own list named it.
             const QString earlier = tmp.path() + "/earlier";
             WriteFile(earlier + "/Dovura", "older Dovura", true);
             // Signed in a folder of its own with version 20240301. Only the program is then
             // copied over, so its content was once genuine but does not match the list of this
             // update.
             SignUpdate(earlier, kVersion - 1);
             WriteFile(at(kSource + "/Dovura"), ReadFile(earlier + "/Dovura"), true);
         },
         kSource, {Check("更新檔案驗證失敗：Dovura")}, {}, {}},
        {"a list signed by another maker", [&] { SignFile(at(kSource + "/update-list"), OtherMaker()); }, kSource,
         {Check("更新檔案驗證失敗：update-list")}, {}, {}},
        {"no list", [&] { QFile::remove(at(kSource + "/update-list")); }, kSource,
         {Check("更新檔案驗證失敗：update-list")}, {}, {}},
        {"a list older than the update installed last",
         [&] { WriteFile(at("ExeFile/update-version"), "version 20240303\n"); }, kSource,
         {Check("更新檔案驗證失敗：update-list")}, {}, {}},
        {"a record of the installed update that is no version",
         [&] { WriteFile(at("ExeFile/update-version"), "20240301\n"); }, kSource,
         {Check("更新檔案驗證失敗：update-list")}, {}, {}},
        {"the same update again", [&] { WriteFile(at("ExeFile/update-version"), "version 20240302\n"); }, kSource,
         {Done()}, whole, {}},
        {"an update after an older one", [&] { WriteFile(at("ExeFile/update-version"), "version 999\n"); }, kSource,
         {Done()}, whole, {}},
        {"a program file that bears the settings' name",
         [&] {
             // The installed settings must survive an update that offers files under the same
             // name, in the same and in other letter case. The public key and the version record
             // are offered likewise, and none of these may arrive.
             WriteFile(at("ExeFile/Dovura.ini"), "[Settings]\nAdminStartPassword=first\n");
             QFile::setPermissions(at("ExeFile/Dovura.ini"), kOwnerOnly);
             for (const char* name : {"Dovura.ini", "DOVURA.INI", "Update-Key.pub", "update-version"})
                 offer(name, QByteArray("the update's ") + name, true);
             // Signing again puts the new names on the list, so the files cannot be turned down
             // merely as unlisted.
             signUpdate();
         },
         kSource, {Done()}, whole, {}},
        {"no recorded installation, run from elsewhere", [&] { QFile::remove(config + "/Dravik/Fenwarra.conf"); },
         "../elsewhere", {Check("請先安裝【Fenwarra】")}, {}, {}},
        {"no recorded installation, run from its update folder", [&] { QFile::remove(config + "/Dravik/Fenwarra.conf"); },
         kSource, {Done()}, whole, {}},
        {"the default folder missing, run from elsewhere", [&] { recordInstallation("InstallPath="); }, "../elsewhere",
         {Check("請確定安裝路徑是否為：\r\n" + tmp.path() + "/elsewhere/Dovura")}, {}, tmp.path() + "/elsewhere"},
        {"only the updater itself",
         [&] {
             // The list goes as well, yet the run is expected to end well: with nothing to
             // install, the missing list is no failure, unlike in the case "no list".
             for (const QString& f : QDir(at(kSource)).entryList(QDir::Files))
                 if (f != "DOWNLOAD.txt")
                     QFile::remove(at(kSource + "/" + f));
         },
         kSource, {Done()}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(root).removeRecursively();
        SetUp();
        arrangeUpdate();
        c.arrange();
        // For "../elsewhere" this is a folder beside root, in home. It is not the "elsewhere"
        // directly under the temporary folder, which one case uses as its home.
        const QString from = at(c.from);
        // That folder lies outside root and would keep the DownLoad of an earlier case, which
        // QFile::copy() does not replace.
        QDir(home + "/elsewhere").removeRecursively();
        QDir().mkpath(from);
        ASSERT_TRUE(QFile::copy(DOWNLOAD_EXE, from + "/DownLoad"));
        // Taken after the copy, so the updater in its folder is part of what must remain.
        QMap<QString, QString> expected = FilesUnder(root);
        run(from + "/DownLoad", c.homeFolder.isEmpty() ? home : c.homeFolder);
        // Frees the lock before the next case, which would otherwise find the program still
        // running.
        held.reset();
        EXPECT_EQ(messages(), c.said);
        for (auto it = c.changed.begin(); it != c.changed.end(); ++it)
            expected.insert(it.key(), it.value());
        // Comparing the whole tree also finds what should not be there, such as a backup or part
        // file left behind.
        EXPECT_EQ(FilesUnder(root), expected);
        // What an update puts in place is its owner's alone.
        if (c.changed == whole) {
            // Only the programs in ExeFile get the run permission; the record beside them and the
            // descriptors do not.
            for (const QString& f : whole.keys())
                EXPECT_EQ(modeOf(f), f.startsWith("ExeFile/") && f != "ExeFile/update-version" ? kOwnerRun : kOwnerOnly)
                    << f.toStdString();
        }
    }
}

// DownLoad killed at each of its changes to ExeFile in turn: no kill leaves the record of the
// installed update older than a program in place, and the same update run again completes.
TEST_F(UpdaterRun, AKilledRunNeverLeavesTheRecordBehindAndARunAgainCompletesIt)
{
    // Notes that some kill did come after a program was installed. Without it the check of the
    // record could pass by never being reached.
    bool newProgramAfterAKill = false;
    int n = 1;
    // Each round kills one change later than the last, until a run gets through. The limit ends
    // the loop should that never happen.
    for (; n < 200; ++n) {
        SCOPED_TRACE("killed at change " + std::to_string(n));
        QDir(root).removeRecursively();
        SetUp();
        arrangeUpdate();
        // With an older record in place, a record left behind differs visibly from the new one.
        WriteFile(at("ExeFile/update-version"), "version 20240301\n");  // the update before this one
        ASSERT_TRUE(QFile::copy(DOWNLOAD_EXE, at(kSource + "/DownLoad")));
        QMap<QString, QString> expected = FilesUnder(root);
        for (auto it = kWholeUpdate.begin(); it != kWholeUpdate.end(); ++it)
            expected.insert(it.key(), it.value());

        QProcessEnvironment env = environment(home);
        // The preloaded library gets the folder to watch and the number of the change to kill at;
        // the second run below goes without it.
        env.insert("LD_PRELOAD", KILL_AT_CHANGE);
        env.insert("KILL_AT_CHANGE_FOLDER", QFileInfo(at("ExeFile")).canonicalFilePath());
        env.insert("KILL_AT_CHANGE_NUMBER", QString::number(n));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(at(kSource + "/DownLoad"), {});
        ASSERT_TRUE(p.waitForFinished(30000));
        // A killed process ends as a crash, so a normal exit means the run made fewer than n
        // changes.
        if (p.exitStatus() == QProcess::NormalExit) {  // past its last change: the run went through
            EXPECT_EQ(messages(), QStringList({Done()}));
            EXPECT_EQ(FilesUnder(root), expected);
            break;
        }
        // A killed run has not reported anything, above all not that the update is complete.
        EXPECT_EQ(messages(), QStringList());
        const QMap<QString, QString> left = FilesUnder(root);
        for (auto it = kWholeUpdate.begin(); it != kWholeUpdate.end(); ++it)
            if (it.key().startsWith("ExeFile/") && it.key() != "ExeFile/update-version" && left.value(it.key()) == it.value()) {
                newProgramAfterAKill = true;
                // The record has to be written before the first program. If it still said 20240301
                // beside a new Corp, an update of version 20240301 would be accepted over the
                // newer program, since an equal version is let through.
                EXPECT_EQ(left.value("ExeFile/update-version"), "version 20240302\n") << it.key().toStdString();
            }

        // The same update starts from whatever the kill left, and has to reach the same tree as an
        // undisturbed run, without leftovers.
        run(at(kSource + "/DownLoad"), home);
        EXPECT_EQ(messages(), QStringList({Done()}));
        EXPECT_EQ(FilesUnder(root), expected);
    }
    // The loop leaves n at 200 only when it ran out without a normal exit.
    EXPECT_LT(n, 200) << "the run never got through";
    EXPECT_TRUE(newProgramAfterAKill) << "no kill came after a program was put in place";
}

// A run killed while it wrote the record leaves its temporary copy beside it: the next run
// removes it, and only it.
TEST_F(UpdaterRun, ARunRemovesTheTemporaryRecordAKilledRunLeft)
{
    arrangeUpdate();
    WriteFile(at("ExeFile/update-version"), "version 20240301\n");
    // A name as Qt gives temporary files, with six characters after the dot, and a content broken
    // off before the last digit.
    WriteFile(at("ExeFile/update-version.aB3xY9"), "version 2024030");
    // Begins with the same name but does not have the six-character ending, so a removal by the
    // beginning of the name alone would be noticed here.
    WriteFile(at("ExeFile/update-version.bak"), "the owner's copy");
    ASSERT_TRUE(QFile::copy(DOWNLOAD_EXE, at(kSource + "/DownLoad")));
    run(at(kSource + "/DownLoad"), home);
    EXPECT_EQ(messages(), QStringList({Done()}));
    EXPECT_FALSE(QFile::exists(at("ExeFile/update-version.aB3xY9")));
    EXPECT_EQ(ReadFile(at("ExeFile/update-version.bak")), "the owner's copy");
    EXPECT_EQ(ReadFile(at("ExeFile/update-version")), "version 20240302\n");
}

// The locks of killed programs never hold the update back; a running program does, named.
TEST_F(UpdaterRun, OnlyARunningProgramHoldsTheUpdateBack)
{
    // Each of the two programs is tried with each kind of lock, in a fresh installation every
    // time.
    for (const QString& program : {QStringLiteral("Dovura"), QStringLiteral("Corp")})
        for (const int kind : {0, 1, 2}) {  // an empty lock, one of an ended process, a running holder
            SCOPED_TRACE(program.toStdString() + " " + std::to_string(kind));
            QDir(root).removeRecursively();
            // The runtime folder lies outside root; without this the lock file of the previous
            // round would still be there.
            QDir(runtime).removeRecursively();
            SetUp();
            arrangeUpdate();
            ASSERT_TRUE(QFile::copy(DOWNLOAD_EXE, at(kSource + "/DownLoad")));
            const QString lockFile = runtime + "/" + program + ".lock";
            std::unique_ptr<LockHolder> running;
            if (kind == 2) {
                running = std::make_unique<LockHolder>(lockFile);
                // If the lock could not be taken, the run would rightly go through and the failure
                // would point to the wrong place.
                ASSERT_TRUE(running->holding());
            } else {
                WriteLeftoverLock(lockFile, program, kind == 0 ? LeftoverLock::Empty : LeftoverLock::DeadProcess);
            }
            // The update must not have touched anything when a program is running; otherwise one
            // replaced program is enough to show that it went through.
            const QMap<QString, QString> before = FilesUnder(root);
            run(at(kSource + "/DownLoad"), home);
            EXPECT_EQ(messages(), QStringList({kind == 2 ? Running(program) : Done()}));
            if (kind == 2)
                EXPECT_EQ(FilesUnder(root), before);
            else
                EXPECT_EQ(FilesUnder(root).value("ExeFile/Dovura"), "x new Dovura");
        }
}

// Run by a user: a lock file the user cannot write (read-only, or left by a run under another
// account) holds nothing back; a program of another account that runs and holds it does.
TEST_F(UpdaterRun, OnlyARunningProgramHoldsAUsersUpdateBack)
{
    // Changing the account needs root, and without the change root could open every lock file,
    // which would defeat the cases.
    if (!CanRunAsNobody())
        GTEST_SKIP() << "needs root and setpriv to run as another account";
    const QFile::Permissions readOnly = QFile::ReadOwner;
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    struct Case {
        const char* name;
        QString program;
        // Decides whose file the lock is: root's can be neither read nor written by the user, the
        // user's own is only read-only.
        bool othersFile;  // root's, else the user's own
        QFile::Permissions mode;
        bool running;
    } cases[] = {
        {"Dovura's read-only lock", "Dovura", false, readOnly, false},
        {"Corp's read-only lock", "Corp", false, readOnly, false},
        {"Dovura's lock left by another account", "Dovura", true, ownerOnly, false},
        {"Corp's lock left by another account", "Corp", true, ownerOnly, false},
        {"Dovura of another account running", "Dovura", true, ownerOnly, true},
        {"Corp running with a read-only lock", "Corp", false, readOnly, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(root).removeRecursively();
        QDir(runtime).removeRecursively();
        SetUp();
        arrangeUpdate();
        ASSERT_TRUE(QFile::copy(DOWNLOAD_EXE, at(kSource + "/DownLoad")));
        const QString lockFile = runtime + "/" + c.program + ".lock";
        // The text names an ended process even in the cases with a running program, so only the
        // lock on the file can tell the two apart.
        WriteLeftoverLock(lockFile, c.program, LeftoverLock::DeadProcess);
        // Comes before the lock file gets its owner and mode, because it goes through the whole
        // folder and would hand root's lock file to the user again.
        ASSERT_TRUE(GiveToNobody(tmp.path()));
        if (c.othersFile)
            ASSERT_TRUE(GiveToRoot(lockFile, c.mode));
        else
            ASSERT_TRUE(QFile::setPermissions(lockFile, c.mode));
        std::unique_ptr<LockHolder> holder;
        if (c.running) {
            // Started from the test, hence as root, which may open the file whatever its owner and
            // mode.
            holder = std::make_unique<LockHolder>(lockFile);
            ASSERT_TRUE(holder->holding());
        }
        const QMap<QString, QString> before = FilesUnder(root);
        runAsNobody(at(kSource + "/DownLoad"), home);
        EXPECT_EQ(messages(), QStringList({c.running ? Running(c.program) : Done()}));
        if (c.running)
            EXPECT_EQ(FilesUnder(root), before);
        else
            EXPECT_EQ(FilesUnder(root).value("ExeFile/Dovura"), "x new Dovura");
    }
}

// Update is started while this test holds Dovura's lock. It has to wait, then have DownLoad
// install the update, and finally start Dovura again. A shell script stands in for Dovura and
// writes down the arguments it was started with.
TEST_F(UpdaterRun, TheLauncherWaitsForDovuraRunsTheUpdaterAndRestartsDovura)
{
    struct Case {
        const char* name;
        bool carriedUpdater;  // the update brings a DownLoad of its own, not the maker's
        QStringList said;
        QMap<QString, QString> changed;
        bool otherRecorded = false;  // the setup recorded another installation last
    } cases[] = {
        {"the installed updater", false, {Done()},
         {{"ExeFile/Report.exe", "x new Report"}, {"ExeFile/update-version", "version 20240302\n"},
          {"更新/本機/Report.txt", "1\r\n\\\r\nReport.exe\r\n"}}},
        {"an updater the maker's list does not name", true, {Check("更新檔案驗證失敗：DownLoad")}, {}},
        {"another installation recorded last", false, {Done()},
         {{"ExeFile/Report.exe", "x new Report"}, {"ExeFile/update-version", "version 20240302\n"},
          {"更新/本機/Report.txt", "1\r\n\\\r\nReport.exe\r\n"}}, true},
    };
    // Beside home rather than inside root, so the two installations can be compared separately.
    const QString other = tmp.path() + "/second";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(root).removeRecursively();
        SetUp();
        ASSERT_TRUE(QFile::copy(UPDATE_EXE, at("ExeFile/Update")));
        ASSERT_TRUE(QFile::copy(DOWNLOAD_EXE, at("ExeFile/DownLoad")));
        // The script lies in ExeFile and writes its arguments to "restarted" in root, one folder
        // up.
        WriteFile(at("ExeFile/Dovura"), "#!/bin/sh\nprintf '%s' \"$*\" > \"$(dirname \"$0\")/../restarted\"\n", true);
        offer("Report.exe", "new Report");
        offer("Report.txt", "1\r\n\\\r\nReport.exe\r\n");
        signUpdate();
        // Offered only after signing, so the list does not name it.
        if (c.carriedUpdater)
            offer("DownLoad", "#!/bin/sh\ntouch \"$(dirname \"$0\")/../../ran\"\n", true);
        QDir(other).removeRecursively();
        if (c.otherRecorded) {
            // The second installation has a Report of its own with the lower number 0, so an
            // update that went there by mistake would change it.
            WriteFile(other + "/ExeFile/Report.exe", "the second's Report");
            WriteFile(other + "/更新/本機/Report.txt", "0\r\n\\\r\nReport.exe\r\n");
            QFile::copy(Maker().publicKey, other + "/ExeFile/update-key.pub");
            recordInstallation("InstallPath=" + other.toUtf8());
        }
        const QMap<QString, QString> second = FilesUnder(other);
        // Taken before the launcher starts; "restarted" is removed again before the comparison.
        QMap<QString, QString> expected = FilesUnder(root);

        // Stands for a running Dovura until it is reset below.
        auto dovura = std::make_unique<SingleInstance>("Dovura", runtime);
        ASSERT_TRUE(dovura->acquire(""));
        QProcess launcher;
        launcher.setProcessEnvironment(environment(home));
        launcher.start(at("ExeFile/Update"), {});
        ASSERT_TRUE(launcher.waitForStarted(10000));
        // Gives a launcher that does not wait the time to install Report.exe, which the next check
        // would then find.
        QThread::msleep(800);
        EXPECT_FALSE(QFile::exists(at("ExeFile/Report.exe"))) << "ran while Dovura still held its lock";
        dovura.reset();
        ASSERT_TRUE(launcher.waitForFinished(30000));
        QElapsedTimer t;
        // The restarted Dovura may still be on its way when the launcher has ended, so its file is
        // awaited for up to 10 seconds.
        t.start();
        while (!QFile::exists(at("restarted")) && t.elapsed() < 10000)
            QThread::msleep(50);

        EXPECT_EQ(messages(), c.said);
        // The restart is expected in the refused case too: a failed update must not leave the user
        // without Dovura.
        EXPECT_EQ(ReadFile(at("restarted")), QByteArray("RESTART"));
        QFile::remove(at("restarted"));
        for (auto it = c.changed.begin(); it != c.changed.end(); ++it)
            expected.insert(it.key(), it.value());
        // The carried updater would create "ran" two folders above itself: in home if it ran from
        // ExeFile, in root if it ran from the update folder, where the comparison of the tree
        // finds it.
        EXPECT_FALSE(QFile::exists(home + "/ran"));
        if (!c.carriedUpdater)  // the installed updater runs from a copy in the update's folder
            expected.insert(kSource + "/DownLoad", expected.value("ExeFile/DownLoad"));
        EXPECT_EQ(FilesUnder(root), expected);
        // The launcher updates the installation it lies in, even when the settings name this other
        // one.
        EXPECT_EQ(FilesUnder(other), second);
    }
}

// Reads the order of system calls from a trace, since the finished files cannot show it. A rename
// that reaches the disk before the content could leave an empty program after a power failure.
TEST_F(UpdaterRun, EveryFileIsOnDiskBeforeItTakesItsName)
{
    const QString strace = QStandardPaths::findExecutable("strace");
    if (strace.isEmpty())
        GTEST_SKIP() << "strace is not installed";
    arrangeUpdate();
    const QString from = at(kSource);
    ASSERT_TRUE(QFile::copy(DOWNLOAD_EXE, from + "/DownLoad"));
    const QString trace = tmp.path() + "/trace.txt";
    QProcess p;
    p.setProcessEnvironment(environment(home));
    // With -f threads and child processes are traced too. With -y a descriptor is printed with its
    // path, by which an fsync can be matched to its file.
    p.start(strace, {"-f", "-y", "-e", "trace=fsync,fdatasync,rename,renameat,renameat2", "-o", trace, from + "/DownLoad"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QStringList lines = QString::fromUtf8(ReadFile(trace)).split('\n');
    // Where tracing is not permitted the trace holds no rename, and DownLoad may not have run at
    // all; so this comes before the check of the messages.
    if (!lines.join('\n').contains("rename"))
        GTEST_SKIP() << "strace cannot trace here";
    EXPECT_EQ(messages(), QStringList({Done()}));
    // Each program's copy is flushed (fsync on the part file) before the rename that installs it.
    const QMap<QString, QByteArray> programs = {{"Corp", "new Corp"}, {"Dovura", "new Dovura"}, {"Report.exe", "new Report"}};
    for (auto it = programs.begin(); it != programs.end(); ++it) {
        const QString name = it.key();
        SCOPED_TRACE(name.toStdString());
        const QString part = "/ExeFile/." + name + ".part";
        // Both stay at -1 while nothing is found.
        qsizetype renamed = -1;
        qsizetype flushed = -1;
        // Stops at the first rename of the part file, so flushed is the last fsync before it.
        for (qsizetype i = 0; i < lines.size() && renamed < 0; ++i) {
            // The path of a descriptor ends in an angle bracket, as in
            // fsync(5</.../ExeFile/.Corp.part>).
            if (lines[i].contains("fsync(") && lines[i].contains(part + ">"))
                flushed = i;
            // The quote and comma after the name pick the rename that has the part file as its
            // source, not as its target.
            if (lines[i].contains("rename") && lines[i].contains(part + "\", "))
                renamed = i;
        }
        EXPECT_GE(renamed, 0);
        // A flush that never came is still -1 and would pass the comparison of the order below.
        EXPECT_GE(flushed, 0);
        EXPECT_LT(flushed, renamed);
        EXPECT_EQ(ReadFile(at("ExeFile/" + name)), it.value());
    }
}
