/*
 * Feeds key, mouse and activation events into Qt's window system interface, so they take the route
 * of real input, including the choice of the focused widget. WindowManager watches the
 * application's events and moves the activation as message and input boxes come and go, which
 * decides where keys sent without a window end up.
 */
#include "DesktopPlay.h"

#include <QApplication>
#include <QEvent>
#include <QInputDialog>
#include <QMessageBox>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace desk {

void type(QWindow* window, const QString& keys, bool flush)
{
    for (const QChar c : keys) {
        int key = Qt::Key_unknown;
        // Enter, digits and ASCII letters get a real key code, for example "b" gives Key_A + 1 =
        // Key_B. Other characters keep Key_unknown and arrive through their text alone.
        if (c == u'\r')
            key = Qt::Key_Return;
        else if (c.isDigit())
            key = Qt::Key_0 + c.digitValue();
        else if (c.isLetter() && c.unicode() < 128)
            key = Qt::Key_A + (c.toUpper().unicode() - u'A');
        QWindowSystemInterface::handleKeyEvent(window, QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QWindowSystemInterface::handleKeyEvent(window, QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    }
    if (flush)
        QWindowSystemInterface::flushWindowSystemEvents();
}

void click(QWidget* widget)
{
    // The handle exists only once the native window was created, so the widget's window must have
    // been shown before.
    QWindow* window = widget->window()->windowHandle();
    const QPoint at = widget->mapTo(widget->window(), widget->rect().center());
    const QPoint global = widget->mapToGlobal(widget->rect().center());
    QWindowSystemInterface::handleMouseEvent(window, at, global, Qt::LeftButton, Qt::LeftButton,
                                             QEvent::MouseButtonPress);
    // The first button argument is the state after the event, hence NoButton on release.
    QWindowSystemInterface::handleMouseEvent(window, at, global, Qt::NoButton, Qt::LeftButton,
                                             QEvent::MouseButtonRelease);
    QWindowSystemInterface::flushWindowSystemEvents();
}

void activate(QWindow* window)
{
    QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(
        window, Qt::ActiveWindowFocusReason);
}

WindowManager::WindowManager(QWidget* back, int backAfterMs) : back_(back), backAfterMs_(backAfterMs)
{
    later_.setSingleShot(true);
    connect(&later_, &QTimer::timeout, this, [this] {
        // Checked when the timer fires, since the widget may have been destroyed during the delay.
        if (back_ && back_->windowHandle())
            activate(back_->windowHandle());
    });
    QCoreApplication::instance()->installEventFilter(this);
}

WindowManager::~WindowManager() { QCoreApplication::instance()->removeEventFilter(this); }

// Returns false on every path, so watched events still reach their receivers.
bool WindowManager::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    const bool box = w && w->isWindow() && (qobject_cast<QMessageBox*>(w) || qobject_cast<QInputDialog*>(w));
    if (!box || (event->type() != QEvent::Show && event->type() != QEvent::Hide))
        return false;
    if (event->type() == QEvent::Show) {
        // A new box cancels the pending return of the activation to the window behind.
        later_.stop();
        QPointer<QWidget> shown = w;
        // The filter runs before the box handles its Show event, so activation waits for the next
        // event loop pass; by then the box may be hidden or deleted.
        QTimer::singleShot(0, this, [shown] {
            if (shown && shown->isVisible() && shown->windowHandle())
                activate(shown->windowHandle());
        });
    } else {
        activate(nullptr);
        // Zero still waits for the event loop; a negative delay leaves no window active.
        if (backAfterMs_ >= 0)
            later_.start(backAfterMs_);
    }
    return false;
}

}  // namespace desk
