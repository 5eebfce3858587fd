#include "MessagePort.h"

#include "DesktopOpen.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QTimer>
#include <deque>
#include <memory>
#include <vector>

namespace MsgPort {
namespace {
QtPort& qtPort()
{
    static QtPort p;
    return p;
}
Port* gPort = nullptr;
QString gTitle;

QMessageBox::Icon toQt(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons toQt(Buttons b)
{
    switch (b) {
    case Buttons::Ok: return QMessageBox::Ok;
    case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    case Buttons::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

Answer firstAnswer(Buttons b)
{
    switch (b) {
    case Buttons::Ok:
    case Buttons::OkCancel: return Answer::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoCancel: return Answer::Yes;
    case Buttons::RetryCancel: return Answer::Retry;
    case Buttons::AbortRetryIgnore: return Answer::Abort;
    }
    return Answer::Ok;
}

// Keys typed while the program was busy wait in the queue; shown a box, they would answer it or
// vanish in it. From the start of a busy step (or, outside one, from just before a box) until the
// step's window is active again, they are held with the keys typed in the step's boxes that the
// boxes have no use for, and then given in order to the widget that had the focus in that window
// when the step began: what the clerk typed them for. A desktop gives the window its activation
// back only a moment after a box is gone, so a box shown in between (the step's next box) goes on
// with the same hold. Clicks aimed at other windows while a box is up are dropped.
class KeyHold : public QObject {
public:
    static KeyHold* get()
    {
        static QPointer<KeyHold> hold;
        if (!hold && qobject_cast<QApplication*>(QCoreApplication::instance()))
            hold = new KeyHold(QCoreApplication::instance());
        return hold;
    }

    // A step of `window`, or (nullptr) a box's own hold.
    void begin(QWidget* window)
    {
        if (window)
            window = window->window();
        if (waiting_) {
            late_.stop();
            waiting_ = false;
            // A step of another window, or a window gone: the earlier keys are given at once.
            if ((window && window != window_) || (known_ && !window_))
                give();
        }
        if (holds_++ == 0) {
            // A step of another window, or after the window went, begins afresh; keys already on
            // their way keep their own window.
            if ((window && window != window_) || (known_ && !window_))
                known_ = false;
            if (!known_ && window)
                record(window);
            else if (QWidget* active = QApplication::activeWindow(); !known_ && active && !isBox(active))
                record(active);
        }
        watch();
    }
    void end()
    {
        if (--holds_ > 0)
            return;
        if (!known_ && held_.empty()) {
            settle();
            return;
        }
        if (known_ && (window_.isNull() || window_->isActiveWindow() || (held_.empty() && !boxShown_))) {
            give();
            return;
        }
        // Given when the window is active again, or directly should it not come back.
        waiting_ = true;
        late_.start(kFocusBackWaitMs);
    }
    void boxUp(QWidget* box)
    {
        boxes_ << box;
        boxShown_ = true;
    }
    void boxDown(QWidget* box) { boxes_.removeAll(box); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (trying_ || event == giving_ || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        const bool boxUp = anyBox();
        const bool toBox = boxUp && boxes_.contains(w->window());
        // Keys for the step's window that come before its held keys are given join them.
        const bool queued = !boxUp && (waiting_ || relays_ > 0) && known_ && w->window() == window_;
        switch (event->type()) {
        case QEvent::WindowActivate:
            if (waiting_ && w->isWindow() && !isBox(w) && (w == window_ || !known_)) {
                if (!known_)
                    record(w);
                late_.stop();
                waiting_ = false;
                give();
            }
            return false;
        case QEvent::ShortcutOverride:
            if (toBox || (!boxUp && !queued))
                return false;
            event->accept();  // no shortcut of the busy window: the key is held as typed
            return true;
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(event);
            if (toBox) {
                // The box's own keys (Enter, Escape, its buttons' letters, what its text box
                // takes) stay with it; the others are held.
                trying_ = true;
                QCoreApplication::sendEvent(watched, event);
                trying_ = false;
                if (event->isAccepted())
                    return true;
            } else if (!boxUp && !queued) {
                return false;
            } else if (!known_ && !isBox(w->window())) {
                record(w->window());
            }
            pressed_ << k->key();
            hold(k);
            event->accept();
            return true;
        }
        case QEvent::KeyRelease: {
            // Held with its press; that of a key the box took stays with the box.
            auto* k = static_cast<QKeyEvent*>(event);
            if (!pressed_.removeOne(k->key()))
                return false;
            hold(k);
            event->accept();
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return boxUp && !toBox;
        default:
            return false;
        }
    }

private:
    explicit KeyHold(QObject* parent) : QObject(parent)
    {
        late_.setSingleShot(true);
        connect(&late_, &QTimer::timeout, this, [this] {
            waiting_ = false;
            give();
        });
    }
    static bool isBox(const QWidget* window)
    {
        return qobject_cast<const QMessageBox*>(window) || qobject_cast<const QInputDialog*>(window);
    }
    bool anyBox()
    {
        boxes_.removeAll(nullptr);
        return !boxes_.isEmpty();
    }
    void record(QWidget* window)
    {
        known_ = true;
        window_ = window;
        focus_ = window->focusWidget();
        hadFocus_ = !focus_.isNull();
    }
    void watch()
    {
        if (!watching_)
            QCoreApplication::instance()->installEventFilter(this);
        watching_ = true;
    }
    void hold(const QKeyEvent* k)
    {
        auto copy = std::make_unique<QKeyEvent>(k->type(), k->key(), k->modifiers(), k->text(), k->isAutoRepeat(),
                                                k->count());
        if (relays_ > 0 && !anyBox())
            relay(std::move(copy));  // after those being given
        else
            held_.push_back(std::move(copy));
    }
    // The held keys, each in its turn from the event loop: one that starts a step of its own
    // (Enter in a box that looks the class up) leaves the rest to that step's hold.
    void give()
    {
        std::deque<std::unique_ptr<QKeyEvent>> keys;
        keys.swap(held_);
        refocus_ = true;
        for (auto& k : keys)
            relay(std::move(k));
        boxShown_ = false;
        settle();
    }
    void relay(std::unique_ptr<QKeyEvent> key)
    {
        ++relays_;
        QPointer<QWidget> window = window_, focus = focus_;
        const bool hadFocus = hadFocus_;
        QMetaObject::invokeMethod(
            this,
            [this, window, focus, hadFocus, k = std::shared_ptr<QKeyEvent>(std::move(key))] {
                --relays_;
                if (anyBox() && known_ && window_ == window) {
                    held_.push_back(std::make_unique<QKeyEvent>(k->type(), k->key(), k->modifiers(), k->text(),
                                                                k->isAutoRepeat(), k->count()));
                } else if (window && (focus || !hadFocus)) {
                    // The widget typed for has the focus again; the keys then go where they move it.
                    if (refocus_ && focus && window->focusWidget() != focus && focus->isVisible())
                        focus->setFocus(Qt::OtherFocusReason);
                    refocus_ = false;
                    QWidget* to = window->focusWidget() ? window->focusWidget() : window.data();
                    QEvent* outer = giving_;
                    giving_ = k.get();
                    QCoreApplication::sendEvent(to, k.get());
                    giving_ = outer;
                }
                settle();
            },
            Qt::QueuedConnection);
    }
    // Back to rest once nothing is held, awaited or on its way.
    void settle()
    {
        if (holds_ > 0 || waiting_ || relays_ > 0 || !held_.empty())
            return;
        known_ = false;
        window_ = nullptr;
        focus_ = nullptr;
        boxShown_ = false;
        pressed_.clear();
        if (watching_)
            QCoreApplication::instance()->removeEventFilter(this);
        watching_ = false;
    }

    int holds_ = 0;
    QList<QPointer<QWidget>> boxes_;
    bool boxShown_ = false;       // a box was up since the step began
    bool known_ = false;          // whether the step's window is known
    QPointer<QWidget> window_;    // the window where the step began
    QPointer<QWidget> focus_;     // the widget that had the focus in it then
    bool hadFocus_ = false;
    std::deque<std::unique_ptr<QKeyEvent>> held_;
    QList<int> pressed_;  // keys whose press is held, waiting for their release
    bool waiting_ = false;  // for the window to be active again
    QTimer late_;
    int relays_ = 0;        // held keys on their way
    QEvent* giving_ = nullptr;  // the held key being given
    bool refocus_ = false;
    bool trying_ = false;
    bool watching_ = false;
};

// The notice of a wait: a small window over the active one, with the busy pointer. It stands
// aside while a box is up, which says what the wait found; once the boxes are gone it comes back
// when the program next runs its events, which a wait that goes on does and one that ended (its
// notice taken away) no longer can.
class WaitNotice {
public:
    // None without windows.
    static WaitNotice* get()
    {
        static WaitNotice n;
        return qobject_cast<QApplication*>(QCoreApplication::instance()) ? &n : nullptr;
    }
    void set(const QString& text)
    {
        text_ = text;
        if (text.isEmpty())
            hide();
        else if (boxes_ == 0)
            show();
    }
    void boxUp()
    {
        if (boxes_++ == 0)
            hide();
    }
    void boxDown()
    {
        if (--boxes_ > 0 || text_.isEmpty())
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this] {
                if (boxes_ == 0 && !text_.isEmpty())
                    show();
            },
            Qt::QueuedConnection);
    }

private:
    void show()
    {
        if (!label_) {
            label_ = new QLabel;
            label_->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
            label_->setAttribute(Qt::WA_ShowWithoutActivating);
            label_->setStyleSheet(
                QStringLiteral("QLabel { background: #fff8d0; border: 1px solid #b09a40; padding: 10px 18px; }"));
        }
        label_->setText(text_);
        label_->adjustSize();
        const QWidget* over = QApplication::activeWindow();
        const QRect area = over ? over->frameGeometry() : QApplication::primaryScreen()->availableGeometry();
        label_->move(area.center() - label_->rect().center());
        label_->show();
        label_->raise();
        if (!up_)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        up_ = true;
    }
    void hide()
    {
        if (!up_)
            return;
        up_ = false;
        if (label_)
            label_->hide();
        QApplication::restoreOverrideCursor();
    }

    QPointer<QLabel> label_;
    QString text_;   // the notice the program has up, "" none
    int boxes_ = 0;  // boxes up
    bool up_ = false;  // on the screen, with its pointer
};

// A box's hold: registered before the keys waiting in the queue are read, so that they are held
// and do not answer it. The notice of a wait stands aside meanwhile.
class BoxHold {
public:
    explicit BoxHold(QWidget* box) : box_(box)
    {
        if (WaitNotice* n = WaitNotice::get())
            n->boxUp();
        hold_ = KeyHold::get();
        if (!hold_)
            return;
        hold_->begin(nullptr);
        hold_->boxUp(box);
        QCoreApplication::processEvents();
    }
    ~BoxHold()
    {
        if (WaitNotice* n = WaitNotice::get())
            n->boxDown();
        if (!hold_)
            return;
        hold_->boxDown(box_);
        hold_->end();
    }
    BoxHold(const BoxHold&) = delete;
    BoxHold& operator=(const BoxHold&) = delete;

private:
    QPointer<KeyHold> hold_;
    QWidget* box_;
};

// Wide enough for its title, which the title bar would otherwise cut to "...".
void fitTitle(QMessageBox& box, const QString& title)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    const int width = box.fontMetrics().horizontalAdvance(title) + 140;  // icon and frame buttons
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

// Centres a dialog on its parent (or the screen) once it has its size: at its first show.
class CentreOnShow : public QObject {
public:
    explicit CentreOnShow(QWidget* w) : QObject(w) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            auto* w = static_cast<QWidget*>(watched);
            QWidget* parent = w->parentWidget() ? w->parentWidget()->window() : nullptr;
            QRect area;
            if (parent && parent->isVisible())
                area = parent->frameGeometry();
            else if (QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen())
                area = s->availableGeometry();
            if (area.isValid())
                w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
            w->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};
}  // namespace

bool DesktopCanOpen(const QUrl& url)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // xdg-open starts and returns success even when no program takes the file; ask the
    // desktop's MIME registry first. Without xdg-mime nothing is known: let the desktop try.
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return true;
    QString type;
    if (url.isLocalFile())
        type = QFileInfo(url.toLocalFile()).isDir() ? QStringLiteral("inode/directory")
                                                     : QMimeDatabase().mimeTypeForFile(url.toLocalFile()).name();
    else
        type = QStringLiteral("x-scheme-handler/") + url.scheme().toLower();
    QProcess p;
    p.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), type});
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(1000);
        return true;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return true;
    return !QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed().isEmpty();
