#pragma once
// 系統更新: fetches the newer program files from the maker's file server and hands over to the
// launcher Update. Opened by the menu ("ProgUpdate") and by the menu's update check.
#include <QDialog>

class QLabel;

class frmSystemUpdate : public QDialog {
    Q_OBJECT
public:
    explicit frmSystemUpdate(QWidget* parent = nullptr);
    void cmdOK_Click();
    void tbrList_ButtonClick(const QString& key);
    void mnuHelp_Click();

public slots:
    void ReportStatus(const QString& text);

private:
    QLabel* status_ = nullptr;
};

// Registers frmSystemUpdate with the program dispatch.
void RegisterSystemUpdateWindow();
