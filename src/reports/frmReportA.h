#pragma once
// The posting report window (每日入帳表列印, 每月入帳表列印, 每期入帳表列印): a class, a payment-date
// range, a posting year-month range or a school-year term, and the signers; it prints the
// posting table of gRptID.
#include "PostingTables.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmReportA : public QDialog {
    Q_OBJECT
public:
    explicit frmReportA(QWidget* parent = nullptr);

    void SetUpReportForm();
    // The check of an input set (0 payment dates, 1 posting year-months, 2 term): shows its
    // message and puts the focus on the box at fault; false at the first fault.
    bool CheckReportInputs(int inputSet);
    void QueryClassInfo(const QString& classNo);
    void WriteDailyPostingTable();
    void WriteMonthlyPostingTable();
    void WriteTermPostingTable();

    void mnuPrint_Click();
    void mnuHelp_Click();
    void toolbarClicked(const QString& key);
    void cmdCLASS_NO_Click();
    void cmdDATE_SEL_ST_Click();
    void cmdDATE_SEL_END_Click();
    QString lastWorkbook() const { return lastWorkbook_; }

public slots:
    void ReportStatus(const QString& text);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    // The date boxes of element i (0 payment dates, 1 posting year-months).
    struct DateRow {
        QLineEdit *yy, *mm, *dd;
    };
    reports::DateBoxes boxes(const DateRow& row) const;
    void leaveBox(QLineEdit* e);
    QLineEdit* classBox() const;
    void writePostingTable(reports::PostingKind kind);

    DateRow start_[2] = {}, end_[2] = {};
    QComboBox* cboCLASS_GRD = nullptr;
    QLineEdit* txtRPT_SIGN = nullptr;
    QLabel* status_ = nullptr;
    QLabel* lblCAPT_[5] = {};
    QString lastWorkbook_;
};
