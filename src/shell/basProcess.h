#pragma once
// Starting outside programs, ending the program, and small window routines.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class QTabWidget;

// Starts a program and blocks until it has ended (whatever its exit code or a crash).
// The arguments are the words of the command line (split like a shell, quotes kept together).
// false when the program does not start.
bool RunAndWait(const QString& path, const QString& arguments = QString());
bool RunAndWait(const QString& path, const QStringList& arguments);

// Puts the window in the middle of its screen; always true.
bool CenterForm(QWidget* window);

// The system's standard font ("新細明體" 11 pt, a Traditional Chinese font stands in for it).
void SetDefaultFont(QWidget* control);
void SetTabDefaultFont(QTabWidget* tab);
// Registers the stand-ins once: a Traditional Chinese face for "新細明體", a fixed-pitch one for
// "細明體" and "MingLiU" (the aligned lists); SetDefaultFont calls it.
void InstallFontSubstitution();
// The installed fixed-pitch Traditional Chinese faces that stand in for "細明體", best first.
QStringList FixedPitchFaces();

// Mouse pointer: hourglass while a long step runs, back to normal afterwards.
void SetHourglass();
void SetNormalPointer();

// Starts this program again with "RESTART" (through Services().restartProgram when one is set);
// false when it could not be started. The new copy waits for this one's single-instance lock.
bool RestartProgram();

// Ends the program at once (the default closes the database pairs and exits).
// Tests install a handler that only records the call.
void EndProgram();
using EndProgramHandler = std::function<void()>;
EndProgramHandler SetEndProgramHandler(EndProgramHandler handler);  // returns the previous one
