/*
 * Books banks' payment files into the fee tables and lists the payments that could not be booked.
 * ImportPaymentFolder hands the waiting files, in name order, to ImportPaymentFile, which compares
 * a file with any kept copy, filters its lines and lets the bank's planner fill a FilePlan. The
 * plan's inserts run in one transaction, and only after the commit is the file moved to the done
 * folder. Planners use ReadClassesOwing with a ShareLedger, so that shares planned earlier in the
 * same file count before the database holds them. Outcomes are gathered in ImportSummary, which
 * ImportSummaryText turns into the message.
 */
#include "PaymentBooking.h"

#include "Folders.h"
#include "QuietWhenBusy.h"
#include "RunState.h"
#include "PrintLayout.h"
#include "Workbook.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDate>
#include <QMap>

namespace {

// The separator keeps the parts apart: without it, student "12" with month "3..." and student
// "123" with month "..." could join into the same key.
QString Key(const QString& studNo, const QString& feeYm, const QString& classNo)
{
    return studNo + QChar(0x1F) + feeYm + QChar(0x1F) + classNo;
}

QString Num(Currency c) { return SqlLiteral(c.toString(), 1); }

// Values for kAuditCols, in exactly that order. A new row gets the same user, date and time as its
// entry and as its last change.
QString Audit(const QString& date, const QString& time)
{
    return SqlLiteral(gUserID) + QLatin1Char(',') + SqlLiteral(date) + QLatin1Char(',') + SqlLiteral(time) +
           QLatin1Char(',') + SqlLiteral(gUserID) + QLatin1Char(',') + SqlLiteral(date) + QLatin1Char(',') +
           SqlLiteral(time);
}

// Must stay in step with Audit: the inserts join the names and the values by position only.
const QString kAuditCols = QStringLiteral("ENTRY_ID, ENTRY_DATE, ENTRY_TIME, MODIFY_ID, MODIFY_DATE, MODIFY_TIME");

}  // namespace

// A class that has been given nothing yet yields a default Currency, which is zero, so callers
// need no check for a missing entry.
Currency ShareLedger::given(const QString& studNo, const QString& feeYm, const QString& classNo) const
{
    return given_.value(Key(studNo, feeYm, classNo));
}

void ShareLedger::add(const QString& studNo, const QString& feeYm, const QString& classNo, Currency amount)
{
    given_[Key(studNo, feeYm, classNo)] += amount;
}

// What a class owes is its fees, less its receipts in the database, less what the ledger has given
// it. With fees of 3000, receipts of 1000 and 500 planned from an earlier line, it owes 1500.
// Classes paid in full stay in the result, with zero or less. On false the contents of the result
// must not be used.
bool ReadClassesOwing(const QString& studNo, const QString& feeYm, const ShareLedger& ledger,
                      std::vector<ClassOwing>* classes)
{
    classes->clear();
    const QString where = QStringLiteral(" Where STUD_NO = ") + SqlLiteral(studNo) + QStringLiteral(" And FEE_YM = ") +
                          SqlLiteral(feeYm);
    // The map sorts by class number, so the classes come out in ascending order whatever the
    // second query returns.
    QMap<QString, Currency> owed;
    {
        OdbcReader r(QStringLiteral("Select CLASS_NO, Sum(FEE_AMT) From FeeResult") + where +
                     QStringLiteral(" Group By CLASS_NO Order By CLASS_NO"));
        while (r.next())
            owed[r.text(1)] = Currency::fromText(r.text(2));
        if (!r.ok())
            return false;
    }
    {
        OdbcReader r(QStringLiteral("Select CLASS_NO, Sum(RECE_AMT) From FeeReceive") + where +
                     QStringLiteral(" Group By CLASS_NO"));
        // Receipts of a class without a fee line are passed over; the [] operator would otherwise
        // add that class with a negative debt.
        while (r.next())
            if (owed.contains(r.text(1)))
                owed[r.text(1)] -= Currency::fromText(r.text(2));
        if (!r.ok())
            return false;
    }
    // The ledger is subtracted last because its shares are not in FeeReceive until the whole plan
    // is executed.
    for (auto it = owed.cbegin(); it != owed.cend(); ++it)
        classes->push_back({it.key(), it.value() - ledger.given(studNo, feeYm, it.key())});
    return true;
}

