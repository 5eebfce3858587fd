/*
 * Each dialog keeps its loaded fee items beside the combo box that lists them, and cmdOK_Click()
 * passes the chosen item on for the change.
 */
#pragma once
// The fee-item and fee-amount change dialogs of the fee window, for the month gChnFeeYm and the
// class gChnClassNo.
#include "FeeCalcChange.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStatusBar;

class frmFeeResultChnCode : public QDialog {
    Q_OBJECT
public:
    explicit frmFeeResultChnCode(QWidget* parent = nullptr);
    void cmdOK_Click();
    // Closing a shown dialog this way ends it as rejected, which a caller can tell from the
    // accept() of a finished change.
    void cmdCANCEL_Click() { close(); }
    QComboBox* oldList() const { return cboORI_FEE_CODE; }
    QComboBox* newList() const { return cboNEW_FEE_CODE; }
private:
    // A list index is also the index in its vector, so neither may be sorted or refilled alone.
    QVector<feecalc::FeeItem> oldItems_, newItems_;
    QComboBox* cboORI_FEE_CODE = nullptr;
    QComboBox* cboNEW_FEE_CODE = nullptr;
};

class frmFeeResultChnAmt : public QDialog {
    Q_OBJECT
public:
    explicit frmFeeResultChnAmt(QWidget* parent = nullptr);
    void cmdOK_Click();
    void cmdCANCEL_Click() { close(); }
    void cboORI_FEE_CODE_Click();
    QComboBox* itemList() const { return cboORI_FEE_CODE; }
    QLineEdit* oldAmount() const { return txtORI_FEE_AMT; }
    QLineEdit* newAmount() const { return txtNEW_FEE_AMT; }
private:
    QVector<feecalc::FeeItem> items_;
    QComboBox* cboORI_FEE_CODE = nullptr;
    QLineEdit* txtORI_FEE_AMT = nullptr;
    QLineEdit* txtNEW_FEE_AMT = nullptr;
};
