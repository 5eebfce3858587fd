/*
 * Builds a fixed-width upload file from the student table and saves it under a name made of the
 * merchant number and the day. frmStudentUpload::run drives it: the list is read and checked in
 * full, the user is asked about doubtful texts, and only then is a file opened. Each entry becomes
 * one record through StudentFileRecord, all sharing one mail address from the settings. Nothing
 * replaces an earlier file until every record has been written.
 */
#include "StudentFile.h"

#include "BankRecord.h"
#include "Folders.h"
#include "RunState.h"
#include "Settings.h"
#include "WindowConventions.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"
#include "basRights.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

using bankrec::TextField;

bool ReadStudentFileList(QList<StudentFileEntry>* list)
{
    list->clear();
    // The class name is a subquery, not a join, so a student without class rows is still listed
    // and run() can name him. The outer Max keeps the subquery to one value.
    OdbcReader r(QStringLiteral(
        "Select S.STUD_NO, S.NAME_CHI, S.BIRTH_DATE, S.CONT_TEL, (Select Max(C.CLASS_NAME_CHI) From ClassMaster C "
        "Where C.CLASS_NO = (Select Max(SC.CLASS_NO) From StudentClass SC Where SC.STUD_NO = S.STUD_NO)) "
        "From StudentMaster S Where S.CARD_NO Is Null Or Trim(S.CARD_NO) = '' Order By S.STUD_NO"));
    // The telephone loses its dashes and hash signs here, before the record and the Big5 check use
    // it: "02-2345#67" becomes "02234567".
    while (r.next())
        list->append({r.text(1), r.text(2), r.text(3),
                      RemoveAll(RemoveAll(r.text(4), QStringLiteral("-")), QStringLiteral("#")), r.text(5)});
    return r.ok();
}

// The reader finds fields by position, so order and widths are the layout: they add up to 736
// bytes before the line end. The birth date, for instance, follows 14 + 2 + 40 + 40 = 96 bytes.
// Empty texts hold the place of unused fields and can't be dropped without shifting all that
// follows.
QByteArray StudentFileRecord(const StudentFileEntry& e, const QString& mail)
{
    const QString one = QStringLiteral("1");
    const QString zip = QStringLiteral("23584");
    QByteArray r;
    r += TextField(e.studNo, 14);
    r += TextField(QStringLiteral("23"), 2);
    r += TextField(e.name, 40);
    r += TextField({}, 40);
    r += TextField(e.birthDate, 8);
    r += TextField(QStringLiteral("3"), 1);
    r += TextField(zip, 5);
    r += TextField(one, 80);
    r += TextField(e.telephone, 12);
    r += TextField(QStringLiteral("A123456789"), 14);
    r += TextField(e.name, 40);
    r += TextField({}, 40);
    r += TextField(zip, 5);
    r += TextField(one, 80);
    r += TextField(e.telephone, 12);
    r += TextField({}, 12);
    r += TextField(mail, 50);
    r += TextField(e.name, 40);
    r += TextField(e.className, 40);
    r += TextField(e.telephone, 12);
    r += TextField({}, 12);
    r += TextField({}, 12);
    r += TextField(mail, 50);
    r += TextField(one, 1);
    r += TextField(zip, 5);
    r += TextField(one, 80);
    r += bankrec::RightField(QStringLiteral("200000"), 13);
    r += TextField({}, 15);
    r += TextField(one, 1);
    return r + bankrec::kLineEnd;
}

// Checks the texts that come from the database or the settings, except the birth date. The mail
// address is in every record, so one bad character in it lists every student.
QStringList UnwritableStudentLines(const QList<StudentFileEntry>& list, const QString& mail)
{
    QStringList lines;
    for (const StudentFileEntry& e : list) {
        const QString fields = bankrec::UnwritableFields({{QStringLiteral("學號"), e.studNo},
                                                          {QStringLiteral("姓名"), e.name},
                                                          {QStringLiteral("電話"), e.telephone},
                                                          {QStringLiteral("班級名稱"), e.className},
                                                          {QStringLiteral("電子郵件"), mail}});
        if (!fields.isEmpty())
            lines << QStringLiteral("學號：") + e.studNo + QStringLiteral("　姓名：") + e.name + QStringLiteral("　") + fields;
    }
    return lines;
}