QString LatestFeeMonth(const QString& studNo, bool* ok)
{
    return FetchSingleValue(QStringLiteral("Select Max(FEE_YM) From FeeResult Where STUD_NO = ") + SqlLiteral(studNo), ok);
}

bool HasFeeLines(const QString& studNo, const QString& feeYm, bool* ok)
{
    return FetchSingleValue(QStringLiteral("Select Count(*) From FeeResult Where STUD_NO = ") + SqlLiteral(studNo) +
                                QStringLiteral(" And FEE_YM = ") + SqlLiteral(feeYm),
                            ok)
               .toLongLong() > 0;
}

// Returns at most two students: none, one, or two as the sign that the account number is
// ambiguous. An empty list means "no such student" only when the result is true.
bool FindStudentsByAccount(const QString& digits, QList<StudentHit>* hits)
{
    hits->clear();
    OdbcReader r(QStringLiteral("Select STUD_NO, NAME_CHI From StudentMaster Where VRTL_ACCT_NO = ") +
                 SqlLiteral(digits, 1) + QStringLiteral(" Order By STUD_NO"));
    // The size is tested first, so no third row is fetched.
    while (hits->size() < 2 && r.next())
        hits->append({r.text(1), r.text(2)});
    const bool ok = r.ok();
    r.close();
    return ok;
}

// Relies on BookingStatements writing the file name into REMK of the receipts. A result of false
// means "not imported" only if ok is true as well.
bool FileImported(const QString& fileName, bool* ok)
{
    return FetchSingleValue(QStringLiteral("Select Count(*) From FeeReceive Where REMK = ") + SqlLiteral(fileName), ok)
               .toLongLong() > 0;
}

// Only builds the SQL text; the caller must run all of it in one transaction, or receipts and
// history could disagree.
QStringList BookingStatements(const FilePlan& plan, const QString& fileName, const QString& date, const QString& time)
{
    QStringList out;
    const QString audit = Audit(date, time);
    // One row per class share, with the share as both the current and the original amount.
    for (const ReceiptRow& r : plan.receipts) {
        out << QStringLiteral("Insert Into FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT, "
                              "ORI_RECE_AMT, REMK, RECE_NO, ") +
                   kAuditCols + QStringLiteral(") Values (") + SqlLiteral(r.studNo) + u',' + SqlLiteral(r.feeYm) + u',' +
                   SqlLiteral(r.classNo) + u',' + SqlLiteral(r.receDate) + u',' + SqlLiteral(r.receCode) + u',' +
                   Num(r.amount) + u',' + Num(r.amount) + u',' + SqlLiteral(fileName) + u',' +
                   (r.withReceNo ? SqlLiteral(r.receNo) : QStringLiteral("Null")) +
                   u',' + audit + u')';
    }
    // One row per payment, with the full amount. A payment of 3000 split into 2000 and 1000 gives
    // two receipt rows above but a single history row of 3000 here.
    for (const HistoryRow& h : plan.history) {
        out << QStringLiteral("Insert Into FeeReceiveHistory (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, "
                              "RECE_AMT, ORI_RECE_AMT, REMK, RECE_NO, CORP_CODE, BANK_CODE, STUD_AMT, CORP_AMT, "
                              "ATM_AMT, TRAN_DATE, SAVE_DATE, ") +
                   kAuditCols + QStringLiteral(") Values (") + SqlLiteral(h.studNo) + u',' + SqlLiteral(h.feeYm) + u',' +
                   SqlLiteral(h.classNo) + u',' + SqlLiteral(h.receDate) + u',' + SqlLiteral(h.receCode) + u',' +
                   Num(h.amount) + u',' + Num(h.amount) + u',' + SqlLiteral(fileName) + u',' + SqlLiteral(h.receNo) +
                   u',' + SqlLiteral(h.corpCode) + u',' + SqlLiteral(h.bankCode) + u',' + Num(h.studAmt) + u',' +
                   Num(h.corpAmt) + u',' + Num(h.atmAmt) + u',' + SqlLiteral(h.tranDate) + u',' +
                   SqlLiteral(h.saveDate) + u',' + audit + u')';
    }
    return out;
}

