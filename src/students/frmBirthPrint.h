#pragma once
// The birthday list window (慶生會壽星資料列印): the students whose birthday falls in a range of
// months, of one class or of every open class, as a workbook from the template Birthday.
#include <QDialog>

class QLabel;
class QLineEdit;

class frmBirthPrint : public QDialog {
    Q_OBJECT
public:
    explicit frmBirthPrint(QWidget* parent = nullptr);

    bool CheckBirthInput();
    void PrintBirthdayList();
    void QueryClassInfo(const QString& classNo);
    void cmdCLASS_NO_Click();
    void mnuHelp_Click();
    QString lastWorkbook() const { return lastWorkbook_; }

public slots:
    void ReportStatus(const QString& text);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QLineEdit* box(const char* name) const;
    void leaveBox(QLineEdit* e);

    QLabel* status_ = nullptr;
    QString lastWorkbook_;
};
