#pragma once
// Date and year-month pickers. Both hand their pick over in gPickDate (Gregorian
// "YYYYMMDD" / "YYYYMM"); the opener clears it first, "" afterwards means cancelled.
#include <QDate>
#include <QDialog>

class QComboBox;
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
