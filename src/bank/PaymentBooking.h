#pragma once
// What the bank payment imports share: the rows one payment file gives, booked in one
// transaction; the classes a payment fills; the list of payments the bank reported that were not
// booked; moving a file into its done folder.
#include "BankRecord.h"
#include "Currency.h"
#include "PaymentSplit.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct ReceiptRow {
    QString studNo, feeYm, classNo, receDate, receCode, receNo;
    Currency amount;
    bool withReceNo = true;  // false: RECE_NO stays NULL
};

struct HistoryRow {
    QString studNo, feeYm, classNo, receDate, receCode, receNo, corpCode, bankCode, tranDate, saveDate;
    Currency amount, studAmt, corpAmt, atmAmt;
};

// A payment the bank reported that the import did not book.
struct NotBooked {
    int line = 0;
    QString account;  // the virtual account number as the file gives it
    QString date;
    Currency amount;
    QString reason;
    bool amountUnknown = false;  // the amount, or a field it depends on, is not whole: none is shown
};

// Reasons a payment is not booked.
namespace NotBookedReason {
inline const QString NoStudent = QStringLiteral("查無此虛擬帳號的學生");
inline const QString SharedAccount = QStringLiteral("虛擬帳號有兩位以上學生使用");
inline const QString PrefixDiffers = QStringLiteral("銷帳字軌不符");
inline const QString NoName = QStringLiteral("學生姓名或學號空白");
inline const QString NoFeeMonth = QStringLiteral("學生無學費資料");
inline const QString NoAmount = QStringLiteral("金額為零或負數");
inline const QString AlreadyBooked = QStringLiteral("此筆繳款已入帳過");
inline const QString BadDate = QStringLiteral("日期錯誤");
inline const QString BadAccount = QStringLiteral("虛擬帳號不是數字");
inline const QString NoClasses = QStringLiteral("繳費單班級無學費資料");
// Faults of the record itself, found by its reader.
inline const QString BadLength = QStringLiteral("資料長度不足");
inline const QString BadNumber = QStringLiteral("虛擬帳號不完整");
inline const QString BadAmount = QStringLiteral("金額不是數字");
inline const QString TooLarge = QStringLiteral("金額超過上限");
}

// The most one payment may be; a larger amount is taken for a damaged record.
inline constexpr qint64 kMaxPaymentUnits = 1000000;
// The reason an amount field breaks its layout ("" when it is whole digits within the limit).
// tenths: the field counts tenths of a unit. mayBeBlank: a blank field reads as 0.
QString AmountFault(const QString& field, bool tenths = false, bool mayBeBlank = false);

// The rows of one payment file and what it leaves unbooked. records: the lines of the bank's
// collection codes whose fields keep their layout; a file without one is not imported.
struct FilePlan {
    QList<ReceiptRow> receipts;
    QList<HistoryRow> history;
    QList<NotBooked> notBooked;
    int records = 0;
};

// What a file's earlier payments gave each class, so later payments of the same file fill the
// classes one after the other.
class ShareLedger {
public:
    Currency given(const QString& studNo, const QString& feeYm, const QString& classNo) const;
    void add(const QString& studNo, const QString& feeYm, const QString& classNo, Currency amount);
private:
    QHash<QString, Currency> given_;
};

// The student's classes of the fee month in ascending CLASS_NO with what each still owes: the sum
// of its fee lines less what it has received and what the ledger gave it. false when a read failed.
bool ReadClassesOwing(const QString& studNo, const QString& feeYm, const ShareLedger& ledger,
                      std::vector<ClassOwing>* classes);

// The largest FEE_YM of the student's fee lines; "" none. ok false when the read failed.
QString LatestFeeMonth(const QString& studNo, bool* ok);
// True when the student has fee lines of that month.
bool HasFeeLines(const QString& studNo, const QString& feeYm, bool* ok);

// The students whose VRTL_ACCT_NO is the account number (all of them, at most two read).
struct StudentHit {
    QString studNo, name;
};
bool FindStudentsByAccount(const QString& digits, QList<StudentHit>* hits);

// True when a FeeReceive row carries the file's name (the file was imported). ok false on failure.
bool FileImported(const QString& fileName, bool* ok);

