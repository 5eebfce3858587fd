#pragma once
// The frame the bank-file windows share: toolbar tbrList with "End", the window's action and
// "Help"; the menus 檔案 / 資料 / 輔助說明; the status bar whose first panel is ReportStatus.
// Every box is titled "檢查".
#include <QDialog>

class QLabel;
class QVBoxLayout;

class BankFileWindow : public QDialog {
    Q_OBJECT
public:
    struct Setup {
        QString objectName, caption, progId;
        QString actionKey;      // "MakeFile" or "TransFile"
        QString actionCaption;  // the menu entry of the action under 資料
        QString helpDocument;
    };
    BankFileWindow(const Setup& setup, QWidget* parent);

    void tbrList_ButtonClick(const QString& key);
    void mnuEnd_Click() { close(); }
    void mnuHelp_Click();
    // The window's action from the button or the menu.
    virtual void run() = 0;

public slots:
    void ReportStatus(const QString& text);

protected:
    QVBoxLayout* body() const { return body_; }
    // The toolbar's question before the action; the print right unless a window says otherwise.
    virtual bool toolbarMayRun() const;
    static void Say(const QString& text);
    static bool Ask(const QString& text);

private:
    Setup setup_;
    QVBoxLayout* body_ = nullptr;
    QLabel* status_ = nullptr;
};

// The ten-line list of a box: the lines, and ".........." after the tenth when there are more.
QString TenLineList(const QStringList& lines);

// The question before a file with texts Big5 cannot hold is written: the lines (UnwritableFields),
// then whether to write it anyway.
QString UnwritableQuestion(const QStringList& lines);

// Opens the Velmont bank's business web site (the setting VelmontBusinessAddress).
void OpenVelmontBusinessSite();
