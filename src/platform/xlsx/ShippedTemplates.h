#pragma once
// The report templates the installation ships in 報表格式, made by code.
#include <QString>
#include <QStringList>

namespace xlsx {

// Every template id: "Report_01" ... "Report_21", "Preview_01", "Birthday".
QStringList ShippedTemplateIds();
// The file of a template in the template folder: id + ".xlsx".
QString TemplateFileName(const QString& id);
// Writes one template (false for an unknown id or a failed save, with the reason in error).
bool MakeShippedTemplate(const QString& id, const QString& folder, QString* error = nullptr);
// Writes them all, making the folder when missing.
bool MakeShippedTemplates(const QString& folder, QString* error = nullptr);

} // namespace xlsx
