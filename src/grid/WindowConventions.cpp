/*
 * Gives a window its toolbar with mirrored menus and its shared keyboard, colour and status
 * behaviour. One QAction per key sits on both bars, and MaintenanceActions passes its trigger on
 * as a signal carrying the key. The field behaviour comes from a filter on the whole application:
 * an event is traced to the field it belongs to, ignored unless that field is in the filter's own
 * window, and then turned into a background change or a Tab. The state of a control is kept in
 * dynamic properties on the control itself, which is where SetFieldConventions and the filter
 * meet.
 */
#include "WindowConventions.h"

#include "Folders.h"
#include "MessagePort.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolBar>
#include <QTextEdit>
#include <QToolButton>

QString ToolbarMenuCaption(const QString& key)
{
    static const QHash<QString, QString> captions{
        {"End", QStringLiteral("離開")},     {"Save", QStringLiteral("存檔")},
        {"Delete", QStringLiteral("刪除")},  {"Clear", QStringLiteral("清畫面")},
        {"Browse", QStringLiteral("瀏覽")},  {"Print", QStringLiteral("列印")},
        {"Help", QStringLiteral("輔助說明")},
    };
    // A key without an entry becomes its own caption, so a new key shows its raw name until it is
    // added above.
    return captions.value(key, key);
}

MaintenanceActions::MaintenanceActions(QWidget* window, QBoxLayout* layout, const QStringList& keys)
    : QObject(window), toolbar_(new QToolBar(window)), menuBar_(new QMenuBar(window))
{
    toolbar_->setObjectName("tbrList");
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    menuBar_->setObjectName("mnuBar");
    for (const QString& key : keys) {
        // The window owns the action, not one of the bars, so arrangeMenus can clear the menu bar
        // without destroying it.
        auto* a = new QAction(ToolbarMenuCaption(key), window);
        a->setObjectName("mnu" + key);
        a->setData(key);
        menuBar_->addAction(a);
        toolbar_->addAction(a);
        // The toolbar makes its own button for the action. The button gets the bare key as object
        // name, the action the "mnu" form.
        if (QWidget* w = toolbar_->widgetForAction(a))
            w->setObjectName(key);
        connect(a, &QAction::triggered, this, [this, key] { emit triggered(key); });
        actions_.insert(key, a);
    }
    if (layout) {
        layout->setMenuBar(menuBar_);
        layout->insertWidget(0, toolbar_);
    }
}

void MaintenanceActions::arrangeMenus(const QList<QPair<QString, QStringList>>& groups)
{
    QMenuBar* bar = menuBar_;
    // This takes the actions off the bar but leaves them alive. A key that no group names keeps
    // its toolbar button and loses its menu entry.
    bar->clear();
    for (const auto& [menu, keys] : groups) {
        QMenu* drop = nullptr;
        if (!menu.isEmpty()) {
            // "mnuFile|檔案" gives the object name mnuFile and the caption 檔案. value() returns an
            // empty string for a part that is not there.
            const QStringList nameAndCaption = menu.split(u'|');
            drop = bar->addMenu(nameAndCaption.value(1));
            drop->setObjectName(nameAndCaption.value(0));
        }
        for (const QString& key : keys) {
            // A "-" in a group without a caption is dropped, since there is no drop-down to
            // divide. A key that has no action is skipped as well.
            if (key == QLatin1String("-")) {
                if (drop)
                    drop->addSeparator();
            } else if (QAction* a = action(key)) {
                if (drop)
                    drop->addAction(a);
                else
                    bar->addAction(a);
            }
        }
    }
}

