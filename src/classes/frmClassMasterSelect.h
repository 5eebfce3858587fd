#pragma once
// The class pick list: lists the classes gClassPickWhere selects and hands the picked CLASS_NO
// back in gPickClassNo ("" when nothing was picked).
#include <QDialog>

class ListGrid;

class frmClassMasterSelect : public QDialog {
    Q_OBJECT
public:
    explicit frmClassMasterSelect(QWidget* parent = nullptr);

    void FillClassList();
    void cmdOK_Click();
    void cmdCANCEL_Click();

    ListGrid* grid() const { return grdClass_; }

private:
    ListGrid* grdClass_;
};
