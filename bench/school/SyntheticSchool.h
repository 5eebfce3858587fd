#pragma once
// A made-up school for the benchmarks, written through SQLite directly into a new database
// made by the schema (tables, added columns and the system's own indexes): classes with their
// fee schedules, students enrolled in them, and for every month the fee lines, the saved bills,
// the printed slips and the receipts of every month but the last.
#include <QString>
#include <QStringList>

namespace bench {

struct SchoolSize {
    int students = 2000;
    int classes = 70;       // students are spread over them; every tenth student is in two
    int months = 12;        // fee months from firstMonth on
    int firstMonth = 202401;  // "YYYYMM" as a number
    int extraMonthlyFees = 0;  // more monthly fee items a student pays (0 to 2), for bigger fee tables
};

// What was written.
struct SchoolCounts {
    int students = 0;
    int classes = 0;
    long feeLines = 0;      // FeeResult rows, all months
    long billLines = 0;     // FeeResultVirtualAcct rows, all months
    long receipts = 0;      // FeeReceive rows
    QStringList months;     // "YYYYMM", in order
    QString lastMonth() const { return months.isEmpty() ? QString() : months.last(); }
};

// Makes the school at path (a file that does not exist yet). withIndexes false drops the
// system's own indexes afterwards, to measure what they are worth. False with *error on failure.
bool MakeSyntheticSchool(const QString& path, const SchoolSize& size, bool withIndexes,
                         SchoolCounts* counts = nullptr, QString* error = nullptr);

// Drops or makes the system's own plain indexes of an existing database file.
bool DropWorkIndexes(const QString& path);
bool MakeWorkIndexes(const QString& path);

// Student and class numbers as the school uses them ("S" + 5 digits, "C" + 4 digits).
QString SchoolStudentNo(int i);
QString SchoolClassNo(int c);

}  // namespace bench
