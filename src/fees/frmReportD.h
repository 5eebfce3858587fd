/*
 * Declares the dialog that ties three input boxes to a calculated set of fee rows. The rows
 * themselves live in a store outside the class; the dialog keeps only state_, the record of what
 * they stand for, and the widgets. The handlers are public, so they can be called directly as well
 * as through signals.
 */
#pragma once
// The monthly fee-calculation analysis window (每月學費計算資料分析列印, program "Report_11"): one
// class month calculated under the older rules into a hidden fee grid, previewed as a workbook
// and saved through 資料/存檔 by the feeanalysis routines.
#include "FeeAnalysisSave.h"

#include <QDialog>

class DetailGrid;
class LookupGrid;
class MaintenanceActions;
class QAction;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QTabWidget;
namespace classes {
// A forward declaration is enough for a function that returns the struct by value, as long as the
// source file that defines or calls it sees the full type.
struct ClassBoxes;
}

class frmReportD : public QDialog {
    Q_OBJECT
public:
    explicit frmReportD(QWidget* parent = nullptr);
    ~frmReportD() override;

    void LoadFeeGrid();
    void QueryClassInfo();

    // Commands.
    void tbrList_ButtonClick(const QString& key);
    void mnuSave_Click();
    void mnuClear_Click();
    void mnuHelp_Click();
    void mnuEnd_Click();
    void cmdPreview_Click();
    // Only index 0 has an effect; other values return at once.
    void cmdADD_LINE_Click(int index = 0);
    void cmdDEL_LINE_Click(int index = 0);
    void cmdCLASS_NO_Click();

    // Leaving the boxes.
    void txtCLASS_NO_LostFocus();
    void txtFEE_YM_YY_LostFocus();
    void txtFEE_YM_MM_LostFocus();

    QLineEdit* box(const QString& name) const;
    DetailGrid* detailGrid() const { return trg_Detl_grid; }
    bool saveStatusVisible() const;
    QString saveStatusText() const;
    QString statusText() const;
    // Read-only view; changes go through showStatusBox, forgetCalculation, LoadFeeGrid and the
    // save.
    const feeanalysis::AnalysisSaveContext& state() const { return state_; }

public slots:
    void ReportStatus(const QString& msg);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormatFeeGrid();
    feeanalysis::MonthInputs inputs() const;
    void showStatusBox(bool visible, const QString& text);
    void clearRows();
    classes::ClassBoxes classBoxes() const;
    void clearClassBoxes();
    void forgetCalculation();
    void yearMonthLeft();

    feeanalysis::AnalysisSaveContext state_;
    // The widgets below get a Qt parent when created, which deletes them, so the destructor has
    // nothing to free.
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
    QPushButton* cmdCLASS_NO = nullptr;
    QPushButton* cmdADD_LINE = nullptr;
    QPushButton* cmdDEL_LINE = nullptr;
    QPushButton* cmdPreview = nullptr;
    DetailGrid* trg_Detl_grid = nullptr;
    LookupGrid* trg_Brng_grid = nullptr;
    QStatusBar* stbStatus = nullptr;
    QLabel* statusPanel_ = nullptr;
};
