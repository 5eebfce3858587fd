/*
 * Makes the e-bill files for the latest fee month and marks the billed fee lines in the database.
 * The window's run first refuses a month that was already sent or has gaps in its data, then reads
 * the selection and the arrears and lets BuildEBillFiles turn them into bytes. The files are
 * written under temporary names and renamed once all are complete. The marks and the signer texts
 * follow in one transaction, and the files are removed again if it fails. The marks matter a month
 * later, when they decide which lines count as sent.
 */
#include "EBillUpload.h"

#include "BankRecord.h"
#include "Folders.h"
#include "RunState.h"
#include "WindowConventions.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"
#include "basRights.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace {

// The condition that a fee line's student has a card.
const QString kHasCard = QStringLiteral(
    "(Select Max(Trim(SM.CARD_NO)) From StudentMaster SM Where SM.STUD_NO = FeeResult.STUD_NO) <> ''");

// Returns false when anything fails, and may then leave a partial file behind, which the caller
// has to remove.
bool WriteWhole(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    const QFileDevice::Permissions mine = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // The permissions given to open apply to a newly created file; setting them again covers a
    // file left from an earlier run.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate, mine) || !f.setPermissions(mine))
        return false;
    // The flush brings a full disk to light here, since close returns no result.
    const bool ok = f.write(bytes) == bytes.size() && f.flush();
    f.close();
    return ok;
}

}  // namespace

// Gives the fee lines in the order that BuildEBillFiles needs for its grouping. When it returns
// false the list may be partly filled and must not be used.
bool ReadEBillSelection(const QString& feeYm, QList<EBillEntry>* selection)
{
    selection->clear();
    const QString prevYm = PreviousMonth(feeYm);
    // The subqueries use Max or Count, so each yields a single value even when several rows match.
    // A student with no StudentMaster row or a null CARD_NO yields null, which fails the
    // comparison in kHasCard and leaves the line out. The count of sent lines is per student, so
    // it repeats on each of that student's entries.
    OdbcReader r(
        QStringLiteral("Select STUD_NO, CLASS_NO, FEE_YM, FEE_CODE, FEE_AMT, REMK, "
                       "(Select Max(Trim(SM.CARD_NO)) From StudentMaster SM Where SM.STUD_NO = FeeResult.STUD_NO), "
                       "(Select Max(C.CLASS_NAME_CHI) From ClassMaster C Where C.CLASS_NO = FeeResult.CLASS_NO), "
                       "(Select Max(F.FEE_DESC) From CodeFee F Where F.FEE_CODE = FeeResult.FEE_CODE), "
                       "(Select Count(*) From FeeResult P Where P.STUD_NO = FeeResult.STUD_NO And P.FEE_YM = ") +
        SqlLiteral(prevYm) +
        QStringLiteral(" And Trim(P.UPLOAD_FILE) <> '') From FeeResult Where FEE_YM = ") + SqlLiteral(feeYm) +
        QStringLiteral(" And ") + kHasCard + QStringLiteral(" Order By STUD_NO, CLASS_NO, FEE_CODE"));
    while (r.next()) {
        EBillEntry e;
        e.studNo = r.text(1);
        e.classNo = r.text(2);
        e.feeYm = r.text(3);
        e.feeCode = r.text(4);
        e.amount = Currency::fromText(r.text(5));
        e.remk = r.text(6);
        e.cardNo = r.text(7);
        e.className = r.text(8);
        e.feeDesc = r.text(9);
        e.prevSentCount = r.text(10).toInt();
        selection->append(e);
    }
    return r.ok();
}

// Compares, for each student, the fees of the previous month that were sent with the receipts
// booked for that month. The student must also have a fee line in the current month and a card. As
// with the selection, a false result means that the list may be incomplete.
bool ReadArrears(const QString& feeYm, QList<ArrearsEntry>* arrears)
{
    arrears->clear();
    const QString prevYm = PreviousMonth(feeYm);
    OdbcReader r(
        QStringLiteral("Select STUD_NO, Sum(FEE_AMT), "
                       "(Select Sum(R.RECE_AMT) From FeeReceive R Where R.STUD_NO = FeeResult.STUD_NO And R.FEE_YM = ") +
        SqlLiteral(prevYm) +
        QStringLiteral(" And R.RECE_CODE In ('1', '2', '6')), "
                       "(Select Max(Trim(SM.CARD_NO)) From StudentMaster SM Where SM.STUD_NO = FeeResult.STUD_NO) "
                       "From FeeResult Where FEE_YM = ") +
        SqlLiteral(prevYm) +
        QStringLiteral(" And Trim(UPLOAD_FILE) <> '' And STUD_NO In (Select STUD_NO From FeeResult Where FEE_YM = ") +
        SqlLiteral(feeYm) + QStringLiteral(" And ") + kHasCard + QStringLiteral(") Group By STUD_NO Order By STUD_NO"));
    while (r.next()) {
        const Currency fees = Currency::fromText(r.text(2));
        const Currency paid = Currency::fromText(r.text(3));
        // Fees of 1000 with 600 received leave 400 owing. A student who paid exactly or too much
        // is not listed.
        if (fees > paid)
            arrears->append({r.text(1), r.text(4), fees - paid});
    }
    return r.ok();
}