// The name changes only with merchant number and date, which is how run() notices a file made
// earlier the same day.
QString StudentFileName(const QString& mrchNo, const QString& date)
{
    return QStringLiteral("01_") + mrchNo + u'_' + date + QStringLiteral(".txt");
}

frmStudentUpload::frmStudentUpload(QWidget* parent)
    : BankFileWindow({QStringLiteral("frmStudentUpload"), QStringLiteral("產生學生資料上傳Velmont銀行"),
                      QStringLiteral("StudentUpload"), QStringLiteral("MakeFile"), QStringLiteral("產生檔案"),
                      QStringLiteral("產生學生資料上傳Velmont銀行.doc")},
                     parent)
{
    auto* caption = new QLabel(QStringLiteral("請按【產生檔案】按鈕，以產生學生資料上傳至Velmont銀行"), this);
    caption->setObjectName(QStringLiteral("lblCAPTION"));
    body()->addWidget(caption);
    auto* make = new QPushButton(QStringLiteral("產生檔案"), this);
    make->setObjectName(QStringLiteral("cmdMAKE_FILE"));
    make->setAutoDefault(false);
    body()->addWidget(make);
    connect(make, &QPushButton::clicked, this, &frmStudentUpload::run);
}

void frmStudentUpload::run()
{
    if (!HasRight(QStringLiteral("Print"), false)) {
        Say(QStringLiteral("無列印權限！"));
        return;
    }
    const QString path = QDir(gStudUploadDir).filePath(StudentFileName(gMrchNo, CurrentDateText()));
    if (QFileInfo(path).isFile() &&
        !Ask(QStringLiteral("今天已產生過上傳檔案，若再產生，將覆蓋掉之前產生的檔案，請問是否確定要執行？")))
        return;
    QList<StudentFileEntry> list;
    {
        // The block destroys the HourGlass before the first message can appear.
        HourGlass wait;
        ReportStatus(QStringLiteral("檔案產生中，請稍候 ..."));
        ReadStudentFileList(&list);
    }
    ReportStatus(QString());
    if (list.isEmpty()) {
        Say(QStringLiteral("無符合條件的資料可產生檔案！"));
        return;
    }
    // One student without a class stops the whole file; the first in STUD_NO order is named and
    // nothing has been written yet.
    for (const StudentFileEntry& e : list) {
        if (e.className.isEmpty()) {
            Say(QStringLiteral("有學生未編班！\r學號：") + e.studNo + QStringLiteral("\r姓　　名：") + e.name);
            return;
        }
    }
    const QString mail = ReadSetting(QStringLiteral("VelmontMailAddress"));
    const QStringList unwritable = UnwritableStudentLines(list, mail);
    if (!unwritable.isEmpty() && !Ask(UnwritableQuestion(unwritable)))
        return;
    // QSaveFile doesn't create folders, so this one must exist before open().
    if (!EnsurePrivateFolder(gStudUploadDir)) {
        Say(QStringLiteral("檔案無法寫入：\r") + QDir::toNativeSeparators(path));
        return;
    }
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failure before
    // that leaves the day's earlier file as it was.
    QSaveFile out(path);
    bool written = out.open(QIODevice::WriteOnly);
    // After the first failed write the flag stays false and the remaining records are skipped.
    for (const StudentFileEntry& e : list)
        if (written)
            written = out.write(StudentFileRecord(e, mail)) >= 0;
    // Rights are set before commit(), so the file takes its final name with them already in force.
    if (written)
        written = out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Returning without a commit discards the temporary file.
    if (!written || !out.commit()) {
        Say(QStringLiteral("檔案無法寫入：\r") + QDir::toNativeSeparators(path));
        return;
    }
    bankrec::OwnerOnly(path);
    if (Ask(QStringLiteral("檔案產生完畢！\r") + QDir::toNativeSeparators(path) + QStringLiteral("\r\r是否要連結Velmont銀行網站？")))
        OpenVelmontBusinessSite();
    // Reached only once the file is in place, whatever the answer about the website; the earlier
    // returns leave the window open for another try.
    mnuEnd_Click();
}
