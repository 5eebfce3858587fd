#pragma once
// Programs run as an account that owns nothing here ("nobody"), as a user runs them: the
// tests themselves run as root, who may open any file.
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

inline constexpr unsigned kNobody = 65534;

// The tests run as root and can drop to nobody.
bool CanRunAsNobody();
// Starts program with args as nobody (no groups).
void StartAsNobody(QProcess& process, const QString& program, const QStringList& args = {});
// path and everything under it made nobody's.
bool GiveToNobody(const QString& path);
// path made another account's (root's) with the given mode.
bool GiveToRoot(const QString& path, QFile::Permissions mode);