// Lists the texts that the bank's records cannot hold, one line for each run of entries with the
// same student number and one for the signer block. An empty list means that there is nothing to
// ask the user.
QStringList UnwritableEBillLines(const QList<EBillEntry>& selection, const SignerBlock& signer)
{
    QStringList lines;
    QString student, fields;
    // Closes the line of the student just finished. Before the first student fields is empty, so
    // nothing is added.
    auto flush = [&] {
        if (!fields.isEmpty())
            lines << QStringLiteral("學號：") + student + QStringLiteral("　") + fields;
        fields.clear();
    };
    for (const EBillEntry& e : selection) {
        if (e.studNo != student) {
            flush();
            student = e.studNo;
        }
        const QString f = bankrec::UnwritableFields({{QStringLiteral("學號"), e.studNo},
                                                     {QStringLiteral("班級名稱"), e.className},
                                                     {QStringLiteral("收費項目"), e.feeDesc},
                                                     {QStringLiteral("備註"), e.remk}});
        // A student's entries often repeat the same class name, so a finding already in the line
        // is not added again.
        if (!f.isEmpty() && !fields.contains(f))
            fields += (fields.isEmpty() ? QString() : QStringLiteral("、")) + f;
    }
    // The loop flushes when the student changes, so the last one has to be closed here.
    flush();
    QList<bankrec::NamedText> block;
    for (int i = 0; i < 3; ++i) {
        block.append({QStringLiteral("職稱%1").arg(i + 1), signer.titles[i]});
        block.append({QStringLiteral("姓名%1").arg(i + 1), signer.names[i]});
    }
    block.append({QStringLiteral("備註"), signer.remark});
    const QString sign = bankrec::UnwritableFields(block);
    if (!sign.isEmpty())
        lines << QStringLiteral("電子帳單相關人員：") + sign;
    return lines;
}

frmFeeResultUpload::frmFeeResultUpload(QWidget* parent)
    : BankFileWindow({QStringLiteral("frmFeeResultUpload"), QStringLiteral("產生電子帳單上傳至Velmont銀行"),
                      QStringLiteral("FeeResultUpload"), QStringLiteral("MakeFile"), QStringLiteral("產生檔案"),
                      QStringLiteral("產生電子帳單上傳至Velmont銀行.doc")},
                     parent)
{
    auto* label = new QLabel(QStringLiteral("請輸入電子帳單上相關人員的【職稱】、【姓名】及【備註】："), this);
    label->setObjectName(QStringLiteral("Label1"));
    body()->addWidget(label);
    auto* grid = new QGridLayout;
    static const char* kNumbers[3] = {"一", "二", "三"};
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::fromUtf8(kNumbers[i]);
        auto* lt = new QLabel(QStringLiteral("職稱（") + n + QStringLiteral("）："), this);
        lt->setObjectName(QStringLiteral("lblVOCA_DESC(%1)").arg(i));
        titles_[i] = new QLineEdit(this);
        titles_[i]->setObjectName(QStringLiteral("txtVOCA_DESC(%1)").arg(i));
        // Three double-byte characters fill the 6-byte title field of the bill record.
        titles_[i]->setMaxLength(3);
        auto* ln = new QLabel(QStringLiteral("姓名（") + n + QStringLiteral("）："), this);
        ln->setObjectName(QStringLiteral("lblNAME_CHI(%1)").arg(i));
        names_[i] = new QLineEdit(this);
        names_[i]->setObjectName(QStringLiteral("txtNAME_CHI(%1)").arg(i));
        // Four double-byte characters fill the 8-byte name field.
        names_[i]->setMaxLength(4);
        grid->addWidget(lt, i, 0);
        grid->addWidget(titles_[i], i, 1);
        grid->addWidget(ln, i, 2);
        grid->addWidget(names_[i], i, 3);
    }
    auto* lr = new QLabel(QStringLiteral("備註："), this);
    lr->setObjectName(QStringLiteral("lblREMK"));
    remark_ = new QPlainTextEdit(this);
    remark_->setObjectName(QStringLiteral("txtREMK"));
    remark_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // QPlainTextEdit has no length limit of its own. setPlainText fires this signal again, but the
    // text is then 45 characters long and the second call does nothing.
    connect(remark_, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = remark_->toPlainText();
        if (t.size() > 45)
            remark_->setPlainText(t.left(45));
    });
    grid->addWidget(lr, 3, 0);
    grid->addWidget(remark_, 3, 1, 1, 3);
    body()->addLayout(grid);
    auto* caption = new QLabel(QStringLiteral("請按【產生檔案】按鈕，以產生電子帳單檔案"), this);
    caption->setObjectName(QStringLiteral("lblCAPTION"));
    body()->addWidget(caption);
    auto* make = new QPushButton(QStringLiteral("產生檔案"), this);
    make->setObjectName(QStringLiteral("cmdMAKE_FILE"));
    make->setAutoDefault(false);
    body()->addWidget(make);
    connect(make, &QPushButton::clicked, this, &frmFeeResultUpload::run);
    for (int i = 0; i < 3; ++i) {
        SetFieldConventions(titles_[i], true);
        SetFieldConventions(names_[i], true);
    }
    SetFieldConventions(remark_, true);
    InstallFieldConventions(this);
    // Comes last because it fills widgets created above.
    LoadSignerFields();
}

