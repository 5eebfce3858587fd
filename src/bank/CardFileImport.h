#pragma once
// The Velmont bank's account-card file (CUST_INFO_): card numbers into StudentMaster.CARD_NO of
// the students who have none.
#include "BankFileWindow.h"

#include <QList>
#include <QString>

class QLineEdit;

struct CardRecord {
    QString cardNo, studNo;
    int number = 0;       // the record's place among the non-empty lines
    QString heldBy = {};  // refused: the student who holds the card number already
};

// Checks the file and reads its records. "" when it may be imported, else the message to show.
// merchantNo: the institution's MRCH_NO.
QString ReadCardFile(const QString& path, const QString& merchantNo, QList<CardRecord>* records);
// Stores the card numbers of students without one (NULL, empty or blanks) in one transaction. A
// card number another student holds already (letter case ignored) is not given to a second one:
// such records are left out and listed in refused. busy: another seat held the database.
bool StoreCardNumbers(const QList<CardRecord>& records, QList<CardRecord>* refused = nullptr, bool* busy = nullptr);

// Velmont銀行學生帳卡號檔案轉入
class frmStudentDownLoad : public BankFileWindow {
    Q_OBJECT
public:
    explicit frmStudentDownLoad(QWidget* parent = nullptr);
    void cmdCLASS_NO_Click();
    void cmdUPDATE_DB_Click() { run(); }
    void run() override;

protected:
    bool toolbarMayRun() const override;

private:
    QLineEdit* txtFILE_ = nullptr;
};

// Reads a chosen bank file whole; the refusal to show when it cannot be read or is larger than any
// bank sends ("" when read).
QString ReadBankFile(const QString& path, QByteArray* bytes);

// The initial folder of an import's file dialog: the path box's folder when usable, else the
// download folder, else the user's Documents folder.
QString ImportDialogFolder(const QString& pathBox, const QString& downloadDir);
// The file dialog of the bank-file imports: a Big5 text file that exists; "" when cancelled.
QString ChooseImportFile(QWidget* parent, const QString& title, const QString& pathBox, const QString& downloadDir);
