/*
 * Imports two kinds of bank text file: authorisations, which stamp a date on fee rows, and card
 * payments, which become receipts. Both windows share BankImportWindow for choosing the file and
 * testing its name; each run() then tests the content and writes inside one SaveTransaction. The
 * two Check functions go through the whole file before anything is written, and the first bad
 * record refuses all of it. An empty refusal text means success throughout. The payment path also
 * turns away a file name already imported and sets aside payments that earlier files have booked.
 */
#include "AuthImport.h"

#include "BankRecord.h"
#include "CardFileImport.h"
#include "PaymentBooking.h"
#include "QuietWhenBusy.h"
#include "RunState.h"
#include "WindowConventions.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"
#include "basRights.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The reasons begin with a blank and the counter word, so record 3 reads 第 3 筆資料 and so on. The
// reason is joined after arg() so that a percent sign in it is not taken for a placeholder.
QString RecordMessage(int n, const QString& reason) { return QStringLiteral("第 %1").arg(n) + reason; }

bool IsDate(const QString& d)
{
    // Eight digits are not enough: 20230230 passes the first two tests and fails as a calendar
    // date.
    return d.size() == 8 && bankrec::IsDigits(d) && QDate::fromString(d, QStringLiteral("yyyyMMdd")).isValid();
}

// The lines of a file that hold more than blanks; the refusal when it cannot be read or holds none.
QString ReadRecords(const QString& path, QList<bankrec::Line>* lines)
{
    QByteArray bytes;
    const QString refusal = ReadBankFile(path, &bytes);
    if (!refusal.isEmpty())
        return refusal;
    lines->clear();
    // Lines of blanks drop out here, so the record numbers in messages count only the lines kept.
    // If the second line of a file is blank, its third line is reported as record 2.
    for (const bankrec::Line& l : bankrec::NonEmptyLines(bytes))
        if (!l.bytes.trimmed().isEmpty())
            lines->append(l);
    return lines->isEmpty() ? QStringLiteral("此檔案無內容！") : QString();
}

}  // namespace

BankImportWindow::BankImportWindow(const Setup& setup, const QString& hint, const QString& downloadDir, QWidget* parent)
    : BankFileWindow(setup, parent), downloadDir_(downloadDir)
{
    auto* grid = new QGridLayout;
    auto button = [this](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // In a dialog Qt lets Enter press an auto-default button; switching that off keeps a stray
        // Enter from starting an import.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* toBank = button(QStringLiteral("進Velmont銀行"), "cmdTO_BANK");
    QPushButton* open = button(QStringLiteral("開啟檔案"), "cmdCLASS_NO");
    QPushButton* update = button(QStringLiteral("轉入資料"), "cmdUPDATE_DB");
    grid->addWidget(new QLabel(QStringLiteral("步驟一：請按"), this), 0, 0);
    grid->addWidget(toBank, 0, 1);
    grid->addWidget(new QLabel(hint, this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("步驟二：請按"), this), 1, 0);
    grid->addWidget(open, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("檔案位置："), this), 2, 0);
    txtFILE_ = new QLineEdit(this);
    txtFILE_->setObjectName(QStringLiteral("txtFILE"));
    // The path can only come from the file chooser, not from typing. checkFile still tests it,
    // since the file may have gone since it was chosen.
    txtFILE_->setReadOnly(true);
    grid->addWidget(txtFILE_, 2, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("步驟三：請按"), this), 3, 0);
    grid->addWidget(update, 3, 1);
    body()->addLayout(grid);
    connect(toBank, &QPushButton::clicked, this, &BankImportWindow::cmdTO_BANK_Click);
    connect(open, &QPushButton::clicked, this, &BankImportWindow::cmdCLASS_NO_Click);
    // run() is the step in which the two windows differ; each defines its own below.
    connect(update, &QPushButton::clicked, this, [this] { run(); });
}

void BankImportWindow::cmdCLASS_NO_Click()
{
    const QString chosen =
        ChooseImportFile(this, QStringLiteral("開啟銀行的學生資料檔案 ..."), txtFILE_->text(), downloadDir_);
    if (!chosen.isEmpty())
        txtFILE_->setText(chosen);
}

