#pragma once
// The fee, school and bank slips: one A4 page per record of the work table, cut into parts.
// Each report's page and part layout is its style, set in its constructor.
#include "PrintedReport.h"

struct SlipStyle {
    const char* name = "";   // report file name without ending
    const char* table = "WorkFeeResultVirtual";
    int slipsPerPage = 1;     // 2: the second slip of a page is in the fields ending "_A"
    int parts = 3;            // parts per slip, stacked (one slip a page) or side by side (two)
    bool dueDate = false;     // prints RECE_DUE_DATE
    bool account = false;     // prints the virtual account number (BAR_CODE_12) on every part
    bool storeCodes = false;  // the last part carries the convenience-store barcodes 11-13
    bool postalCodes = false; // the last part carries the postal barcodes 21-23
    bool handlingFees = false;  // STUD_AMT, STUD_AMT_01, STUD_AMT_02 on the barcode part
    bool paymentNote = false;   // BAR_CODE_DESC on the barcode part
    bool amountDigits = false;  // FEE_AMT_DESC_01..07, the total digit by digit
    bool listTitleHeadsLines = false;  // LIST_TITLE is the caption over the fee lines
};

class SlipReport : public PrintedReport {
public:
    QString reportName() const override;
    QString workTableName() const override;
    WorkDatabase workDatabase() const override { return WorkDatabase::Slips; }
    const SlipStyle& style() const { return style_; }

protected:
    explicit SlipReport(const SlipStyle& style) : style_(style) {}
    void paintRecord(ReportPage& page, const WorkRow& record) const override;

private:
    SlipStyle style_;
};

// Fee slips of the fee slip window.
class WorkFeeResult final : public SlipReport { public: WorkFeeResult(); };

// Velmont bank slips: three or four parts, with or without the payment deadline.
class WorkFeeResultVirtual3 final : public SlipReport { public: WorkFeeResultVirtual3(); };
class WorkFeeResultVirtual3_1 final : public SlipReport { public: WorkFeeResultVirtual3_1(); };
class WorkFeeResultVirtual4 final : public SlipReport { public: WorkFeeResultVirtual4(); };
class WorkFeeResultVirtual4_1 final : public SlipReport { public: WorkFeeResultVirtual4_1(); };

// Ovra bank slips, with the total digit by digit and the payment note.
class WorkFeeResultVirtualOVRAktOnly3 final : public SlipReport { public: WorkFeeResultVirtualOVRAktOnly3(); };
class WorkFeeResultVirtualOVRAktOnly3_1 final : public SlipReport { public: WorkFeeResultVirtualOVRAktOnly3_1(); };
class WorkFeeResultVirtualOVRAktOnly4 final : public SlipReport { public: WorkFeeResultVirtualOVRAktOnly4(); };
class WorkFeeResultVirtualOVRAktOnly4_1 final : public SlipReport { public: WorkFeeResultVirtualOVRAktOnly4_1(); };

// The convenience-store test layout: store barcodes only.
class WorkFeeResultVirtualSMktOnly3 final : public SlipReport { public: WorkFeeResultVirtualSMktOnly3(); };
class WorkFeeResultVirtualSMktOnly4 final : public SlipReport { public: WorkFeeResultVirtualSMktOnly4(); };

// School slips: three parts, or two-part slips two to a page.
class WorkFeeResultVirtualSCH3 final : public SlipReport { public: WorkFeeResultVirtualSCH3(); };
class WorkFeeResultVirtualSCH3_1 final : public SlipReport { public: WorkFeeResultVirtualSCH3_1(); };
class WorkFeeResultVirtualSCH4 final : public SlipReport { public: WorkFeeResultVirtualSCH4(); };
class WorkFeeResultVirtualSCH4_1 final : public SlipReport { public: WorkFeeResultVirtualSCH4_1(); };

// Registers every slip layout above with the report catalogue, under its report name.
void RegisterSlipReports();
