#pragma once
// The writers of the analysis report window, by report id. The window opens only for an id
// that has a writer here; Print runs the id's input check and then its writer.
#include <QString>
#include <QStringList>

struct ReportBInput;

using ReportBWriter = void (*)(const ReportBInput& in);

struct ReportBWriterEntry {
    const char* id;        // "Report_05"
    int checkMode;         // the mode of CheckReportInputs: 2 checks the class type, 0 the dates
    ReportBWriter writer;
};

// The entry of an id (compared exactly); nullptr when the id has no writer.
const ReportBWriterEntry* ReportBWriterOf(const QString& rptId);
// Every id with a writer, in the table's order.
QStringList ReportBWriterIds();

// Registers the analysis report window frmReportB with the program dispatch under every id
// of the table; the window's other ids keep saying that they are not built.
void RegisterReportBWindow();
