#pragma once
// The slip-printing window "列印代收繳款單據": opened by the bill window for the month in
// gPrintFeeYm; prints the month's bills as bank slips or as the school's own slips.
#include "SlipPrint.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

class frmFeeResultVirtualPrint : public QDialog {
    Q_OBJECT
public:
    explicit frmFeeResultVirtualPrint(QWidget* parent = nullptr);

    void ReportStatus(const QString& text);
    void SavePrintOptions();

    void cboBANK_NO_Click();
    void cboCLASS_NO_Click();
    void cboSTUD_NO_Click();
    void cmdNEXT_STEP_Click();
    void cmdCANCEL_Click();
    void cmdTest_Click();    // the convenience-store test print; the button stays hidden
    void cmdTest02_Click();  // the Ovra test print; the button stays hidden

    const PrintLines& printLines() const { return lines_; }
    SlipWindowState state() const;

private:
    void LoadPrintOptions();
    void fillStudents();
    void print(SlipKind kind);

    PrintLines lines_;
    KeyList banks_, classes_, students_;
    QString caNo_;
    QComboBox* cboBANK_NO_;
    QComboBox* cboCLASS_NO_;
    QComboBox* cboSTUD_NO_;
    QRadioButton* optSEL_[3];
    QComboBox* cboPRN_TYPE_BANK_;
    QComboBox* cboPRN_TYPE_SCH_;
    QCheckBox* chk_DUE_DATE_;
    QCheckBox* chk_NO_ZERO_;
    QPushButton* cmdTest_;
    QPushButton* cmdTest02_;
    QLabel* stbStatus_;
};