bool BankImportWindow::toolbarMayRun() const
{
    // All three rights are asked for on each call, because the values are read before the || could
    // cut the questions short. One of them is enough.
    const bool u = HasRight(QStringLiteral("Update"), false);
    const bool a = HasRight(QStringLiteral("Add"), false);
    const bool p = HasRight(QStringLiteral("Print"), false);
    return u || a || p;
}

QString BankImportWindow::path() const { return txtFILE_->text(); }
void BankImportWindow::focusPath() { txtFILE_->setFocus(); }

bool BankImportWindow::checkFile(const QString& marker)
{
    QString refusal;
    const QString p = path();
    // The path is raised to upper case before the comparison, so the marker must be given in upper
    // case or it will not match. The extension may be in either case.
    const QString upper = p.toUpper();
    if (TrimText(p).isEmpty())
        refusal = QStringLiteral("請先選擇檔案！");
    else if (!QFileInfo(p).isFile())
        refusal = QStringLiteral("無此檔案！");
    else if (!upper.endsWith(QLatin1String(".TXT")) || !upper.contains(marker))
        refusal = QStringLiteral("檔案名稱錯誤！");
    if (refusal.isEmpty())
        return true;
    Say(refusal);
    focusPath();
    return false;
}

AuthResult CheckAuthFile(const QString& path, const QString& merchantNo)
{
    AuthResult out;
    QList<bankrec::Line> lines;
    out.refusal = ReadRecords(path, &lines);
    if (!out.refusal.isEmpty())
        return out;
    // The first pass only tests lengths and cuts fields, so a file of the wrong layout is refused
    // before any query runs. The length is in bytes, as the fields are cut by byte position.
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray& l = lines[i].bytes;
        if (l.size() != 196) {
            out.refusal = RecordMessage(i + 1, QStringLiteral(" 筆資料內容長度錯誤，無法轉入此檔！"));
            out.records.clear();
            return out;
        }
        AuthRecord r;
        r.date = bankrec::Field(l, 1, 8);
        r.cardNo = bankrec::Field(l, 19, 16);
        const QString billNo = bankrec::Field(l, 112, 15);
        // Only the last five characters of the bill number give the fee month: one that ends in
        // 11203 passes 11203 to RocToAdYearMonth. A shorter number is passed whole.
        r.feeYm = RocToAdYearMonth(billNo.size() > 5 ? billNo.right(5) : billNo);
        r.mrchNo = bankrec::Field(l, 127, 11);
        out.records << r;
    }
    for (int i = 0; i < out.records.size(); ++i) {
        AuthRecord& r = out.records[i];
        QString reason;
        if (r.mrchNo != merchantNo) {
            reason = QStringLiteral(" 筆資料的學園編號錯誤，無法轉入此檔！");
        } else if (!IsDate(r.date)) {
            reason = QStringLiteral(" 筆資料的授權日期錯誤，無法轉入此檔！");
        } else {
            bool ok = true;
            // The query ignores case and surrounding blanks, so a card number stored in a
            // different case is still found and then gets the card number message below instead of
            // the student one. If several students share the card, the lowest STUD_NO is taken.
            const QStringList row = FirstRowOf(
                QStringLiteral("Select NAME_CHI, CARD_NO, STUD_NO From StudentMaster Where Upper(Trim(CARD_NO)) = Upper(") +
                    SqlLiteral(r.cardNo) + QStringLiteral(") Order By STUD_NO"),
                &ok);
            // An empty NAME_CHI counts as no student, even though the name is not used further.
            if (!ok || row.isEmpty() || row[0].isEmpty())
                reason = QStringLiteral(" 筆資料的【學號】錯誤，無法轉入此檔！");
            else if (row[1] != r.cardNo)
                reason = QStringLiteral(" 筆資料的【Velmont銀行學生帳卡號】錯誤，無法轉入此檔！");
            else
                r.studNo = row[2];
        }
        if (!reason.isEmpty()) {
            out.refusal = RecordMessage(i + 1, reason);
            // The records are emptied on each refusal, so a caller cannot go on with the part that
            // had passed.
            out.records.clear();
            return out;
        }
        bool ok = true;
        const long long lines = FetchSingleValue(QStringLiteral("Select Count(*) From FeeResult Where STUD_NO = ") +
                                                     SqlLiteral(r.studNo) + QStringLiteral(" And FEE_YM = ") +
                                                     SqlLiteral(r.feeYm),
                                                 &ok)
                                    .toLongLong();
        if (!ok) {
            out.refusal = QStringLiteral("無法讀取學費資料，無法轉入此檔！");
            out.records.clear();
            return out;
        }
        // An authorisation without a fee row does not refuse the file. Its update will match
        // nothing, so it is counted here for the closing message.
        if (lines == 0)
            ++out.stampsNothing;
    }
    return out;
}

