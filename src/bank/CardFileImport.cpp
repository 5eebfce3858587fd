/*
 * Takes card numbers from a bank text file into StudentMaster. The window's run hands the chosen
 * path to ReadCardFile, which either returns a refusal text or fills a list of records, and
 * StoreCardNumbers then writes that list in one transaction. The database is not touched until the
 * whole file has passed its checks. Records whose card belongs to another student come back in a
 * second list, which run shows at the end. The file reader and the dialog helpers do not depend on
 * the window.
 */
#include "CardFileImport.h"

#include "BankRecord.h"
#include "QuietWhenBusy.h"
#include "RunState.h"
#include "WindowConventions.h"
#include "basComFunc.h"
#include "basOdbc.h"
#include "basRights.h"

#include <QFile>
#include "MessagePort.h"
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

// The checks run from cheap to costly: path, name, merchant number, then content. After a length
// error records still holds the lines before the bad one, so a caller must look at the returned
// text first.
QString ReadCardFile(const QString& path, const QString& merchantNo, QList<CardRecord>* records)
{
    records->clear();
    if (TrimText(path).isEmpty())
        return QStringLiteral("請先選擇檔案！");
    if (!QFileInfo(path).isFile())
        return QStringLiteral("無此檔案！");
    const QString upper = path.toUpper();
    if (!upper.endsWith(QLatin1String(".TXT")) || !upper.contains(QLatin1String("CUST_INFO_")))
        return QStringLiteral("檔案名稱錯誤！");
    // Without a merchant number every trailer would pass, so any school's file would be taken.
    if (merchantNo.isEmpty())
        return QStringLiteral("園所基本資料缺Velmont銀行特店代號，無法檢查此檔案是否為本學校的檔案！");
    QByteArray bytes;
    const QString refusal = ReadBankFile(path, &bytes);
    if (!refusal.isEmpty())
        return refusal;
    const QList<bankrec::Line> lines = bankrec::NonEmptyLines(bytes);
    if (lines.isEmpty())
        return QStringLiteral("此檔案無內容！");
    // The last non-empty line is the trailer. It is compared over the length of merchantNo, so
    // whatever follows the number in the trailer is ignored.
    if (bankrec::RawField(lines.last().bytes, 1, 1 << 20).left(merchantNo.size()) != merchantNo)
        return QStringLiteral("此檔案非本學校的檔案，請查明後再轉檔！");
    // Stops before the trailer. A file that holds nothing but a matching trailer therefore gives
    // an empty list and no refusal.
    for (int i = 0; i + 1 < lines.size(); ++i) {
        const QByteArray& l = lines[i].bytes;
        if (l.size() != 484)
            return QStringLiteral("第 %1 筆資料內容長度錯誤，無法轉入此檔！").arg(i + 1);
        records->append({bankrec::Field(l, 1, 16), bankrec::Field(l, 132, 14), i + 1});
    }
    return {};
}

bool StoreCardNumbers(const QList<CardRecord>& records, QList<CardRecord>* refused, bool* busy)
{
    // Declared before tx, so it is in place while the transaction opens and outlives it.
    QuietWhenBusy quiet;
    SaveTransaction tx;
    if (busy)
        *busy = !tx.ok() && quiet.refused();
    for (const CardRecord& r : records) {
        if (!tx.ok())
            break;
        // An empty card number would match students whose CARD_NO is blank, so the holder lookup
        // is skipped for it.
        if (!r.cardNo.isEmpty()) {
            // Read in the transaction, so that a card given by an earlier record counts.
            bool ok = true;
            // Min makes the query give one row even when nobody matches. The student's own row is
            // excluded, so importing a card that the student already has is not reported as a
            // conflict.
            const QString holder = FetchSingleValue(
                QStringLiteral("Select Min(STUD_NO) From StudentMaster Where Upper(Trim(CARD_NO)) = Upper(") +
                    SqlLiteral(r.cardNo) + QStringLiteral(") And STUD_NO <> ") + SqlLiteral(r.studNo),
                &ok);
            // A failed lookup must not pass for "no holder", so the whole batch is given up.
            if (!ok) {
                tx.fail();
                break;
            }
            if (!holder.isEmpty()) {
                if (refused) {
                    CardRecord held = r;
                    held.heldBy = holder;
                    refused->append(held);
                }
                continue;
            }
        }
        // The last condition keeps an existing card number. Importing the same file twice changes
        // nothing the second time, and of two records for one student the first non-empty number
        // stays.
        tx.exec(QStringLiteral("Update StudentMaster Set CARD_NO = ") + SqlLiteral(r.cardNo) +
                QStringLiteral(" Where STUD_NO = ") + SqlLiteral(r.studNo) +
                QStringLiteral(" And (CARD_NO Is Null Or Trim(CARD_NO) = '')"));
    }
    return tx.commit();
}

