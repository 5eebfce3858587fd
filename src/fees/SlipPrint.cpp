/*
 * Prints payment slips from prepared lines, in bank, test and school layouts. PrintSlips goes
 * twice over the gathered slips: the first pass builds the codes and asks the user about doubtful
 * totals, the second fills the work table and, for the Velmont and Ovra kinds, records new bills
 * through SlipRecord. The Decision made in the first pass tells the second which slips to keep.
 * The work table is committed before the records and the report is opened after both, so a failure
 * to write either one prints nothing.
 */
#include "SlipPrint.h"

#include "MessagePort.h"
#include "ReportAutomation.h"
#include "RunState.h"
#include "Settings.h"
#include "SlipWords.h"
#include "SlipWorkTable.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QSet>
#include <sql.h>

namespace {

const QString kCheck = QStringLiteral("檢查");
const QString kLineEnd = QStringLiteral("\r\n");
constexpr int kSlipLines = 12;

QString up(const QString& s) { return s.trimmed().toUpper(); }
QString two(int n) { return QString::number(n).rightJustified(2, u'0'); }

void info(const QString& text) { ShowMessage(text, kCheck, MsgPort::Icon::Information); }

// The real kinds are the ones that get recorded in FeeResultPrint and ask about negative totals;
// the test kinds leave no record.
bool isReal(SlipKind k) { return k == SlipKind::Velmont || k == SlipKind::Ovra; }
bool isOvraLayout(SlipKind k) { return k == SlipKind::Ovra || k == SlipKind::TestOvra; }
bool isSchool(SlipKind k) { return k == SlipKind::SchoolThree || k == SlipKind::SchoolTwo; }

// Qt stacks override cursors, so each set needs exactly one restore. release() is called before a
// closing box is shown, and on_ keeps the destructor from restoring again; the destructor serves
// the returns that do not call it.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { release(); }
    void release()
    {
        if (on_)
            QGuiApplication::restoreOverrideCursor();
        on_ = false;
    }
private:
    bool on_ = true;
};

QString lineHead(const PrintLine& l)
{
    return QStringLiteral("學生：") + l.nameChi + QStringLiteral("｜") + QStringLiteral("班級：") + l.className
           + QStringLiteral("｜");
}

// "101　年　10　月" of the fee month.
QString termTitle(const QString& ym)
{
    const int year = ym.left(4).toInt() - 1911;
    const int month = ym.mid(4, 2).toInt();
    return QString::number(year) + QStringLiteral("　年　") + QString::number(month) + QStringLiteral("　月");
}

// The record of the printed slips of one run: one transaction on pair 2, each slip inside a
// savepoint so that a slip whose record fails leaves nothing and is not printed.
class SlipRecord {
public:
    // Collects the keys of the bills already stored for the month, so that recorded() can
    // recognise a reprint.
    bool loadMonth(const QString& feeYm)
    {
        OdbcReader r(QStringLiteral("Select STUD_NO, RECE_NO, FEE_AMT From FeeResultPrint Where FEE_YM = %1")
                         .arg(SqlLiteral(feeYm)));
        while (r.next())
            keys_.insert(key(r.text(1), r.text(2), Currency::fromText(r.text(3))));
        return r.ok();
    }
    // IMMEDIATE takes SQLite's write lock here, so a database locked by another writer is found
    // out before the first slip and not in the middle of the run.
    bool begin() { return open_ = ExecWrite(QStringLiteral("BEGIN IMMEDIATE")); }
    bool recorded(const QString& stud, const QString& rece, Currency total) const
    {
        return keys_.contains(key(stud, rece, total));
    }
    // Runs the statements of one slip as a unit. ROLLBACK TO undoes them but leaves the savepoint
    // standing, so RELEASE follows in either case. The key is added after success only, which
    // keeps the same bill from being recorded twice within the run.
    bool write(const QStringList& statements, const QString& stud, const QString& rece, Currency total)
    {
        if (!ExecWrite(QStringLiteral("SAVEPOINT slip")))
            return false;
        bool ok = true;
        for (const QString& s : statements)
            if (!(ok = ExecWrite(s)))
                break;
        if (!ok)
            quiet("ROLLBACK TO slip");
        quiet("RELEASE slip");
        if (ok)
            keys_.insert(key(stud, rece, total));
        return ok;
    }
    bool commit()
    {
        if (!open_)
            return false;
        // Cleared before COMMIT so that the destructor does not roll back a second time; a COMMIT
        // that fails is rolled back right here.
        open_ = false;
        if (ExecWrite(QStringLiteral("COMMIT")))
            return true;
        quiet("ROLLBACK");
        return false;
    }
    void rollback()
    {
        if (open_)
            quiet("ROLLBACK");
        open_ = false;
    }
    // Leaving PrintSlips without commit() undoes the records.
    ~SlipRecord() { rollback(); }

private:
    static QString key(const QString& stud, const QString& rece, Currency total)
    {
        // The 0x1f separators keep neighbouring parts apart: without them student A1 with number 2
        // would equal student A with number 12. The total is part of the key, so a bill with a
        // changed amount counts as new.
        return up(stud) + QChar(0x1f) + up(rece) + QChar(0x1f) + QString::number(total.raw());
    }
    // The outcome is not reported to the caller. Closing the statement afterwards leaves gStmt2
    // free for the next one.
    static void quiet(const char* sql)
    {
        QByteArray text(sql);
        SQLExecDirect(gStmt2, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS);
        SQLFreeStmt(gStmt2, SQL_CLOSE);
    }
    QSet<QString> keys_;
    bool open_ = false;
};