namespace {

const char* kSavedBase = "dovuraBase";
const char* kConventions = "dovuraFieldConventions";
const char* kShowsBeginning = "dovuraShowsBeginning";

// A read-only box shows the beginning of its text: a text set into it puts the cursor at its
// start (setText leaves it at the end, which scrolls a text longer than the box to its tail).
void keepBeginningShown(QLineEdit* box)
{
    // The property marks a box that is already connected. Polish and ReadOnlyChange can arrive
    // repeatedly for one box, and without the mark each would add another connection.
    if (!box->property(kShowsBeginning).isValid()) {
        box->setProperty(kShowsBeginning, true);
        QObject::connect(box, &QLineEdit::textChanged, box, [box] {
            if (box->isReadOnly())
                box->setCursorPosition(0);
        });
    }
    if (box->isReadOnly())
        box->setCursorPosition(0);
}

bool isLineBox(QObject* o)
{
    // The line edit inside a combo box is left out here, because fieldOf has to answer with the
    // combo box instead.
    if (auto* e = qobject_cast<QLineEdit*>(o))
        return e->objectName() != QLatin1String("gridEditor")
               && !qobject_cast<QComboBox*>(e->parentWidget());
    return false;
}

// Multi-line boxes (remarks): Enter moves on there too, so it never starts a new line.
bool isMultiLineBox(QObject* o)
{
    return qobject_cast<QPlainTextEdit*>(o) || qobject_cast<QTextEdit*>(o);
}

// The box that takes the keys: a combo box's own line edit counts as the combo box. A control
// leaves or joins the conventions through SetFieldConventions.
QWidget* fieldOf(QObject* o)
{
    if (!o->isWidgetType())
        return nullptr;
    QWidget* field = nullptr;
    if (isLineBox(o) || isMultiLineBox(o) || qobject_cast<QComboBox*>(o))
        field = static_cast<QWidget*>(o);
    else if (auto* e = qobject_cast<QLineEdit*>(o))
        field = qobject_cast<QComboBox*>(e->parentWidget());
    // An explicit setting wins over the kind of control. It is read from the combo box when the
    // event came from its inner edit. With true, a control of another kind becomes its own field;
    // with false, even a text box is ignored.
    const QVariant own = (field ? static_cast<QObject*>(field) : o)->property(kConventions);
    if (own.isValid())
        return own.toBool() ? (field ? field : static_cast<QWidget*>(o)) : nullptr;
    return field;
}

void setBase(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
}

class FieldConventions : public QObject {
public:
    explicit FieldConventions(QWidget* window) : QObject(window), window_(window) {}

    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Boxes added to the window later, and boxes made read-only later.
        if (e->type() == QEvent::Polish || e->type() == QEvent::ReadOnlyChange)
            if (auto* box = qobject_cast<QLineEdit*>(o); box && window_ && box->window() == window_->window())
                keepBeginningShown(box);
        QWidget* field = fieldOf(o);
        // The filter sees the events of all windows, hence the comparison. window_ turns null
        // while the window is being destroyed, when this filter, its child, can still be called.
        if (!field || !window_ || field->window() != window_->window())
            return false;
        // Text boxes turn yellow while they have the focus; combo boxes keep their colour.
        const bool textBox = isLineBox(o) || isMultiLineBox(o);
        switch (e->type()) {
        case QEvent::FocusIn:
            if (!textBox)
                break;
            // Only the background is kept and given back: the box may change its other colours meanwhile.
            if (!field->property(kSavedBase).isValid())
                field->setProperty(kSavedBase, QVariant::fromValue(field->palette().color(QPalette::Base)));
            // The colour was saved before this line and only if none was saved yet, so a second
            // FocusIn cannot store yellow as the box's own background.
            setBase(field, QColor(255, 255, 0));
            break;
        case QEvent::FocusOut:
            if (textBox && field->property(kSavedBase).isValid())
                setBase(field, field->property(kSavedBase).value<QColor>());
            break;
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(e);
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
                // A multi-line box passes Tab on to the next field as a single-line box does.
                if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
                    plain->setTabChangesFocus(true);
                else if (auto* rich = qobject_cast<QTextEdit*>(field))
                    rich->setTabChangesFocus(true);
                // Sending a Tab leaves the choice of the next field to Qt's tab order. The Tab
                // passes through this filter too, but it is not an Enter and so goes on to the
                // field.
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                QApplication::sendEvent(field, &tab);
                // The Enter is used up here; passed on, it could still insert a line or reach a
                // handler of the window.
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
    QPointer<QWidget> window_;
};

}  // namespace

void InstallFieldConventions(QWidget* window)
{
    // Watches the application so that text boxes added later follow too.
    qApp->installEventFilter(new FieldConventions(window));
    // Boxes that exist already may have had their Polish event before the filter was installed, so
    // they are set up directly.
    for (QLineEdit* box : window->findChildren<QLineEdit*>())
        keepBeginningShown(box);
}

// fieldOf reads the property at each event, so a change takes effect at once, before or after
// InstallFieldConventions.
void SetFieldConventions(QWidget* control, bool on) { control->setProperty(kConventions, on); }

bool IsBoxLeft(const QEvent* event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

QString HelpFolder()
{
    return InstallPath(FolderName::Help);
}

bool OpenHelpDocument(const QString& documentName, const QString& folder)
{
    const QFileInfo file(QDir(folder).filePath(documentName));
    // With an empty name filePath gives the folder itself, which is no file either.
    if (documentName.isEmpty() || !file.isFile()) {
        ShowMessage(QStringLiteral("輔助說明檔遺失！"), QStringLiteral("檢查"), MsgPort::Icon::Information);
        return false;
    }
    HourGlass wait;
    return OpenDocument(file.absoluteFilePath());
}

// Qt keeps override cursors on a stack, so nested objects are fine as long as each push has its
// pop.
HourGlass::HourGlass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
HourGlass::~HourGlass() { QApplication::restoreOverrideCursor(); }

void SetHourGlass(bool on)
{
    // One flag serves the whole program: on, on, off pushes one cursor and pops it again, and an
    // extra off cannot pop a cursor that a HourGlass object pushed.
    static bool shown = false;
    if (on && !shown)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (!on && shown)
        QApplication::restoreOverrideCursor();
    shown = on;
}

void ReportStatus(QObject* window, const QString& text)
{
    if (!window)
        return;
    const QMetaObject* mo = window->metaObject();
    // Looking the method up first keeps Qt from logging a warning for a window without it. The
    // signature must match exactly, a QString parameter included.
    if (mo->indexOfMethod("ReportStatus(QString)") < 0)
        return;
    QMetaObject::invokeMethod(window, "ReportStatus", Qt::DirectConnection, Q_ARG(QString, text));
}

void ShowStatusText(QLabel* panel, const QString& text)
{
    if (panel->text() == text)
        return;
    panel->setText(text);
    if (panel->isVisible())
        panel->repaint();
}