#else
    (void)url;
    return true;
#endif
}

Answer QtPort::message(const QString& text, const QString& title, Icon icon, Buttons buttons)
{
    QMessageBox box(toQt(icon), title, text, toQt(buttons));
    fitTitle(box, title);
    BoxHold held(&box);
    switch (box.exec()) {
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Retry: return Answer::Retry;
    case QMessageBox::Abort: return Answer::Abort;
    case QMessageBox::Ignore: return Answer::Ignore;
    default: return buttons == Buttons::Ok ? Answer::Ok : (box.escapeButton() ? Answer::Cancel : Answer::Ok);
    }
}

bool QtPort::input(const QString& prompt, const QString& title, const QString& defaultText, QString* result)
{
    QInputDialog box;
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextValue(defaultText);
    box.setTextEchoMode(QLineEdit::Normal);
    BoxHold held(&box);
    const bool ok = box.exec() == QDialog::Accepted;
    if (result)
        *result = ok ? box.textValue() : QString();
    return ok;
}

int QtPort::modal(QDialog* dialog)
{
    if (!dialog)
        return QDialog::Rejected;
    new CentreOnShow(dialog);
    return dialog->exec();
}

QString QtPort::chooseFile(const FileRequest& r)
{
    QWidget* parent = QApplication::activeWindow();
    switch (r.kind) {
    case FileChoice::OpenFile:
        return QFileDialog::getOpenFileName(parent, r.caption, r.directory, r.filter);
    case FileChoice::Folder:
        return QFileDialog::getExistingDirectory(parent, r.caption, r.directory);
    case FileChoice::SaveFile:
        return QFileDialog::getSaveFileName(parent, r.caption, r.directory, r.filter);
    }
    return QString();
}

