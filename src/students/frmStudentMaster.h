/*
 * Declares the dialog that holds one student and a grid of class rows. Its menu, toolbar and
 * button handlers are public, so code outside can run a command without going through a widget,
 * while the handlers behind the two grids stay private.
 */
#pragma once
// The student window (建立學生資料): one student with its class rows; save, delete, browse,
// leaving and return.
#include "StudentRecord.h"

#include <QDialog>

class DetailGrid;
class LookupGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

class frmStudentMaster : public QDialog {
    Q_OBJECT
public:
    explicit frmStudentMaster(QWidget* parent = nullptr);

    void LoadStudent(const QString& studentNo);
    void mnuSave_Click();
    void mnuDelete_Click();
    void mnuClear_Click();
    void mnuBrowse_Click();
    void mnuEndStud_Click();
    void mnuRebackStud_Click();
    void mnuHelp_Click();
    void mnuEnd_Click();
    void tbrList_ButtonClick(const QString& key);
    void cmdADD_LINE_Click();
    void cmdDEL_LINE_Click();
    void cmdDateSel_Click(const QString& date);  // "BIRTH_DATE" or "FIRST_DATE"

    // The window goes on using both grids after handing out these pointers, so a caller must not
    // delete them.
    DetailGrid* grid() const { return trg_Detl_grid_; }
    LookupGrid* lookup() const { return trg_Brng_grid_; }
    StudentForm form() const;

public slots:
    void ReportStatus(const QString& text);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QLineEdit* box(const char* name) const;
    void focusOn(const QString& name);
    void leaveBox(QLineEdit* e);
    void trg_Detl_grid_AfterColUpdate(int row, int entry, const QString& oldValue);
    void trg_Detl_grid_ButtonClick(int row, int entry);
    void trg_Brng_grid_Pick(int entry);
    void resetClassStore();

    DetailGrid* trg_Detl_grid_ = nullptr;
    LookupGrid* trg_Brng_grid_ = nullptr;
    QComboBox* cboSEX_TYPE_ = nullptr;
    QComboBox* cboEND_YN_ = nullptr;
    QPlainTextEdit* txtREMK_ = nullptr;
    QLabel* status_ = nullptr;
    int buttonRow_ = 0;
    // Test this with isNull(): isEmpty() is also true for "", so going back to the unloaded state
    // takes QString(), not an empty literal.
    QString loadedNo_;      // null: no student loaded
    RowsStamp loadStamp_;
    bool loadComplete_ = true;
};
