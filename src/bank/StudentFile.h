#pragma once
// The student file for the Velmont bank: one 736-byte record per student without an account card.
#include "BankFileWindow.h"

#include <QByteArray>
#include <QList>
#include <QString>

struct StudentFileEntry {
    QString studNo, name, birthDate, telephone, className;
};

// The students without a card number (NULL, empty or blanks), ascending STUD_NO, each with the
// name of the class of the highest CLASS_NO among its class rows. false when the read failed.
bool ReadStudentFileList(QList<StudentFileEntry>* list);
// One record, CR LF included.
QByteArray StudentFileRecord(const StudentFileEntry& entry, const QString& mailAddress);
// The lines of the question about texts Big5 cannot hold: one per student affected.
QStringList UnwritableStudentLines(const QList<StudentFileEntry>& list, const QString& mailAddress);
// "01_" + merchant number + "_" + date + ".txt"
QString StudentFileName(const QString& mrchNo, const QString& date);

// 產生學生資料上傳Velmont銀行
class frmStudentUpload : public BankFileWindow {
    Q_OBJECT
public:
    explicit frmStudentUpload(QWidget* parent = nullptr);
    void cmdMAKE_FILE_Click() { run(); }
    void run() override;
};
