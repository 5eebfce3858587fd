#include "ReportCatalog.h"

#include "SlipReports.h"
#include "StudentReports.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

using Factory = std::function<std::unique_ptr<PrintedReport>()>;

template <typename T>
std::pair<QString, Factory> entry(const char* name)
{
    return {QString::fromLatin1(name), [] { return std::unique_ptr<PrintedReport>(new T); }};
}

const std::vector<std::pair<QString, Factory>>& catalog()
{
    static const std::vector<std::pair<QString, Factory>> all = {
        entry<WorkFeeResult>("WorkFeeResult"),
        entry<WorkFeeResultVirtual3>("WorkFeeResultVirtual3"),
        entry<WorkFeeResultVirtual3_1>("WorkFeeResultVirtual3_1"),
        entry<WorkFeeResultVirtual4>("WorkFeeResultVirtual4"),
        entry<WorkFeeResultVirtual4_1>("WorkFeeResultVirtual4_1"),
        entry<WorkFeeResultVirtualOVRAktOnly3>("WorkFeeResultVirtualOVRAktOnly3"),
        entry<WorkFeeResultVirtualOVRAktOnly3_1>("WorkFeeResultVirtualOVRAktOnly3_1"),
        entry<WorkFeeResultVirtualOVRAktOnly4>("WorkFeeResultVirtualOVRAktOnly4"),
        entry<WorkFeeResultVirtualOVRAktOnly4_1>("WorkFeeResultVirtualOVRAktOnly4_1"),
        entry<WorkFeeResultVirtualSMktOnly3>("WorkFeeResultVirtualSMktOnly3"),
        entry<WorkFeeResultVirtualSMktOnly4>("WorkFeeResultVirtualSMktOnly4"),
        entry<WorkFeeResultVirtualSCH3>("WorkFeeResultVirtualSCH3"),
        entry<WorkFeeResultVirtualSCH3_1>("WorkFeeResultVirtualSCH3_1"),
        entry<WorkFeeResultVirtualSCH4>("WorkFeeResultVirtualSCH4"),
        entry<WorkFeeResultVirtualSCH4_1>("WorkFeeResultVirtualSCH4_1"),
        entry<QS11010_2>("QS11010_2"),
        entry<QS11010_4>("QS11010_4"),
    };
    return all;
}

}  // namespace

QString ReportNameOf(const QString& reportFile)
{
    QString name = reportFile.trimmed();
    const qsizetype slash = std::max(name.lastIndexOf('/'), name.lastIndexOf('\\'));
    if (slash >= 0)
        name = name.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf('.');
    if (dot > 0)
        name = name.left(dot);
    return name;
}

std::unique_ptr<PrintedReport> CreateReport(const QString& reportFile)
{
    const QString name = ReportNameOf(reportFile);
    for (const auto& [n, make] : catalog())
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return make();
    return nullptr;
}

QStringList ReportNames()
{
    QStringList names;
    for (const auto& e : catalog())
        names << e.first;
    return names;
}