bool StampAuthorisations(const QList<AuthRecord>& records)
{
    SaveTransaction tx;
    // Each update sets the date rather than adding to anything, so running the same file again
    // gives the same result. If two records name the same student and month, the later one in the
    // file wins.
    for (const AuthRecord& r : records)
        if (!tx.exec(QStringLiteral("Update FeeResult Set UPLOAD_DATE = ") + SqlLiteral(r.date) +
                     QStringLiteral(" Where STUD_NO = ") + SqlLiteral(r.studNo) + QStringLiteral(" And FEE_YM = ") +
                     SqlLiteral(r.feeYm)))
            break;
    // The loop stops at the first statement that fails, and the answer is left to commit.
    return tx.commit();
}

frmFeeResultDownLoad::frmFeeResultDownLoad(QWidget* parent)
    : BankImportWindow({QStringLiteral("frmFeeResultDownLoad"), QStringLiteral("電子帳單授權檔案作業"),
                        QStringLiteral("FeeResultDownLoad"), QStringLiteral("TransFile"), QStringLiteral("轉入檔案"),
                        QStringLiteral("電子帳單授權檔案作業.doc")},
                       QStringLiteral("下載電子帳單授權檔(txt)"), gAuthDownloadDir, parent)
{
}

void frmFeeResultDownLoad::run()
{
    // The import asks for the Print right alone, although toolbarMayRun is also content with
    // Update or Add.
    if (!HasRight(QStringLiteral("Print"), false)) {
        Say(QStringLiteral("無列印權限！"));
        return;
    }
    if (!checkFile(QStringLiteral("AUTH_TRX_")))
        return;
    AuthResult result;
    bool stamped = false;
    {
        // The block ends the life of wait before any message is shown below.
        HourGlass wait;
        ReportStatus(QStringLiteral("檢查檔案內容正確性 ..."));
        result = CheckAuthFile(path(), gMrchNo);
        if (result.refusal.isEmpty()) {
            ReportStatus(QStringLiteral("轉入授權資料 ..."));
            stamped = StampAuthorisations(result.records);
        }
    }
    ReportStatus(QString());
    if (!result.refusal.isEmpty()) {
        Say(result.refusal);
        focusPath();
        return;
    }
    // A failed write ends here without a closing message, so success is not announced.
    if (!stamped)
        return;
    QString text = QStringLiteral("檔案轉入完畢！");
    if (result.stampsNothing > 0)
        text += QStringLiteral("\r\r其中 %1 筆授權資料沒有對應的學費資料，未更新任何資料。").arg(result.stampsNothing);
    Say(text);
}