// The receipt and history statements of the plan.
QStringList BookingStatements(const FilePlan& plan, const QString& fileName, const QString& date,
                              const QString& time);

// The not-booked list of a payment file: a workbook in the folder "未入帳清單" of the done folder
// (a folder that readers of payment files do not take as a file).
inline const QString kNotBookedFolder = QStringLiteral("未入帳清單");
QString NotBookedListName(const QString& fileName);
QString NotBookedListPath(const QString& doneDir, const QString& fileName);
// Writes the list as a workbook; false when it could not be written.
bool WriteNotBookedList(const QString& path, const QString& fileName, const QList<NotBooked>& list);

// A new file whose name a kept file already has but whose bytes differ is kept, unread, in this
// folder of the done folder, under a name of its own.
inline const QString kSameNameFolder = QStringLiteral("同名未轉入");

// Moves a payment file into the done folder: deleted when a file of the name is already there,
// else copied and then deleted. false when it could not be moved.
bool MoveToDoneFolder(const QString& payDir, const QString& doneDir, const QString& fileName);

// The files waiting directly in a payment folder, by name.
QStringList WaitingFiles(const QString& payDir);

// What became of one payment file.
struct FileOutcome {
    enum class Kind { Imported, AlreadyImported, Empty, SameNameKept, Failed, Busy };
    QString name;
    Kind kind = Kind::Failed;
    int booked = 0;     // payments booked
    int notBooked = 0;  // payments listed as not booked
    QString list;       // the not-booked list ("" none)
    QString why;        // Failed: the reason
    QString keptAs;     // SameNameKept: where the new file is kept
    bool unmoved = false;  // could not be moved into the done folder
};

// What one import run did, for the closing box.
struct ImportSummary {
    QList<FileOutcome> files;
    bool busy = false;            // another seat held the database: the run stopped there
    int notBookedCount = 0;
    QStringList notBookedLists;   // paths of the lists written
    QStringList failedFiles;      // names of files that were not imported (left waiting)
    QStringList unmovedFiles;     // imported but could not be moved into the done folder
    void add(const FileOutcome& f);
    void add(const ImportSummary& other);
    bool anyBooked() const;  // some file booked at least one payment
};

// Where an import reads and what it reports through.
struct ImportSetup {
    QString payDir;   // payment folder
    QString doneDir;  // its done folder
    QString caNo;     // the institution's account prefix, "" none
    QString bankNo;   // the bank's interbank code (setting)
    std::function<void(const QString&)> status;  // the window's status line
    // Tests: called once the plan is made and once the booking is committed; false ends the file
    // there, as the end of the program would.
    std::function<bool(const char* step)> step;
    void report(const QString& text) const { if (status) status(text); }
};

// The closing box of a run: "檔案轉入完畢！" when a payment was booked, else that nothing was,
// then each file.
QString ImportSummaryText(const ImportSummary& summary);

// The day the bank deposits a payment of that day (YYYYMMDD): the Wednesday after the Friday
// that ends its Saturday-to-Friday week. "" for a text that is no date.
QString DepositDateOf(const QString& date);

// The first row of a query on pair 1, every column; empty when none. ok false when it failed.
QStringList FirstRowOf(const QString& sql, bool* ok);

// A payment's reads and checks turned into its rows. false when a read failed: nothing of the
// file may then be written.
using FilePlanner = std::function<bool(const QString& fileName, const QList<bankrec::Line>& lines, FilePlan* plan)>;
// Which of the file's RecordLines count as its records.
using LineFilter = std::function<bool(const bankrec::Line& line)>;

// One payment file: refused when it is too large or unreadable (left waiting); a new file whose
// name a kept file has is kept apart when its bytes differ; refused when its name is on a receipt
// row or it has no record (status only, then moved). Otherwise, under the database's write lock,
// planned and booked in one transaction with its not-booked list (renamed into place after the
// commit) and moved. A failed read or write, or another seat's lock, leaves the file waiting.
FileOutcome ImportPaymentFile(const ImportSetup& setup, const QString& fileName, const LineFilter& keep,
                              const FilePlanner& planner);
// Every file of the folder in turn; stops when another seat holds the database.
ImportSummary ImportPaymentFolder(const ImportSetup& setup, const LineFilter& keep, const FilePlanner& planner);