void frmFeeResultUpload::LoadSignerFields()
{
    // Cleared first, so that the fields are blank when the query gives no row.
    for (int i = 0; i < 3; ++i) {
        titles_[i]->clear();
        names_[i]->clear();
    }
    remark_->clear();
    OdbcReader r(QStringLiteral("Select PDF_VOCA_DESC_1, PDF_VOCA_DESC_2, PDF_VOCA_DESC_3, PDF_NAME_CHI_1, "
                                "PDF_NAME_CHI_2, PDF_NAME_CHI_3, PDF_REMK From CorpMaster"),
                 gDbc2, gStmt2);
    if (!r.next())
        return;
    for (int i = 0; i < 3; ++i) {
        // The columns count from 1: titles are 1 to 3, names 4 to 6 and the remark 7.
        titles_[i]->setText(r.text(1 + i));
        names_[i]->setText(r.text(4 + i));
    }
    remark_->setPlainText(r.text(7));
}

// The trimmed texts taken here go both into the bill records and back into CorpMaster, so the next
// opening shows what was last billed.
SignerBlock frmFeeResultUpload::signer() const
{
    SignerBlock s;
    for (int i = 0; i < 3; ++i) {
        s.titles[i] = TrimText(titles_[i]->text());
        s.names[i] = TrimText(names_[i]->text());
    }
    s.remark = TrimText(remark_->toPlainText());
    return s;
}

