#include "AdminUi.h"

#include "Folders.h"
#include "MessagePort.h"
#include "PasswordHash.h"
#include "RunState.h"
#include "basOdbc.h"
#include "basProcess.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPointer>
#include <QProcess>
#include <QToolBar>
#include <QUrl>
#include <QWidget>
#include <sql.h>
#include <sqlext.h>

namespace admin {
namespace {

class FieldBehaviour : public QObject {
public:
    FieldBehaviour(QObject* parent, std::function<void(QWidget*)> onFocus, bool colours = true)
        : QObject(parent), onFocus_(std::move(onFocus)), colours_(colours)
    {
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w)
            return false;
        switch (e->type()) {
        case QEvent::FocusIn:
            if (!colours_)
                break;
            setBase(w, QColor(255, 255, 0));
            if (onFocus_)
                onFocus_(w);
            break;
        case QEvent::FocusOut:
            if (colours_)
                setBase(w, QColor(255, 255, 255));
            break;
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                QApplication::sendEvent(w, &tab);
                return true;
            }
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    static void setBase(QWidget* w, const QColor& c)
    {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, c);
        w->setPalette(p);
    }
    std::function<void(QWidget*)> onFocus_;
    bool colours_;
};

DocumentOpener& opener()
{
    static DocumentOpener o;
    return o;
}

ProgramStarter& starter()
{
    static ProgramStarter s;
    return s;
}

}  // namespace

void InstallFieldBehaviour(const QList<QWidget*>& boxes, std::function<void(QWidget*)> onFocus)
{
    if (boxes.isEmpty())
        return;
    auto* filter = new FieldBehaviour(boxes.first()->window(), std::move(onFocus));
    for (QWidget* w : boxes)
        w->installEventFilter(filter);
}

void InstallEnterMovesOn(const QList<QWidget*>& controls)
{
    if (controls.isEmpty())
        return;
    auto* filter = new FieldBehaviour(controls.first()->window(), {}, false);
    for (QWidget* w : controls)
        w->installEventFilter(filter);
}

void MaskAsPassword(QLineEdit* box)
{
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
}

QAction* AddAction(QWidget* owner, QMenu* menu, const QString& name, const QString& caption)
{
    auto* a = new QAction(caption, owner);
    a->setObjectName(name);
    menu->addAction(a);
    return a;
}

QAction* AddAction(QWidget* owner, QMenuBar* bar, const QString& name, const QString& caption)
{
    auto* a = new QAction(caption, owner);
    a->setObjectName(name);
    bar->addAction(a);
    return a;
}

QToolBar* MakeToolbar(QWidget* parent, const QStringList& keys, const QStringList& captions,
                      std::function<void(const QString&)> onKey)
{
    auto* bar = new QToolBar(parent);
    bar->setObjectName(QStringLiteral("tbrList"));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (int i = 0; i < keys.size(); ++i) {
        const QString key = keys[i];
        QAction* a = bar->addAction(i < captions.size() ? captions[i] : key);
        a->setObjectName(QStringLiteral("tbr") + key);
        a->setData(key);
        if (QWidget* button = bar->widgetForAction(a))
            button->setObjectName(key);
        QObject::connect(a, &QAction::triggered, bar, [onKey, key] { onKey(key); });
    }
    return bar;
}

Qt::Alignment GridFormatAlignment(const QString& piece)
{
    if (piece.startsWith(u'^'))
        return Qt::AlignHCenter | Qt::AlignVCenter;
    if (piece.startsWith(u'>'))
        return Qt::AlignRight | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

void SetGridFormat(QTableWidget* grid, const QString& format)
{
    const QStringList pieces = format.split(u'|');
    grid->setColumnCount(int(pieces.size()));
    const QFontMetrics metrics(grid->font());
    for (int c = 0; c < pieces.size(); ++c) {
        QString head = pieces[c];
        if (head.startsWith(u'^') || head.startsWith(u'<') || head.startsWith(u'>'))
            head = head.mid(1);
        auto* item = new QTableWidgetItem(head);
        item->setTextAlignment(GridFormatAlignment(pieces[c]));
        grid->setHorizontalHeaderItem(c, item);
        grid->setColumnWidth(c, metrics.horizontalAdvance(head) + 12);
    }
}

void ShowStatus(QLabel* panel, const QString& text)
{
    if (!panel || panel->text() == text)
        return;
    panel->setText(text);
    if (QWidget* w = panel->window())
        w->repaint();
}

void OpenHelp(const QString& documentName)
{
    const QString path = InstallPath(QStringLiteral("說明/") + documentName);
    if (!QFileInfo(path).isFile()) {
        ShowMessage(QStringLiteral("輔助說明檔遺失！"), QStringLiteral("檢查"), MsgPort::Icon::Information);
        return;
    }
    if (opener())
        opener()(path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

DocumentOpener SetDocumentOpener(DocumentOpener o)
{
    DocumentOpener previous = std::move(opener());
    opener() = std::move(o);
    return previous;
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
        if (!secret.isEmpty())
            text.replace(secret, MaskedPassword());
        return text;
    };
    gExecStatus = kExecSuccessful;
    QByteArray text = sql.toUtf8();
    const SQLRETURN r = SQLExecDirect(gStmt2, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS);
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
