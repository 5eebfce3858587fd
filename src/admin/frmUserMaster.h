#pragma once
// The user window: accounts that may log in, added, changed, deleted and loaded from its pick list.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

class frmUserMaster : public QDialog {
    Q_OBJECT
public:
    explicit frmUserMaster(QWidget* parent = nullptr);

    void mnuSave_Click();
    void mnuDelete_Click();
    void mnuClear_Click();
    void mnuBrowse_Click();
    void mnuHelp_Click();
    void mnuEnd_Click();
    void tbrList_ButtonClick(const QString& key);

    // The account last loaded from the pick list ("" when none).
    QString loadedUserId() const { return loadedUserId_; }

public slots:
    void ReportStatus(const QString& text);

private:
    void loadAccount(const QString& userId);

    QLineEdit* txtUSER_ID_;
    QLineEdit* txtUSER_NAME_;
    QLineEdit* txtUSER_PSWD_;
    QComboBox* cboACTV_YN_;
    QLabel* status_;
    QString loadedUserId_;
};
