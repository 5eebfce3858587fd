/*
 * Completes older rows of FeeReceiveHistory with bank fees and dates, and adds rows for payments
 * found in processed bank files but not in the history. CompleteHistoryFees and
 * CompleteHistoryDates ask the register what is due, fill rows broadly by SQL, reread the files so
 * that their exact values replace the broad ones, and mark the repairs done last. FileRereader
 * handles a file in steps: records become entries, entries get a student, and the planned updates
 * and inserts commit as one transaction. A failure leaves the repair due, so the whole must bear
 * being run again.
 */
#include "BankHistory.h"

#include "BankRecord.h"
#include "MessagePort.h"
#include "OvraImport.h"
#include "PaymentBooking.h"
#include "PaymentRules.h"
#include "RepairRegister.h"
#include "RunState.h"
#include "Settings.h"
#include "VelmontImport.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

QString Num(Currency c) { return SqlLiteral(c.toString(), 1); }
QString T(const QString& v) { return SqlLiteral(v); }

enum class Bank { Velmont, Ovra };
// Fees rewrites CORP_AMT and ATM_AMT and may add missing rows; Dates rewrites TRAN_DATE and
// SAVE_DATE and adds none.
enum class Pass { Fees, Dates };

// One payment of a processed file, as the import reads it.
struct Entry {
    QString corpCode, receDate, tranDate, saveDate, receCode, receNo, prefix, account;
    Currency amount;
    Currency corpAmt;  // the record's fee (Velmont: 15, a store payment's comes from slip or tier)
    Currency atmAmt;
    StudentHit student;
    QString name;  // the name of the account's student, valid or not ("" none found)
    // Set by identify: the payer passed the check, the amount is above zero and the student has a
    // fee month. On an entry that is not valid, student is left empty.
    bool valid = false;
};

// The processed files of a folder: plain files only, by name.
QStringList ProcessedFiles(const QString& dir)
{
    // An empty path would make QDir list the working directory, whose files would then be read as
    // bank files.
    if (dir.isEmpty())
        return {};
    return QDir(dir).entryList(QDir::Files | QDir::NoSymLinks, QDir::Name);
}

// A bank counts when it has a collection code and its done folder holds a file.
bool BankConfigured(const QString& bankNo, const QString& doneDir, bool* ok)
{
    const QString code = FetchSingleValue(
        QStringLiteral("Select Max(CORP_CODE) From CorpBankSetting Where BANK_NO = ") + T(bankNo), ok);
    return *ok && !code.isEmpty() && !ProcessedFiles(doneDir).isEmpty();
}

// Runs statements as one transaction; true when they committed (or there were none).
bool Commit(const QStringList& statements)
{
    if (statements.isEmpty())
        return true;
    SaveTransaction tx;
    for (const QString& sql : statements)
        if (!tx.exec(sql))
            break;
    return tx.commit();
}

class FileRereader {
public:
    FileRereader(const HistorySetup& setup, Bank bank, Pass pass) : setup_(setup), bank_(bank), pass_(pass) {}
    bool run();

private:
    bool readFile(const QString& name);
    bool entries(const QList<bankrec::Line>& lines, QList<Entry>* out);
    bool identify(Entry* e);
    bool plan(const QString& name, const Entry& e, int nth, QStringList* statements, FilePlan* inserts);
    QString keyWhere(const Entry& e) const;
    bool insertRow(const QString& name, const Entry& e, FilePlan* inserts);

    const HistorySetup& setup_;
    Bank bank_;
    Pass pass_;
    QString caNo_;
    QString bankNo() const { return bank_ == Bank::Velmont ? setup_.velmontBankNo : setup_.ovraBankNo; }
    QString doneDir() const { return bank_ == Bank::Velmont ? setup_.velmontDoneDir : setup_.ovraDoneDir; }
    // What the checks found for an account, and each student's latest fee month, for the run.
    struct Payer {
        StudentHit student;
        QString reason;
        QString name;  // the first student with the account number, also when refused
    };
    // Both maps live across files, so an account or student met again costs no further queries.
    // Refusals are remembered too; failed queries are not, as they end the run.
    QHash<QString, Payer> payers_;
    QHash<QString, QString> latest_;
};