// The order of the steps matters. Checks and questions come first, then the files, then the
// database, so an early return before the folder is prepared has written nothing.
void frmFeeResultUpload::run()
{
    if (!HasRight(QStringLiteral("Print"), false)) {
        Say(QStringLiteral("無列印權限！"));
        return;
    }
    EBillRun eb;
    eb.date = CurrentDateText();
    eb.mrchNo = gMrchNo;
    eb.prevBalFeeCode = gPrevBalFeeCode.isEmpty() ? QStringLiteral("00") : gPrevBalFeeCode;
    eb.signer = signer();
    const QDir folder(gFeeUploadDir);
    // The names carry the current date, so a second run on the same day meets the check for
    // existing files further down.
    const QString billPath = folder.absoluteFilePath(QStringLiteral("31_") + eb.mrchNo + u'_' + eb.date + QStringLiteral(".txt"));
    const QString itemPath = folder.absoluteFilePath(QStringLiteral("32_") + eb.mrchNo + u'_' + eb.date + QStringLiteral(".txt"));
    const QString prevPath =
        folder.absoluteFilePath(QStringLiteral("31_") + eb.mrchNo + QStringLiteral("_前") + eb.date + QStringLiteral(".txt"));

    bool ok = true;
    // The year comes first in YYYYMM, so the greatest text is also the latest month. An empty
    // table gives no value, which is handled below.
    eb.feeYm = FetchSingleValue(QStringLiteral("Select Max(FEE_YM) From FeeResult"), &ok);
    if (!ok)
        return;
    if (eb.feeYm.isEmpty()) {
        Say(QStringLiteral("您沒有任何的學費計算結果資料，請先執行【學費計算資料】"));
        return;
    }
    const QString ym = SqlLiteral(eb.feeYm);
    // A single marked line is enough to treat the month as already sent.
    const long long sent = FetchSingleValue(QStringLiteral("Select Count(*) From FeeResult Where FEE_YM = ") + ym +
                                                QStringLiteral(" And (Trim(UPLOAD_DATE) <> '' Or Trim(UPLOAD_FILE) <> '')"),
                                            &ok)
                               .toLongLong();
    // A failed count must not pass for zero, or a sent month could be billed again.
    if (!ok)
        return;
    if (sent > 0) {
        Say(QStringLiteral("本月份已有產生過上傳檔案！"));
        return;
    }
    {
        QStringList lines;
        // Finds classes not marked as ended that have fee details for the month but no calculated
        // results. Their students would otherwise be missing from the files without notice.
        OdbcReader r(QStringLiteral("Select CLASS_NO, CLASS_NAME_CHI From ClassMaster Where END_YN <> 'Y' And CLASS_NO In "
                                    "(Select CLASS_NO From ClassFeeDetail Where FEE_YM = ") +
                     ym + QStringLiteral(") And CLASS_NO Not In (Select CLASS_NO From FeeResult Where FEE_YM = ") + ym +
                     QStringLiteral(")"));
        while (r.next())
            lines << QStringLiteral("班級編號：") + r.text(1) + QStringLiteral("　　班級名稱：") + r.text(2);
        // The loop ends on a failure as well as after the last row, so the two are told apart
        // here.
        if (!r.ok())
            return;
        if (!lines.isEmpty()) {
            Say(QStringLiteral("以下班級缺【學費計算】的資料，請先執行【學費管理】功能的【學費計算資料】\r\r") + TenLineList(lines));
            return;
        }
    }
    {
        QStringList lines;
        // ReadEBillSelection leaves out students without a card, so those with END_YN 'N' are
        // named here and the run stops until they have one.
        OdbcReader r(QStringLiteral("Select STUD_NO, NAME_CHI From StudentMaster Where STUD_NO In (Select STUD_NO From "
                                    "FeeResult Where FEE_YM = ") +
                     ym + QStringLiteral(") And (CARD_NO Is Null Or Trim(CARD_NO) = '') And END_YN = 'N' Order By STUD_NO"));
        while (r.next())
            lines << QStringLiteral("學號：") + r.text(1) + QStringLiteral("　　學生姓名：") + r.text(2);
        if (!r.ok())
            return;
        if (!lines.isEmpty()) {
            Say(QStringLiteral("以下學生缺【Velmont銀行學生帳卡號】的資料，請先執行【學生管理】功能的【產生學生資料上傳Velmont銀行】\r\r") +
                TenLineList(lines));
            return;
        }
    }

    QList<EBillEntry> selection;
    QList<ArrearsEntry> arrears;
    EBillOutput files;
    {
        // The block ends the hourglass before the messages below are shown.
        HourGlass wait;
        ReportStatus(QStringLiteral("檔案產生中，請稍候 ..."));
        if (!ReadEBillSelection(eb.feeYm, &selection) || !ReadArrears(eb.feeYm, &arrears)) {
            ReportStatus(QString());
            return;
        }
        files = BuildEBillFiles(selection, arrears, eb);
    }
    ReportStatus(QString());
    if (selection.isEmpty()) {
        Say(QStringLiteral("無符合條件的資料可產生檔案！"));
        return;
    }
    // The other students are still billed; the run stops here only when nobody is left.
    if (!files.overCredited.isEmpty()) {
        QStringList lines;
        for (const QString& s : files.overCredited)
            lines << QStringLiteral("學號：") + s;
        Say(QStringLiteral("以下學生的前期溢繳金額大於本月學費，不產生電子帳單：\r\r") + TenLineList(lines));
        if (files.billedStudents.isEmpty())
            return;
    }
    const bool withPrevious = !files.previous.isEmpty();
    QStringList targets{billPath, itemPath};
    // The previous-period file comes first here and in contents below. The write loop pairs the
    // two lists by index, so their order must stay the same.
    if (withPrevious)
        targets.prepend(prevPath);
    // Every target is checked before anything is written, so an existing file stops the run
    // without leaving part of a new set.
    for (const QString& t : targets) {
        if (QFileInfo::exists(t)) {
            Say(QStringLiteral("電子帳單檔案已存在，為免覆蓋之前上傳的檔案，請先將它移走：\r") + QDir::toNativeSeparators(t));
            return;
        }
    }
    const QStringList unwritable = UnwritableEBillLines(selection, eb.signer);
    // The user may go on despite the unwritable characters; declining leaves disk and database as
    // they were.
    if (!unwritable.isEmpty() && !Ask(UnwritableQuestion(unwritable)))
        return;
    if (!EnsurePrivateFolder(gFeeUploadDir)) {
        Say(QStringLiteral("電子帳單檔案無法寫入，請檢查資料夾：\r") + QDir::toNativeSeparators(gFeeUploadDir));
        return;
    }
    // Each file under a temporary name; the names only when all are complete.
    const QList<QByteArray> contents = withPrevious ? QList<QByteArray>{files.previous, files.bills, files.items}
                                                    : QList<QByteArray>{files.bills, files.items};
    QStringList temps;
    bool written = true;
    for (int k = 0; k < targets.size() && written; ++k) {
        // Listed before the write, so that a partly written file is removed too.
        temps << targets[k] + QStringLiteral(".tmp");
        written = WriteWhole(temps.last(), contents[k]);
    }
    auto removeAll = [](const QStringList& paths) {
        for (const QString& p : paths)
            QFile::remove(p);
    };
    if (!written) {
        removeAll(temps);
        Say(QStringLiteral("電子帳單檔案無法寫入，請檢查資料夾：\r") + QDir::toNativeSeparators(gFeeUploadDir));
        return;
    }
    QStringList done;
    for (int k = 0; k < targets.size(); ++k) {
        // QFile::rename does not replace an existing file, so one that appeared since the check
        // above also ends here. Files already renamed are taken back, because a partial set must
        // not remain; their old temporary names no longer exist, and removing those does nothing.
        if (!QFile::rename(temps[k], targets[k])) {
            removeAll(temps);
            removeAll(done);
            Say(QStringLiteral("電子帳單檔案無法寫入，請檢查資料夾：\r") + QDir::toNativeSeparators(gFeeUploadDir));
            return;
        }
        done << targets[k];
    }

    // The mark names the bill and item files, not the previous-period one. Next month a non-empty
    // UPLOAD_FILE is what makes ReadEBillSelection and ReadArrears count these lines as sent.
    const QString mark = billPath + u',' + itemPath;
    SaveTransaction tx;
    QStringList studs;
    for (const QString& s : files.billedStudents)
        studs << SqlLiteral(s);
    // Batches keep each statement short: 450 students go out as 200, 200 and 50. Students left out
    // as over-credited are not in the list and stay unmarked.
    for (qsizetype from = 0; from < studs.size() && tx.ok(); from += 200)
        tx.exec(QStringLiteral("Update FeeResult Set UPLOAD_FILE = ") + SqlLiteral(mark) +
                QStringLiteral(" Where FEE_YM = ") + ym + QStringLiteral(" And STUD_NO In (") +
                studs.mid(from, 200).join(u',') + QStringLiteral(")"));
    const SignerBlock sb = eb.signer;
    // There is no Where clause, so each CorpMaster row gets the texts; LoadSignerFields reads the
    // first row returned.
    tx.exec(QStringLiteral("Update CorpMaster Set PDF_VOCA_DESC_1 = ") + SqlLiteral(sb.titles[0]) +
            QStringLiteral(", PDF_VOCA_DESC_2 = ") + SqlLiteral(sb.titles[1]) + QStringLiteral(", PDF_VOCA_DESC_3 = ") +
            SqlLiteral(sb.titles[2]) + QStringLiteral(", PDF_NAME_CHI_1 = ") + SqlLiteral(sb.names[0]) +
            QStringLiteral(", PDF_NAME_CHI_2 = ") + SqlLiteral(sb.names[1]) + QStringLiteral(", PDF_NAME_CHI_3 = ") +
            SqlLiteral(sb.names[2]) + QStringLiteral(", PDF_REMK = ") + SqlLiteral(sb.remark));
    // Without the marks the month counts as unsent, so the files must go too; left in place, they
    // would block another run on the same day.
    if (!tx.commit()) {
        removeAll(done);
        return;
    }
    QString text = withPrevious ? QStringLiteral("檔案產生完畢，共有 3 筆 txt 檔案！\r\r") + QDir::toNativeSeparators(prevPath) + u'\r'
                                : QStringLiteral("檔案產生完畢，共有 2 筆 txt 檔案！\r\r");
    text += QDir::toNativeSeparators(billPath) + u'\r' + QDir::toNativeSeparators(itemPath) +
            QStringLiteral("\r\r是否要連結Velmont銀行網站？");
    // The answer decides only whether the bank's site is opened. The files and marks are already
    // in place.
    if (Ask(text))
        OpenVelmontBusinessSite();
    mnuEnd_Click();
}
