#pragma once
// The analysis report window (報表列印): one window for the paid and unpaid analyses, the
// whole-school analysis, the class paid and unpaid workbook and the bank collection reports.
// It shows the inputs the report id uses, looks up classes and students, picks dates, and on
// Print checks the inputs and hands them to the id's writer (ReportBDispatch).
#include "ReportBInput.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmReportB : public QDialog {
    Q_OBJECT
public:
    explicit frmReportB(QWidget* parent = nullptr);

    void SetUpReportForm();
    // What the writers read, as the boxes stand now.
    ReportBInput inputs() const;

    void mnuPrint_Click();
    void tbrPrint_Click();   // the toolbar's Print: the right asked with its message first
    void mnuHelp_Click();
    void cmdCLASS_NO_Click();
    void cmdSTUD_NO_Click();
    void cmdDATE_SEL_ST_Click();
    void cmdDATE_SEL_END_Click();
    void QueryClassInfo(const QString& classNo);
    void QueryStudentInfo(const QString& studNo);
    bool studBoxEntered() const { return mStudBoxEntered_; }

public slots:
    void ReportStatus(const QString& text);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QLineEdit* box(const char* name) const;
    void leaveBox(QLineEdit* e);
    void leaveClassBox();
    void leaveStudentBox();
    // The student search condition for a typed text (the class condition included).
    QString studentCondition(const QString& typed) const;
    void showNameOfTypedNumber();
    // Counts the students the typed text finds: none says "無此資料", one is taken, several open
    // the picker when allowed; a cancelled pick shows the name of the typed number.
    void findStudent(const QString& typed, bool pickerAllowed);

    QLabel* status_ = nullptr;
    QComboBox* cboFEE_YM_ = nullptr;
    QComboBox* cboCLASS_TYPE_ = nullptr;
    QStringList feeYms_;      // entry k of the list is feeYms_[k + 1]
    QStringList classTypes_;  // entry k of the list is classTypes_[k + 1]
    bool mStudBoxEntered_ = false;
};