bool FileRereader::run()
{
    bool ok = true;
    caNo_ = FetchSingleValue(QStringLiteral("Select Max(CA_NO) From CorpMaster"), &ok);
    if (!ok)
        return false;
    const QStringList files = ProcessedFiles(doneDir());
    // Files already committed stay so when a later one fails; the next run starts again from the
    // first.
    for (const QString& name : files)
        if (!readFile(name))
            return false;
    return true;
}

bool FileRereader::readFile(const QString& name)
{
    const QString path = QDir(doneDir()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowMessage(QStringLiteral("無法讀取已銷帳檔案：") + QDir::toNativeSeparators(path), QStringLiteral("檢查"),
                    MsgPort::Icon::Information);
        return false;
    }
    QList<bankrec::Line> lines;
    // Read as the import read it: a byte-order mark and lines of nothing are no records.
    for (const bankrec::Line& l : bankrec::RecordLines(file.readAll()))
        if (bank_ == Bank::Velmont || IsOvraPaymentLine(l.bytes))
            lines << l;
    // Closed before the removal below, because Windows refuses to delete a file that is still open
    // here.
    file.close();
    // For Ovra this also covers a file that has lines but no payment line. The file is removed and
    // counts as handled.
    if (lines.isEmpty()) {
        setup_.report(name + QStringLiteral("此檔案無內容！"));
        QFile::remove(path);
        return true;
    }
    QList<Entry> list;
    if (!entries(lines, &list))
        return false;
    setup_.report(QStringLiteral("檢查檔案內容正確性 ..."));
    for (Entry& e : list)
        if (!identify(&e))
            return false;
    setup_.report(QStringLiteral("轉入已繳款資料 ..."));
    // The k-th of identical payments in one file is the k-th such row of the file.
    QHash<QString, int> seen;
    QStringList statements;
    FilePlan inserts;
    for (const Entry& e : list) {
        setup_.report(QStringLiteral("轉入 ") + e.name + QStringLiteral(" 已繳款資料 ..."));
        if (!e.valid)
            continue;
        // Counted only for valid entries, because the key holds the student number. The map starts
        // at 0, so the first payment gets 1. Two records that differ only in their transaction
        // date share the key and count as identical.
        const int nth = ++seen[keyWhere(e)];
        if (!plan(name, e, nth, &statements, &inserts))
            return false;
    }
    // The inserts come after the updates, so an update planned above cannot touch a row added
    // here. Either all of the file's changes commit or none of them.
    statements << BookingStatements(inserts, name, CurrentDateText(), CurrentTimeText());
    return Commit(statements);
}

bool FileRereader::entries(const QList<bankrec::Line>& lines, QList<Entry>* out)
{
    const bool hasPrefix = !caNo_.isEmpty();
    if (bank_ == Bank::Velmont) {
        VelmontCodes codes(bankNo());
        for (const bankrec::Line& l : lines) {
            VelmontPayment p = ReadVelmontRecord(l.bytes, hasPrefix, bankNo());
            bool kept = false;
            // A false return from admit is a failure and ends the run; kept being false only skips
            // this record.
            if (!codes.admit(&p, &kept))
                return false;
            if (!kept || !p.fault.isEmpty())  // a record that breaks its layout is refused
                continue;
            Entry e;
            e.corpCode = p.corpCode;
            e.receDate = p.receDate;
            e.tranDate = p.tranDate;
            e.saveDate = p.saveDate;
            e.receCode = p.receCode;
            e.receNo = p.receNo;
            e.prefix = p.prefix;
            e.account = p.account;
            e.amount = p.amount;
            e.corpAmt = p.corpAmt;
            e.atmAmt = p.atmAmt;
            *out << e;
        }
        return true;
    }
    OvraCodes codes(bankNo());
    for (const bankrec::Line& l : lines) {
        const OvraPayment p = ReadOvraRecord(l.bytes, hasPrefix);
        bool kept = false;
        if (!codes.admit(p.corpCode, &kept))
            return false;
        if (!kept || !p.fault.isEmpty())
            continue;
        Entry e;
        e.corpCode = p.corpCode;
        e.receDate = p.receDate;
        e.tranDate = p.tranDate;
        e.saveDate = p.saveDate;
        e.receCode = p.receCode;
        e.receNo = p.receNo;
        e.prefix = p.prefix;
        e.account = p.account;
        e.amount = p.amount;
        e.corpAmt = p.corpAmt;
        e.atmAmt = p.atmAmt;
        *out << e;
    }
    return true;
}

