#pragma once
// 代收管道收費檔案轉入: fetches the banks' new payment files and books them.
#include "PaymentBooking.h"

#include <QDialog>

class QLabel;
namespace Remote {
class SharedBudget;
}
class QPushButton;

class frmFeeReceiveVirtualAcct : public QDialog {
    Q_OBJECT
public:
    explicit frmFeeReceiveVirtualAcct(QWidget* parent = nullptr);

    // The transfer: both banks' download and import, then the closing box.
    void cmdTransfer_Click();
    void tbrList_ButtonClick(const QString& key);
    void mnuEnd_Click();
    void mnuHelp_Click();
    // The per-bank runs; true when the bank's payment folder held a file after the download,
    // which runs in what fetchTime has left.
    bool RunVelmontTransfer(ImportSummary* summary, Remote::SharedBudget& fetchTime);
    bool RunOvraTransfer(ImportSummary* summary, Remote::SharedBudget& fetchTime);
    QString caNo() const { return caNo_; }

public slots:
    void ReportStatus(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool mayImport() const;
    ImportSetup setupFor(bool ovra) const;
    void formActivate();

    QString caNo_;
    QLabel* status_ = nullptr;
    QPushButton* cmdTransfer_ = nullptr;
    bool activated_ = false;
};
