#pragma once
// The writers of the paid and unpaid analyses, the whole-school analysis and the class paid
// and unpaid workbook. Each takes the window's inputs after their check has passed.
struct ReportBInput;

void WriteUnpaidByStudent(const ReportBInput& in);    // Report_04
void WriteUnpaidByClass(const ReportBInput& in);      // Report_05
void WriteUnpaidByClassType(const ReportBInput& in);  // Report_06
void WritePaidByStudent(const ReportBInput& in);      // Report_07
void WritePaidByClass(const ReportBInput& in);        // Report_08
void WritePaidByClassType(const ReportBInput& in);    // Report_09
void WriteWholeSchool(const ReportBInput& in);        // Report_10
void WriteClassStatusBook(const ReportBInput& in);    // Report_18
