#pragma once
// The bank payment history (FeeReceiveHistory) completed once per database: the older rows'
// bank codes, fees and dates from the bank settings, then the payment files that the imports
// processed, read again from both banks' done folders with the imports' own rules.
// Every step and every file read is one transaction; a repair of the register is marked done
// only when all of its work committed. A failure has shown its box and returns false.
#include <QString>
#include <functional>

struct HistorySetup {
    QString velmontBankNo, ovraBankNo;     // the two banks' interbank codes (settings)
    QString velmontDoneDir, ovraDoneDir;   // their done folders
    std::function<void(const QString&)> status;
    void report(const QString& text) const
    {
        if (status)
            status(text);
    }
};

// The settings and done folders of the running program.
HistorySetup CurrentHistorySetup(std::function<void(const QString&)> status);

inline const QString kRepairBankFees = QStringLiteral("20100511001");
inline const QString kRepairAtmFee = QStringLiteral("20100517001");
inline const QString kRepairDates = QStringLiteral("20100801001");

// Before the bank-collected payment list: the fee and the ATM-fee back-fills, whichever is
// pending, then one re-read of both banks' files; both marked done together.
bool CompleteHistoryFees(const HistorySetup& setup);
// Before the passbook reconciliation: the date back-fill and the re-read of the Ovra dates.
bool CompleteHistoryDates(const HistorySetup& setup);

// The steps.
// Rows without CORP_CODE take the bank codes and fees of the first setting row (by BANK_NO)
// whose tier holds their amount: the post office, the Ovra and the Velmont bank.
bool BackfillHistoryBankFees(const HistorySetup& setup);
bool BackfillHistoryAtmFee();     // ATM_AMT 0 where NULL
bool BackfillHistoryDates();      // TRAN_DATE and SAVE_DATE "" where NULL
// Both banks' done folders for the fees (each bank only when it has a collection code).
bool RereadProcessedFiles(const HistorySetup& setup);
// The Ovra done folder for the transaction and deposit dates.
bool RereadProcessedFilesDates(const HistorySetup& setup);

bool RereadEditionBankFees(const HistorySetup& setup);
bool RereadSecondBankFees(const HistorySetup& setup);
bool RereadSecondBankDates(const HistorySetup& setup);