bool FileRereader::identify(Entry* e)
{
    // The dates belong to the key because CheckPayer is given them: the same account may be judged
    // differently on another date.
    const QString key = e->prefix + u'|' + e->account + u'|' + e->receDate + u'|' + e->tranDate;
    auto it = payers_.constFind(key);
    if (it == payers_.cend()) {
        Payer p;
        if (!CheckPayer(e->receDate, e->tranDate, e->account, e->prefix, caNo_, &p.student, &p.reason))
            return false;
        p.name = TrimText(p.student.name);
        // A refused account still gets a name for the status line, taken from the first student
        // found under that number. The payment stays refused, since valid depends on an empty
        // reason.
        if (!p.reason.isEmpty() && bankrec::IsDigits(e->account)) {
            QList<StudentHit> hits;
            if (!FindStudentsByAccount(e->account, &hits))
                return false;
            if (!hits.isEmpty())
                p.name = TrimText(hits.first().name);
        }
        it = payers_.insert(key, p);
    }
    e->name = it->name;
    e->valid = it->reason.isEmpty() && e->amount > Currency();
    if (e->valid) {
        e->student = it->student;
        auto month = latest_.constFind(e->student.studNo);
        if (month == latest_.cend()) {
            bool ok = true;
            const QString ym = LatestFeeMonth(e->student.studNo, &ok);
            if (!ok)
                return false;
            month = latest_.insert(e->student.studNo, ym);
        }
        // A student without a fee month is refused here, so insertRow can count on a month in
        // latest_.
        e->valid = !month->isEmpty();
    }
    if (!e->valid) {
        e->student = {};
        setup_.report(QString());
    }
    return true;
}

// The history rows of the payment: student, day, source, amount and the account number (Ovra:
// its first 15 characters, as the import stores 15 or 16; Velmont: or none, as older rows have).
QString FileRereader::keyWhere(const Entry& e) const
{
    QString w = QStringLiteral(" Where STUD_NO = ") + T(e.student.studNo) + QStringLiteral(" And RECE_DATE = ") +
                T(e.receDate) + QStringLiteral(" And RECE_CODE = ") + T(e.receCode) + QStringLiteral(" And RECE_AMT = ") +
                Num(e.amount);
    if (bank_ == Bank::Ovra)
        return w + QStringLiteral(" And Substr(RECE_NO, 1, 15) = ") + T(e.receNo.left(15));
    // The brackets matter: plan appends a condition on REMK after this text, and without them the
    // Or would match rows without a number for any student and amount.
    return w + QStringLiteral(" And (RECE_NO = ") + T(e.receNo) + QStringLiteral(" Or RECE_NO Is Null Or RECE_NO = '')");
}

