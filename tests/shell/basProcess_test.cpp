#include "QtPrint.h"
#include "LockFiles.h"
#include "SingleInstance.h"
#include "TempDir.h"
#include "Unprivileged.h"
#include "basProcess.h"

#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QProcess>
#include <QSysInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {
QString script(const TempDir& dir, const QByteArray& body)
{
    const QString path = dir.file(QStringLiteral("child.sh"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/sh\n" + body);
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}
}  // namespace

TEST(RunAndWait, MissingProgramIsFalseAtOnce)
{
    TempDir dir;
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(RunAndWait(dir.file(QStringLiteral("NoSuch.EXE"))));
    EXPECT_LT(t.elapsed(), 2000);
}

TEST(RunAndWait, WaitsForTheChildWhateverItsEnd)
{
    TempDir dir;
    const QString out = dir.file(QStringLiteral("args.txt"));
    struct Case {
        QByteArray body;
        QString args;
        QString seen;
    } cases[] = {
        {"printf '%s|' \"$@\" > \"$OUT\"; sleep 0.3; exit 0\n", QStringLiteral("A B"), QStringLiteral("A|B|")},
        {"printf '%s|' \"$@\" > \"$OUT\"; sleep 0.3; exit 3\n", QStringLiteral("ADMIN ADMIN 01 \"幼兒 園\""),
         QStringLiteral("ADMIN|ADMIN|01|幼兒 園|")},
        {"printf x > \"$OUT\"; sleep 0.3; kill -9 $$\n", QString(), QStringLiteral("x")},
    };
    qputenv("OUT", out.toUtf8());
    for (const Case& c : cases) {
        QFile::remove(out);
        const QString path = script(dir, c.body);
        QElapsedTimer t;
        t.start();
        EXPECT_TRUE(RunAndWait(path, c.args));
        EXPECT_GE(t.elapsed(), 250);
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(f.readAll()), c.seen);
    }
}

TEST(WindowRoutines, CenterFormAndTheStandardFont)
{
    QWidget w;
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    w.resize(s.width() / 2, s.height() / 4);
    EXPECT_TRUE(CenterForm(&w));
    EXPECT_EQ(w.x(), s.left() + (s.width() - w.width()) / 2);
    EXPECT_EQ(w.x(), s.width() / 4);
    EXPECT_EQ(w.y(), s.top() + (s.height() - w.height()) / 2);

    w.setFont(QFont(QStringLiteral("Sans"), 20, QFont::Bold, true));
    SetDefaultFont(&w);
    EXPECT_EQ(w.font().family(), QStringLiteral("新細明體"));
    EXPECT_EQ(w.font().pointSize(), 11);
    EXPECT_FALSE(w.font().bold());
    EXPECT_FALSE(w.font().italic());
    EXPECT_FALSE(QFont::substitutes(QStringLiteral("新細明體")).isEmpty());
    // The window really draws with a Traditional Chinese font.
    EXPECT_TRUE(QFontInfo(w.font()).family().contains(QStringLiteral("CJK TC"))) << QFontInfo(w.font()).family().toStdString();

    QTabWidget tab;
    SetTabDefaultFont(&tab);
    EXPECT_EQ(tab.font().family(), QStringLiteral("新細明體"));
    EXPECT_EQ(tab.font().pointSize(), 11);
}

TEST(SingleInstanceLock, ASecondCopyIsRefusedUnlessRestarted)
{
    TempDir dir;
    auto first = std::make_unique<SingleInstance>(QStringLiteral("Dovura"), dir.path());
    EXPECT_TRUE(first->acquire(QString()));
    SingleInstance second(QStringLiteral("Dovura"), dir.path());
    second.setRestartWait(200);
    EXPECT_FALSE(second.acquire(QStringLiteral("AUTO")));
    EXPECT_FALSE(second.holdsLock());
    EXPECT_TRUE(second.acquire(QStringLiteral("restart")));  // runs although the first still holds it
    first.reset();                                           // the first copy ends
    SingleInstance third(QStringLiteral("Dovura"), dir.path());
    EXPECT_TRUE(third.acquire(QString()));
    SingleInstance fourth(QStringLiteral("Dovura"), dir.path());
    EXPECT_FALSE(fourth.acquire(QString()));
}

// A lock whose holder is gone never blocks: Dovura takes it, Corp holds it while it runs, and
// the next copy is kept out again.
TEST(SingleInstanceLock, ALockLeftByAnEndedCopyIsTakenOver)
{
    TempDir dir;
    for (const QString& program : {QStringLiteral("Dovura"), QStringLiteral("Corp")})
        for (const LeftoverLock kind : {LeftoverLock::Empty, LeftoverLock::DeadProcess,
                                        LeftoverLock::DeadProcessOtherHost, LeftoverLock::Garbled}) {
            SCOPED_TRACE(program.toStdString() + ", " + LeftoverLockName(kind));
            WriteLeftoverLock(dir.file(program + ".lock"), program, kind);
            SingleInstance next(program, dir.path());
            if (program == "Corp") {  // as Corp takes it: never refused, never waiting
                next.setRestartWait(0);
                next.acquire(QStringLiteral("RESTART"));
            } else {
                EXPECT_TRUE(next.acquire(QString()));
            }
            EXPECT_TRUE(next.holdsLock());
            SingleInstance another(program, dir.path());
            EXPECT_FALSE(another.acquire(QString()));
        }
}

