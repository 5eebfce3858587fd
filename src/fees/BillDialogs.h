#pragma once
// The dialogs of the bill window: fee items on one bill, the collecting bank, the due date,
// titles, signers and remark, and the common remarks editor. Each changes the bill rows in
// memory only (the editor writes RemarkSave).
#include <QDialog>
#include <QList>
#include <QPair>
#include <QStringList>
#include <functional>

class ListGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

// "請挑選要放在同一帳單的收費項目": hands the chosen codes back in gCombFeeCode (entries 1..n,
// none when cancelled) and the bill number in gCombListSeq.
class frmFeeResultVirtualCombineCond : public QDialog {
    Q_OBJECT
public:
    explicit frmFeeResultVirtualCombineCond(QWidget* parent = nullptr);
    void cmdNEXT_STEP_Click();
    void cmdCANCEL_Click();
    ListGrid* grid() const { return grdFEE_CODE; }
    QLineEdit* listSeqBox() const { return txtLIST_SEQ; }
private:
    ListGrid* grdFEE_CODE;
    QLineEdit* txtLIST_SEQ;
};

// "設定代收銀行": one bank for every class, or for one class at a time.
class frmFeeResultVirtualBank : public QDialog {
    Q_OBJECT
public:
    explicit frmFeeResultVirtualBank(QWidget* parent = nullptr);
    void cmdNEXT_STEP_Click();
    void cmdCANCEL_Click();
    void EnableScopeControls();
    QRadioButton* option(int k) const { return optSEL[k]; }
    QComboBox* bankBox(int k) const { return cboBANK_NO[k]; }
    QComboBox* classBox() const { return cboCLASS_NO; }
    // Called after rows were changed while the dialog stays open.
    std::function<void()> onRowsChanged;
private:
    QRadioButton* optSEL[2];
    QComboBox* cboBANK_NO[2];
    QComboBox* cboCLASS_NO;
    QLabel* lblALL;
    QLabel* lblONE_1;
    QLabel* lblONE_2;
    QList<QPair<QString, QString>> banks_;
    QList<QPair<QString, QString>> classes_;
};

// "輸入繳款期限": the typed date in fDue_Date ("" when cancelled).
class frmDueDateInput : public QDialog {
    Q_OBJECT
public:
    explicit frmDueDateInput(QWidget* parent = nullptr);
    void cmdNEXT_STEP_Click();
    void cmdCANCEL_Click();
    QLineEdit* dateBox() const { return txtDUE_DATE; }
    QString example() const;
    QString fDue_Date;
private:
    QLabel* lblDesc01;
    QLabel* lblDesc02;
    QLineEdit* txtDUE_DATE;
};

// Titles, signers and the printed remark for every class or one class, remembered per user.
class frmFeeResultVirtualRemk : public QDialog {
    Q_OBJECT
public:
    explicit frmFeeResultVirtualRemk(QWidget* parent = nullptr);
    void cmdNEXT_STEP_Click();
    void cmdCANCEL_Click();
    void cmdRemk_Click();
    // Reads the common remarks again and enables their check boxes.
    void Form_Activate();
    void chkRemk_Click(int k);
    QLineEdit* titleBox() const { return txtLIST_TITLE; }
    QLineEdit* vocaDescBox(int k) const { return txtVOCA_DESC[k]; }
    QLineEdit* nameBox(int k) const { return txtNAME_CHI[k]; }
    QPlainTextEdit* remarkBox() const { return txtREMK; }
    QCheckBox* remarkCheck(int k) const { return chkRemk[k]; }
    QLabel* remarkLabel(int k) const { return lblCommRemk[k]; }
    QRadioButton* option(int k) const { return optSEL[k]; }
    QComboBox* classBox() const { return cboCLASS_NO; }
    std::function<void()> onRowsChanged;
protected:
    void showEvent(QShowEvent* event) override;
private:
    QLineEdit* txtLIST_TITLE;
    QLineEdit* txtVOCA_DESC[3];
    QLineEdit* txtNAME_CHI[3];
    QPlainTextEdit* txtREMK;
    QRadioButton* optSEL[2];
    QComboBox* cboCLASS_NO;
    QCheckBox* chkRemk[5];
    QLabel* lblCommRemk[5];
    QList<QPair<QString, QString>> classes_;
    QString remarks_[5];  // the common remark numbered k, "" when none
};

// "請輸入【常用備註】": the five common remarks of the bills, shared by all users.
class frmRemark : public QDialog {
    Q_OBJECT
public:
    explicit frmRemark(QWidget* parent = nullptr);
    void mnuSave_Click();
    void mnuClear_Click();
    void mnuEnd_Click();
    void tbrList_ButtonClick(const QString& key);
    void Form_Activate();
    QPlainTextEdit* remarkBox(int k) const { return txtREMK[k]; }
protected:
    void showEvent(QShowEvent* event) override;
private:
    QPlainTextEdit* txtREMK[5];
};

// Saves the five remarks in one transaction: every row of the program replaced. False (and
// nothing changed) when a statement failed.
bool SaveCommonRemarks(const QStringList& texts);