// A fee line that stays on the slip after the zero filter. n counts from 1 without gaps and
// becomes DATA_SEQ of the detail record.
struct KeptLine {
    QString studNo, classNo;
    Currency amount;
    int n = 0;
    QString desc;
};

// Builds one insert for the bill and one for each kept line; SlipRecord::write runs them together.
// Month, number, due date and total are repeated in the details and tie them to the bill. Lines
// that the slip sums up in its twelfth place are still stored singly.
QStringList recordStatements(const PrintLine& first, Currency total, const QString& rece,
                             const QString& corpCode, const QString& bankCode, Currency studFee,
                             Currency corpFee, const std::vector<KeptLine>& kept, const QString& date,
                             const QString& time)
{
    const QString ym = SqlLiteral(gPrintFeeYm);
    const QString due = SqlLiteral(RemoveSlashes(first.dueDate.trimmed()));
    const QString audit = SqlLiteral(gUserID) + QStringLiteral(" , ") + SqlLiteral(date) + QStringLiteral(" , ")
                          + SqlLiteral(time) + QStringLiteral(" , ") + SqlLiteral(gUserID) + QStringLiteral(" , ")
                          + SqlLiteral(date) + QStringLiteral(" , ") + SqlLiteral(time);
    QStringList out;
    out << QStringLiteral("Insert Into FeeResultPrint  ( STUD_NO, CLASS_NO, FEE_YM, RECE_NO, DUE_DATE, FEE_AMT, "
                          "CORP_CODE, BANK_CODE, STUD_AMT, CORP_AMT,  "
                          "ENTRY_ID, ENTRY_DATE, ENTRY_TIME, MODIFY_ID, MODIFY_DATE, MODIFY_TIME  ) Values ( ")
               + QStringList{SqlLiteral(first.studNo), SqlLiteral(first.classNo), ym, SqlLiteral(rece), due,
                             total.toString(), SqlLiteral(corpCode), SqlLiteral(bankCode), studFee.toString(),
                             corpFee.toString(), audit}
                     .join(QStringLiteral(" , "))
               + QStringLiteral(" ) ");
    for (const KeptLine& k : kept)
        out << QStringLiteral("Insert Into FeeResultPrintDetail  ( STUD_NO, CLASS_NO, FEE_YM, RECE_NO, DUE_DATE, "
                              "FEE_AMT, DATA_SEQ, FEE_AMT_D, "
                              "ENTRY_ID, ENTRY_DATE, ENTRY_TIME, MODIFY_ID, MODIFY_DATE, MODIFY_TIME  ) Values ( ")
                   + QStringList{SqlLiteral(k.studNo), SqlLiteral(k.classNo), ym, SqlLiteral(rece), due,
                                 total.toString(), SqlLiteral(QString::number(k.n)), k.amount.toString(), audit}
                         .join(QStringLiteral(" , "))
                   + QStringLiteral(" ) ");
    return out;
}

}  // namespace

