#pragma once
// A desktop as the tests play it, through the window system's queue as a keyboard, a mouse and a
// window manager feed it: keys reach the window that has the activation, never a widget directly.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QWidget;
class QWindow;

namespace desk {

// Types `keys` (digits, letters, "\r" for Enter) for `window`; nullptr: the window active when they
// are read. With flush they are read at once, else when the event loop next runs.
void type(QWindow* window, const QString& keys, bool flush = true);
// A left click at the middle of the widget, through its window.
void click(QWidget* widget);
// Gives the activation to the window (nullptr: to none) at once.
void activate(QWindow* window);

// Plays a window manager: a box (a message box or an input box) is active from when it is shown;
// when it goes, no window is active until `back` is given the activation `backAfterMs` later
// (never when negative), unless another box was shown first.
class WindowManager : public QObject {
public:
    WindowManager(QWidget* back, int backAfterMs);
    ~WindowManager() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> back_;
    int backAfterMs_;
    QTimer later_;
};

}  // namespace desk