bool QtPort::openUrl(const QUrl& url) { return DesktopCanOpen(url) && QDesktopServices::openUrl(url); }

void QtPort::notice(const QString& text)
{
    if (WaitNotice* n = WaitNotice::get())
        n->set(text);
}

Answer RecordingPort::message(const QString& text, const QString& title, Icon icon, Buttons buttons)
{
    shown.append({QStringLiteral("message"), text, title, icon, buttons});
    return answers.isEmpty() ? firstAnswer(buttons) : answers.dequeue();
}

bool RecordingPort::input(const QString& prompt, const QString& title, const QString& defaultText,
                          QString* result)
{
    shown.append({QStringLiteral("input"), prompt, title, Icon::None, Buttons::OkCancel});
    QString answer = inputs.isEmpty() ? defaultText : inputs.dequeue();
    if (result)
        *result = answer.isNull() ? QString() : answer;
    return !answer.isNull();
}

int RecordingPort::modal(QDialog* dialog)
{
    shown.append({QStringLiteral("modal"), dialog ? dialog->objectName() : QString(),
                  dialog ? dialog->windowTitle() : QString(), Icon::None, Buttons::Ok});
    return onModal ? onModal(dialog) : QDialog::Rejected;
}

QString RecordingPort::chooseFile(const FileRequest& r)
{
    static const char* const kinds[] = {"open file", "folder", "save file"};
    shown.append({QString::fromLatin1(kinds[int(r.kind)]), r.caption, QString(), Icon::None, Buttons::OkCancel});
    requests.append(r);
    const QString answer = files.isEmpty() ? QString() : files.dequeue();
    return answer.isNull() ? QString() : answer;
}

