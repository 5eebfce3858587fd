#pragma once
// For the tests that run the built updater programs: with DOVURA_MESSAGE_LOG set, every message
// box is written to that file instead of being shown (one line "title|text", with carriage
// returns and line feeds written as \r and \n) and answered with its first button.
#include <QString>

// Installs the log port when the variable is set; true when it did.
bool InstallMessageLogFromEnvironment();
// The line a message is logged as.
QString MessageLogLine(const QString& title, const QString& text);

// The start of DownLoad and Update after their QApplication: name, box title, fonts,
// translations and the message log.
void PrepareUpdaterProgram(const QString& name, const QString& boxTitle);