// Another running program keeps the lock; the programs a holder starts do not hold it.
TEST(SingleInstanceLock, OnlyARunningHolderKeepsOthersOut)
{
    TempDir dir;
    {
        LockHolder running(dir.file("Dovura.lock"));
        ASSERT_TRUE(running.holding());
        SingleInstance second(QStringLiteral("Dovura"), dir.path());
        EXPECT_FALSE(second.acquire(QString()));
        EXPECT_FALSE(second.holdsLock());
    }
    auto afterwards = std::make_unique<SingleInstance>(QStringLiteral("Dovura"), dir.path());
    ASSERT_TRUE(afterwards->acquire(QString()));
    QProcess child;
    child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(child.waitForStarted());
    afterwards.reset();  // ends; its child runs on
    SingleInstance next(QStringLiteral("Dovura"), dir.path());
    EXPECT_TRUE(next.acquire(QString()));
    child.kill();
    child.waitForFinished();
}

namespace {
// A program of the system taking its lock as nobody, kept running until it is let go.
class LockChild {
public:
    LockChild(const QString& program, const QString& name, const QString& folder, const QString& word, bool noLocks)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (noLocks)
            env.insert(QStringLiteral("DOVURA_TEST_NO_FLOCK"), QStringLiteral("1"));
        child_.setProcessEnvironment(env);
        StartAsNobody(child_, program, {name, folder, word});
        if (child_.waitForStarted(5000) && (child_.canReadLine() || child_.waitForReadyRead(10000)))
            said_ = QString::fromUtf8(child_.readLine()).trimmed();
    }
    ~LockChild()
    {
        child_.closeWriteChannel();
        if (!child_.waitForFinished(5000))
            child_.kill();
        child_.waitForFinished(5000);
    }
    QString said() const { return said_; }

private:
    QProcess child_;
    QString said_;
};
}  // namespace

// Run by a user: only a lock another running program holds keeps a second copy out. A lock
// file the user may not write (read-only, or left by a run under another account) is taken,
// and the copy that took it keeps the next one out; a file system without locks lets every
// copy run.
TEST(SingleInstanceLock, ALockFileTheUserCannotWriteKeepsNoCopyOut)
{
    if (!CanRunAsNobody())
        GTEST_SKIP() << "needs root and setpriv to run as another account";
    TempDir tmp;
    QFile::setPermissions(tmp.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup |
                                          QFile::ExeOther);
    // The program where that user may run it (the build folder may be closed to it).
    const QString program = tmp.file("lock_child");
    ASSERT_TRUE(QFile::copy(QStringLiteral(LOCK_CHILD), program));
    const QFile::Permissions readOnly = QFile::ReadOwner;
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    const QFile::Permissions readable = ownerOnly | QFile::ReadGroup | QFile::ReadOther;
    enum Holder { None, RunningProgram };
    struct Case {
        const char* name;
        QString program, word;
        bool othersFile;  // root's, else the user's own
        QFile::Permissions mode;
        Holder holder;
        bool noLocks;
        QString first, second;  // what the copy says, and a second copy while the first runs
    } cases[] = {
        {"a read-only lock file", "Dovura", "", false, readOnly, None, false, "held", "refused"},
        {"another account's lock file", "Dovura", "", true, ownerOnly, None, false, "held", "refused"},
        {"another account's readable lock file", "Dovura", "", true, readable, None, false, "held", "refused"},
        {"Corp with another account's lock file", "Corp", "RESTART", true, ownerOnly, None, false, "held", "refused"},
        {"Corp with a read-only lock file", "Corp", "RESTART", false, readOnly, None, false, "held", "refused"},
        {"a read-only lock file a running program holds", "Dovura", "", false, readOnly, RunningProgram, false,
         "refused", "refused"},
        {"another account's lock file its running program holds", "Dovura", "", true, ownerOnly, RunningProgram,
         false, "refused", "refused"},
        {"a file system without locks", "Dovura", "", false, ownerOnly, None, true, "unlocked", "unlocked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = tmp.path() + "/run";
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString lockFile = folder + "/" + c.program + ".lock";
        WriteLeftoverLock(lockFile, c.program, LeftoverLock::DeadProcess);
        ASSERT_TRUE(GiveToNobody(folder));
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (c.othersFile)
            ASSERT_TRUE(GiveToRoot(lockFile, c.mode));
        else
            ASSERT_TRUE(QFile::setPermissions(lockFile, c.mode));
        std::unique_ptr<LockHolder> running;
        if (c.holder == RunningProgram) {
            running = std::make_unique<LockHolder>(lockFile);
            ASSERT_TRUE(running->holding());
        }
        LockChild first(program, c.program, folder, c.word, c.noLocks);
        EXPECT_EQ(first.said(), c.first);
        LockChild second(program, c.program, folder, QString(), c.noLocks);
        EXPECT_EQ(second.said(), c.second);
    }
}

TEST(FontSubstitution, AFixedPitchFaceStandsInForMingLiU)
{
    InstallFontSubstitution();
    const QStringList installed = QFontDatabase::families();
    bool any = false;
    for (const QString& f : FixedPitchFaces())
        any = any || installed.contains(f);
    if (!any)
        GTEST_SKIP() << "no fixed-pitch Traditional Chinese face installed";
    const QFontInfo fixed(QFont(QStringLiteral("細明體"), 11));
    EXPECT_TRUE(FixedPitchFaces().contains(fixed.family())) << fixed.family().toStdString();
    // Its characters line up: a Chinese character takes the room of two Latin ones.
    const QFontMetricsF m{QFont(QStringLiteral("細明體"), 11)};
    EXPECT_NEAR(m.horizontalAdvance("i"), m.horizontalAdvance("W"), 0.01);
    EXPECT_NEAR(m.horizontalAdvance("學"), 2 * m.horizontalAdvance("a"), 0.5);
    // The proportional face stays for the rest.
    EXPECT_FALSE(FixedPitchFaces().contains(QFontInfo(QFont(QStringLiteral("新細明體"))).family()));
}
