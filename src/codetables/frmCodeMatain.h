#pragma once
// The code-table editor: one window for every code table, the table named by gCurrentProgId.
#include "CodeTableSql.h"

#include <QDialog>

class DetailGrid;
class LookupGrid;
class MaintenanceActions;
class QLabel;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QTabWidget;

class frmCodeMatain : public QDialog {
    Q_OBJECT
public:
    // Form_Load: the rights of gCurrentProgId for gUserID, the table described and laid out, its
    // rows loaded when the user may query.
    explicit frmCodeMatain(QWidget* parent = nullptr);
    ~frmCodeMatain() override;

    // "Query" loads the table into the grid; any other mode into the export buffer.
    void LoadCodeRows(const QString& mode);
    const CodeRows& exportRows() const { return exportRows_; }

    void tbrList_ButtonClick(const QString& key);
    void mnuEnd_Click();
    void mnuSave_Click();
    void mnuPrint_Click();
    void mnuHelp_Click();
    void cmdADD_LINE_Click(int index = 0);
    void cmdDEL_LINE_Click(int index = 0);

    DetailGrid* detailGrid() const { return trg_Detl_grid; }
    LookupGrid* lookupGrid() const { return trg_Brng_grid; }
    QString statusText() const;

public slots:
    // Shown in the first status panel; the window repaints only when the text changes.
    void ReportStatus(const QString& msg);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetupControls();
    void Form_Resize();
    void commitPendingEdit();
    void trg_Detl_grid_CellCommitted(int row, int entry, const QString& oldValue);
    void trg_Detl_grid_ButtonClick(int row, int entry);

    MaintenanceActions* tbrList = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QTabWidget* tabList = nullptr;
    DetailGrid* trg_Detl_grid = nullptr;
    LookupGrid* trg_Brng_grid = nullptr;
    QPushButton* cmdDEL_LINE = nullptr;
    QPushButton* cmdADD_LINE = nullptr;
    QStatusBar* stbStatus = nullptr;
    QLabel* statusPanel_ = nullptr;
    CodeRows exportRows_;
    bool gridIncomplete_ = false;    // the last load of the grid failed part way
    bool exportIncomplete_ = false;  // likewise the last read for the export
};

// Registers the window with the program dispatch under "frmCodeMatain", so that the menu's
// code-table ids open it.
void RegisterCodeTableWindow();
