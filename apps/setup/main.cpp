// dovura-setup ROOT: makes the files an installation ships, where they are missing.
// Existing files are never replaced, but for report templates the setup made itself and nobody
// edited, which are made again in their current layout.
#include "Folders.h"
#include "Settings.h"
#include "ShippedDatabases.h"
#include "ReportTemplates.h"
#include "basDownLoad.h"

#include <QCoreApplication>
#include <QDir>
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
    // The school's data lies under the root: the owner's alone.
    if (!EnsurePrivateFolder(root))
        out << "root not made owner-only: " << root << Qt::endl;
    // The installation's settings file in ROOT/ExeFile.
    SetProgramFolder(QDir(root).filePath(FolderName::ExeFile));

    schema::ShippedOptions options;
    options.adminPassword = ReadSetting("AdminStartPassword").trimmed();
    options.velmontBankNo = ReadSetting("VelmontBankNo").trimmed();
    options.ovraBankNo = ReadSetting("OvraBankNo").trimmed();

    bool ok = true;
    const schema::InstallReport dbs = schema::InstallShippedDatabases(root, options);
    ok = report(out, "database", dbs.made, dbs.failed) && ok;

    // Workbook templates: missing ones made, the setup's own unedited ones brought up to date.
    const templates::TemplateInstall t =
        templates::InstallShippedTemplates(QDir(root).filePath(FolderName::RptTemplate));
    ok = report(out, "template", t.made + t.replaced, t.failed) && ok;
    for (const QString& k : t.kept)
        out << "template kept (edited): " << k << Qt::endl;
    // Where the updater DownLoad finds this installation.
    updater::WriteInstallPath(root);
    out << "install path recorded: " << updater::RegistryFile() << Qt::endl;
    // Further shipped files are added here, one call each.
    return ok ? 0 : 1;
}