bool FileRereader::plan(const QString& name, const Entry& e, int nth, QStringList* statements, FilePlan* inserts)
{
    bool ok = true;
    const QString where = keyWhere(e);
    const QString sameFile = QStringLiteral(" And REMK = ") + T(name);
    // Sum over no rows gives NULL, which converts to 0 below, so a payment without a history row
    // has total 0 and same 0.
    const QStringList counts = FirstRowOf(QStringLiteral("Select Count(*), Sum(Case When REMK = ") + T(name) +
                                              QStringLiteral(" Then 1 Else 0 End) From FeeReceiveHistory") + where,
                                          &ok);
    if (!ok)
        return false;
    const long long total = counts.value(0).toLongLong();
    const long long same = counts.value(1).toLongLong();
    // Rows of other files hold the payment: every such row is rewritten (a payment booked by an
    // earlier file is not booked again). Otherwise the k-th payment is the file's k-th row.
    enum class Target { All, Nth, None } target = Target::None;
    // Take three identical payments and two history rows of this file. Payment 1 gives All and
    // rewrites both rows, payment 2 gives Nth and rewrites the second with its own values, payment
    // 3 finds no row and gives None. One more row from another file turns payments 2 and 3 into
    // All as well. The counts are read before the statements of this file run, so planned inserts
    // do not change them.
    if (nth == 1 ? total > 0 : total - same > 0)
        target = Target::All;
    else if (same >= nth)
        target = Target::Nth;
    if (target == Target::None) {
        if (pass_ == Pass::Dates)
            return true;
        // A payment the import refused as booked from another file gets no row of its own.
        bool booked = false;
        if (!(bank_ == Bank::Velmont
                  ? VelmontBookedBefore(e.student.studNo, e.receDate, e.receCode, e.amount, name, &booked)
                  : OvraBookedBefore(e.student.studNo, e.receNo, e.receDate, e.receCode, e.amount, name, &booked)))
            return false;
        return booked || insertRow(name, e, inserts);
    }

    QString set;
    if (pass_ == Pass::Dates) {
        set = QStringLiteral("TRAN_DATE = ") + T(e.tranDate) + QStringLiteral(", SAVE_DATE = ") + T(e.saveDate);
    } else {
        Currency corpAmt = e.corpAmt;
        // For code 6 of Velmont the fee in the record is not used; it is replaced by the one
        // VelmontSlipFees delivers.
        if (bank_ == Bank::Velmont && e.receCode == QLatin1String("6")) {
            QString slipYm;
            BankFees fees;
            if (!VelmontSlipFees(e.student.studNo, e.receNo, e.corpCode, e.amount, &slipYm, &fees))
                return false;
            corpAmt = fees.corpAmt;
        }
        set = QStringLiteral("CORP_AMT = ") + Num(corpAmt) + QStringLiteral(", ATM_AMT = ") + Num(e.atmAmt);
    }
    // All writes every row of the key; Nth picks one by position among the file's own rows, so
    // payment 2 uses Offset 1. The updates set only fees or dates, no column of keyWhere and not
    // REMK, so the positions stay the same while the statements run.
    if (target == Target::All)
        *statements << QStringLiteral("Update FeeReceiveHistory Set ") + set + where;
    else
        *statements << QStringLiteral("Update FeeReceiveHistory Set ") + set +
                           QStringLiteral(" Where rowid = (Select rowid From FeeReceiveHistory") + where + sameFile +
                           QStringLiteral(" Order By rowid Limit 1 Offset ") + QString::number(nth - 1) +
                           QStringLiteral(")");
    return true;
}

// The row the import would have written: the fee month of the receipts it booked for the
// payment from this file, else its own rule; the slip's or tier's fees; the record's dates.
bool FileRereader::insertRow(const QString& name, const Entry& e, FilePlan* inserts)
{
    bool ok = true;
    const QString stud = T(e.student.studNo);
    const QString number = bank_ == Bank::Ovra ? SlipNumberMatch(e.receNo) : QStringLiteral("RECE_NO = ") + T(e.receNo);
    // Max settles on the highest month when the payment was spread over receipts of several
    // months. Receipts without a number count too; if nothing is found, the bank's own rule below
    // decides.
    QString feeYm = FetchSingleValue(QStringLiteral("Select Max(FEE_YM) From FeeReceive Where REMK = ") + T(name) +
                                         QStringLiteral(" And STUD_NO = ") + stud + QStringLiteral(" And RECE_DATE = ") +
                                         T(e.receDate) + QStringLiteral(" And RECE_CODE = ") + T(e.receCode) +
                                         QStringLiteral(" And (") + number +
                                         QStringLiteral(" Or RECE_NO Is Null Or RECE_NO = '')"),
                                     &ok);
    if (!ok)
        return false;
    HistoryRow h;
    h.studNo = e.student.studNo;
    h.receDate = e.receDate;
    h.receCode = e.receCode;
    h.receNo = e.receNo;
    h.corpCode = e.corpCode;
    h.amount = e.amount;
    h.atmAmt = e.atmAmt;
    h.tranDate = e.tranDate;
    h.saveDate = e.saveDate;
    BankFees fees;
    if (bank_ == Bank::Velmont) {
        QString slipYm;
        // Called for codes other than 6 too, because the bank code, the student's share of the fee
        // and the slip's month come from here as well.
        if (!VelmontSlipFees(e.student.studNo, e.receNo, e.corpCode, e.amount, &slipYm, &fees))
            return false;
        if (feeYm.isEmpty() && !VelmontFeeMonth(e.student.studNo, slipYm, &feeYm))
            return false;
        h.corpAmt = e.receCode == QLatin1String("6") ? fees.corpAmt : e.corpAmt;
    } else {
        if (!OvraPayerFees(e.student.studNo, e.receNo, e.corpCode, e.amount, &fees))
            return false;
        if (feeYm.isEmpty() && !OvraFeeMonth(e.student.studNo, e.receNo, e.amount, &feeYm))
            return false;
        h.corpAmt = e.corpAmt;
    }
    // The last resort is the student's latest month, which is not empty because identify refused
    // students without one.
    if (feeYm.isEmpty())
        feeYm = latest_.value(e.student.studNo);
    h.feeYm = feeYm;
    h.bankCode = fees.bankCode;
    h.studAmt = fees.studAmt;
    if (bank_ == Bank::Ovra) {
        // One class of the month: the import names it on the history row.
        const QStringList classes = FirstRowOf(
            QStringLiteral("Select Count(Distinct CLASS_NO), Max(CLASS_NO) From FeeResult Where STUD_NO = ") + stud +
                QStringLiteral(" And FEE_YM = ") + T(feeYm),
            &ok);
        if (!ok)
            return false;
        // With no class or several, classNo stays unset rather than naming one of them. The query
        // above needs feeYm, so the month must be settled first.
        if (classes.value(0).toLongLong() == 1)
            h.classNo = classes.value(1);
    }
    inserts->history << h;
    return true;
}

