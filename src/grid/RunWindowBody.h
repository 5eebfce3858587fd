#pragma once
// The body of a window that runs one step on 確定 (the PDF download, the system update): the
// large title label lblStatus, the buttons 確定 (cmdOK) and 取消 (cmdCANCEL, which closes the
// window), and the status bar stbStatus with its panel stbStatusPanel1.
#include <QString>

class QBoxLayout;
class QDialog;
class QLabel;
class QPushButton;

struct RunWindowBody {
    QLabel* title = nullptr;
    QPushButton* ok = nullptr;
    QLabel* status = nullptr;
};
RunWindowBody AddRunWindowBody(QDialog* window, QBoxLayout* layout, const QString& title);
