/*
 * Runs programs through setpriv under the user and group id kNobody, and hands files to that
 * account or to root.
 */
#include "Unprivileged.h"

#include <QFile>
#include <QStandardPaths>

#include <unistd.h>

namespace {
QString setpriv() { return QStandardPaths::findExecutable(QStringLiteral("setpriv")); }
}  // namespace

bool CanRunAsNobody() { return ::geteuid() == 0 && !setpriv().isEmpty(); }

void StartAsNobody(QProcess& process, const QString& program, const QStringList& args)
{
    const QString id = QString::number(kNobody);
    // The cleared groups would otherwise stay root's. The "--" ends setpriv's own options, so that
    // args reach program untouched.
    process.start(setpriv(), QStringList{"--reuid=" + id, "--regid=" + id, QStringLiteral("--clear-groups"),
                                         QStringLiteral("--"), program} +
                                 args);
}

bool GiveToNobody(const QString& path)
{
    const QString id = QString::number(kNobody);
    return QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), id + ":" + id, path}) == 0;
}

bool GiveToRoot(const QString& path, QFile::Permissions mode)
{
    // Changes path alone, not what lies under it; the mode is set only once the owner is.
    return ::chown(QFile::encodeName(path).constData(), 0, 0) == 0 && QFile::setPermissions(path, mode);
}
