/*
 * Derives a report id's window layout by testing the id against fixed lists, one per feature, on
 * top of the defaults set in ReportBSetup.
 */
#include "ReportBSetup.h"

ReportBSetup ReportBSetupOf(const QString& id)
{
    ReportBSetup s;
    auto is = [&id](std::initializer_list<const char*> ids) {
        for (const char* i : ids)
            if (id == QLatin1String(i))
                return true;
        return false;
    };
    if (id == QLatin1String("Report_17"))
        s.feeMonthTable = QStringLiteral("FeeReceiveUpdate");
    s.student = is({"Report_04", "Report_07"});
    s.classType = is({"Report_06", "Report_09"});
    s.dates = is({"Report_04", "Report_07", "Report_10", "Report_17", "Report_18", "Report_19", "Report_20"});
    s.calendar = is({"Report_04", "Report_07", "Report_10", "Report_17", "Report_18"});
    // The fee month and the signer are listed by exclusion: an id named nowhere here keeps both,
    // so a new report is entered on these lines only to lose one.
    s.feeMonth = !is({"Report_18", "Report_19", "Report_20"});
    s.signer = !is({"Report_11", "Report_18"});
    s.presetDates = id != QLatin1String("Report_18");
    s.blackDateLabels = is({"Report_18", "Report_19", "Report_20"});
    s.depositLabels = id == QLatin1String("Report_20");
    return s;
}
