#pragma once
// Names and captions of the report workbooks.
#include <QString>

// The next workbook path in the output folder: folder/prefix_ROCDATE_NNN.xlsx, NNN one more than
// the highest serial of that prefix and day (gaps are not filled). Creates no file.
QString NextExcelFileName(const QString& prefix);
// The same in a given folder for a given ROC date (digits only).
QString NextExcelFileNameIn(const QString& folder, const QString& prefix, const QString& rocDate);

// Spreads the comma-separated titles evenly over `width` display bytes (Big5) with
// full-width spaces; a text wider than that is cut to it on whole characters.
QString SpreadCaption(const QString& text, int width);
