// A window on a real display whose F5 runs a busy step with two boxes, for the desktop test of
// held keys. It tells its driver, a line each: "active" and "inactive" as its window gains and loses
// the activation; "box <n> <x> <y>"
// when box n has the activation (x y: the middle of its button on the screen); "text <text>"
// whenever its box's text changes.
#include "MessagePort.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

namespace {
void say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

class Window : public QWidget {
public:
    Window()
    {
        setWindowTitle(QStringLiteral("typeahead"));
        auto* layout = new QVBoxLayout(this);
        edit_ = new QLineEdit(this);
        layout->addWidget(edit_);
        layout->addWidget(new QLineEdit(this));
        edit_->installEventFilter(this);
        connect(edit_, &QLineEdit::textChanged, [](const QString& t) { say(QStringLiteral("text ") + t); });
        resize(400, 120);
    }
    QLineEdit* edit_;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F5)
            return false;
        TypeAheadStep step(this);
        QThread::msleep(400);  // busy: what is typed now waits in the queue
        ShowMessage(QStringLiteral("存檔完畢"), QStringLiteral("檢查"), MsgPort::Icon::Information);
        ShowMessage(QStringLiteral("收費資料有異動"), QStringLiteral("檢查"), MsgPort::Icon::Information);
        return true;
    }
};
}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Window window;
    window.show();
    window.edit_->setFocus();
    bool shown = false, active = false;
    int boxes = 0;
    QPointer<QWidget> last;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!shown && !window.isActiveWindow())
            window.activateWindow();  // a window manager started just before may not give it
        shown = shown || window.isActiveWindow();
        if (window.isActiveWindow() != active) {
            active = !active;
            say(QLatin1String(active ? "active" : "inactive"));
        }
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && box != last && box->isActiveWindow() && !box->buttons().isEmpty()) {
            last = box;
            const QAbstractButton* b = box->buttons().first();
            const QPoint at = b->mapToGlobal(b->rect().center());
            say(QStringLiteral("box %1 %2 %3").arg(++boxes).arg(at.x()).arg(at.y()));
        }
    });
    watch.start(20);
    return app.exec();
}