bool RecordingPort::openUrl(const QUrl& url)
{
    shown.append({QStringLiteral("open"), url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile())
                                                             : url.toString(),
                  QString(), Icon::None, Buttons::Ok});
    opened.append(url);
    return opens.isEmpty() ? true : opens.dequeue();
}

QStringList RecordingPort::openedPaths() const
{
    QStringList out;
    for (const QUrl& url : opened)
        out << (url.isLocalFile() ? url.toLocalFile() : url.toString());
    return out;
}

QStringList RecordingPort::texts() const
{
    QStringList out;
    for (const Shown& s : shown)
        out << s.text;
    return out;
}

Port* setPort(Port* p)
{
    Port* previous = gPort;
    gPort = p;
    return previous;
}

Port* port() { return gPort ? gPort : &qtPort(); }

void setProgramTitle(const QString& title) { gTitle = title; }
QString programTitle() { return gTitle; }

}  // namespace MsgPort

TypeAheadStep::TypeAheadStep(QWidget* window)
{
    if (auto* hold = MsgPort::KeyHold::get())
        hold->begin(window);
}

TypeAheadStep::~TypeAheadStep()
{
    if (auto* hold = MsgPort::KeyHold::get())
        hold->end();
}

MsgPort::Answer ShowMessage(const QString& text, const QString& title, MsgPort::Icon icon, MsgPort::Buttons buttons)
{
    return MsgPort::port()->message(text, title.isEmpty() ? MsgPort::programTitle() : title, icon, buttons);
}

