#pragma once
// The report templates the installation ships in 報表格式, made by code.
#include <QString>
#include <QStringList>

namespace templates {

// Every template id: "Report_01" ... "Report_21", "Preview_01", "Birthday".
QStringList ShippedTemplateIds();
// Writes one template (false for an unknown id or a failed save, with the reason in error).
bool MakeShippedTemplate(const QString& id, const QString& folder, QString* error = nullptr);
// Writes them all, making the folder when missing.
bool MakeShippedTemplates(const QString& folder, QString* error = nullptr);

// The record of the templates the setup made, in the template folder: one line a file,
// its name, a tab and the SHA-256 of the bytes the setup wrote.
inline const QString kShippedRecordName = QStringLiteral("ShippedTemplates.txt");

struct TemplateInstall {
    QStringList made;      // missing, now made
    QStringList replaced;  // made by the setup and unedited, made again in a changed layout
    QStringList kept;      // edited by the school (or not known to be the setup's): left alone
    QStringList failed;    // "path: reason"
};

// Brings the template folder up to date. A template is made where it is missing and made again
// where its layout changed and it is one the setup made and nobody changed since: its bytes
// match the record, or, in a folder from before the record existed, the file was never saved by
// an office program (it has no document properties, which every spreadsheet program writes).
// Any other file is kept.
TemplateInstall InstallShippedTemplates(const QString& folder);

}  // namespace templates
