/*
 * Turns a template id into its file name by appending .xlsx.
 */
#include "ShippedTemplates.h"

namespace xlsx {

QString TemplateFileName(const QString& id) { return id + ".xlsx"; }

} // namespace xlsx
