#pragma once
// The pick list of the user window: every account; hands back the chosen USER_ID in gPickUserID.
#include <QDialog>

class QTableWidget;

class frmUserMasterBrowse : public QDialog {
    Q_OBJECT
public:
    explicit frmUserMasterBrowse(QWidget* parent = nullptr);

    void FillUserGrid();
    void cmdOK_Click();
    void cmdCANCEL_Click();
    void mnuBack_Click();

    QTableWidget* grid() const { return grdUSER_; }

private:
    QTableWidget* grdUSER_;
};
