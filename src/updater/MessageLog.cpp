/*
 * Replaces on-screen message boxes with a log file, so that a program can run with nobody to
 * answer it. PrepareUpdaterProgram does the start-up steps and ends with the environment check;
 * when the variable holds a path, a LogPort becomes the port that messages go through.
 */
#include "MessageLog.h"

#include "MessagePort.h"
#include "QtTranslations.h"
#include "basProcess.h"

#include <QCoreApplication>

#include <QDialog>
#include <QFile>

namespace {
class LogPort : public MsgPort::Port {
public:
    explicit LogPort(QString path) : path_(std::move(path)) {}
    MsgPort::Answer message(const QString& text, const QString& title, MsgPort::Icon, MsgPort::Buttons buttons) override
    {
        // Opened and closed for each message, so earlier lines stay and a line is in the file
        // before the answer goes back. If the file cannot be opened, the line is dropped and the
        // answer is still given.
        QFile f(path_);
        if (f.open(QIODevice::WriteOnly | QIODevice::Append))
            f.write((MessageLogLine(title, text) + QLatin1Char('\n')).toUtf8());
        switch (buttons) {
        case MsgPort::Buttons::YesNo:
        case MsgPort::Buttons::YesNoCancel:
            return MsgPort::Answer::Yes;
        case MsgPort::Buttons::RetryCancel:
            return MsgPort::Answer::Retry;
        case MsgPort::Buttons::AbortRetryIgnore:
            return MsgPort::Answer::Abort;
        default:
            return MsgPort::Answer::Ok;
        }
    }
    bool input(const QString&, const QString&, const QString& defaultText, QString* result) override
    {
        *result = defaultText;
        return true;
    }
    int modal(QDialog*) override { return QDialog::Rejected; }
    QString chooseFile(const MsgPort::FileRequest&) override { return {}; }
    bool openUrl(const QUrl&) override { return false; }

private:
    QString path_;
};
}  // namespace

QString MessageLogLine(const QString& title, const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\r'), QStringLiteral("\\r")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return title + QLatin1Char('|') + t;
}

bool InstallMessageLogFromEnvironment()
{
    const QString path = qEnvironmentVariable("DOVURA_MESSAGE_LOG");
    if (path.isEmpty())
        return false;
    // Static because MsgPort is handed its address, so it must outlive this call. A later call
    // keeps the first path.
    static LogPort port(path);
    MsgPort::setPort(&port);
    return true;
}

void PrepareUpdaterProgram(const QString& name, const QString& boxTitle)
{
    QCoreApplication::setApplicationName(name);
    MsgPort::setProgramTitle(boxTitle);
    InstallFontSubstitution();
    InstallQtTranslations();
    InstallMessageLogFromEnvironment();
}
