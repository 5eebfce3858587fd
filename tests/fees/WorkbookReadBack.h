#pragma once
// Reads a workbook back through openpyxl (read_preview.py): its first sheet's cells and merges.
#include <QJsonObject>
#include <QString>

QJsonObject ReadWorkbook(const QString& path);
// Points the template and output folders at root's "報表格式" and "分析報表", makes both and the
// shipped template Preview_01, names the institution 快樂幼兒園; false when the template fails.
bool MakePreviewFolders(const QString& root);
// The cell's value as text (numbers in their shortest form); "" for an empty cell.
QString Value(const QJsonObject& wb, int row, int col);
