#pragma once
// The layouts of the student data cards and the mailing labels, read from the work tables that
// the print menu of the student search fills.
#include "PrintedReport.h"

// Student data cards: one card per page, in order of SORT_NO.
class QS11010_2 final : public PrintedReport {
public:
    QString reportName() const override { return QStringLiteral("QS11010_2"); }
    QString workTableName() const override { return QStringLiteral("WK_QS11010_2"); }
    WorkDatabase workDatabase() const override { return WorkDatabase::StudentReports; }

protected:
    QString orderColumn() const override { return QStringLiteral("SORT_NO"); }
    void paintRecord(ReportPage& page, const WorkRow& record) const override;
};

// Mailing labels: one A4 sheet of 24 labels (3 across, 8 down) per record, slots 1 to 24 in
// reading order.
class QS11010_4 final : public PrintedReport {
public:
    QString reportName() const override { return QStringLiteral("QS11010_4"); }
    QString workTableName() const override { return QStringLiteral("WK_QS11010_3"); }
    WorkDatabase workDatabase() const override { return WorkDatabase::StudentReports; }

    static constexpr int kLabels = 24;

protected:
    QString orderColumn() const override { return QStringLiteral("SORT_NO"); }
    void paintRecord(ReportPage& page, const WorkRow& record) const override;
};

// Registers both layouts with the print layer under their report names.
void RegisterStudentReports();
