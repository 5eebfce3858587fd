#pragma once
// Payments taken at the school for a whole class: one grid row per student of the class.
#include <QDialog>

class DetailGrid;
class LookupGrid;
class MaintenanceActions;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class frmFeeReceiveClass : public QDialog {
    Q_OBJECT
public:
    explicit frmFeeReceiveClass(QWidget* parent = nullptr);

    DetailGrid* grid() const { return trg_Detl_grid; }
    QLineEdit* box(const QString& name) const;
    MaintenanceActions* actions() const { return actions_; }
    QString rememberedClassNo() const { return rememberedClassNo_; }

    void LoadClassReceipts(const QString& classNo);
    void txtCLASS_NO_LostFocus();
    void cmdCLASS_NO_Click();
    void cmdRECE_AMT_Click();
    void cmdRECE_DATE_Click();
    void cmdRece_Data_Click();
    void mnuSave_Click();
    void mnuClear_Click();
    void mnuHelp_Click();
    void mnuEnd_Click();
    void tbrList_ButtonClick(const QString& key);
    // Finishes the edit in progress, so that the cell rules run.
    void trg_Detl_grid_LostFocus();

public slots:
    void ReportStatus(const QString& text);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void SetupControls();
    void clearClass();

    MaintenanceActions* actions_ = nullptr;
    QTabWidget* tabList = nullptr;
    QLineEdit* txtCLASS_NO = nullptr;
    QPushButton* cmdCLASS_NO = nullptr;
    DetailGrid* trg_Detl_grid = nullptr;
    LookupGrid* trg_Brng_grid = nullptr;
    QPushButton* cmdDEL_LINE = nullptr;
    QPushButton* cmdADD_LINE = nullptr;
    QLabel* status_ = nullptr;
    QWidget* page_ = nullptr;  // the tab page under the bars
    QString rememberedClassNo_;
    QString loadedClassNo_;  // the class whose students the grid holds ("" none)
};
