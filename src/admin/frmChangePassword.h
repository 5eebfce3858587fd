#pragma once
// The password change window, opened from the login window before anybody has logged in.
#include <QDialog>

class QLineEdit;

class frmChangePassword : public QDialog {
    Q_OBJECT
public:
    explicit frmChangePassword(QWidget* parent = nullptr);

    void cmdOK_Click();
    void cmdCANCEL_Click();

private:
    QLineEdit* txtUSER_ID_;
    QLineEdit* txtPSWD_;
    QLineEdit* txtNEW_PSWD_;
    QLineEdit* txtPSWD_CONF_;
};
