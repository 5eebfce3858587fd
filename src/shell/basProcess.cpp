/*
 * Runs outside programs to their end, restarts or ends this one, and applies the common window
 * position, font and pointer. Both RunAndWait forms end in the one that takes a list, and both
 * font setters go through one helper that registers the substitute fonts first. Ending the program
 * goes through a replaceable handler kept in a function-local static; with none set, the database
 * is closed before the process exits.
 */
#include "basProcess.h"

#include "LoginServices.h"
#include "basOdbc.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <cstdlib>

namespace {
const QString kStandardFamily = QStringLiteral("新細明體");
const QString kFixedFamily = QStringLiteral("細明體");
constexpr int kStandardPointSize = 11;
constexpr int kTabHeightPixels = 24;  // 360 twips

// Built on first use, so the handler exists whenever it is first asked for, even during static
// initialisation elsewhere.
EndProgramHandler& endHandler()
{
    static EndProgramHandler handler;
    return handler;
}
}  // namespace

bool RunAndWait(const QString& path, const QStringList& arguments)
{
    QProcess process;
    // The child shares this program's output and input; both modes must be set before start.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start(path, arguments);
    // -1 waits without a time limit, and the calling thread handles no events meanwhile.
    if (!process.waitForStarted(-1))
        return false;
    // Any end counts: a normal exit with whatever code, or a crash.
    process.waitForFinished(-1);
    return true;
}

bool RunAndWait(const QString& path, const QString& arguments)
{
    return RunAndWait(path, QProcess::splitCommand(arguments));
}

bool CenterForm(QWidget* window)
{
    if (!window)
        return true;
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return true;
    const QRect s = screen->geometry();
    // On a 1920 x 1080 screen at 0,0 a 396 x 251 window goes to left 762, top 414. The size must
    // be final before the call; s.top() and s.left() carry the offset of a second screen.
    const int top = s.top() + (s.height() - window->height()) / 2;
    const int left = s.left() + (s.width() - window->width()) / 2;
    window->move(left, top);
    return true;
}

QStringList FixedPitchFaces()
{
    return {QStringLiteral("Noto Sans Mono CJK TC"), QStringLiteral("Noto Sans Mono CJK HK"),
            QStringLiteral("AR PL UMing TW MBE"), QStringLiteral("AR PL UMing TW")};
}

void InstallFontSubstitution()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QFont::insertSubstitutions(kStandardFamily,
                               {QStringLiteral("Noto Sans CJK TC"), QStringLiteral("Noto Serif CJK TC"),
                                QStringLiteral("AR PL UMing TW"), QStringLiteral("Noto Sans CJK HK")});
    // The fixed-pitch face of the aligned lists: every character one cell, two for a Chinese one.
    for (const QString& alias : {kFixedFamily, QStringLiteral("MingLiU")})
        QFont::insertSubstitutions(alias, FixedPitchFaces());
}

static QFont standardFont(QFont f)
{
    InstallFontSubstitution();
    f.setFamily(kStandardFamily);
    f.setBold(false);
    f.setItalic(false);
    f.setPointSize(kStandardPointSize);
    return f;
}

void SetDefaultFont(QWidget* control)
{
    if (control)
        control->setFont(standardFont(control->font()));
}

void SetTabDefaultFont(QTabWidget* tab)
{
    if (!tab)
        return;
    tab->setFont(standardFont(tab->font()));
    // The tab size value: the height of the tabs.
    tab->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { min-height: %1px; }").arg(kTabHeightPixels));
}

void SetHourglass()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void SetNormalPointer()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    // Override cursors stack, so popping until none is left ends nested SetHourglass calls in one
    // go.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

bool RestartProgram()
{
    if (const auto& seam = Services().restartProgram) {
        seam();
        return true;
    }
    return QProcess::startDetached(QCoreApplication::applicationFilePath(), {QStringLiteral("RESTART")});
}

void EndProgram()
{
    // An installed handler may return, so callers must return after EndProgram themselves.
    if (endHandler()) {
        endHandler()();
        return;
    }
    CloseDatabase();
    std::exit(0);
}

EndProgramHandler SetEndProgramHandler(EndProgramHandler handler)
{
    // Passing an empty handler brings the default ending back.
    EndProgramHandler previous = std::move(endHandler());
    endHandler() = std::move(handler);
    return previous;
}
