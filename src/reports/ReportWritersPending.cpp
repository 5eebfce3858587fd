// Placeholder until the workbook writers are put on the report frame.
#include "frmReportC.h"
#include "frmReportE.h"

void frmReportC::WriteReceiptsByChannel() { CheckReportInputs(0); }
void frmReportC::RunChannelSummary() { CheckReportInputs(0); }
void frmReportE::WriteFeeItemBook() { CheckFeeItemInputs(); }
