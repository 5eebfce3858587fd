#pragma once
// The bank collection reports as the analysis report window's print dispatch runs them, after
// the window's input check.
struct ReportBInput;

void WriteUploadLog(const ReportBInput& in);           // Report_11
void WriteReceiptCorrections(const ReportBInput& in);  // Report_17
void WriteCollectionDetail(const ReportBInput& in);    // Report_19
void WritePassbookReport(const ReportBInput& in);      // Report_20