// Digits run from the units upwards: 1500 becomes 0001500 and gives 0, 0, 5, 1, 0, 0, 0 as Chinese
// numerals. A total outside 0 to 9999999 gives seven empty texts, so a caller can index seven
// entries in either case.
QStringList TotalDigits(Currency total)
{
    const qint64 n = total.wholeUnits(Currency::Rounding::HalfAwayFromZero);
    QStringList out;
    if (n < 0 || n > 9999999) {
        for (int k = 0; k < 7; ++k)
            out << QString();
        return out;
    }
    const QString t = QString::number(n).rightJustified(7, u'0');
    for (int k = 1; k <= 7; ++k)
        out << DigitToChinese(t.mid(7 - k, 1));
    return out;
}

QString OvraPaymentNote(Currency total, const QString& barcode1)
{
    // Barcode 1 ends in the store code that MakeBarCodesOvra appended. Another ending, or no
    // barcode, leaves the note empty and shows the amount alone.
    const QString end = barcode1.right(3);
    QString note;
    if (end == QLatin1String("660"))
        note = QStringLiteral("(透過超商不收手續費)");
    else if (end == QLatin1String("AI1"))
        note = QStringLiteral("(透過超商另收6元)");
    else if (end == QLatin1String("AI3"))
        note = QStringLiteral("(透過超商另收10元)");
    return QStringLiteral("應繳金額：") + QStringLiteral(" ") + total.format(0) + QStringLiteral("元")
           + QStringLiteral("  ") + note;
}

// The name is put together from the number of parts and the due date choice: Ovra with bankParts 1
// and dueDate set gives WorkFeeResultVirtualOVRAktOnly4_1.rpt. The test kinds ignore the due date,
// the school kinds the parts.
QString SlipReportFile(SlipKind kind, const SlipWindowState& s)
{
    const QString parts = s.bankParts == 0 ? QStringLiteral("3") : QStringLiteral("4");
    const QString due = s.dueDate ? QStringLiteral("_1") : QString();
    switch (kind) {
    case SlipKind::Velmont: return QStringLiteral("WorkFeeResultVirtual") + parts + due + QStringLiteral(".rpt");
    case SlipKind::Ovra:
        return QStringLiteral("WorkFeeResultVirtualOVRAktOnly") + parts + due + QStringLiteral(".rpt");
    case SlipKind::TestStore: return QStringLiteral("WorkFeeResultVirtualSMktOnly") + parts + QStringLiteral(".rpt");
    case SlipKind::TestOvra: return QStringLiteral("WorkFeeResultVirtualOVRAktOnly") + parts + QStringLiteral(".rpt");
    case SlipKind::SchoolThree: return QStringLiteral("WorkFeeResultVirtualSCH3") + due + QStringLiteral(".rpt");
    case SlipKind::SchoolTwo: return QStringLiteral("WorkFeeResultVirtualSCH4") + due + QStringLiteral(".rpt");
    }
    return QString();
}

