#pragma once
// The frame the two student receipt windows share: the class and student search, the date and
// amount boxes, the student's details and the grid, Clear, End and Help. frmFeeReceive records a
// payment (and serves as the view-only viewer of one student); frmFeeReceiveUpdate corrects one
// on-site receipt.
#include <QDialog>
#include <QHash>

class ListGrid;
class MaintenanceActions;
class QLabel;
class QLineEdit;
class QPushButton;

class StudentReceiptWindow : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Entry, Correction };

    QLineEdit* box(const QString& name) const { return boxes_.value(name); }
    ListGrid* grid() const { return grdFEE_; }
    MaintenanceActions* actions() const { return actions_; }

    // Handlers, as the controls call them.
    void txtSTUD_LostFocus();
    void cmdSTUD_NO_Click();
    void cmdCLASS_NO_Click();
    void cmdDATE_SEL_ST_Click();
    void txtRECE_DATE_LostFocus(QLineEdit* box);
    void txtRECE_AMT_GotFocus();
    void txtRECE_AMT_LostFocus();
    void mnuClear_Click();
    void mnuEnd_Click();
    void mnuHelp_Click();
    virtual void mnuSave_Click() = 0;
    void tbrList_ButtonClick(const QString& key);

    void LoadClassInfo(const QString& classNo);
    // Fills the window for one student (the class box filters the fee month).
    virtual void LoadStudentAccount(const QString& studNo) = 0;

public slots:
    void ReportStatus(const QString& text);

protected:
    StudentReceiptWindow(Kind kind, const QString& name, const QString& caption, const QString& progId,
                         const QString& helpDocument, QWidget* parent);

    bool eventFilter(QObject* object, QEvent* event) override;

    // True while the window only shows a student (nothing of it may be changed).
    virtual bool viewOnly() const { return false; }

    // Empties every box and the grid (header and one empty row); today into the date boxes.
    void emptyWindow();
    void setToday();
    void resetGrid();
    void showStudent(const struct StudentDetails& s);
    void focusOn(const QString& boxName);
    bool hasSaveRight() const;

    Kind kind_;
    QString helpDocument_;
    QHash<QString, QLineEdit*> boxes_;
    ListGrid* grdFEE_ = nullptr;
    MaintenanceActions* actions_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* cmdCLASS_NO_ = nullptr;
    QPushButton* cmdSTUD_NO_ = nullptr;
    QPushButton* cmdDATE_SEL_ST_ = nullptr;
    QList<QWidget*> classRow_, studentRow_;

private:
    void searchStudent(const QString& text);
};

class frmFeeReceive : public StudentReceiptWindow {
    Q_OBJECT
public:
    explicit frmFeeReceive(QWidget* parent = nullptr);

    void mnuSave_Click() override;
    void LoadStudentAccount(const QString& studNo) override;
    // Each activation: the view-only mode when the class receipt window opened it.
    void Form_Activate();

protected:
    bool viewOnly() const override;
    void showEvent(QShowEvent* event) override;

private:
    bool activatedOnce_ = false;
};

class frmFeeReceiveUpdate : public StudentReceiptWindow {
    Q_OBJECT
public:
    explicit frmFeeReceiveUpdate(QWidget* parent = nullptr);

    void mnuSave_Click() override;
    void LoadStudentAccount(const QString& studNo) override;
    void grdFEE_Click();
};
