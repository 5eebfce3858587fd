#include "MessagePort.h"

#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>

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
}  // namespace

Answer QtPort::message(const QString& text, const QString& title, Icon icon, Buttons buttons)
{
    QMessageBox box(toQt(icon), title, text, toQt(buttons));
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
    bool ok = false;
    const QString text = QInputDialog::getText(nullptr, title, prompt, QLineEdit::Normal, defaultText, &ok);
    if (result)
        *result = ok ? text : QString();
    return ok;
}

int QtPort::modal(QDialog* dialog) { return dialog ? dialog->exec() : QDialog::Rejected; }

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
