#pragma once
// 系統還原: a database file the user picks put in place of the database in use, then the restart.
#include <QDialog>

class QPlainTextEdit;

class frmRestore : public QDialog {
    Q_OBJECT
public:
    explicit frmRestore(QWidget* parent = nullptr);

    void Command1_Click();  // 選擇檔案
    void cmdNEXT_STEP_Click();
    void cmdCANCEL_Click() { reject(); }
    QString source() const;

private:
    QPlainTextEdit* txtBACKUP_PATH_ = nullptr;
    QPlainTextEdit* txtDATA_FILE_ = nullptr;
};
