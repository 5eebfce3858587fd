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
#include <QFileInfo>
#include <QTextStream>

namespace {

// "23 report templates in /home/o/Dovura/報表格式": how many files of a kind, and where.
QString counted(const QStringList& files, const char* one, const char* many)
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(files.value(0)).absolutePath());
    return QString::number(files.size()) + u' ' + QLatin1String(files.size() == 1 ? one : many) +
           QStringLiteral(" in ") + folder;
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
    // The school's data lies under the root: the owner's alone (where the owner runs the setup).
    EnsurePrivateFolder(root);
    // The installation's settings file in ROOT/ExeFile.
    SetProgramFolder(QDir(root).filePath(FolderName::ExeFile));

    schema::ShippedOptions options;
    options.adminPassword = ReadSetting("AdminStartPassword").trimmed();
    options.velmontBankNo = ReadSetting("VelmontBankNo").trimmed();
    options.ovraBankNo = ReadSetting("OvraBankNo").trimmed();

    const schema::InstallReport dbs = schema::InstallShippedDatabases(root, options);
    // Workbook templates: missing ones made, the setup's own unedited ones brought up to date.
    const templates::TemplateInstall t =
        templates::InstallShippedTemplates(QDir(root).filePath(FolderName::RptTemplate));
    // Where the updater DownLoad finds this installation.
    updater::WriteInstallPath(root);

    // What was made is told once, with where it lies; each failure on a line of its own.
    QStringList made;
    if (!dbs.made.isEmpty())
        made << counted(dbs.made, "database", "databases");
    if (!t.made.isEmpty())
        made << counted(t.made, "report template", "report templates");
    if (!made.isEmpty())
        out << "Made: " << made.join(QStringLiteral(", ")) << Qt::endl;
    if (!t.replaced.isEmpty())
        out << "Brought to the current layout: " << counted(t.replaced, "report template", "report templates")
            << Qt::endl;
    if (!t.kept.isEmpty()) {
        QStringList names;
        for (const QString& k : t.kept)
            names << QFileInfo(k).fileName();
        out << "Kept as the school edited them: " << counted(t.kept, "report template", "report templates") << " ("
            << names.join(QStringLiteral(", ")) << ")" << Qt::endl;
    }
    for (const QString& f : dbs.failed + t.failed)
        out << "FAILED: " << f << Qt::endl;
    const bool ok = dbs.failed.isEmpty() && t.failed.isEmpty();
    // Further shipped files are added here, one call each.
    return ok ? 0 : 1;
}
