#include "QtPrint.h"
#include "LockFiles.h"
#include "SingleInstance.h"
#include "TempDir.h"
#include "basProcess.h"

#include <QElapsedTimer>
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
