#pragma once
// The report layouts, found by the name of the report file that the windows print.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class PrintedReport;

// The layout's name in a report file path: no folder ("/" or "\"), no ending
// ("…\WorkFeeResultVirtual3.rpt" gives "WorkFeeResultVirtual3").
QString ReportNameOf(const QString& reportFile);

// The layout for a report file path or name, letter case aside; nullptr when there is none.
std::unique_ptr<PrintedReport> CreateReport(const QString& reportFile);

// Every layout's name.
QStringList ReportNames();

// A layout that lives with the subsystem that fills its work table registers here under its
// report name (a name registered again replaces the earlier factory).
using ReportFactory = std::function<std::unique_ptr<PrintedReport>()>;
void RegisterReportLayout(const QString& name, ReportFactory factory);