CardPaymentResult CheckCardPaymentFile(const QString& path)
{
    CardPaymentResult out;
    QList<bankrec::Line> lines;
    out.refusal = ReadRecords(path, &lines);
    if (!out.refusal.isEmpty())
        return out;
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray& l = lines[i].bytes;
        if (l.size() != 182) {
            out.refusal = RecordMessage(i + 1, QStringLiteral(" 筆資料內容長度錯誤，無法轉入此檔！"));
            out.payments.clear();
            return out;
        }
        CardPayment p;
        // The number is kept in the payment because later messages, also those after booking, must
        // still name the record.
        p.number = i + 1;
        p.date = bankrec::Field(l, 1, 8);
        p.cardNo = bankrec::Field(l, 69, 16);
        p.name = bankrec::Field(l, 89, 40);
        p.amount = Currency::fromText(bankrec::Field(l, 129, 13));
        // The same field is read twice: once for the value and once for the text of what is wrong
        // with it. A fault is only reported in the second pass, after student, fee month and date.
        p.amountFault = AmountFault(bankrec::Field(l, 129, 13));
        p.receCode = bankrec::Field(l, 142, 1);
        out.payments << p;
    }
    for (CardPayment& p : out.payments) {
        bool ok = true;
        // The inner select finds the student's latest FEE_YM, and the payment is booked to that
        // month whatever its own date. An empty result means that the student has no fee rows.
        const QStringList row = FirstRowOf(
            QStringLiteral("Select NAME_CHI, STUD_NO, (Select Max(FEE_YM) From FeeResult R Where R.STUD_NO = "
                           "StudentMaster.STUD_NO) From StudentMaster Where Upper(Trim(CARD_NO)) = Upper(") +
                SqlLiteral(p.cardNo) + QStringLiteral(") Order By STUD_NO"),
            &ok);
        QString reason;
        // The name in the file must match the stored one apart from case, so a right card number
        // under another name is refused too.
        if (!ok || row.isEmpty() || row[1].isEmpty() || p.name.toUpper() != row[0].toUpper())
            reason = QStringLiteral(" 筆資料的【Velmont銀行學生帳卡號】錯誤，無法轉入此檔！");
        else if (row[2].isEmpty())
            reason = QStringLiteral(" 筆資料無【學費計算】資料，無法轉入此檔！");
        else if (!IsDate(p.date))
            reason = QStringLiteral(" 筆資料的繳款日期錯誤，無法轉入此檔！");
        else if (!p.amountFault.isEmpty())
            reason = QStringLiteral(" 筆資料的金額錯誤（") + p.amountFault + QStringLiteral("），無法轉入此檔！");
        if (!reason.isEmpty()) {
            out.refusal = RecordMessage(p.number, reason);
            out.payments.clear();
            return out;
        }
        p.studNo = row[1];
        p.feeYm = row[2];
    }
    return out;
}

CardBooking BookCardPayments(const QList<CardPayment>& payments, const QString& fileName,
                             const std::function<void(const QString&)>& status)
{
    CardBooking out;
    // QuietWhenBusy is set up before the transaction, so that a refusal at its start can be passed
    // on as busy and worded by the caller.
    QuietWhenBusy quiet;
    SaveTransaction tx;
    if (!tx.ok()) {
        out.busy = quiet.refused();
        return out;
    }
    FilePlan plan;
    ShareLedger ledger;
    QHash<QString, Currency> earlier;  // what earlier files booked per student, day and source, not yet matched
    for (const CardPayment& p : payments) {
        if (status)
            status(QStringLiteral("轉入 ") + p.name + QStringLiteral(" 已繳款資料 ..."));
        // Zero and negative amounts are skipped and appear in neither booked nor already.
        if (p.amount <= Currency())
            continue;
        // Student, day and source together identify what earlier files may have booked. The sum is
        // read once per key and then used up in memory.
        const QString key = p.studNo + u'|' + p.date + u'|' + p.receCode;
        if (!earlier.contains(key)) {
            // Rows of account-card files: no RECE_NO, a file's name in REMK.
            bool ok = true;
            const QString sum = FetchSingleValue(
                QStringLiteral("Select Sum(RECE_AMT) From FeeReceive Where STUD_NO = ") + SqlLiteral(p.studNo) +
                    QStringLiteral(" And RECE_DATE = ") + SqlLiteral(p.date) + QStringLiteral(" And RECE_CODE = ") +
                    SqlLiteral(p.receCode) + QStringLiteral(" And RECE_NO Is Null And REMK <> ") + SqlLiteral(fileName) +
                    QStringLiteral(" And Upper(REMK) Like '%.TXT'"),
                &ok);
            // Leaving here or after ReadClassesOwing skips the commit, and none of the planned
            // receipts has been turned into statements yet.
            if (!ok)
                return out;
            earlier.insert(key, Currency::fromText(sum));
        }
        Currency& left = earlier[key];
        // If earlier files booked 3000 under this key and this file has three payments of 1500,
        // the first leaves 1500, the second leaves 0, and both go to already. The third exceeds 0
        // and is booked as new.
        if (p.amount <= left) {
            left -= p.amount;
            out.already << p;
            continue;
        }
        std::vector<ClassOwing> classes;
        if (!ReadClassesOwing(p.studNo, p.feeYm, ledger, &classes))
            return out;
        bool any = false;
        for (const ClassShare& s : SplitPayment(p.amount, classes)) {
            if (s.amount <= Currency())
                continue;
            plan.receipts << ReceiptRow{p.studNo, p.feeYm, s.classNo, p.date, p.receCode, QString(), s.amount, false};
            // Receipts are written only after the loop, so the database does not show them yet.
            // The ledger carries them to ReadClassesOwing, so a second payment by the same student
            // is not split over amounts the first one has covered.
            ledger.add(p.studNo, p.feeYm, s.classNo, s.amount);
            any = true;
        }
        // This counts payments, not receipts: one payment split over three classes adds three rows
        // to the plan but 1 here.
        if (any)
            ++out.booked;
    }
    for (const QString& sql : BookingStatements(plan, fileName, CurrentDateText(), CurrentTimeText()))
        if (!tx.exec(sql))
            break;
    out.done = tx.commit();
    return out;
}

