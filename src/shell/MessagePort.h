#pragma once
// Every message box, question, input box and modal window goes through here.
// The program installs the Qt port; a test installs a RecordingPort that records what
// was shown and answers from a script.
#include <QList>
#include <QQueue>
#include <QString>
#include <QUrl>
#include <functional>

class QDialog;
class QWidget;

namespace MsgPort {

enum class Icon { None, Information, Question, Warning, Critical };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Answer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };
// What a file chooser asks for: a file to open, a folder, or a file to save to.
enum class FileChoice { OpenFile, Folder, SaveFile };

struct FileRequest {
    FileChoice kind = FileChoice::OpenFile;
    QString caption;
    QString directory;  // where the chooser starts, or a proposed file name to save to
    QString filter;     // Qt's form: "Excel 活頁簿 (*.xlsx);;所有檔案 (*)"
};

struct Shown {
    QString kind;  // "message", "input", "modal", "open file", "folder", "save file" or "open"
    QString text;  // message text, input prompt, the modal window's objectName, the chooser's
                   // caption, or what was opened (a local path or an address)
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
    // The chosen path, or "" when the user cancelled.
    virtual QString chooseFile(const FileRequest& request) = 0;
    // Hands a file, folder or address to the desktop; false when nothing could open it.
    virtual bool openUrl(const QUrl& url) = 0;
    // Shows a short notice of a wait (with the busy pointer) until it is called with "".
    virtual void notice(const QString& text) { (void)text; }
};

// Qt dialogs; the default port.
class QtPort : public Port {
public:
    Answer message(const QString& text, const QString& title, Icon icon, Buttons buttons) override;
    bool input(const QString& prompt, const QString& title, const QString& defaultText,
               QString* result) override;
    int modal(QDialog* dialog) override;
    QString chooseFile(const FileRequest& request) override;
    bool openUrl(const QUrl& url) override;
    void notice(const QString& text) override;
};

// For tests: records every call; answers from queues, else with the first button
// (Ok / Yes / Retry / Abort), the default text for inputs, Rejected for modals, "cancelled"
// for file choosers, and success for opening. Nothing reaches the desktop.
class RecordingPort : public Port {
public:
    QList<Shown> shown;
    QQueue<Answer> answers;
    QQueue<QString> inputs;  // a null QString in the queue means "cancelled"
    QQueue<QString> files;   // answers of the file choosers; empty or null means "cancelled"
    QQueue<bool> opens;      // whether each opening succeeds; true when empty
    QList<QUrl> opened;      // everything handed to the desktop, in order
    QList<FileRequest> requests;  // every file chooser asked for, in order
    QStringList notices;     // every notice shown, "" where it was taken away (not in `shown`)
    // Called with the dialog instead of running it; its return value is the exec() result.
    std::function<int(QDialog*)> onModal;

    Answer message(const QString& text, const QString& title, Icon icon, Buttons buttons) override;
    bool input(const QString& prompt, const QString& title, const QString& defaultText,
               QString* result) override;
    int modal(QDialog* dialog) override;
    QString chooseFile(const FileRequest& request) override;
    bool openUrl(const QUrl& url) override;
    void notice(const QString& text) override { notices << text; }

    QStringList texts() const;  // the texts shown, in order
    QStringList openedPaths() const;  // what was opened: local paths, or addresses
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

// How long held keys wait for their window to be active again after its step's last box is gone;
// after that they are given to it all the same.
inline constexpr int kFocusBackWaitMs = 2000;

// The title a box shows when it gives none of its own ("Quillmeade" in Dovura, "Pelmora" in Corp).
void setProgramTitle(const QString& title);
QString programTitle();

}  // namespace MsgPort

// A busy step of a window (a save, a calculation) for the lifetime of the object: keys typed while
// it runs and while its boxes are up that the boxes have no use for are held and then given, in
// order, to the widget that had the focus in `window` when the step began, once the window is active
// again. A box shown outside a step holds keys in the same way, for the window active when it opened.
class TypeAheadStep {
public:
    explicit TypeAheadStep(QWidget* window);
    ~TypeAheadStep();
    TypeAheadStep(const TypeAheadStep&) = delete;
    TypeAheadStep& operator=(const TypeAheadStep&) = delete;
};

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

// Shows a notice of a wait ("資料庫使用中，請稍候") and the busy pointer; "" takes it away. While a box
// or a question is up the notice is hidden; it comes back after them only while the wait goes on.
void ShowNotice(const QString& text);

// File choosers; each returns the chosen path, or "" when the user cancelled. directory is where
// the chooser starts (for ChooseSaveFile it may be a proposed file name); filter as Qt writes it.
QString ChooseOpenFile(const QString& caption, const QString& directory = QString(),
                       const QString& filter = QString());
QString ChooseFolder(const QString& caption, const QString& directory = QString());
QString ChooseSaveFile(const QString& caption, const QString& directory = QString(),
                       const QString& filter = QString());

// Opens a document, workbook, PDF or folder (a local path) or a web page (an address with its
// scheme, such as "https://...") with the desktop's program for it. When the file does not
// exist or nothing can open it, shows a message naming it and returns false.
bool OpenDocument(const QString& pathOrAddress);
