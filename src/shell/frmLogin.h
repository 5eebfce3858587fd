#pragma once
// The login window: prepares the database, the connections and the folders when it loads,
// checks the account and runs the login sequence, then opens the main menu.
#include <QWidget>

class QLineEdit;
class ClickLabel;
class BackgroundPicture;
class frmMenu;

class frmLogin : public QWidget {
    Q_OBJECT
public:
    // commandLine: the program's command line after its name ("AUTO" fills the account).
    explicit frmLogin(const QString& commandLine = QString(), QWidget* parent = nullptr);

    // False when the load ended the program (no database location, no connection).
    bool loaded() const { return loaded_; }
    frmMenu* menu() const { return menu_; }

    bool CheckLogin();
    void lblLOGIN_Click();
    void lblCHN_PSWD_Click();
    void lblEND_Click();
    void lblHarvo_Click();
    void lblVelmontbank_Click();
    void lblOvrabank_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load(const QString& commandLine);
    void ApplyBrandPicture();

    BackgroundPicture* picture_;
    QLineEdit* txtUSER_ID;
    QLineEdit* txtPSWD;
    ClickLabel* lblLOGIN;
    ClickLabel* lblCHN_PSWD;
    ClickLabel* lblEND;
    ClickLabel* lblHarvo;
    ClickLabel* lblVelmontbank;
    ClickLabel* lblOvrabank;
    bool loaded_ = false;
    frmMenu* menu_ = nullptr;
};
