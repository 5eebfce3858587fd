#pragma once
// 代收管道收費檔案轉入: fetches the banks' new payment files and books them.
#include "PaymentBooking.h"

#include <QDialog>

class QLabel;
class QPushButton;
class ServerLooks;

class frmFeeReceiveVirtualAcct : public QDialog {
    Q_OBJECT
public:
    explicit frmFeeReceiveVirtualAcct(QWidget* parent = nullptr);

    // The transfer: both banks' download and import, then the closing box. A server that fails is
    // said once and not asked again; what the payment folders hold is imported all the same.
    void cmdTransfer_Click();
    void tbrList_ButtonClick(const QString& key);
    void mnuEnd_Click();
    void mnuHelp_Click();
    // The per-bank runs; true when the bank's payment folder held a file after the download,
    // which is one of the transfer's looks at the server (none once the server failed or when
    // none is set).
    bool RunVelmontTransfer(ImportSummary* summary, ServerLooks& server);
    bool RunOvraTransfer(ImportSummary* summary, ServerLooks& server);
    QString caNo() const { return caNo_; }

public slots:
    void ReportStatus(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool mayImport() const;
    bool RunTransfer(bool ovra, ImportSummary* summary, ServerLooks& server);
    ImportSetup setupFor(bool ovra) const;
    void formActivate();

    QString caNo_;
    QLabel* status_ = nullptr;
    QPushButton* cmdTransfer_ = nullptr;
    bool activated_ = false;
};
