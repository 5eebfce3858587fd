#pragma once
// 產生電子帳單上傳至Velmont銀行: the e-bill files of the latest fee month, the sent marks and the
// signer block.
#include "BankFileWindow.h"
#include "EBillRecords.h"

class QLineEdit;
class QPlainTextEdit;

// The fee lines of the month of students with a card (not blank), in file order. false on failure.
bool ReadEBillSelection(const QString& feeYm, QList<EBillEntry>* selection);
// The students who owe on the previous month's e-bills. false on failure.
bool ReadArrears(const QString& feeYm, QList<ArrearsEntry>* arrears);

// The lines of the question about texts Big5 cannot hold: one per student affected, one for the
// signer block.
QStringList UnwritableEBillLines(const QList<EBillEntry>& selection, const SignerBlock& signer);

class frmFeeResultUpload : public BankFileWindow {
    Q_OBJECT
public:
    explicit frmFeeResultUpload(QWidget* parent = nullptr);
    void cmdMAKE_FILE_Click() { run(); }
    void run() override;
    void LoadSignerFields();

private:
    SignerBlock signer() const;
    QLineEdit* titles_[3] = {};
    QLineEdit* names_[3] = {};
    QPlainTextEdit* remark_ = nullptr;
};