// The file's extension stays in the name, so "A.txt" and "A.dat" get separate lists.
QString NotBookedListName(const QString& fileName) { return fileName + QStringLiteral("_未入帳.xlsx"); }

QString NotBookedListPath(const QString& doneDir, const QString& fileName)
{
    return QDir(QDir(doneDir).filePath(kNotBookedFolder)).filePath(NotBookedListName(fileName));
}

// ImportPaymentFile passes the pending path here, not the final one. False means that the folder,
// the saving or the access rights failed.
bool WriteNotBookedList(const QString& path, const QString& fileName, const QList<NotBooked>& list)
{
    if (!EnsurePrivateFolder(QFileInfo(path).path()))
        return false;
    xlsx::Workbook book;
    xlsx::Sheet sheet = book.sheet(1);
    const QStringList heads = {QStringLiteral("檔案"), QStringLiteral("行號"), QStringLiteral("虛擬帳號"),
                               QStringLiteral("繳款日期"), QStringLiteral("金額"), QStringLiteral("未入帳原因")};
    for (int c = 0; c < heads.size(); ++c)
        sheet.setText(1, c + 1, heads[c]);
    // The account and the date as text: a spreadsheet would drop the last of 16 digits and turn
    // a date into a number.
    sheet.setColumnNumberFormat(3, QStringLiteral("@"));
    sheet.setColumnNumberFormat(4, QStringLiteral("@"));
    sheet.setColumnNumberFormat(5, QStringLiteral("#,##0"));
    // Row 1 holds the headings, so the first payment goes to row 2.
    int row = 1;
    for (const NotBooked& n : list) {
        ++row;
        sheet.setText(row, 1, fileName);
        sheet.setNumber(row, 2, n.line);
        sheet.setText(row, 3, n.account);
        // Only a real calendar day is converted to the ROC form; other text is shown as it came,
        // so that the reader can see what the bank sent.
        const bool day = n.date.size() == 8 && QDate::fromString(n.date, QStringLiteral("yyyyMMdd")).isValid();
        sheet.setText(row, 4, day ? FormatRocDate(AdToRocDate(n.date)) : n.date);
        // A transfer's tenths are shown, not rounded away.
        if (!n.amountUnknown)
            sheet.setAmount(row, 5, n.amount.toDouble());
        sheet.setText(row, 6, n.reason);
    }
    sheet.freezePanes(2, 1);
    sheet.autoFitColumns();
    xlsx::PrintAsTable(sheet, 1);
    return book.saveAs(path) && bankrec::OwnerOnly(path);
}

// The deposit day is always a Wednesday. Monday to Friday lead to the Wednesday of the following
// week: Monday plus 9 days, Friday plus 5. Saturday plus 11 and Sunday plus 10 lead to the
// Wednesday one week later still. Text that is not a valid eight-digit date gives an empty string.
QString DepositDateOf(const QString& date)
{
    const QDate d = QDate::fromString(date, QStringLiteral("yyyyMMdd"));
    if (date.size() != 8 || !d.isValid())
        return {};
    // Qt: Monday 1 .. Sunday 7
    static const int kDays[8] = {0, 9, 8, 7, 6, 5, 11, 10};
    return d.addDays(kDays[d.dayOfWeek()]).toString(QStringLiteral("yyyyMMdd"));
}

// An empty list can mean no row or a failed query; only ok tells them apart.
QStringList FirstRowOf(const QString& sql, bool* ok)
{
    OdbcReader r(sql);
    QStringList row;
    if (r.next())
        for (int c = 1; c <= r.columns(); ++c)
            row << r.text(c);
    *ok = r.ok();
    r.close();
    return row;
}


