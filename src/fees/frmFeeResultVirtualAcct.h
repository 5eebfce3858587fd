#pragma once
// The bill window: a month's fee lines and earlier receipts grouped into bills per student,
// given banks, due dates, titles and remarks, checked and saved.
#include "BillRows.h"

#include <QDialog>

class DetailGrid;
class LookupGrid;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;

class frmFeeResultVirtualAcct : public QDialog {
    Q_OBJECT
public:
    explicit frmFeeResultVirtualAcct(QWidget* parent = nullptr);
    ~frmFeeResultVirtualAcct() override;

    // Commands.
    void tbrList_ButtonClick(const QString& key);
    void mnuSave_Click();
    void mnuReLoad_Click();
    void mnuQuery_Click();
    void mnuClear_Click();
    void mnuPrint_Click();
    void mnuHelp_Click();
    void mnuEnd_Click();
    void cmdReLoadChangedData_Click();
    void mnuComb_All_Click();
    void mnuDepr_All_1_Click();
    void mnuDerpr_All_2_Click();
    void mnuSetBankNo_Click();
    void cmdDUE_DATE_Click();
    void mnuRemk_Click();

    // Inputs.
    void txtFEE_YM_YY_LostFocus();
    void txtFEE_YM_MM_LostFocus();
    void txtCLASS_NO_LostFocus();
    void cmdCLASS_NO_Click();
    void ShowBillClassInfo();
    void txtSTUD_NO_GotFocus();
    void txtSTUD_NO_LostFocus();
    void cmdSTUD_NO_Click();
    void FillStudentBoxes(const QString& studNo);

    // The grid's edit rules after a cell was changed.
    void BillCellUpdated(int row, int entry, const QString& oldValue);

    DetailGrid* detailGrid() const { return trg_Detl_grid; }
    LookupGrid* lookupGrid() const { return trg_Brng_grid; }
    QString statusText() const;
    const BillWindowState& state() const { return w_; }
    // The window's latest fee month, as read when it opened.
    QString lastFeeYm() const { return w_.lastFeeYm; }

public slots:
    // Panel 1 of the status bar; the window repaints at once when the text changes.
    void ReportStatus(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void LayoutBillGrid();
    // Runs a routine over the window state: the boxes copied in, the result shown.
    template <typename F>
    void run(F&& routine);
    void syncIn();
    void syncOut();
    void showSaveStatus();
    void commitGridEdit();
    void trg_Detl_grid_ButtonClick(int row, int entry);
    void trg_Detl_grid_LookupPicked(int entry, int lookupRow);

    BillWindowState w_;
    bool fStud_Focus = false;

    QToolBar* tbrList = nullptr;
    QLineEdit* txtSAVE_CHANGED = nullptr;
    QLineEdit* txtSAVE_STATUS = nullptr;
    QLineEdit* txtFEE_YM_YY = nullptr;
    QLineEdit* txtFEE_YM_MM = nullptr;
    QPushButton* cmdQUERY = nullptr;
    QPushButton* cmdReLoad = nullptr;
    QPushButton* cmdReLoadChangedData = nullptr;
    QLineEdit* txtCLASS_NO = nullptr;
    QPushButton* cmdCLASS_NO = nullptr;
    QLineEdit* txtCLASS_NAME_CHI = nullptr;
    QLineEdit* txtCLASS_TYPE_DESC = nullptr;
    QLineEdit* txtST_DATE = nullptr;
    QLineEdit* txtEND_DATE = nullptr;
    QLineEdit* txtEND_YN_DESC = nullptr;
    QLineEdit* txtSTUD_NO = nullptr;
    QPushButton* cmdSTUD_NO = nullptr;
    QLineEdit* txtNAME_CHI = nullptr;
    DetailGrid* trg_Detl_grid = nullptr;
    LookupGrid* trg_Brng_grid = nullptr;
    QPushButton* cmdDepr_All = nullptr;
    QPushButton* cmdComb_All = nullptr;
    QPushButton* cmdBANK = nullptr;
    QPushButton* cmdDUE_DATE = nullptr;
    QPushButton* cmdREMK = nullptr;
    QMenu* mnuDepr_All = nullptr;
    QLabel* statusPanel_ = nullptr;
};

// Registers the bill window and its dialogs with the program dispatch.
void RegisterBillWindow();
