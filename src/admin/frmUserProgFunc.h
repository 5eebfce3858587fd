#pragma once
// The rights window: for one active account, which rights it holds on each program.
#include "UserRights.h"

#include <QDialog>
#include <QIcon>

class QCheckBox;
class QComboBox;
class QLabel;
class QTableWidget;

class frmUserProgFunc : public QDialog {
    Q_OBJECT
public:
    explicit frmUserProgFunc(QWidget* parent = nullptr);

    void FillUserList();
    void FillRightsGrid();
    void cboUSER_Click();
    void SetRightsColumn(QCheckBox* box, int column);
    void cmdALL_Click();
    void cmdNO_Click();
    void grdPROG_DblClick();
    void mnuSave_Click();
    void mnuClear_Click();
    void mnuHelp_Click();
    void mnuEnd_Click();
    void tbrList_ButtonClick(const QString& key);

    // The state of a right cell (program row from 1 as in the grid, column 4 to 8) and its change.
    bool isMarked(int row, int column) const;
    void setMarked(int row, int column, bool marked);
    QTableWidget* grid() const { return grdPROG_; }

public slots:
    void ReportStatus(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void placeColumnBoxes();
    void mergeCategories();

    QTableWidget* grdPROG_;
    QComboBox* cboUSER_;
    QList<QCheckBox*> columnBoxes_;
    QLabel* status_;
};
