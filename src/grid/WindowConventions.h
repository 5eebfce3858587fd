#pragma once
// Conventions shared by every maintenance window: toolbar keys with their mirrored menus,
// Enter moving to the next field, the yellow focused text box, Help, the hourglass and the
// window's ReportStatus; plus the twips and colour conversions of window layouts.
#include <QColor>
#include <QHash>
#include <QList>
#include <QPair>
#include <QObject>
#include <QString>
#include <QStringList>

class QAction;
class QBoxLayout;
class QMenuBar;
class QToolBar;
class QWidget;

// 15 twips to the pixel.
constexpr int Twips(int twips) { return (twips + 7) / 15; }
// A colour given as a BGR number (the form 0x00BBGGRR).
inline QColor BgrColor(unsigned bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

// The toolbar key names and the menu captions they mirror.
// "End" 離開, "Save" 存檔, "Delete" 刪除, "Clear" 清畫面, "Browse" 瀏覽, "Print" 列印, "Help" 輔助說明.
QString ToolbarMenuCaption(const QString& key);

// The toolbar tbrList and the menu of a maintenance window. Each key is one action, shown as
// a toolbar key and as the menu entry mnu<Key>: both run the same handler, and disabling the
// action disables both.
class MaintenanceActions : public QObject {
    Q_OBJECT
public:
    // Builds the menu bar and the toolbar at the top of the layout, with the keys in order.
    MaintenanceActions(QWidget* window, QBoxLayout* layout, const QStringList& keys);
    QAction* action(const QString& key) const { return actions_.value(key); }
    // Puts the actions of the menu bar under drop-down menus: each group is a menu caption and
    // its keys in order ("-" a separator); a group without caption leaves its keys on the bar
    // itself. Each menu's object name is given with its caption ("mnuFile|檔案").
    void arrangeMenus(const QList<QPair<QString, QStringList>>& groups);
    QToolBar* toolbar() const { return toolbar_; }
    QMenuBar* menuBar() const { return menuBar_; }
signals:
    void triggered(const QString& key);
private:
    QHash<QString, QAction*> actions_;
    QToolBar* toolbar_;
    QMenuBar* menuBar_;
};

// Enter in a text box (single- or multi-line) or a combo box moves the focus on to the next
// field, and the text box that has the focus is drawn yellow (combo boxes keep their colour);
// a read-only text box shows the beginning of each text set into it. Applies to every such
// control in the window, also those added later; the grid's cell editor keeps its own Enter.
void InstallFieldConventions(QWidget* window);
// Takes a control out of the conventions (on = false), or lets a control that is no one-line
// text box follow them (on = true): a multi-line text box then turns yellow and moves on with
// Enter, a drop-down list moves on with Enter and keeps its colour.
void SetFieldConventions(QWidget* control, bool on);

class QEvent;
// True for a focus-out by which a box is left within its window: a message box or another
// window taking the activation, or a pop-up, is no leaving (the box keeps its focus there).
bool IsBoxLeft(const QEvent* event);

// The folder of the help documents: "說明" under the installation root (beside the program folder).
QString HelpFolder();
// Opens the document of that name in the help folder with the desktop's application; when
// it is missing says "輔助說明檔遺失！" (title "檢查"). Returns true when it was opened.
bool OpenHelpDocument(const QString& documentName, const QString& folder = HelpFolder());

// Hourglass mouse pointer for the lifetime of the object.
class HourGlass {
public:
    HourGlass();
    ~HourGlass();
    HourGlass(const HourGlass&) = delete;
    HourGlass& operator=(const HourGlass&) = delete;
};
// Switches the hourglass on or off (for steps that span handlers); balanced by the caller.
void SetHourGlass(bool on);

class QLabel;
// A window's status panel: the new text, painted at once (long steps give the event loop no
// chance); the same text again changes nothing.
void ShowStatusText(QLabel* panel, const QString& text);

// Calls the window's public ReportStatus(QString) by name (a slot or Q_INVOKABLE); windows
// without one are left alone.
void ReportStatus(QObject* window, const QString& text);
