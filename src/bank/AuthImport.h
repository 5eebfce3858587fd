#pragma once
// The e-bill authorisation file (AUTH_TRX_) and the account-card payment file (PAYMENT_INFO) of
// the Velmont bank, and the window frame both imports share.
#include "BankFileWindow.h"
#include "Currency.h"

#include <QList>
#include <QString>
#include <functional>

class QLineEdit;

// The frame: step one opens the bank's site, step two chooses the file, step three imports it.
class BankImportWindow : public BankFileWindow {
    Q_OBJECT
public:
    BankImportWindow(const Setup& setup, const QString& hint, const QString& downloadDir, QWidget* parent);
    void cmdTO_BANK_Click() { OpenVelmontBusinessSite(); }
    void cmdCLASS_NO_Click();
    void cmdUPDATE_DB_Click() { run(); }

protected:
    bool toolbarMayRun() const override;
    // The checks every import makes first; false after its message.
    bool checkFile(const QString& marker);
    QString path() const;
    void focusPath();

private:
    QString downloadDir_;
    QLineEdit* txtFILE_ = nullptr;
};

struct AuthRecord {
    QString date, cardNo, mrchNo, feeYm, studNo;
};
struct AuthResult {
    QString refusal;      // the record message; "" when the file may be imported
    QList<AuthRecord> records;
    int stampsNothing = 0;  // records whose student has no fee line of the month
};
// Reads and checks the file's records (the length, merchant number, student and card checks).
AuthResult CheckAuthFile(const QString& path, const QString& merchantNo);
// Stamps UPLOAD_DATE in one transaction.
bool StampAuthorisations(const QList<AuthRecord>& records);

// 電子帳單授權檔案作業
class frmFeeResultDownLoad : public BankImportWindow {
    Q_OBJECT
public:
    explicit frmFeeResultDownLoad(QWidget* parent = nullptr);
    void run() override;
};

struct CardPayment {
    int number = 0;
    QString date, cardNo, name, receCode, studNo, feeYm;
    Currency amount;
    QString amountFault;  // the amount field breaks its layout
};
struct CardPaymentResult {
    QString refusal;
    QList<CardPayment> payments;
};
CardPaymentResult CheckCardPaymentFile(const QString& path);
// What booking a file's card payments did.
struct CardBooking {
    bool done = false;        // committed
    bool busy = false;        // another seat held the database: nothing written
    int booked = 0;           // payments booked
    QList<CardPayment> already;  // payments earlier files booked already
};
// The receipt rows of the payments through the shared split, in one transaction that also reads
// what each class owes. A payment counts as booked before when earlier account-card files booked
// as much for the student, day and source (each payment of the file taken in turn against it).
CardBooking BookCardPayments(const QList<CardPayment>& payments, const QString& fileName,
                             const std::function<void(const QString&)>& status);

// 代收管道收費檔案轉入 from an account-card payment file
class frmFeeReceiveDownLoad : public BankImportWindow {
    Q_OBJECT
public:
    explicit frmFeeReceiveDownLoad(QWidget* parent = nullptr);
    void run() override;
};
