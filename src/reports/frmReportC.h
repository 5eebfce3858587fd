#pragma once
// The collection-channel report window (依繳費來源分析列印): one channel's receipts or the
// summary of all receipt sources, for an optional class and a payment-date window.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class MaintenanceActions;

namespace reports {
struct ChannelFilter;
struct ReportRun;
}

class frmReportC : public QDialog {
    Q_OBJECT
public:
    explicit frmReportC(QWidget* parent = nullptr);

    // The print command: the print right, then the chosen channel's writer under its report id;
    // gRptID is the opening id "Report_12" again afterwards, whatever the writer did.
    void mnuPrint_Click();
    void mnuHelp_Click();
    void cmdCLASS_NO_Click();
    void cmdDATE_SEL_ST_Click();
    void cmdDATE_SEL_END_Click();
    void ShowClassInfo(const QString& classNo);
    // The check of the payment-date boxes (element 0): shows its message and moves the focus.
    bool CheckReportInputs(int index = 0);

    // The writers, run by the print command with gRptID set to the channel's report id.
    void WriteReceiptsByChannel();
    void RunChannelSummary();

    // The inputs as the writers read them.
    reports::ChannelFilter filter() const;
    QString lastWorkbook() const { return lastWorkbook_; }

public slots:
    void ReportStatus(const QString& text);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void SetUpReportForm();
    reports::ReportRun beginRun();
    void leaveBox(QLineEdit* box);
    QLineEdit* box(const char* name) const;

    QComboBox* cboRECE_CODE = nullptr;
    QLabel* status_ = nullptr;
    MaintenanceActions* actions_ = nullptr;
    QString lastWorkbook_;
};
