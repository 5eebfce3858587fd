/*
 * Supports the administration windows with menus, password boxes, status text, program starts and
 * a write statement that keeps a secret out of its error text. StartProgram goes through a
 * replaceable starter shared by the whole process and falls back to a detached process.
 * ExecWriteHidden works on the second connection's shared statement and leaves its outcome in the
 * global status.
 */
#include "AdminUi.h"

#include "Folders.h"
#include "MessagePort.h"
#include "PasswordHash.h"
#include "RunState.h"
#include "WindowConventions.h"
#include "basOdbc.h"
#include "basProcess.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QWidget>
#include <sql.h>
#include <sqlext.h>

namespace admin {
namespace {

// Empty until SetProgramStarter fills it.
ProgramStarter& starter()
{
    static ProgramStarter s;
    return s;
}

}  // namespace

void ArrangeMenus(MaintenanceActions& actions, const QList<QPair<QString, QStringList>>& groups)
{
    actions.arrangeMenus(groups);
}

void MaskAsPassword(QLineEdit* box)
{
    box->setEchoMode(QLineEdit::Password);
    // 42 is the character code of "*".
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
}

void ShowStatus(QLabel* panel, const QString& text)
{
    if (!panel || panel->text() == text)
        return;
    panel->setText(text);
    // repaint() draws at once, so the text shows even if the caller keeps the event loop busy
    // afterwards.
    if (QWidget* w = panel->window())
        w->repaint();
}

ProgramStarter SetProgramStarter(ProgramStarter s)
{
    ProgramStarter previous = std::move(starter());
    starter() = std::move(s);
    return previous;
}

bool StartProgram(const QString& path)
{
    if (starter())
        return starter()(path);
    return QProcess::startDetached(path, {}, QFileInfo(path).absolutePath());
}

// Goes through the folder twice, so a file with the plain name wins over one ending in .exe.
QString ProgramFile(const QString& name)
{
    const QDir folder(ProgramFolder());
    const QStringList files = folder.entryList(QDir::Files);
    for (const QString& f : files)
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            return folder.filePath(f);
    for (const QString& f : files)
        if (f.compare(name + QStringLiteral(".exe"), Qt::CaseInsensitive) == 0)
            return folder.filePath(f);
    return folder.filePath(name);
}

bool ExecWriteHidden(const QString& sql, const QString& secret)
{
    auto hide = [&secret](QString text) {
        // Replacing an empty text would put the mask between all characters.
        if (!secret.isEmpty())
            text.replace(secret, MaskedPassword());
        return text;
    };
    gExecStatus = kExecSuccessful;
    QByteArray text = sql.toUtf8();
    const SQLRETURN r = SQLExecDirect(gStmt2, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS);
    // SQL_SUCCESS_WITH_INFO and SQL_NO_DATA count as failure too.
    if (r != SQL_SUCCESS) {
        gOdbcErrMsg.clear();
        CollectOdbcError(gDbc2, gStmt2);
        gOdbcErrMsg = hide(gOdbcErrMsg);
        ShowMessage(SqlErrorText(gOdbcErrMsg, hide(sql)),
                    MsgPort::programTitle() + QStringLiteral("  執行資料庫錯誤"));
        SetNormalPointer();
        gExecStatus = kExecDataNotFound;
    }
    CloseCursor(gStmt2);
    return r == SQL_SUCCESS;
}

}  // namespace admin
