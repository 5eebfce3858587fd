#pragma once
// The main menu: lists the user's programs per category and opens them by program id.
#include <QWidget>

class QLabel;
class QTableWidget;
class ClickLabel;
class BackgroundPicture;

class frmMenu : public QWidget {
    Q_OBJECT
public:
    explicit frmMenu(QWidget* parent = nullptr);

    void FillProgramGrid(const QString& category);
    void MarkCodeTableRows();
    void CategoryClick(const QString& category);  // the click of a category label
    void imgBASE_Click();
    void grdPROG_DblClick();
    void lblEND_Click();
    void lblRemote_Click();
    QString shownCategory() const { return shownCategory_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void ApplyBrandPicture();

    BackgroundPicture* picture_;
    QTableWidget* grdPROG;
    ClickLabel* imgBASE;
    ClickLabel* lblHarvo;
    ClickLabel* lblVelmontbank;
    ClickLabel* lblOvrabank;
    ClickLabel* lblRemote;
    ClickLabel* lblEND;
    QString shownCategory_;
    bool ending_ = false;
};
