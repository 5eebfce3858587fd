#pragma once
// The file names of the report templates in 報表格式 (the setup makes them; see report_templates).
#include <QString>

namespace xlsx {

// The file of a template in the template folder: id + ".xlsx".
QString TemplateFileName(const QString& id);

} // namespace xlsx