// The guarded repairs that are due; false when the register could not be read.
bool Due(const QStringList& ids, QStringList* due)
{
    for (const QString& id : ids) {
        bool ok = true;
        if (RepairDue(id, &ok))
            *due << id;
        if (!ok)
            return false;
    }
    return true;
}

bool MarkDone(const QStringList& ids)
{
    QStringList statements;
    for (const QString& id : ids)
        statements << RepairDoneStatement(id);
    return Commit(statements);
}

}  // namespace

HistorySetup CurrentHistorySetup(std::function<void(const QString&)> status)
{
    HistorySetup s;
    s.velmontBankNo = ReadSetting(QStringLiteral("VelmontBankNo"));
    s.ovraBankNo = ReadSetting(QStringLiteral("OvraBankNo"));
    s.velmontDoneDir = gVelmontDoneDir;
    s.ovraDoneDir = gOvraDoneDir;
    s.status = std::move(status);
    return s;
}

// Fills rows from the fee tiers. Only rows whose CORP_CODE is still NULL are touched and a match
// sets that column, so the first matching tier wins and later ones pass the row by. The sort order
// of the tiers thus decides: with tiers of 1 to 20000 and 20000 to 40000 for the same code, an
// amount of 20000 takes the first. Rows filled in an earlier run are left alone.
bool BackfillHistoryBankFees(const HistorySetup& setup)
{
    struct Tier {
        QString corpCode, bankCode, bankNo;
        Currency studAmt, corpAmt, amtSt, amtEnd;
    };
    QList<Tier> tiers;
    {
        OdbcReader r(QStringLiteral("Select CORP_CODE, BANK_CODE, STUD_AMT, CORP_AMT, AMT_ST, AMT_END, BANK_NO "
                                    "From CorpBankSetting Order By BANK_NO, CORP_CODE, AMT_ST"));
        while (r.next())
            tiers << Tier{r.text(1), r.text(2), r.text(7), Currency::fromText(r.text(3)), Currency::fromText(r.text(4)),
                          Currency::fromText(r.text(5)), Currency::fromText(r.text(6))};
        if (!r.ok())
            return false;
    }
    QStringList statements;
    for (const Tier& t : tiers) {
        const QString set = QStringLiteral("Update FeeReceiveHistory Set CORP_CODE = ") + T(t.corpCode) +
                            QStringLiteral(", BANK_CODE = ") + T(t.bankCode) + QStringLiteral(", STUD_AMT = ") +
                            Num(t.studAmt) + QStringLiteral(", CORP_AMT = ");
        const QString rest = QStringLiteral(", ATM_AMT = 0 Where CORP_CODE Is Null And RECE_AMT >= ") + Num(t.amtSt) +
                             QStringLiteral(" And RECE_AMT <= ") + Num(t.amtEnd);
        const QString code = QStringLiteral("Substr(RECE_NO, 1, ") + SqlLiteral(QString::number(t.corpCode.size()), 1) +
                             QStringLiteral(") = ") + T(t.corpCode);
        // Older rows have no account number (NULL or empty): they count as the edition bank's.
        const QString codeOrNone = QStringLiteral(" And (") + code + QStringLiteral(" Or RECE_NO Is Null Or RECE_NO = '')");
        // The bank number picks the branch. For the two configured banks an empty setting is ruled
        // out first, so a tier without a bank number is not taken for a bank that is not set up. A
        // tier of no known bank adds no statement.
        if (t.bankNo == QLatin1String("700")) {
            statements << set + Num(t.corpAmt) + rest + QStringLiteral(" And RECE_CODE = '2'");
        } else if (!setup.ovraBankNo.isEmpty() && t.bankNo == setup.ovraBankNo) {
            // Ovra rows must show the code in their account number; rows without a number are not
            // matched. Receipt codes other than 6 get a fixed 15 in place of the tier's CORP_AMT.
            statements << set + Num(t.corpAmt) + rest + QStringLiteral(" And RECE_CODE = '6' And ") + code;
            statements << set + QStringLiteral("15") + rest + QStringLiteral(" And RECE_CODE <> '6' And ") + code;
        } else if (!setup.velmontBankNo.isEmpty() && t.bankNo == setup.velmontBankNo) {
            statements << set + Num(t.corpAmt) + rest + QStringLiteral(" And RECE_CODE = '6'") + codeOrNone;
            statements << set + Num(t.corpAmt) + rest + QStringLiteral(" And RECE_CODE <> '6'") + codeOrNone;
        }
    }
    return Commit(statements);
}

