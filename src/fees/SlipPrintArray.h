#pragma once
// The month's saved bill lines loaded for printing, their lists, the rows a print takes and
// the slips (one per student, bill number and bank), and the bank settings a run reads once.
#include "Currency.h"
#include "SlipCodes.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

// One saved bill line, its texts as the print shows them.
struct PrintLine {
    int row = 0;              // 1-based position in the month's lines
    QString studNo, nameChi, classNo, className;
    QString listSeq;          // "#0"
    QString feeCode, feeDesc;
    QString feeAmt;           // "###,##0"
    QString bankNo, bankNick, remk;
    QString dueDate;          // Gregorian with slashes ("2011/09/15"), or ""
    QString listTitle;
    QString vocaDesc[3], vocaName[3];
    QString pdfRemk, feeYm, dataSour;
    QString listClassAmt;     // the bill's total in the line's class, plain number text
    // The numbers behind the texts.
    Currency amount;          // feeAmt without ","
    qint64 seq = 0;           // the whole number of listSeq
    Currency classAmount;     // listClassAmt
};

using PrintLines = std::vector<PrintLine>;

// Reads every bill line of the month (FEE_YM = feeYm) in the order student, class, fee code,
// data source, with the names of student, class, fee item and bank and the fee line's remark,
// and fills the per-class totals. False when the statement failed (its box has been shown);
// the lines read so far are kept.
bool LoadBillsForPrint(const QString& feeYm, PrintLines* lines);
// LIST_CLASS_AMT of every line: the sum of its bill's lines (student, bank, bill number) in
// its class, receipt lines included.
void ComputeListClassAmt(PrintLines& lines);

// Keys and descriptions in the order the keys first appear, without letter case, empty keys
// skipped; element 0 of both is "". With `classKey` only the rows of that class.
struct KeyList {
    QStringList keys{QString()};
    QStringList descs{QString()};
};
enum class KeyField { Bank, Class, Student };
KeyList FillKeyList(const PrintLines& lines, KeyField field, const QString& classKey = QString());

// The scope of a print.
enum class PrintScope { All = 0, OneClass = 1, OneStudent = 2 };
struct PrintChoice {
    QString bank;      // the chosen bank key
    PrintScope scope = PrintScope::All;
    QString classKey;
    QString studKey;
};
bool PrintTakesLine(const PrintLine& line, const PrintChoice& choice);

// One slip: a whole bill of the chosen bank, its lines over all rows in print order.
struct PrintSlip {
    int first = 0;              // index into the lines of the slip's first taken line
    std::vector<int> lines;     // indexes of every line of the bill
};
// Slips in the order their first taken line occurs.
std::vector<PrintSlip> GatherSlips(const PrintLines& lines, const PrintChoice& choice);

// What the code builders need of the database, read once per run.
struct SlipBankSettings {
    std::vector<SlipTier> tiers;  // the bank's tiers by AMT_ST
    Currency postFee;             // the post office's STUD_AMT (its first tier by AMT_ST)
    Currency ceiling;             // the highest AMT_END of the Ovra tiers
    QString postalAccount;
    QHash<QString, qint64> sequences;  // VRTL_ACCT_NO by upper-case STUD_NO
    bool ok = true;               // every statement ran
    // The first tier by AMT_ST that holds the amount.
    std::optional<SlipTier> tierFor(Currency amount) const;
    qint64 sequenceOf(const QString& studNo) const;
};
// `bank` the row bank of the slips; `ovraBank` the configured Ovra code ("" not needed).
SlipBankSettings LoadSlipBankSettings(const QString& bank, const QString& ovraBank);
