#pragma once
// The workbooks of the collection-channel window, written on the report frame. Each returns the
// saved workbook's path, or "" when none was saved (the reason has been shown).
#include <QString>

namespace reports {

struct ChannelFilter;
struct ReportRun;

// One channel's receipts (Report_12 to Report_15): one line per student, class, source, remark
// and payment date, with the number of receipts and their sum.
QString WriteReceiptsByChannelBook(const ChannelFilter& f, const ReportRun& run);
// Every receipt source (Report_16): 總表 one line per source, 明細 one line per student, class,
// fee month, payment date, source and remark.
QString WriteChannelSummaryBook(const ChannelFilter& f, const ReportRun& run);

}  // namespace reports
