// dovura-setup ROOT: makes the files an installation ships, where they are missing.
// Existing files are never replaced.
#include "ShippedDatabases.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTextStream>

namespace {

// The administrator's start password from the installation's settings file(s) in ExeFile.
QString adminStartPassword(const QString& root)
{
    const QDir exe(QDir(root).filePath("ExeFile"));
    for (const QString& name : exe.entryList({"*.ini"}, QDir::Files, QDir::Name)) {
        QSettings ini(exe.filePath(name), QSettings::IniFormat);
        for (const QString& key : ini.allKeys())
            if (key.section('/', -1).compare("AdminStartPassword", Qt::CaseInsensitive) == 0)
                return ini.value(key).toString().trimmed();
    }
    return QString();
}

bool report(QTextStream& out, const QString& what, const QStringList& made, const QStringList& failed)
{
    for (const QString& m : made)
        out << what << " made: " << m << Qt::endl;
    for (const QString& f : failed)
        out << what << " FAILED: " << f << Qt::endl;
    return failed.isEmpty();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: dovura-setup ROOT" << Qt::endl;
        return 2;
    }
    const QString root = QDir(args[1]).absolutePath();

    schema::ShippedOptions options;
    options.adminPassword = adminStartPassword(root);
    if (options.adminPassword.isEmpty()) {
        options.adminPassword = QStringLiteral("0000");
        out << "no AdminStartPassword setting in " << root << "/ExeFile: the account Admin starts with 0000"
            << Qt::endl;
    }

    bool ok = true;
    const schema::InstallReport dbs = schema::InstallShippedDatabases(root, options);
    ok = report(out, "database", dbs.made, dbs.failed) && ok;
    // Further shipped files (workbook templates, ...) are added here, one call each.
    return ok ? 0 : 1;
}
