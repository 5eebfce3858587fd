#include "PaymentBooking.h"

#include "RunState.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QDate>
#include <QMap>

namespace {

QString Key(const QString& studNo, const QString& feeYm, const QString& classNo)
{
    return studNo + QChar(0x1F) + feeYm + QChar(0x1F) + classNo;
}

QString Num(Currency c) { return SqlLiteral(c.toString(), 1); }

QString Audit(const QString& date, const QString& time)
{
    return SqlLiteral(gUserID) + QLatin1Char(',') + SqlLiteral(date) + QLatin1Char(',') + SqlLiteral(time) +
           QLatin1Char(',') + SqlLiteral(gUserID) + QLatin1Char(',') + SqlLiteral(date) + QLatin1Char(',') +
           SqlLiteral(time);
}

const QString kAuditCols = QStringLiteral("ENTRY_ID, ENTRY_DATE, ENTRY_TIME, MODIFY_ID, MODIFY_DATE, MODIFY_TIME");

}  // namespace

Currency ShareLedger::given(const QString& studNo, const QString& feeYm, const QString& classNo) const
{
    return given_.value(Key(studNo, feeYm, classNo));
}

void ShareLedger::add(const QString& studNo, const QString& feeYm, const QString& classNo, Currency amount)
{
    given_[Key(studNo, feeYm, classNo)] += amount;
}

bool ReadClassesOwing(const QString& studNo, const QString& feeYm, const ShareLedger& ledger,
                      std::vector<ClassOwing>* classes)
{
    classes->clear();
    const QString where = QStringLiteral(" Where STUD_NO = ") + SqlLiteral(studNo) + QStringLiteral(" And FEE_YM = ") +
                          SqlLiteral(feeYm);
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
        while (r.next())
            if (owed.contains(r.text(1)))
                owed[r.text(1)] -= Currency::fromText(r.text(2));
        if (!r.ok())
            return false;
    }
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

bool FindStudentsByAccount(const QString& digits, QList<StudentHit>* hits)
{
    hits->clear();
    OdbcReader r(QStringLiteral("Select STUD_NO, NAME_CHI From StudentMaster Where VRTL_ACCT_NO = ") +
                 SqlLiteral(digits, 1) + QStringLiteral(" Order By STUD_NO"));
    while (hits->size() < 2 && r.next())
        hits->append({r.text(1), r.text(2)});
    const bool ok = r.ok();
    r.close();
    return ok;
}

bool FileImported(const QString& fileName, bool* ok)
{
    return FetchSingleValue(QStringLiteral("Select Count(*) From FeeReceive Where REMK = ") + SqlLiteral(fileName), ok)
               .toLongLong() > 0;
}

