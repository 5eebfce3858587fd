#pragma once
// The fee-item report window (依收費項目分析列印): a range of fee months and up to 200 fee
// items chosen in a grid, printed as one workbook with a sheet per item.
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class ListGrid;
class MaintenanceActions;

class frmReportE : public QDialog {
    Q_OBJECT
public:
    explicit frmReportE(QWidget* parent = nullptr);

    void mnuPrint_Click();
    void mnuHelp_Click();
    // A click on a grid cell (flex-grid row, column): a click on the 選擇 column flips the row.
    void grdPROG_Click(int row, int col);
    void chkPRN_Click();
    // The clear key: every row not chosen, the tick-all box cleared.
    void ClearChoices();
    // Every data row of the column chosen or not, as the check box says.
    void SetAllFeeItems(QCheckBox* box, int column);
    // The check: shows its message and moves the focus to the month list at fault.
    bool CheckFeeItemInputs();
    void WriteFeeItemBook();

    // What the writer reads: the raw months of the two lists ("" without a choice) and the
    // FEE_CODE of every chosen row, in row order, as loaded from CodeFee.
    QString startMonth() const;
    QString endMonth() const;
    QStringList chosenCodes() const;
    bool isChosen(int row) const;   // flex-grid row 1..n
    QString lastWorkbook() const { return lastWorkbook_; }

public slots:
    void ReportStatus(const QString& text);

private:
    void LoadFeeMonthLists();
    void LoadFeeItemGrid();
    void setChosen(int row, bool chosen);
    QString monthOf(const QComboBox* list) const;

    QComboBox* cboFEE_YM_St = nullptr;
    QComboBox* cboFEE_YM_End = nullptr;
    ListGrid* grdPROG = nullptr;
    QCheckBox* chkPRN = nullptr;
    QLineEdit* txtRPT_SIGN = nullptr;
    QLabel* status_ = nullptr;
    MaintenanceActions* actions_ = nullptr;
    QStringList feeCodes_;   // FEE_CODE of data row k at k - 1, as loaded
    QStringList feeYms_;     // the raw months behind the lists' entries, as loaded
    QString lastWorkbook_;
};
