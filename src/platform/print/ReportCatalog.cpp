/*
 * Turns a report file path into a new layout object. The path is cut down to a bare name, which is
 * looked up first among the layouts registered at run time and then in the built-in list, so a
 * registered layout takes precedence over a built-in one of the same name.
 */
#include "ReportCatalog.h"

#include "StudentReports.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

using Factory = ReportFactory;

template <typename T>
std::pair<QString, Factory> entry(const char* name)
{
    return {QString::fromLatin1(name), [] { return std::unique_ptr<PrintedReport>(new T); }};
}

const std::vector<std::pair<QString, Factory>>& catalog()
{
    static const std::vector<std::pair<QString, Factory>> all = {
        entry<QS11010_2>("QS11010_2"),
        entry<QS11010_4>("QS11010_4"),
    };
    return all;
}

std::vector<std::pair<QString, Factory>>& registered()
{
    // Built on first call, so registration works even from another file's static initializer.
    static std::vector<std::pair<QString, Factory>> all;
    return all;
}

}  // namespace

void RegisterReportLayout(const QString& name, ReportFactory factory)
{
    for (auto& [n, make] : registered())
        if (n.compare(name, Qt::CaseInsensitive) == 0) {
            // The entry keeps its place and the spelling of its first registration.
            make = std::move(factory);
            return;
        }
    registered().emplace_back(name, std::move(factory));
}

QString ReportNameOf(const QString& reportFile)
{
    QString name = reportFile.trimmed();
    const qsizetype slash = std::max(name.lastIndexOf('/'), name.lastIndexOf('\\'));
    if (slash >= 0)
        name = name.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf('.');
    // Only the last ending goes: "A.b.rpt" gives "A.b", while ".rpt" stays whole.
    if (dot > 0)
        name = name.left(dot);
    return name;
}

std::unique_ptr<PrintedReport> CreateReport(const QString& reportFile)
{
    const QString name = ReportNameOf(reportFile);
    // An entry with an empty factory is passed over, which lets a built-in layout of that name
    // answer.
    for (const auto& [n, make] : registered())
        if (n.compare(name, Qt::CaseInsensitive) == 0 && make)
            return make();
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
    for (const auto& e : registered())
        names << e.first;
    return names;
}
