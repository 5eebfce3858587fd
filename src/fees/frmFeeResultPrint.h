#pragma once
// The fee slip window "收費單列印": the students of a fee month with the sum of their fee
// lines, marked for printing, and the signer block printed on every slip.
#include <QDialog>

class ListGrid;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

class frmFeeResultPrint : public QDialog {
    Q_OBJECT
public:
    explicit frmFeeResultPrint(QWidget* parent = nullptr);

    void ReportStatus(const QString& text);
    void ShowStudentName(const QString& studNo);
    void LoadSignerFields();
    void ShowClassInfo();

    void txtFEE_YM_MM_LostFocus();
    void txtFEE_YM_YY_LostFocus();
    void txtSTUD_LostFocus();
    void txtCLASS_NO_LostFocus();
    void cmdSTUD_NO_Click();
    void cmdCLASS_NO_Click();
    void cmdQUERY_Click();
    void grdStudent_MouseUp();
    void cmdALL_Click();
    void cmdNO_Click();
    void cmdREMK_Click();
    void cmdNEXT_STEP_Click();  // the signer block's 確定
    void cmdCANCEL_Click();     // the signer block's 取消
    void tbrList_ButtonClick(const QString& key);
    void mnuPrint_Click();
    void mnuEnd_Click();
    void mnuHelp_Click();

    ListGrid* grid() const { return grdStudent_; }

private:
    void checkMonth();
    bool listEmpty() const;
    QLineEdit* lockedBox(const char* name);

    QLineEdit* txtSTUD_;
    QLineEdit* txtSTUD_NAME_;
    QLineEdit* txtCLASS_NO_;
    QLineEdit* txtCLASS_NAME_CHI_;
    QLineEdit* txtCLASS_TYPE_DESC_;
    QLineEdit* txtST_DATE_;
    QLineEdit* txtEND_DATE_;
    QLineEdit* txtEND_YN_DESC_;
    QLineEdit* txtFEE_YM_YY_;
    QLineEdit* txtFEE_YM_MM_;
    ListGrid* grdStudent_;
    QWidget* picREMK_;
    QLineEdit* txtVOCA_DESC_[3];
    QLineEdit* txtNAME_CHI_[3];
    QPlainTextEdit* txtREMK_;
    QLabel* stbStatus_;
};