bool AskQuestion(const QString& text, const QString& title, MsgPort::Icon icon)
{
    return ShowMessage(text, title, icon, MsgPort::Buttons::YesNo) == MsgPort::Answer::Yes;
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    QString result;
    MsgPort::port()->input(prompt, title.isEmpty() ? MsgPort::programTitle() : title, defaultText, &result);
    return result;
}

int ShowModal(QDialog* dialog) { return MsgPort::port()->modal(dialog); }

void ShowNotice(const QString& text) { MsgPort::port()->notice(text); }

QString ChooseOpenFile(const QString& caption, const QString& directory, const QString& filter)
{
    return MsgPort::port()->chooseFile({MsgPort::FileChoice::OpenFile, caption, directory, filter});
}

QString ChooseFolder(const QString& caption, const QString& directory)
{
    return MsgPort::port()->chooseFile({MsgPort::FileChoice::Folder, caption, directory, QString()});
}

QString ChooseSaveFile(const QString& caption, const QString& directory, const QString& filter)
{
    return MsgPort::port()->chooseFile({MsgPort::FileChoice::SaveFile, caption, directory, filter});
}

namespace {
// "https://..." and the like; a Windows drive letter ("C:/...") is a path.
bool hasScheme(const QString& text)
{
    const int colon = text.indexOf(QLatin1Char(':'));
    if (colon < 2)
        return false;
    for (int i = 0; i < colon; ++i) {
        const QChar c = text.at(i);
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('+') && c != QLatin1Char('-')
            && c != QLatin1Char('.'))
            return false;
    }
    return true;
}
}  // namespace

bool OpenDocument(const QString& pathOrAddress)
{
    const QString target = pathOrAddress.trimmed();
    if (target.isEmpty()) {
        // An address missing from the settings: say so instead of naming nothing.
        ShowMessage(QStringLiteral("未設定要開啟的檔案或網址，無法開啟！"), QString(), MsgPort::Icon::Information);
        return false;
    }
    QUrl url;
    QString name = target;
    if (hasScheme(target)) {
        url = QUrl(target, QUrl::StrictMode);
        if (url.isLocalFile())
            name = QDir::toNativeSeparators(url.toLocalFile());
    } else if (!target.isEmpty()) {
        url = QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
        name = QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath());
    }
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())) {
        ShowMessage(QStringLiteral("找不到「%1」，無法開啟！").arg(name), QString(), MsgPort::Icon::Information);
        return false;
    }
    if (!url.isValid() || url.isEmpty() || !MsgPort::port()->openUrl(url)) {
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile())
            ShowMessage(QStringLiteral("檔案已存於：%1，但找不到可開啟此檔案的程式。").arg(name), QString(),
                        MsgPort::Icon::Information);
        else
            ShowMessage(QStringLiteral("無法開啟「%1」，請確認電腦上有可以開啟它的程式！").arg(name), QString(),
                        MsgPort::Icon::Information);
        return false;
    }
    return true;
}