QStringList BookingStatements(const FilePlan& plan, const QString& fileName, const QString& date, const QString& time)
{
    QStringList out;
    const QString audit = Audit(date, time);
    for (const ReceiptRow& r : plan.receipts) {
        out << QStringLiteral("Insert Into FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT, "
                              "ORI_RECE_AMT, REMK, RECE_NO, ") +
                   kAuditCols + QStringLiteral(") Values (") + SqlLiteral(r.studNo) + u',' + SqlLiteral(r.feeYm) + u',' +
                   SqlLiteral(r.classNo) + u',' + SqlLiteral(r.receDate) + u',' + SqlLiteral(r.receCode) + u',' +
                   Num(r.amount) + u',' + Num(r.amount) + u',' + SqlLiteral(fileName) + u',' +
                   (r.withReceNo ? SqlLiteral(r.receNo) : QStringLiteral("Null")) +
                   u',' + audit + u')';
    }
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

bool BookFilePlan(const FilePlan& plan, const QString& fileName, const QString& date, const QString& time)
{
    if (plan.stopped)
        return false;
    const QStringList statements = BookingStatements(plan, fileName, date, time);
    if (statements.isEmpty())
        return true;
    SaveTransaction tx;
    for (const QString& sql : statements)
        if (!tx.exec(sql))
            break;
    return tx.commit();
}

QString NotBookedListName(const QString& fileName) { return fileName + QStringLiteral("_未入帳.txt"); }

QString WriteNotBookedList(const QString& doneDir, const QString& fileName, const QList<NotBooked>& list)
{
    const QString folder = QDir(doneDir).filePath(kNotBookedFolder);
    if (!QDir().mkpath(folder))
        return {};
    const QString path = QDir(folder).filePath(NotBookedListName(fileName));
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return {};
    QString text = QStringLiteral("檔案\t行號\t虛擬帳號\t日期\t金額\t未入帳原因\r\n");
    for (const NotBooked& n : list)
        text += fileName + u'\t' + QString::number(n.line) + u'\t' + n.account + u'\t' + n.date + u'\t' +
                n.amount.toString() + u'\t' + n.reason + QStringLiteral("\r\n");
    out.write(QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8());
    return out.commit() ? path : QString();
}

bool MoveToDoneFolder(const QString& payDir, const QString& doneDir, const QString& fileName)
{
    const QString from = QDir(payDir).filePath(fileName);
    const QString to = QDir(doneDir).filePath(fileName);
    if (QFileInfo::exists(to))
        return QFile::remove(from);
    QDir().mkpath(doneDir);
    if (!QFile::copy(from, to))
        return false;
    return QFile::remove(from);
}

QStringList WaitingFiles(const QString& payDir)
{
    if (payDir.isEmpty())
        return {};
    return QDir(payDir).entryList(QDir::Files, QDir::Name);
}

QString ImportSummaryText(const ImportSummary& s)
{
    QStringList parts;
    if (!s.failedFiles.isEmpty())
        parts << QStringLiteral("下列檔案轉入失敗，未轉入任何資料，檔案仍保留待下次轉入：\n") + s.failedFiles.join(u'\n');
    if (!s.unmovedFiles.isEmpty())
        parts << QStringLiteral("下列檔案已轉入，但無法移到已銷帳資料夾：\n") + s.unmovedFiles.join(u'\n');
    if (s.notBookedCount > 0)
        parts << QStringLiteral("有 %1 筆銀行繳款資料未入帳，明細請見：\n").arg(s.notBookedCount) +
                     s.notBookedLists.join(u'\n');
    return parts.join(QStringLiteral("\n\n"));
}

QString DepositDateOf(const QString& date)
{
    const QDate d = QDate::fromString(date, QStringLiteral("yyyyMMdd"));
    if (date.size() != 8 || !d.isValid())
        return {};
    // Qt: Monday 1 .. Sunday 7
    static const int kDays[8] = {0, 9, 8, 7, 6, 5, 11, 10};
    return d.addDays(kDays[d.dayOfWeek()]).toString(QStringLiteral("yyyyMMdd"));
}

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

void ImportPaymentFile(const ImportSetup& setup, const QString& fileName, const LineFilter& keep,
                       const FilePlanner& planner, ImportSummary* summary)
{
    bool ok = true;
    const bool imported = FileImported(fileName, &ok);
    if (!ok) {
        summary->failedFiles << fileName;
        return;
    }
    QFile file(QDir(setup.payDir).filePath(fileName));
    if (!file.open(QIODevice::ReadOnly)) {
        summary->failedFiles << fileName;
        return;
    }
    QList<bankrec::Line> lines;
    for (const bankrec::Line& l : bankrec::NonEmptyLines(file.readAll()))
        if (!keep || keep(l))
            lines << l;
    file.close();
    if (imported || lines.isEmpty()) {
        setup.report(fileName + (imported ? QStringLiteral("此檔案已轉檔過！") : QStringLiteral("此檔案無內容！")));
        if (!MoveToDoneFolder(setup.payDir, setup.doneDir, fileName))
            summary->unmovedFiles << fileName;
        return;
    }
    FilePlan plan;
    if (!planner(fileName, lines, &plan) || !BookFilePlan(plan, fileName, CurrentDateText(), CurrentTimeText())) {
        summary->failedFiles << fileName;
        return;
    }
    if (!plan.notBooked.isEmpty()) {
        summary->notBookedCount += int(plan.notBooked.size());
        const QString list = WriteNotBookedList(setup.doneDir, fileName, plan.notBooked);
        summary->notBookedLists << (list.isEmpty() ? fileName + QStringLiteral("（未入帳清單無法寫入）")
                                                   : QDir::toNativeSeparators(list));
    }
    if (!MoveToDoneFolder(setup.payDir, setup.doneDir, fileName))
        summary->unmovedFiles << fileName;
}
