// Held keys on a real desktop: an X server (Xvfb) with a window manager (openbox) that gives a
// window its activation back only after a box is gone, and keys and clicks from xdotool as a
// keyboard and a mouse give them. The window (desktop/TypeAheadDesktop.cpp) runs a busy step with
// two boxes on F5.
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

namespace {
class Child : public QProcess {
public:
    ~Child() override
    {
        if (state() == QProcess::NotRunning)
            return;
        terminate();  // the X server takes its lock and socket away
        if (!waitForFinished(5000)) {
            kill();
            waitForFinished(5000);
        }
    }
};

bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(50);
    }
    return true;
}

// The window's lines, read as they come; whether its window is active, from the last of them.
class Window {
public:
    explicit Window(Child& p) : p_(p) {}
    // Waits for a line that starts with `prefix`; returns it, or "" after `ms`.
    QString waitLine(const QString& prefix, int ms = 15000)
    {
        QString found;
        wait([&] {
            while (found.isEmpty() && p_.canReadLine()) {
                const QString line = QString::fromUtf8(p_.readLine()).trimmed();
                seen << line;
                if (line == QLatin1String("active") || line == QLatin1String("inactive"))
                    active_ = line == QLatin1String("active");
                if (line.startsWith(prefix))
                    found = line;
            }
            return !found.isEmpty();
        }, ms);
        return found;
    }
    // Waits until the window is active, as its last line says.
    bool waitActive(int ms = 15000)
    {
        return wait([&] {
            while (p_.canReadLine()) {
                const QString line = QString::fromUtf8(p_.readLine()).trimmed();
                seen << line;
                if (line == QLatin1String("active") || line == QLatin1String("inactive"))
                    active_ = line == QLatin1String("active");
            }
            return active_;
        }, ms);
    }
    QStringList seen;

private:
    bool wait(const std::function<bool()>& done, int ms)
    {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > ms || p_.state() == QProcess::NotRunning)
                return false;
            p_.waitForReadyRead(100);
        }
        return true;
    }
    Child& p_;
    bool active_ = false;
};
}  // namespace

TEST(TypeAheadDesktop, KeysTypedThroughTheBoxesReachTheWindowUnderAWindowManager)
{
    for (const char* tool : {"Xvfb", "openbox", "xdotool"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";

    Child xvfb;
    xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                        QStringLiteral("0"), QStringLiteral("1024x768x24"),
                                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    // It names its display once it takes connections.
    ASSERT_TRUE(waitFor([&] { return xvfb.canReadLine() || (xvfb.waitForReadyRead(100) && xvfb.canReadLine()); },
                        20000))
        << xvfb.readAllStandardError().toStdString();
    const QString display = QStringLiteral(":") + QString::fromLatin1(xvfb.readLine()).trimmed();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("XAUTHORITY"));
    const auto xdotool = [&env](const QStringList& args) {
        QProcess x;
        x.setProcessEnvironment(env);
        x.start(QStringLiteral("xdotool"), args);
        return x.waitForFinished(15000) && x.exitStatus() == QProcess::NormalExit && x.exitCode() == 0;
    };

    Child wm;
    wm.setProcessEnvironment(env);
    wm.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    // The window manager is up once it names the current desktop.
    ASSERT_TRUE(waitFor([&] { return xdotool({QStringLiteral("get_desktop")}); }, 20000));

    Child app;
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(TYPEAHEAD_DESKTOP));
    Window window(app);
    ASSERT_TRUE(window.waitActive()) << window.seen.join('|').toStdString();

    // Typed while the step is busy and in the first box, answered with Enter; in the second,
    // answered with the mouse.
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("F5")}));
    ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("12")}));
    ASSERT_FALSE(window.waitLine(QStringLiteral("box 1")).isEmpty()) << window.seen.join('|').toStdString();
    ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("3")}));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    QStringList box = window.waitLine(QStringLiteral("box 2")).split(' ');
    ASSERT_EQ(box.size(), 4) << window.seen.join('|').toStdString();
    ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("45")}));
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), box[2], box[3], QStringLiteral("click"), QStringLiteral("1")}));
    EXPECT_FALSE(window.waitLine(QStringLiteral("text 12345")).isEmpty()) << window.seen.join('|').toStdString();

    // Typed only while the second box is up, which opens with no window active.
    ASSERT_TRUE(window.waitActive()) << window.seen.join('|').toStdString();
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("F5")}));
    box = window.waitLine(QStringLiteral("box 3")).split(' ');
    ASSERT_EQ(box.size(), 4) << window.seen.join('|').toStdString();
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), box[2], box[3], QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_FALSE(window.waitLine(QStringLiteral("box 4")).isEmpty()) << window.seen.join('|').toStdString();
    ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("67")}));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    EXPECT_FALSE(window.waitLine(QStringLiteral("text 1234567")).isEmpty()) << window.seen.join('|').toStdString();
}
