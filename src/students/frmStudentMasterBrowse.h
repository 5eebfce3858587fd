#pragma once
// The student search window, also the student picker of every window that needs one student.
// Hand-over: the opener empties gPickStudNo, sets gStudPickAutoQuery (true: picker mode) and
// gStudPickWhere (a fragment beginning " And ", every value through SqlLiteral), may fill the
// name criterion (nameBox()), shows the window modally and reads gPickStudNo ("" = nothing).
#include <QDialog>

class ListGrid;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
struct StudentCriteria;

class frmStudentMasterBrowse : public QDialog {
    Q_OBJECT
public:
    explicit frmStudentMasterBrowse(QWidget* parent = nullptr);

    // The name criterion, which an opener may fill before showing the window.
    QLineEdit* nameBox() const { return txtNAME_CHI_; }
    ListGrid* grid() const { return grdStudent_; }
    bool pickerMode() const { return pickerMode_; }

    // What the window does each time it becomes the active window: the query in picker mode,
    // "N-否" as the leaving criterion in search mode. Runs when the window is first shown and
    // after each window of the system that it opened (date picker, class pick list, birthday
    // list) has closed; message boxes do not count.
    void Form_Activate();

    void mnuQuery_Click();
    void mnuClear_Click();
    void mnuBack_Click();
    void cmdOK_Click();
    void cmdCANCEL_Click();
    void cmdCLASS_NO_Click();
    void tbrList_ButtonClick(const QString& key);
    void QueryClassInfo(const QString& classNo);
    // Calendar buttons: "BIRTH_DATE_ST", "BIRTH_DATE_END", "FIRST_DATE_ST", "FIRST_DATE_END".
    void cmdDateSel_Click(const QString& date);

    void mnuPrint_01_Click();  // student data cards
    void mnuPrint_02_Click();  // student list workbook
    void mnuPrint_03_Click();  // mailing labels
    void mnuPrint_04_Click();  // birthday list

    // The student numbers of the grid rows 1.. (blank ones included, as the grid holds them).
    QStringList gridColumn(int col) const;

    StudentCriteria criteria() const;

public slots:
    void ReportStatus(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QLineEdit* box(const char* name);
    void clearGrid();
    void leaveBox(QLineEdit* e);
    int runChild(QDialog* dialog);

    bool pickerMode_ = false;
    bool shownOnce_ = false;
    QGroupBox* fraCOND_ = nullptr;
    QLineEdit* txtNAME_CHI_ = nullptr;
    QComboBox* cboSEX_TYPE_ = nullptr;
    QComboBox* cboEND_YN_ = nullptr;
    ListGrid* grdStudent_ = nullptr;
    QMenu* mnuPrint_ = nullptr;
    QLabel* status_ = nullptr;
};

// Opens the picker modally with the hand-over above and returns gPickStudNo.
QString PickStudent(QWidget* parent, const QString& where, bool autoQuery = true,
                    const QString& name = QString());
// A typed part of a student number: counts the students that StudentPickFragment selects;
// none: "無此資料" (title "檢查") and ""; one: its STUD_NO; several: the picker on that fragment.
// A count that cannot be read gives "" after the statement's error box.
QString FindTypedStudent(QWidget* parent, const QString& typed, const QString& classNo = QString(),
                         bool useCardNo = false);