QString ReadBankFile(const QString& path, QByteArray* bytes)
{
    switch (bankrec::ReadFile(path, bytes)) {
    case bankrec::FileRead::TooLarge:
        return QStringLiteral("檔案過大，不是銀行的檔案，無法轉入此檔！");
    case bankrec::FileRead::Unreadable:
        return QStringLiteral("無法讀取此檔案！");
    case bankrec::FileRead::Done:
        break;
    }
    return {};
}

// The path box may hold a folder or a file picked earlier, so both are tried: for an existing file
// C:/bank/a.txt the dialog opens in C:/bank. A file that has since been moved away falls through
// to downloadDir.
QString ImportDialogFolder(const QString& pathBox, const QString& downloadDir)
{
    if (!pathBox.isEmpty() && IsUsableFolder(pathBox))
        return pathBox;
    const QString parent = QFileInfo(pathBox).path();
    if (!pathBox.isEmpty() && FileExists(pathBox) && IsUsableFolder(parent))
        return parent;
    if (IsUsableFolder(downloadDir))
        return downloadDir;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString ChooseImportFile(QWidget* parent, const QString& title, const QString& pathBox, const QString& downloadDir)
{
    Q_UNUSED(parent);
    return ChooseOpenFile(title, ImportDialogFolder(pathBox, downloadDir), QStringLiteral("文字檔案 (*.txt)"));
}

frmStudentDownLoad::frmStudentDownLoad(QWidget* parent)
    : BankFileWindow({QStringLiteral("frmStudentDownLoad"), QStringLiteral("Velmont銀行學生帳卡號檔案轉入"),
                      QStringLiteral("StudentDownLoad"), QStringLiteral("TransFile"), QStringLiteral("轉入檔案"),
                      QStringLiteral("Velmont銀行學生帳卡號檔案轉入.doc")},
                     parent)
{
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("步驟一：請按"), this), 0, 0);
    auto* open = new QPushButton(QStringLiteral("開啟檔案"), this);
    open->setObjectName(QStringLiteral("cmdCLASS_NO"));
    // Buttons in a dialog are auto-default in Qt, so Enter could press one by accident.
    open->setAutoDefault(false);
    grid->addWidget(open, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("檔案位置："), this), 1, 0);
    txtFILE_ = new QLineEdit(this);
    txtFILE_->setObjectName(QStringLiteral("txtFILE"));
    txtFILE_->setReadOnly(true);
    grid->addWidget(txtFILE_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("步驟二：請按"), this), 2, 0);
    auto* update = new QPushButton(QStringLiteral("轉入資料"), this);
    update->setObjectName(QStringLiteral("cmdUPDATE_DB"));
    update->setAutoDefault(false);
    grid->addWidget(update, 2, 1);
    body()->addLayout(grid);
    connect(open, &QPushButton::clicked, this, &frmStudentDownLoad::cmdCLASS_NO_Click);
    connect(update, &QPushButton::clicked, this, &frmStudentDownLoad::run);
}

void frmStudentDownLoad::cmdCLASS_NO_Click()
{
    const QString path = ChooseImportFile(this, QStringLiteral("開啟銀行的學生資料檔案 ..."), txtFILE_->text(),
                                          gStudDownloadDir);
    // Cancelling the dialog keeps the path chosen before.
    if (!path.isEmpty())
        txtFILE_->setText(path);
}

// One of the three rights is enough here; run checks Print again for itself.
bool frmStudentDownLoad::toolbarMayRun() const
{
    return HasRight(QStringLiteral("Update"), false) || HasRight(QStringLiteral("Add"), false) ||
           HasRight(QStringLiteral("Print"), false);
}

void frmStudentDownLoad::run()
{
    if (!HasRight(QStringLiteral("Print"), false)) {
        Say(QStringLiteral("無列印權限！"));
        return;
    }
    QList<CardRecord> records;
    const QString refusal = ReadCardFile(txtFILE_->text(), gMrchNo, &records);
    if (!refusal.isEmpty()) {
        Say(refusal);
        txtFILE_->setFocus();
        return;
    }
    bool stored = false;
    bool busy = false;
    QList<CardRecord> refused;
    {
        // The inner block ends the hourglass before a message box can open.
        HourGlass wait;
        ReportStatus(QStringLiteral("轉入學員卡帳號 ..."));
        stored = StoreCardNumbers(records, &refused, &busy);
    }
    ReportStatus(QString());
    // Tested before stored, so that a busy database gets its own message.
    if (busy) {
        Say(QStringLiteral("資料庫使用中，請稍後再試！"));
        return;
    }
    if (!stored)
        return;
    if (refused.isEmpty()) {
        Say(QStringLiteral("檔案轉入完畢！"));
        return;
    }
    QStringList lines;
    for (const CardRecord& r : refused)
        lines << QStringLiteral("第 %1 筆　學號：").arg(r.number) + r.studNo + QStringLiteral("　帳卡號：") + r.cardNo +
                     QStringLiteral("（已屬於學號：") + r.heldBy + QStringLiteral("）");
    Say(QStringLiteral("檔案轉入完畢！\r\r下列資料的帳卡號已屬於其他學生，未轉入：\r") + TenLineList(lines));
}
