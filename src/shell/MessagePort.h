#pragma once
// Every message box, question, input box and modal window goes through here.
// The program installs the Qt port; a test installs a RecordingPort that records what
// was shown and answers from a script.
#include <QList>
#include <QQueue>
#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace MsgPort {

enum class Icon { None, Information, Question, Warning, Critical };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Answer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct Shown {
    QString kind;  // "message", "input" or "modal"
    QString text;  // message text, input prompt, or the modal window's objectName
    QString title;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
};

class Port {
public:
    virtual ~Port() = default;
    virtual Answer message(const QString& text, const QString& title, Icon icon, Buttons buttons) = 0;
    // false when the user cancelled
    virtual bool input(const QString& prompt, const QString& title, const QString& defaultText,
                       QString* result) = 0;
    // QDialog::exec() result
    virtual int modal(QDialog* dialog) = 0;
};

// Qt dialogs; the default port.
class QtPort : public Port {
public:
    Answer message(const QString& text, const QString& title, Icon icon, Buttons buttons) override;
    bool input(const QString& prompt, const QString& title, const QString& defaultText,
               QString* result) override;
    int modal(QDialog* dialog) override;
};

// For tests: records every call; answers from queues, else with the first button
// (Ok / Yes / Retry / Abort), the default text for inputs, and Rejected for modals.
class RecordingPort : public Port {
public:
    QList<Shown> shown;
    QQueue<Answer> answers;
    QQueue<QString> inputs;  // a null QString in the queue means "cancelled"
    // Called with the dialog instead of running it; its return value is the exec() result.
    std::function<int(QDialog*)> onModal;

    Answer message(const QString& text, const QString& title, Icon icon, Buttons buttons) override;
    bool input(const QString& prompt, const QString& title, const QString& defaultText,
               QString* result) override;
    int modal(QDialog* dialog) override;

    QStringList texts() const;  // the texts shown, in order
    QString lastText() const { return shown.isEmpty() ? QString() : shown.last().text; }
    void clear() { shown.clear(); }
};

// Installs a port (not owned); nullptr restores the Qt port. Returns the previous one.
Port* setPort(Port* port);
Port* port();

// Installs a RecordingPort for the lifetime of the object.
class ScopedRecorder : public RecordingPort {
public:
    ScopedRecorder() { previous_ = setPort(this); }
    ~ScopedRecorder() override { setPort(previous_); }
private:
    Port* previous_ = nullptr;
};

// The title a box shows when it gives none of its own ("Quillmeade" in Dovura, "Pelmora" in Corp).
void setProgramTitle(const QString& title);
QString programTitle();

}  // namespace MsgPort

// The calls the windows use. An empty title means the program's title.
MsgPort::Answer ShowMessage(const QString& text, const QString& title = QString(),
                            MsgPort::Icon icon = MsgPort::Icon::None,
                            MsgPort::Buttons buttons = MsgPort::Buttons::Ok);
// Yes/No question; true for Yes.
bool AskQuestion(const QString& text, const QString& title = QString(),
                 MsgPort::Icon icon = MsgPort::Icon::Question);
// Input box; returns "" when cancelled.
QString InputBox(const QString& prompt, const QString& title = QString(),
                 const QString& defaultText = QString());
// Shows a window modally; returns QDialog::exec()'s result.
int ShowModal(QDialog* dialog);
