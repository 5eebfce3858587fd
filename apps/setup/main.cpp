// dovura-setup ROOT: makes the files an installation ships, where they are missing.
// Existing files are never replaced.
#include "Folders.h"
#include "Settings.h"
#include "ShippedDatabases.h"
#include "ShippedTemplates.h"
#include "basDownLoad.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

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
    // The installation's settings file in ROOT/ExeFile.
    SetProgramFolder(QDir(root).filePath(FolderName::ExeFile));

    schema::ShippedOptions options;
    options.adminPassword = ReadSetting("AdminStartPassword").trimmed();
    options.velmontBankNo = ReadSetting("VelmontBankNo").trimmed();
    options.ovraBankNo = ReadSetting("OvraBankNo").trimmed();

    bool ok = true;
    const schema::InstallReport dbs = schema::InstallShippedDatabases(root, options);
    ok = report(out, "database", dbs.made, dbs.failed) && ok;

    // Workbook templates, each made only when missing.
    const QString templates = QDir(root).filePath(FolderName::RptTemplate);
    QDir().mkpath(templates);
    QStringList made, failed;
    for (const QString& id : xlsx::ShippedTemplateIds()) {
        const QString file = QDir(templates).filePath(xlsx::TemplateFileName(id));
        if (QFileInfo::exists(file))
            continue;
        QString error;
        if (xlsx::MakeShippedTemplate(id, templates, &error))
            made << file;
        else
            failed << file + ": " + error;
    }
    ok = report(out, "template", made, failed) && ok;
    // Where the updater DownLoad finds this installation.
    updater::WriteInstallPath(root);
    out << "install path recorded: " << updater::RegistryFile() << Qt::endl;
    // Further shipped files are added here, one call each.
    return ok ? 0 : 1;
}
