/*
 * Declares a dialog that keeps two student lists as ListGrid widgets, next to the fields of the
 * class the students leave and of the one they join. The button handlers take no arguments, so
 * what they act on has to come from the widgets held here. The private helpers get their list as a
 * parameter instead, which lets one routine work on either list.
 */
#pragma once
// The class promotion window (升班作業): a source class, the new class and the students who move.
#include <QDialog>

class ListGrid;
class MaintenanceActions;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

class frmClassAutoAdd : public QDialog {
    Q_OBJECT
public:
    explicit frmClassAutoAdd(QWidget* parent = nullptr);
    ~frmClassAutoAdd() override;

    void ShowPromotionWindow();
    void LoadPromotionClass(const QString& classNo);
    void tbrList_ButtonClick(const QString& key);
    void mnuSave_Click();
    void mnuClear_Click();
    void mnuHelp_Click();
    void mnuEnd_Click();
    void cmdCLASS_NO_Click();
    void cmdMove_Out_Click();
    void cmdMove_Out_All_Click();
    void cmdMove_In_Click();
    void cmdDATE_SEL_ST_Click();
    void cmdDATE_SEL_END_Click();

    // Hands out the widget itself, not a copy of its rows: a change made through the pointer shows
    // in the window. The caller must not keep it longer than the dialog lives.
    ListGrid* sourceList() const { return grdORI_STUD; }
    ListGrid* newList() const { return grdNEW_STUD; }
    QString banner() const;
    QString statusText() const;

public slots:
    void ReportStatus(const QString& message);

protected:
    // Runs just for objects on which installEventFilter has named this dialog.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void resetList(ListGrid* list);
    // With source and target both passed in, the same code can carry rows in either direction.
    void move(ListGrid* from, ListGrid* to, int first, int last, bool skipBlankNames);
    static bool listEmpty(ListGrid* list);
    static void renumber(ListGrid* list);

    MaintenanceActions* tbrList = nullptr;
    QLineEdit* txtDesc = nullptr;
    QLineEdit* txtCLASS_NO = nullptr;
    QPushButton* cmdCLASS_NO = nullptr;
    QLineEdit* txtCLASS_NAME_CHI = nullptr;
    QLineEdit* txtCLASS_TYPE_DESC = nullptr;
    QLineEdit* txtST_DATE = nullptr;
    QLineEdit* txtEND_DATE = nullptr;
    QLineEdit* txtEND_YN_DESC = nullptr;
    QLineEdit* txtCLASS_NO_ORI = nullptr;
    QLineEdit* txtCLASS_NO_NEW = nullptr;
    QLineEdit* txtCLASS_NAME_CHI_NEW = nullptr;
    QComboBox* cboCLASS_TYPE = nullptr;
    QComboBox* cboCLASS_GRD = nullptr;
    QLineEdit* txtST_DATE_YY = nullptr;
    QLineEdit* txtST_DATE_MM = nullptr;
    QLineEdit* txtST_DATE_DD = nullptr;
    QLineEdit* txtEND_DATE_YY = nullptr;
    QLineEdit* txtEND_DATE_MM = nullptr;
    QLineEdit* txtEND_DATE_DD = nullptr;
    ListGrid* grdORI_STUD = nullptr;
    ListGrid* grdNEW_STUD = nullptr;
    QPushButton* cmdMove_Out = nullptr;
    QPushButton* cmdMove_Out_All = nullptr;
    QPushButton* cmdMove_In = nullptr;
    QStatusBar* stbStatus = nullptr;
    QLabel* statusPanel_ = nullptr;
};
