/*
 * Finds the function that writes a report from the report's id. One constant table answers both
 * look-ups: ReportBWriterOf hands out a pointer into it, which stays valid and is not the caller's
 * to free, and ReportBWriterIds copies out its ids.
 */
#include "ReportBDispatch.h"

#include "AnalysisReports.h"
#include "BankReportWriters.h"

namespace {

// One line per report id with a writer.
const ReportBWriterEntry kWriters[] = {
    {"Report_04", 0, WriteUnpaidByStudent},
    {"Report_05", 0, WriteUnpaidByClass},
    {"Report_06", 2, WriteUnpaidByClassType},
    {"Report_07", 0, WritePaidByStudent},
    {"Report_08", 0, WritePaidByClass},
    {"Report_09", 2, WritePaidByClassType},
    {"Report_10", 0, WriteWholeSchool},
    {"Report_11", 0, WriteUploadLog},
    {"Report_17", 0, WriteReceiptCorrections},
    {"Report_18", 0, WriteClassStatusBook},
    {"Report_19", 0, WriteCollectionDetail},
    {"Report_20", 0, WritePassbookReport},
};

}  // namespace

const ReportBWriterEntry* ReportBWriterOf(const QString& rptId)
{
    // The comparison is case-sensitive: "Report_05" is found, "report_05" gives nullptr.
    for (const ReportBWriterEntry& e : kWriters)
        if (rptId == QLatin1String(e.id))
            return &e;
    return nullptr;
}

QStringList ReportBWriterIds()
{
    QStringList ids;
    for (const ReportBWriterEntry& e : kWriters)
        ids << QString::fromLatin1(e.id);
    return ids;
}