// Returns the reason for refusing an amount field, or an empty string when it is acceptable. Zero
// passes here: the Ovra planner refuses it later as NoAmount.
QString AmountFault(const QString& field, bool tenths, bool mayBeBlank)
{
    if (field.isEmpty() && mayBeBlank)
        return {};
    if (!bankrec::IsDigits(field))
        return NotBookedReason::BadAmount;
    // Leading zeros fill the field; what is left must stay within the limit.
    QString digits = field;
    // The last digit is kept, so "0000" becomes "0" and not an empty text.
    while (digits.size() > 1 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    // A field in tenths counts ten times as many units, so its limit grows by the same factor.
    const qint64 limit = tenths ? kMaxPaymentUnits * 10 : kMaxPaymentUnits;
    // The length is tested before the conversion because toLongLong returns 0 on overflow, and a
    // huge number would then pass as being within the limit.
    if (digits.size() > 12 || digits.toLongLong() > limit)
        return NotBookedReason::TooLarge;
    return {};
}

// Keeps the totals and name lists in step with files, so outcomes should be added here and not
// appended to files directly.
void ImportSummary::add(const FileOutcome& f)
{
    files << f;
    if (f.kind == FileOutcome::Kind::Busy)
        busy = true;
    // A busy file counts as failed too, since it also waits for the next run.
    if (f.kind == FileOutcome::Kind::Failed || f.kind == FileOutcome::Kind::Busy)
        failedFiles << f.name;
    if (f.unmoved)
        unmovedFiles << f.name;
    if (f.kind == FileOutcome::Kind::Imported && f.notBooked > 0) {
        notBookedCount += f.notBooked;
        notBookedLists << (f.list.isEmpty() ? f.name + QStringLiteral("（未入帳清單無法寫入）") : QDir::toNativeSeparators(f.list));
    }
}

// Replays the other summary's files through the single add, which rebuilds the counts and lists
// instead of merging them separately.
void ImportSummary::add(const ImportSummary& other)
{
    for (const FileOutcome& f : other.files)
        add(f);
    busy = busy || other.busy;
}

bool ImportSummary::anyBooked() const
{
    for (const FileOutcome& f : files)
        if (f.kind == FileOutcome::Kind::Imported && f.booked > 0)
            return true;
    return false;
}

QString ImportSummaryText(const ImportSummary& s)
{
    QStringList lines;
    for (const FileOutcome& f : s.files) {
        QString line = f.name + QStringLiteral("：");
        switch (f.kind) {
        case FileOutcome::Kind::Imported:
            line += QStringLiteral("已轉入，入帳 %1 筆").arg(f.booked);
            if (f.notBooked > 0) {
                line += QStringLiteral("，未入帳 %1 筆").arg(f.notBooked);
                line += f.list.isEmpty() ? QStringLiteral("（未入帳清單無法寫入）")
                                         : QStringLiteral("，明細請見：\n　") + QDir::toNativeSeparators(f.list);
            }
            break;
        case FileOutcome::Kind::AlreadyImported:
            line += QStringLiteral("此檔案已轉檔過！未再轉入");
            break;
        case FileOutcome::Kind::Empty:
            line += QStringLiteral("此檔案無內容！");
            break;
        case FileOutcome::Kind::SameNameKept:
            line += QStringLiteral("與已轉入的同名檔案內容不同，未轉入任何資料，另存為：\n　") +
                    QDir::toNativeSeparators(f.keptAs);
            break;
        case FileOutcome::Kind::Failed:
            line += QStringLiteral("轉入失敗（") + f.why + QStringLiteral("），未轉入任何資料，檔案仍保留待下次轉入");
            break;
        case FileOutcome::Kind::Busy:
            line += QStringLiteral("未轉入，檔案仍保留待下次轉入");
            break;
        }
        if (f.unmoved)
            line += QStringLiteral("（無法移到已銷帳資料夾）");
        lines << line;
    }
    // The busy heading replaces the other two even when earlier files were booked; the lines below
    // still show those bookings.
    QString head = s.anyBooked() ? QStringLiteral("檔案轉入完畢！") : QStringLiteral("沒有轉入任何銷帳資料！");
    if (s.busy)
        head = QStringLiteral("資料庫使用中，請稍後再試！");
    return lines.isEmpty() ? head : head + QStringLiteral("\n\n") + lines.join(u'\n');
}

// Copies first and deletes afterwards, so a failed copy leaves the original waiting.
bool MoveToDoneFolder(const QString& payDir, const QString& doneDir, const QString& fileName)
{
    const QString from = QDir(payDir).filePath(fileName);
    const QString to = QDir(doneDir).filePath(fileName);
    // An existing target is taken to be this same file, so only the source is deleted.
    // ImportPaymentFile has compared the bytes before it gets here; another caller must do so too.
    if (QFileInfo::exists(to))
        return QFile::remove(from);
    if (!EnsurePrivateFolder(doneDir) || !QFile::copy(from, to))
        return false;
    bankrec::OwnerOnly(to);
    return QFile::remove(from);
}

QStringList WaitingFiles(const QString& payDir)
{
    // QDir treats an empty path as the current directory, so without this test the program's
    // working folder would be read as payment files.
    if (payDir.isEmpty())
        return {};
    return QDir(payDir).entryList(QDir::Files, QDir::Name);
}

namespace {

// A name in the folder that no file has yet: "name_2.ext", "name_3.ext" ...
QString FreeName(const QString& folder, const QString& fileName)
{
    // Only the last extension is split off: "a.b.txt" becomes "a.b_2.txt", then "a.b_3.txt" if
    // that is taken.
    const QFileInfo info(fileName);
    const QString base = info.completeBaseName();
    const QString ext = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    for (int n = 2;; ++n) {
        const QString path = QDir(folder).filePath(QStringLiteral("%1_%2%3").arg(base).arg(n).arg(ext));
        if (!QFileInfo::exists(path))
            return path;
    }
}

// The list written before the commit waits under this name until the booking is committed.
QString PendingList(const QString& list) { return list + QStringLiteral(".part"); }

// Puts a list left pending by an ending after the commit into its place.
void FinishPendingList(const QString& list)
{
    const QString pending = PendingList(list);
    if (!QFileInfo::exists(pending))
        return;
    // QFile::rename does not overwrite, so an older list has to go first.
    QFile::remove(list);
    QFile::rename(pending, list);
}

}  // namespace

// Failed and Busy leave the file in the payment folder for another run. The other outcomes try to
// take it out, and unmoved reports when that did not work.
FileOutcome ImportPaymentFile(const ImportSetup& setup, const QString& fileName, const LineFilter& keep,
                              const FilePlanner& planner)
{
    FileOutcome out;
    out.name = fileName;
    auto failed = [&](const QString& why) {
        out.kind = FileOutcome::Kind::Failed;
        out.why = why;
        return out;
    };
    const QString path = QDir(setup.payDir).filePath(fileName);
    QByteArray bytes;
    switch (bankrec::ReadFile(path, &bytes)) {
    case bankrec::FileRead::TooLarge:
        return failed(QStringLiteral("檔案過大，不是銀行的繳款檔案"));
    case bankrec::FileRead::Unreadable:
        return failed(QStringLiteral("檔案無法讀取"));
    case bankrec::FileRead::Done:
        break;
    }
    // A file of this name is kept already: the same bytes are that file again; other bytes are a
    // new file under a used name, kept apart unread so that none of its payments is lost.
    const QString kept = QDir(setup.doneDir).filePath(fileName);
    if (QFileInfo::exists(kept)) {
        QByteArray keptBytes;
        if (bankrec::ReadFile(kept, &keptBytes) != bankrec::FileRead::Done)
            return failed(QStringLiteral("已銷帳資料夾的同名檔案無法讀取"));
        // Equal bytes carry on below: the receipts in the database, not the kept copy, decide
        // whether the file was booked.
        if (keptBytes != bytes) {
            const QString folder = QDir(setup.doneDir).filePath(kSameNameFolder);
            const QString target = FreeName(folder, fileName);
            if (!EnsurePrivateFolder(folder) || !QFile::copy(path, target))
                return failed(QStringLiteral("同名檔案無法另存"));
            bankrec::OwnerOnly(target);
            out.kind = FileOutcome::Kind::SameNameKept;
            out.keptAs = target;
            out.unmoved = !QFile::remove(path);
            return out;
        }
    }
    QList<bankrec::Line> lines;
    for (const bankrec::Line& l : bankrec::RecordLines(bytes))
        if (!keep || keep(l))
            lines << l;
    bytes.clear();
    const QString list = NotBookedListPath(setup.doneDir, fileName);

    FilePlan plan;
    {
        // Everything the booking reads and writes under the write lock: no receipt booked at a
        // desk meanwhile can make a class over-paid.
        QuietWhenBusy quiet;
        SaveTransaction tx;
        if (!tx.ok()) {
            // Busy is told apart from other failures because it makes ImportPaymentFolder stop.
            if (quiet.refused()) {
                out.kind = FileOutcome::Kind::Busy;
                return out;
            }
            return failed(QStringLiteral("資料庫無法寫入"));
        }
        bool ok = true;
        const bool imported = FileImported(fileName, &ok);
        if (!ok)
            return failed(QStringLiteral("資料庫無法讀取"));
        // Nothing will be written, so the transaction ends before the file is moved. A file
        // already booked is reported as such even if the filter left no lines.
        if (imported || lines.isEmpty()) {
            tx.rollback();
            if (imported)
                FinishPendingList(list);
            setup.report(fileName + (imported ? QStringLiteral("此檔案已轉檔過！") : QStringLiteral("此檔案無內容！")));
            out.kind = imported ? FileOutcome::Kind::AlreadyImported : FileOutcome::Kind::Empty;
            out.unmoved = !MoveToDoneFolder(setup.payDir, setup.doneDir, fileName);
            return out;
        }
        if (!planner(fileName, lines, &plan))
            return failed(QStringLiteral("資料庫無法讀取"));
        // The Ovra planner counts in records the lines that keep their layout, even those refused
        // later. A file whose payments are all refused therefore still gets its list, while one
        // without a readable payment stays waiting.
        if (plan.records == 0)
            return failed(QStringLiteral("檔案中沒有正確的繳款資料"));
        if (setup.step && !setup.step("planned"))
            return failed(QStringLiteral("中斷"));
        // The statements are built once, so all rows of a file carry the same date and time. The
        // loop stops at the first error, and tx.ok() reports it below.
        for (const QString& sql : BookingStatements(plan, fileName, CurrentDateText(), CurrentTimeText()))
            if (!tx.exec(sql))
                break;
        if (!tx.ok())
            return failed(QStringLiteral("資料庫無法寫入"));
        // The list is written before the commit and put in place after it: an ending in between
        // leaves it pending, and the next run, finding the file booked, puts it in place.
        QFile::remove(PendingList(list));
        // Without its list the file is not booked at all, since the refused payments would
        // otherwise go unreported.
        if (!plan.notBooked.isEmpty() && !WriteNotBookedList(PendingList(list), fileName, plan.notBooked))
            return failed(QStringLiteral("未入帳清單無法寫入"));
        if (!tx.commit()) {
            // A list left here would describe a booking that did not take place.
            QFile::remove(PendingList(list));
            return failed(QStringLiteral("資料庫無法寫入"));
        }
    }
    // The booking stands from here on, so later trouble is reported through an empty list path or
    // unmoved, never as Failed.
    out.kind = FileOutcome::Kind::Imported;
    // Counts payments, not receipt rows: one payment split over two classes is one.
    out.booked = int(plan.history.size());
    out.notBooked = int(plan.notBooked.size());
    if (setup.step && !setup.step("committed"))
        return out;
    if (!plan.notBooked.isEmpty()) {
        FinishPendingList(list);
        // An empty path makes the summary say that the list could not be written.
        out.list = QFileInfo::exists(list) ? list : QString();
    }
    out.unmoved = !MoveToDoneFolder(setup.payDir, setup.doneDir, fileName);
    return out;
}

ImportSummary ImportPaymentFolder(const ImportSetup& setup, const LineFilter& keep, const FilePlanner& planner)
{
    ImportSummary summary;
    for (const QString& name : WaitingFiles(setup.payDir)) {
        summary.add(ImportPaymentFile(setup, name, keep, planner));
        // The remaining files are not tried and do not appear in the summary; they stay in the
        // folder for the next run.
        if (summary.busy)
            break;
    }
    return summary;
}
