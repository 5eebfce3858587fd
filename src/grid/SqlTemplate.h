#pragma once
// SQL templates of the column table: fill, check and lookup-condition texts whose bracketed
// names stand for cells of a row of gDetailData, the key number (KEY_NO) or the key date (KEY_DATE).
#include <QString>
#include <QStringList>

// Expands the template for data row `row` of gDetailData. One pass per marker of
// gTemplateMarkers ("$" required, "@" optional, "#" plain); every value enters as a literal
// made by SqlLiteral, taking up the quotes written around the placeholder. Returns the SQL
// text, or "Error" (an unknown name; or an empty value in a "$" part, after its message).
QString ExpandSqlTemplate(const QString& templ, int row, const QString& keyNo, const QString& keyDate);

// Splits the trimmed text at every separator: parts[0] is "", the parts follow from entry 1
// (empty parts included, not trimmed). A blank text gives no parts.
void SplitToArray(const QString& text, QStringList& parts, const QString& separator);
