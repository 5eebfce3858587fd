#pragma once
// The leaving window (學生離校作業) and the return window (學生復學作業), handed the student through
// gEndStudNo and gEndStudName; a written leave sets gStudEndDone, a written return
// gStudRebackDone.
#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;

class frmStudentEnd : public QDialog {
    Q_OBJECT
public:
    explicit frmStudentEnd(QWidget* parent = nullptr) : frmStudentEnd(parent, false) {}

    void LoadStudentClasses();
    void ShowClassState();       // cboCLASS click
    void cmdOK_Click();
    void cmdCANCEL_Click() { reject(); }
    void cmdDateSel_Click(const QString& date);  // "END_DATE", "ST_DATE", "REBACK_DATE"
    QStringList classNumbers() const { return classNo_; }

protected:
    frmStudentEnd(QWidget* parent, bool reback);
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QLineEdit* box(const char* name) const;
    void focusOn(const QString& name);
    void leaveBox(QLineEdit* e);

    bool reback_;
    QComboBox* cboCLASS_ = nullptr;
    QLabel* lblFEE_TYPE_ = nullptr;
    QStringList classNo_{QString()}, className_{QString()};
};

class frmStudentReback : public frmStudentEnd {
    Q_OBJECT
public:
    explicit frmStudentReback(QWidget* parent = nullptr) : frmStudentEnd(parent, true) {}
};