frmFeeReceiveDownLoad::frmFeeReceiveDownLoad(QWidget* parent)
    : BankImportWindow({QStringLiteral("frmFeeReceiveDownLoad"), QStringLiteral("代收管道收費檔案轉入"),
                        QStringLiteral("FeeReceiveDownLoad"), QStringLiteral("TransFile"), QStringLiteral("轉入檔案"),
                        QStringLiteral("代收管道收費檔案轉入.doc")},
                       QStringLiteral("下載已繳款金額資料檔(txt)"), gPayDownloadDir, parent)
{
}

void frmFeeReceiveDownLoad::run()
{
    if (!HasRight(QStringLiteral("Print"), false)) {
        Say(QStringLiteral("無列印權限！"));
        return;
    }
    if (!checkFile(QStringLiteral("PAYMENT_INFO")))
        return;
    // The bare name without its folder identifies the file, so a copy in another folder counts as
    // the same file. BookCardPayments gets the same name and leaves its rows out of the earlier
    // sums.
    const QString fileName = QFileInfo(path()).fileName();
    bool ok = true;
    const bool imported = FileImported(fileName, &ok);
    if (!ok)
        return;
    if (imported) {
        Say(QStringLiteral("此檔案已轉檔過！"));
        focusPath();
        return;
    }
    CardPaymentResult result;
    CardBooking booking;
    {
        HourGlass wait;
        ReportStatus(QStringLiteral("檢查檔案內容正確性 ..."));
        result = CheckCardPaymentFile(path());
        if (result.refusal.isEmpty()) {
            ReportStatus(QStringLiteral("轉入已繳款資料 ..."));
            // The callback shows each payer's name in the status line while the booking runs.
            booking = BookCardPayments(result.payments, fileName, [this](const QString& t) { ReportStatus(t); });
        }
    }
    ReportStatus(QString());
    if (!result.refusal.isEmpty()) {
        Say(result.refusal);
        focusPath();
        return;
    }
    // Busy is tested before done, because a booking that could not start is not done either and
    // would otherwise end without a word.
    if (booking.busy) {
        Say(QStringLiteral("資料庫使用中，請稍後再試！"));
        return;
    }
    if (!booking.done)
        return;
    if (booking.already.isEmpty()) {
        Say(QStringLiteral("檔案轉入完畢！"));
        return;
    }
    QStringList lines;
    for (const CardPayment& p : booking.already)
        lines << QStringLiteral("第 %1 筆　").arg(p.number) + p.name + QStringLiteral("　") + p.date +
                     QStringLiteral("　") + p.amount.toString() + QStringLiteral("　") + NotBookedReason::AlreadyBooked;
    // The heading depends on whether anything was booked at all; in both cases the payments set
    // aside are listed, so the user can compare them with earlier files.
    Say((booking.booked > 0 ? QStringLiteral("檔案轉入完畢！") : QStringLiteral("此檔案的繳款資料都已入帳過，未轉入任何資料！")) +
        QStringLiteral("\r\r下列繳款資料未入帳：\r") + TenLineList(lines));
}
