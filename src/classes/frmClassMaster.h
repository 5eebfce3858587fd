#pragma once
// The class window (開班資料): the class list, one class's fields and its fee items in the fee grid.
#include "ClassRules.h"
#include "RowsGuard.h"

#include <QDialog>

class DetailGrid;
class ListGrid;
class LookupGrid;
class MaintenanceActions;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

class frmClassMaster : public QDialog {
    Q_OBJECT
public:
    explicit frmClassMaster(QWidget* parent = nullptr);
    ~frmClassMaster() override;

    void tbrList_ButtonClick(const QString& key);
    void mnuSave_Click();
    void mnuDelete_Click();
    void mnuClear_Click();
    void mnuHelp_Click();
    void mnuEnd_Click();
    void cboEND_YN_DSP_Click();
    void grdNOW_CLASS_DblClick();
    void cmdDATE_SEL_ST_Click();
    void cmdDATE_SEL_END_Click();
    void cmdADD_LINE_Click(int index = 0);
    void cmdDEL_LINE_Click(int index = 0);
    void cmdCopy_Click();
    void cmdPaste_Click();
    // The checks before a save: "Currect" or "Error".
    QString CheckBeforeSave();
    // Runs the fee lock for the class on screen; may set fFee_Editable, never clears it.
    void CheckFeeEditable();

    // Loads the class of that number as a double click in the list does.
    void LoadClass(const QString& classNo);
    // The screen as the routines read it.
    classes::ClassScreen screen() const;

    DetailGrid* detailGrid() const { return trg_Detl_grid; }
    LookupGrid* lookupGrid() const { return trg_Brng_grid; }
    ListGrid* classList() const { return grdNOW_CLASS; }
    QString statusText() const;
    bool feeEditable() const { return fFee_Editable; }
    QString copySource() const { return fCopy_Class_No; }

public slots:
    void ReportStatus(const QString& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetupControls();
    void FillClassList();
    void focusField(classes::ClassField field);
    void trg_Detl_grid_CellCommitted(int row, int entry, const QString& oldValue);
    void trg_Detl_grid_ButtonClick(int row, int entry);
    void trg_Detl_grid_LookupPicked(int entry, int lookupRow);
    void applyMonthDefaults(int row);
    bool PickSourceClass();
    void clearFeeRows();
    void sendTab();

    MaintenanceActions* tbrList = nullptr;
    ListGrid* grdNOW_CLASS = nullptr;
    QComboBox* cboEND_YN_DSP = nullptr;
    QLineEdit* txtCLASS_NO = nullptr;
    QLineEdit* txtCLASS_NAME_CHI = nullptr;
    QComboBox* cboCLASS_TYPE = nullptr;
    QComboBox* cboCLASS_GRD = nullptr;
    QLineEdit* txtST_DATE_YY = nullptr;
    QLineEdit* txtST_DATE_MM = nullptr;
    QLineEdit* txtST_DATE_DD = nullptr;
    QLineEdit* txtEND_DATE_YY = nullptr;
    QLineEdit* txtEND_DATE_MM = nullptr;
    QLineEdit* txtEND_DATE_DD = nullptr;
    QPushButton* cmdDATE_SEL_ST = nullptr;
    QPushButton* cmdDATE_SEL_END = nullptr;
    QComboBox* cboEND_YN = nullptr;
    QPlainTextEdit* txtREMK = nullptr;
    DetailGrid* trg_Detl_grid = nullptr;
    LookupGrid* trg_Brng_grid = nullptr;
    QPushButton* cmdADD_LINE = nullptr;
    QPushButton* cmdDEL_LINE = nullptr;
    QPushButton* cmdCopy = nullptr;
    QPushButton* cmdPaste = nullptr;
    QStatusBar* stbStatus = nullptr;
    QLabel* statusPanel_ = nullptr;

    bool fFee_Editable = false;
    QString fCopy_Class_No;
    bool loadIncomplete_ = false;
    QString loadedSql_;   // the fee items as loaded, and their stamp
    RowsStamp loaded_;  // the last load did not read every row of the class
};
