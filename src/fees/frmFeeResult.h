/*
 * Declares a dialog with its widgets on one side and the feecalc types on the other. inputs()
 * yields a FeeInputs, showStatusBox() and applyFocus() take a StatusBox and a Focus, and state_ is
 * the SaveContext that lasts from one command to the next. Grid events reach the private cell and
 * lookup methods as a row and an entry, and a pick from the lookup grid is tied to its row by
 * pickRow_ and pickBefore_.
 */
#pragma once
// The monthly fee calculation window (學費計算資料, program "FeeResult"): one class's fee lines
// of one month in an editable grid, calculated, checked and saved by the feecalc routines.
#include "FeeCalcSave.h"

#include <QDialog>

class DetailGrid;
class LookupGrid;
class MaintenanceActions;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QTabWidget;
namespace classes {
// An incomplete type is enough to declare classBoxes(), which returns it by value; code that calls
// that method needs the full definition.
struct ClassBoxes;
}

class frmFeeResult : public QDialog {
    Q_OBJECT
public:
    explicit frmFeeResult(QWidget* parent = nullptr);
    ~frmFeeResult() override;

    // The calculation and the class's boxes.
    void LoadFeeGrid();
    void QueryClassInfo();

    // Commands.
    void tbrList_ButtonClick(const QString& key);
    void mnuSave_Click();
    void mnuPrint_Click();
    void mnuClear_Click();
    void mnuHelp_Click();
    void mnuEnd_Click();
    void cmdPreview_Click();
    void cmdADD_LINE_Click(int index = 0);
    void cmdDEL_LINE_Click(int index = 0);
    void cmdCLASS_NO_Click();
    void cmdChnFeeCode_Click();
    void cmdChnFeeAmt_Click();
    void chkLAST_FEE_Click();

    // Leaving the boxes.
    void txtCLASS_NO_LostFocus();
    void txtFEE_YM_YY_LostFocus();
    void txtFEE_YM_MM_LostFocus();

    QLineEdit* box(const QString& name) const;
    DetailGrid* detailGrid() const { return trg_Detl_grid; }
    LookupGrid* lookupGrid() const { return trg_Brng_grid; }
    QCheckBox* carryOverBox() const { return chkLAST_FEE; }
    QLineEdit* saveStatusBox() const { return txtSAVE_STATUS; }
    bool saveStatusVisible() const;
    QString statusText() const;
    bool keyChanged() const { return state_.keyChanged; }
    // A reference to the live state, not a copy: it shows later changes too, and it must not be
    // kept after the window is gone.
    const feecalc::SaveContext& state() const { return state_; }

public slots:
    void ReportStatus(const QString& msg);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormatFeeGrid();
    void RestoreCarryOverSetting();
    void SaveCarryOverSetting();
    void commitPendingEdit();
    feecalc::FeeInputs inputs() const;
    void showStatusBox(const feecalc::StatusBox& box);
    void clearGrid();
    classes::ClassBoxes classBoxes() const;
    void clearClassBoxes();
    void changeDialog(bool amount);
    void applyFocus(feecalc::Focus focus);
    void yearMonthLeft();
    void cellCommitted(int row, int entry, const QString& oldValue);
    void cellButton(int row, int entry);
    void lookupPicked(int entry, int lookupRow);
    void trg_Brng_grid_RowColChange();

    // Held by value, so each window has a state of its own that ends with the window.
    feecalc::SaveContext state_;
    MaintenanceActions* tbrList = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QTabWidget* tabList = nullptr;
    QLineEdit* txtFEE_YM_YY = nullptr;
    QLineEdit* txtFEE_YM_MM = nullptr;
    QLineEdit* txtCLASS_NO = nullptr;
    QLineEdit* txtCLASS_NAME_CHI = nullptr;
    QLineEdit* txtCLASS_TYPE_DESC = nullptr;
    QLineEdit* txtST_DATE = nullptr;
    QLineEdit* txtEND_DATE = nullptr;
    QLineEdit* txtEND_YN_DESC = nullptr;
    QLineEdit* txtSAVE_STATUS = nullptr;
    QAction* statusAction_ = nullptr;
    QCheckBox* chkLAST_FEE = nullptr;
    QPushButton* cmdCLASS_NO = nullptr;
    QPushButton* cmdADD_LINE = nullptr;
    QPushButton* cmdDEL_LINE = nullptr;
    QPushButton* cmdChnFeeCode = nullptr;
    QPushButton* cmdChnFeeAmt = nullptr;
    QPushButton* cmdPreview = nullptr;
    DetailGrid* trg_Detl_grid = nullptr;
    LookupGrid* trg_Brng_grid = nullptr;
    QStatusBar* stbStatus = nullptr;
    QLabel* statusPanel_ = nullptr;
    // This field and pickBefore_ describe one moment and have to be set together; there is room
    // for one pending pick.
    int pickRow_ = 0;           // the row whose cell button opened the lookup
    QStringList pickBefore_;    // its cells at that moment
};
