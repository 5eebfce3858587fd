#pragma once
// Small window helpers of the administration windows: layout units, the field behaviour
// (yellow while focused, Enter moves on), menus mirrored by toolbar keys, help documents,
// starting Dovura, and statements whose shown text hides a password.
#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QTableWidget;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

namespace admin {

// 15 twips to the pixel.
constexpr int Tw(int twips) { return (twips + 7) / 15; }
// A colour given as a BGR number (0x00BBGGRR).
inline QColor Bgr(unsigned bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

// The boxes' behaviour: yellow background while focused, white afterwards, and Enter dropped
// and the focus moved on as with Tab. onFocus (when given) runs after the box turned yellow.
void InstallFieldBehaviour(const QList<QWidget*>& boxes, std::function<void(QWidget*)> onFocus = {});
// Enter dropped and the focus moved on, without the colours (drop-down lists).
void InstallEnterMovesOn(const QList<QWidget*>& controls);

// A password box: every character shown as "*".
void MaskAsPassword(QLineEdit* box);

// A menu entry or toolbar key with the given object name and caption.
QAction* AddAction(QWidget* owner, QMenu* menu, const QString& name, const QString& caption);
QAction* AddAction(QWidget* owner, QMenuBar* bar, const QString& name, const QString& caption);
// The toolbar tbrList with one button per key; each click calls onKey with its key.
QToolBar* MakeToolbar(QWidget* parent, const QStringList& keys, const QStringList& captions,
                      std::function<void(const QString&)> onKey);

// Column heads of a list grid from a format text: pieces joined by "|", each an alignment mark
// ("^" centred, "<" left, ">" right) and the head, whose full-width spaces set the width.
void SetGridFormat(QTableWidget* grid, const QString& format);
// The alignment a piece of the format gave (left when none).
Qt::Alignment GridFormatAlignment(const QString& piece);

// The status text of a window's first status panel: replaced and repainted at once when it differs.
void ShowStatus(QLabel* panel, const QString& text);

// Opens a help document of the help folder "說明" under the installation root; when it is
// missing shows "輔助說明檔遺失！" (information icon, title "檢查"). Opening goes through
// the desktop (a stand-in replaces it in tests).
void OpenHelp(const QString& documentName);
using DocumentOpener = std::function<bool(const QString& path)>;
DocumentOpener SetDocumentOpener(DocumentOpener opener);  // returns the previous one

// Starts a program without waiting for it (QProcess::startDetached); tests install a stand-in
// that records the path. Returns whether it started.
using ProgramStarter = std::function<bool(const QString& path)>;
ProgramStarter SetProgramStarter(ProgramStarter starter);  // returns the previous one
bool StartProgram(const QString& path);
// The program file of that name in the program folder, found without regard to letter case
// and to an ".exe" ending; the plain path when none is there.
QString ProgramFile(const QString& name);

// A statement that changes data on pair 2 whose text holds a secret: on failure the error
// box shows the statement and the driver's message with every occurrence of the secret
// replaced by a mask. Sets gExecStatus like ExecSql; the cursor is closed. True on success.
bool ExecWriteHidden(const QString& sql, const QString& secret);

}  // namespace admin