// On false nothing was printed and no new record is kept. On true single slips may still have been
// left out, through a code failure, the user's answer, the zero filter or a failed record. The
// slips hold indexes into lines, not copies.
bool PrintSlips(SlipKind kind, const PrintLines& lines, const SlipWindowState& state,
                    const SlipPrintHooks& hooks)
{
    auto status = [&](const QString& t) {
        if (hooks.status)
            hooks.status(t);
    };
    const PrintChoice& choice = state.choice;
    // Step 1: the scope needs its class or student.
    if (choice.scope == PrintScope::OneClass && state.classText.trimmed().isEmpty()) {
        info(QStringLiteral("請先點選欲列印的【班級】！"));
        if (hooks.focus)
            hooks.focus(1);
        return false;
    }
    if (choice.scope == PrintScope::OneStudent && state.studText.trimmed().isEmpty()) {
        info(QStringLiteral("請先點選欲列印的【學生】！"));
        if (hooks.focus)
            hooks.focus(2);
        return false;
    }
    // Every bank slip prints and barcodes the post office's giro account: none is made up.
    if (const QString account = ReadSetting(QStringLiteral("PostalGiroAccount"));
        !isSchool(kind) && !IsPostalGiroAccount(account)) {
        info(PostalGiroAccountRefusal(account));
        return false;
    }
    const bool real = isReal(kind);
    // Taken once, so the records of one run carry the same time.
    const QString runDate = real ? CurrentDateText() : QString();
    const QString runTime = real ? CurrentTimeText() : QString();
    status(QStringLiteral("資料搜尋中 ..."));
    WaitCursor wait;

    const std::vector<PrintSlip> slips = GatherSlips(lines, choice);
    if (slips.empty()) {
        status(QString());
        wait.release();
        info(QStringLiteral("無符合條件之資料可列印！"));
        return false;
    }

    // The institution, the bank's settings and the month's earlier records, each read once.
    QString corpName, corpTel;
    {
        OdbcReader r(QStringLiteral("Select CORP_NAME_CHI, CONT_TEL_1 From CorpMaster  Where CORP_NO = ")
                     + SqlLiteral(gCorpNo));
        if (r.next()) {
            corpName = r.text(1);
            corpTel = r.text(2);
        }
    }
    const QString velmontBank = ReadSetting(QStringLiteral("VelmontBankNo")).trimmed();
    const QString ovraBank = ReadSetting(QStringLiteral("OvraBankNo")).trimmed();
    const QString bank = up(choice.bank);
    SlipBankSettings settings;
    if (!isSchool(kind))
        settings = LoadSlipBankSettings(bank, isOvraLayout(kind) ? ovraBank : QString());
    Currency tierFee1, tierFee2;
    if (kind == SlipKind::Velmont) {
        bool ok1 = true, ok2 = true;
        // Reads the student's fee of the tier that ends at the given amount; each call has its own
        // ok flag so that neither failure is lost.
        auto fee = [&](const char* end, bool* ok) {
            return Currency::fromText(FetchSingleValue(
                QStringLiteral("Select STUD_AMT From CorpBankSetting  Where BANK_NO = %1 And AMT_END = %2 "
                               "Order By AMT_ST Limit 1")
                    .arg(SqlLiteral(velmontBank), QLatin1String(end)),
                ok));
        };
        tierFee1 = fee("20000", &ok1);
        tierFee2 = fee("40000", &ok2);
        settings.ok = settings.ok && ok1 && ok2;
    }
    SlipRecord record;
    // Checked before the questions and the work table, because without the earlier records a
    // reprint would be recorded a second time.
    if (real && settings.ok && !record.loadMonth(gPrintFeeYm))
        settings.ok = false;
    if (!settings.ok) {
        status(QString());
        wait.release();
        info(QStringLiteral("代收設定或繳款單記錄讀取失敗，無法列印！"));
        return false;
    }

    QString failures;
    // First the codes and the questions of every slip: no write lock is held while the user
    // answers.
    struct Decision {
        SlipCodeResult codes;
        bool ok = false;
        bool negative = false;
    };
    // One entry per slip at the same index; the second pass relies on that.
    std::vector<Decision> decisions(size_t(slips.size()));
    for (int i = 1; i <= int(slips.size()); ++i) {
        const PrintSlip& slip = slips[size_t(i - 1)];
        const PrintLine& first = lines[size_t(slip.first)];
        Currency total;
        for (int idx : slip.lines)
            total += lines[size_t(idx)].amount;

        SlipCodeInput in;
        in.printYm = gPrintFeeYm;
        in.dueDate = first.dueDate;
        in.caNo = state.caNo;
        in.sequence = settings.sequenceOf(first.studNo);
        in.amount = total;
        // The tier and the codes are chosen by the total of the whole slip, before the zero filter
        // takes lines out.
        in.tier = settings.tierFor(total);
        in.postFee = settings.postFee;
        in.postalAccount = settings.postalAccount;
        in.studentName = first.nameChi;
        in.className = first.className;
        in.row = first.row;
        in.ovraCeiling = settings.ceiling;
        SlipCodeResult codes;
        if (isSchool(kind))
            codes.ok = true;  // school slips carry no codes
        else if (kind == SlipKind::Velmont)
            codes = MakeBarCodesVelmont(in);
        else if (kind == SlipKind::TestStore)
            codes = MakeTestBarCodes(in);
        else
            codes = MakeBarCodesOvra(in);
        bool ok = codes.ok;
        // Remembers where this slip's failure line begins, so that a yes below removes that line
        // alone.
        const qsizetype lineAt = failures.size();
        failures += codes.failureLine;
        bool negative = false;
        // A yes overrides a failure of the codes: the slip is printed with whatever codes were
        // built, possibly none, and the negative flag switches its total to figures.
        if (real && total < Currency()) {
            if (AskQuestion(QStringLiteral("學生：") + first.nameChi + QStringLiteral("，") + kLineEnd
                                + QStringLiteral("應付金額為負數：") + total.toString() + kLineEnd
                                + QStringLiteral("是否要列印？"),
                            kCheck, MsgPort::Icon::Information)) {
                ok = true;
                negative = true;
                failures.truncate(lineAt);  // this slip is printed; the earlier lines stay
            }
        }
        // For such a total MakeBarCodesOvra clears ok but leaves codes it has built in place, so a
        // yes can still print them. A no leaves ok as the builder set it.
        if (kind == SlipKind::Ovra && total > settings.ceiling) {
            if (AskQuestion(QStringLiteral("學生：") + first.nameChi + QStringLiteral("，") + kLineEnd
                                + QStringLiteral("應付金額超過") + settings.ceiling.format(0) + QStringLiteral("：")
                                + total.toString() + kLineEnd + QStringLiteral("是否要列印？"),
                            kCheck, MsgPort::Icon::Information)) {
                ok = true;
                failures.truncate(lineAt);
            }
        }
        // Comes after the questions and has the last word. The test kinds do not apply the zero
        // filter.
        if ((real || isSchool(kind)) && state.noZero && total.isZero())
            ok = false;
        decisions[size_t(i - 1)] = {codes, ok, negative};
    }

    // Steps 9 to 11: the work table, empty, in the bank layout.
    status(QStringLiteral("建立列印用暫存工作表 ..."));
    const QString workDb = SlipWorkDatabasePath();
    const QList<dbe::Field>& fields = isSchool(kind) ? SchoolSlipWorkFields() : BankSlipWorkFields();
    if (!CreateSlipWorkTable(workDb, QStringLiteral("WorkFeeResultVirtual"), fields)) {
        status(QString());
        return false;
    }
    SlipWorkWriter writer(workDb, QStringLiteral("WorkFeeResultVirtual"), fields);
    status(QStringLiteral("列印暫存工作表處理中 ..."));
    // The lock is held from here to the commit or rollback near the end; the boxes of this
    // function come before or after that stretch.
    if (real && !record.begin()) {
        status(QString());
        wait.release();
        info(QStringLiteral("繳款單記錄無法寫入，未列印！"));
        return false;
    }

    const QStringList marks3 = {QStringLiteral("第一聯：收執聯"), QStringLiteral("第二聯：學校收執聯"),
                                QStringLiteral("第三聯：代收單位留存聯"), QString()};
    const QStringList marks4 = {QStringLiteral("第一聯：通知聯"), QStringLiteral("第二聯：學校收執聯"),
                                QStringLiteral("第三聯：收執聯"), QStringLiteral("第四聯：代收單位留存聯")};
    const QStringList schoolMarks3 = {QStringLiteral("第一聯：通知聯"), QStringLiteral("第二聯：收執聯"),
                                      QStringLiteral("第三聯：學校收執聯"), QStringLiteral("第四聯：代收單位留存聯")};
    // Each list has four entries because the loop that fills LIST_MARK reads four; marks3 ends in
    // an empty one for slips of three parts.
    const QStringList& marks = kind == SlipKind::SchoolThree ? schoolMarks3
                               : kind == SlipKind::SchoolTwo ? marks3
                               : state.bankParts == 0        ? marks3
                                                             : marks4;
    // Two slips to a page: the upper slip's row waits for its lower slip.
    SlipWorkWriter::Row pending;
    int printed = 0;
    // Virtual account numbers given this run, by student: two bills with one number are flagged.
    QHash<QString, qint64> numbersGiven;
    bool workFailed = !writer.ok();
    const int count = int(slips.size());

    for (int i = 1; i <= count && !workFailed; ++i) {
        const PrintSlip& slip = slips[size_t(i - 1)];
        const PrintLine& first = lines[size_t(slip.first)];
        status(QStringLiteral("列印暫存工作表處理中 ...") + QStringLiteral("( ") + QString::number(i)
               + QStringLiteral(" / ") + QString::number(count) + QStringLiteral(" )"));
        const SlipCodeResult& codes = decisions[size_t(i - 1)].codes;
        const bool negative = decisions[size_t(i - 1)].negative;
        Currency total;
        if (!decisions[size_t(i - 1)].ok)
            continue;

        SlipWorkWriter::Row row;
        row[QStringLiteral("CORP_TITLE")] = corpName;
        row[QStringLiteral("CLASS_TERM_TITLE")] = termTitle(gPrintFeeYm);
        row[QStringLiteral("LIST_TITLE")] = first.listTitle;
        // Counts the gathered slips, so a slip left out leaves a gap in the numbers.
        row[QStringLiteral("DATA_SEQ")] = QString::number(i);
        row[QStringLiteral("STUD_NAME")] = first.nameChi;
        row[QStringLiteral("STUD_NO")] = first.studNo;
        row[QStringLiteral("CLASS_NO")] = first.classNo;
        row[QStringLiteral("CLASS_NAME")] = first.className;
        row[QStringLiteral("LIST_SEQ")] = first.listSeq;
        row[QStringLiteral("CORP_TEL")] = corpTel;
        row[QStringLiteral("RECE_DUE_DATE")] = FormatRocDate(AdToRocDate(first.dueDate));

        // The fee lines; the zero filter leaves out the classes whose bill subtotal is 0.
        total = Currency();
        std::vector<KeptLine> kept;
        QStringList remarks;
        QString remarkList;
        for (int idx : slip.lines) {
            const PrintLine& l = lines[size_t(idx)];
            // A class whose amounts cancel out is dropped with its lines. The codes were built
            // from the total of the unfiltered lines, so both totals agree only while the dropped
            // classes really add up to 0.
            if ((real || isSchool(kind)) && state.noZero && l.classAmount.isZero())
                continue;
            kept.push_back({l.studNo.trimmed(), l.classNo.trimmed(), l.amount, int(kept.size()) + 1, l.feeDesc});
            total += l.amount;
            if (kind == SlipKind::Ovra && !l.pdfRemk.isEmpty() && !remarkList.contains(l.pdfRemk))
                remarkList += l.pdfRemk + QStringLiteral(";");
        }
        if (remarkList.endsWith(u';'))
            remarkList.chop(1);
        // Twelve places: from a thirteenth line on, the twelfth carries the rest as one sum.
        for (int n = 1; n <= int(kept.size()) && n <= kSlipLines; ++n) {
            Currency amount = kept[size_t(n - 1)].amount;
            QString desc = kept[size_t(n - 1)].desc;
            if (n == kSlipLines && kept.size() > size_t(kSlipLines)) {
                amount = Currency();
                for (size_t k = kSlipLines - 1; k < kept.size(); ++k)
                    amount += kept[k].amount;
                desc = QStringLiteral("其他費用");
            }
            row[QStringLiteral("FEE_CODE_") + two(n)] = desc;
            row[QStringLiteral("FEE_AMT_") + two(n)] = amount.format(0);
        }
        // A negative total the user agreed to is shown in figures; other totals go through
        // AmountInWords.
        row[QStringLiteral("TTL_AMT")] = QStringLiteral("合計新台幣：")
                                         + (negative ? total.format(0) : AmountInWords(total));
        row[QStringLiteral("TTL_AMT_C")] = total.format(0);
        row[QStringLiteral("PRN_MARK")] = kind == SlipKind::Ovra ? remarkList : first.pdfRemk;
        row[QStringLiteral("SIGN_CAPT")] = QStringLiteral("收款銀行及經辦人");
        for (int k = 1; k <= 3; ++k) {
            row[QStringLiteral("SIGN_TITLE_") + two(k)] = first.vocaDesc[k - 1];
            row[QStringLiteral("SIGN_NAME_") + two(k)] = first.vocaName[k - 1];
        }
        for (int k = 1; k <= 4; ++k)
            row[QStringLiteral("LIST_MARK_") + two(k)] = marks[k - 1];
        row[QStringLiteral("BAR_CODE_11")] = codes.codes[1];
        row[QStringLiteral("BAR_CODE_12")] = codes.codes[2];
        row[QStringLiteral("BAR_CODE_13")] = codes.codes[3];
        row[QStringLiteral("BAR_CODE_21")] = codes.codes[4];
        row[QStringLiteral("BAR_CODE_22")] = codes.codes[5];
        row[QStringLiteral("BAR_CODE_23")] = codes.codes[6];
        if (real) {
            row[QStringLiteral("STUD_AMT")] = codes.studentFee.toString();
            // No barcode panel without a virtual account number.
            row[QStringLiteral("BAR_CODE_YN")] =
                total > Currency() && !codes.codes[2].isEmpty() ? QStringLiteral("Y") : QStringLiteral("N");
        }
        if (kind == SlipKind::Velmont) {
            row[QStringLiteral("STUD_AMT_01")] = tierFee1.toString();
            row[QStringLiteral("STUD_AMT_02")] = tierFee2.toString();
        }
        if (isOvraLayout(kind)) {
            // Entry 1 is the units digit. A negative total leaves the seven boxes empty.
            const QStringList digits = negative ? QStringList(7, QString()) : TotalDigits(total);
            for (int k = 1; k <= 7; ++k)
                row[QStringLiteral("FEE_AMT_DESC_") + two(k)] = digits[k - 1];
            row[QStringLiteral("BAR_CODE_DESC")] = OvraPaymentNote(total, codes.codes[1]);
        }

        if (real) {
            const QString rece = codes.codes[2];
            if (!rece.isEmpty()) {
                const QString k = up(first.studNo) + QChar(0x1f) + rece;
                auto it = numbersGiven.constFind(k);
                // A number given before to the same student is reported when the earlier bill had
                // another seq; the slip is printed all the same.
                if (it != numbersGiven.constEnd() && *it != first.seq)
                    failures += lineHead(first) + QStringLiteral("條碼2：") + rece + QStringLiteral("｜")
                                + QStringLiteral("與同月另一張繳款單的虛擬帳號相同！") + kLineEnd;
                numbersGiven.insert(k, first.seq);
            }
            // A bill already stored with this number and total is a reprint: it goes to the work
            // table without a new record.
            if (!record.recorded(first.studNo, rece, total)) {
                // The institution's code is cut from the front of the account number, 7 characters
                // for Velmont and 5 for Ovra, so these lengths must follow the layouts built in
                // SlipCodes.
                const QString corpCode = kind == SlipKind::Velmont ? rece.left(7) : rece.left(5);
                const QString bankCode = kind == SlipKind::Velmont ? codes.storeCode : codes.codes[1].right(3);
                // Recording comes before writer.add, so a slip whose record fails does not reach
                // the work table; the other slips go on.
                if (!record.write(recordStatements(first, total, rece, corpCode, bankCode, codes.studentFee,
                                                   codes.corpFee, kept, runDate, runTime),
                                  first.studNo, rece, total)) {
                    failures += lineHead(first) + QStringLiteral("繳款單記錄寫入失敗，本張未列印！") + kLineEnd;
                    continue;
                }
            }
        }
        if (kind == SlipKind::SchoolTwo) {
            // The odd slip waits in pending and the even one is merged into it under names ending
            // in _A, as in STUD_NAME and STUD_NAME_A. printed counts just the slips that get here,
            // so one left out does not break the pairing. CLASS_NO and LIST_SEQ are kept for the
            // upper slip alone.
            if (++printed % 2 == 1) {
                pending = row;
                continue;
            }
            for (auto it = row.constBegin(); it != row.constEnd(); ++it)
                if (it.key() != QLatin1String("CLASS_NO") && it.key() != QLatin1String("LIST_SEQ"))
                    pending[it.key() + QStringLiteral("_A")] = it.value();
            row = pending;
            pending.clear();
        }
        if (!writer.add(row))
            workFailed = true;
    }
    // With five slips to print, the fifth is still waiting here and goes out as an upper half
    // alone.
    if (!workFailed && !pending.isEmpty() && !writer.add(pending))
        workFailed = true;

    // The work table is stored first: if that fails, the records can still be rolled back. The
    // other way round, bills could be on record that were not printed.
    if (!workFailed && !writer.commit())
        workFailed = true;
    if (workFailed) {
        record.rollback();
        status(QString());
        wait.release();
        info(QStringLiteral("列印工作檔寫入失敗，未列印！") + QChar(13) + writer.error());
        return false;
    }
    if (real && !record.commit()) {
        status(QString());
        wait.release();
        info(QStringLiteral("繳款單記錄存檔失敗，未列印！"));
        return false;
    }

    // Steps 14 to 16: the report, the failure box between its opening and its output.
    ReportApplication& app = ReportApplication::instance();
    std::unique_ptr<ReportDocument> report =
        app.OpenReport(QDir(gRptTemplateDir).filePath(SlipReportFile(kind, state)));
    wait.release();
    // The run counts as done in spite of these lines; they name slips left out or, for a doubled
    // account number, slips that are printed.
    if (!failures.trimmed().isEmpty())
        info(QStringLiteral("條碼錯誤資料：") + kLineEnd + failures);
    if (report) {
        report->ReadRecords();
        qint16 job = report->JobNumber();
        app.setDocumentTitle(state.title);
        app.PrintOut(job);
    }
    report.reset();
    status(QString());
    return true;
}
