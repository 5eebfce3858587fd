#pragma once
// The workbook of the analysis by fee item (Report_21), written on the report frame: 總表 with
// the lines of every chosen item, one sheet per item with lines, 無資料收費項目 last. It is
// made also when no item has a line. Returns the saved path, or "" (the reason has been shown).
#include <QString>
#include <QStringList>

namespace reports {

struct ReportRun;

QString WriteFeeItemWorkbook(const QStringList& codes, const QString& startYm, const QString& endYm,
                             const ReportRun& run);

}  // namespace reports
