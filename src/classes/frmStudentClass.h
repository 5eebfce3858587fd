/*
 * Declares a dialog that holds one loaded class at a time, with its students in a grid. The
 * handlers are public, so they can be called directly as well as through the signals wired in the
 * constructor. The fields at the end tie the grid to the class it was read from, and loading,
 * clearing, saving and removing must keep them in step with the rows.
 */
#pragma once
// The class enrolment window (學生編班資料): one class's header and its students in a grid.
#include "RowsGuard.h"

#include <QDialog>

class DetailGrid;
class LookupGrid;
class MaintenanceActions;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;

class frmStudentClass : public QDialog {
    Q_OBJECT
public:
    explicit frmStudentClass(QWidget* parent = nullptr);
    ~frmStudentClass() override;

    void LoadClassStudents(const QString& classNo);
    // Expects the student number to be in the row already.
    void FillStudentRow(int row);
    void tbrList_ButtonClick(const QString& key);
    void mnuSave_Click();
    void mnuClear_Click();
    void mnuHelp_Click();
    void mnuEnd_Click();
    void cmdCLASS_NO_Click();
    void txtCLASS_NO_LostFocus();
    void cmdADD_LINE_Click(int index = 0);
    void cmdDEL_LINE_Click(int index = 0);
    void cmdDEL_CLASS_Click();

    DetailGrid* detailGrid() const { return trg_Detl_grid; }
    LookupGrid* lookupGrid() const { return trg_Brng_grid; }
    QString statusText() const;

public slots:
    void ReportStatus(const QString& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Also resets the three load fields below.
    void clearHeaderAndGrid();
    void emptyRow(int row);
    void trg_Detl_grid_CellCommitted(int row, int entry, const QString& oldValue);
    void trg_Detl_grid_ButtonClick(int row, int entry);
    void trg_Detl_grid_LookupPicked(int entry, int lookupRow);

    // The widgets are created in the constructor and owned by their Qt parents, so the destructor
    // frees none of them.
    MaintenanceActions* tbrList = nullptr;
    QTabWidget* tabList = nullptr;
    QLineEdit* txtCLASS_NO = nullptr;
    QPushButton* cmdCLASS_NO = nullptr;
    QLineEdit* txtCLASS_NAME_CHI = nullptr;
    QLineEdit* txtCLASS_TYPE_DESC = nullptr;
    QLineEdit* txtST_DATE = nullptr;
    QLineEdit* txtEND_DATE = nullptr;
    QLineEdit* txtEND_YN_DESC = nullptr;
    DetailGrid* trg_Detl_grid = nullptr;
    LookupGrid* trg_Brng_grid = nullptr;
    QPushButton* cmdADD_LINE = nullptr;
    QPushButton* cmdDEL_LINE = nullptr;
    QPushButton* cmdDEL_CLASS = nullptr;
    QStatusBar* stbStatus = nullptr;
    QLabel* statusPanel_ = nullptr;

    // Empty while no class is loaded.
    QString loadedClassNo_;        // the class the grid holds
    bool loadIncomplete_ = false;  // its enrolments were not all read
    RowsStamp loaded_;             // its StudentClass rows as loaded (or last saved)
};
