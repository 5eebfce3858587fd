#pragma once
// Date and year-month pickers. Both hand their pick over in gPickDate (Gregorian
// "YYYYMMDD" / "YYYYMM"); the opener clears it first, "" afterwards means cancelled.
#include <QDate>
#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QLabel;
class QPushButton;
class QTableWidget;

class frmCalendarSelect : public QDialog {
    Q_OBJECT
public:
    // today: the day the picker starts from (the clock's when not given).
    explicit frmCalendarSelect(QWidget* parent = nullptr, QDate today = QDate());

    int selectedDay() const { return selectedDay_; }

    void FillMonthGrid();
    void grdDATE_Click();
    void cmdNEXT_STEP_Click();
    void cmdCANCEL_Click();

private:
    QComboBox* cboYear;
    QLabel* lblYEAR;
    QComboBox* cboMONTH;
    QTableWidget* grdDATE;
    QPushButton* cmdNEXT_STEP;
    QPushButton* cmdCANCEL;
    int selectedDay_ = 0;
};

class frmCalendarYMSelect : public QDialog {
    Q_OBJECT
public:
    explicit frmCalendarYMSelect(QWidget* parent = nullptr, QDate today = QDate());

    void cmdNEXT_STEP_Click();
    void cmdCANCEL_Click();

private:
    QComboBox* cboYear;
    QLabel* lblYEAR;
    QComboBox* cboMONTH;
    QPushButton* cmdNEXT_STEP;
    QPushButton* cmdCANCEL;
};

// The "..." of three date boxes: opens the date picker and puts the picked day into the boxes
// (ROC year without leading zeros, month and day with two digits). False, and the boxes as they
// were, when the pick is cancelled. show runs the picker (ShowModal when not given).
bool PickDateIntoBoxes(QWidget* parent, QLineEdit* yy, QLineEdit* mm, QLineEdit* dd,
                       const std::function<void(QDialog*)>& show = {});