bool BackfillHistoryAtmFee()
{
    return Commit({QStringLiteral("Update FeeReceiveHistory Set ATM_AMT = 0 Where ATM_AMT Is Null")});
}

bool BackfillHistoryDates()
{
    return Commit({QStringLiteral("Update FeeReceiveHistory Set TRAN_DATE = '' Where TRAN_DATE Is Null"),
                   QStringLiteral("Update FeeReceiveHistory Set SAVE_DATE = '' Where SAVE_DATE Is Null")});
}

bool RereadEditionBankFees(const HistorySetup& setup) { return FileRereader(setup, Bank::Velmont, Pass::Fees).run(); }
bool RereadSecondBankFees(const HistorySetup& setup) { return FileRereader(setup, Bank::Ovra, Pass::Fees).run(); }
bool RereadSecondBankDates(const HistorySetup& setup) { return FileRereader(setup, Bank::Ovra, Pass::Dates).run(); }

bool RereadProcessedFiles(const HistorySetup& setup)
{
    bool ok = true;
    // ok is tested separately because BankConfigured also gives false when its query failed; going
    // on would skip the bank and could still report success.
    if (BankConfigured(setup.velmontBankNo, setup.velmontDoneDir, &ok) && !RereadEditionBankFees(setup))
        return false;
    if (!ok)
        return false;
    if (BankConfigured(setup.ovraBankNo, setup.ovraDoneDir, &ok) && !RereadSecondBankFees(setup))
        return false;
    return ok;
}

bool RereadProcessedFilesDates(const HistorySetup& setup)
{
    bool ok = true;
    // Only the Ovra files are reread for the dates; Velmont rows get nothing beyond the empty
    // texts of BackfillHistoryDates.
    if (BankConfigured(setup.ovraBankNo, setup.ovraDoneDir, &ok) && !RereadSecondBankDates(setup))
        return false;
    return ok;
}

bool CompleteHistoryFees(const HistorySetup& setup)
{
    QStringList due;
    if (!Due({kRepairBankFees, kRepairAtmFee}, &due))
        return false;
    if (due.isEmpty())
        return true;
    // The broad fill must come before the reread: BackfillHistoryBankFees overwrites CORP_AMT and
    // sets ATM_AMT to 0 on rows whose CORP_CODE is NULL, and would undo values taken from the
    // files.
    if (due.contains(kRepairBankFees) && !BackfillHistoryBankFees(setup))
        return false;
    if (due.contains(kRepairAtmFee) && !BackfillHistoryAtmFee())
        return false;
    // The files are reread whichever of the two repairs is due. MarkDone runs only after that
    // succeeded, so a failure leaves the repairs due and the next call starts over.
    return RereadProcessedFiles(setup) && MarkDone(due);
}

bool CompleteHistoryDates(const HistorySetup& setup)
{
    QStringList due;
    if (!Due({kRepairDates}, &due))
        return false;
    if (due.isEmpty())
        return true;
    return BackfillHistoryDates() && RereadProcessedFilesDates(setup) && MarkDone(due);
}
