/*
 * Turns a month's fee lines of the chosen students into printed slips, one per student.
 * PrintFeeSlips drives it: ReadFeeSlipLines fetches the lines sorted by student, FeeSlipRows folds
 * each run of lines with one student number into a record of named text fields, and a work table
 * rebuilt from WorkFeeResultFields takes those records for the report. The grouping depends on the
 * sort order of the query, and the names used in FeeSlipRows have to match the field list. The
 * month travels as YYYYMM text, made by FeeSlipMonth.
 */
#include "FeeSlipPrint.h"

#include "MessagePort.h"
#include "ReportAutomation.h"
#include "RunState.h"
#include "SlipWords.h"
#include "SlipWorkTable.h"
#include "basComFunc.h"
#include "basOdbc.h"

#include <QCursor>
#include <QDate>
#include <QDir>
#include <QGuiApplication>

namespace {
QString two(int n) { return QString::number(n).rightJustified(2, u'0'); }
QString up(const QString& s) { return s.trimmed().toUpper(); }
// The slip has twelve numbered places for fee lines; WorkFeeResultFields spells the same 12 in its
// loops, so the two must change together.
constexpr int kSlipLines = 12;
}  // namespace

QString FeeSlipMonth(const QString& rocYear, const QString& month)
{
    const QString y = rocYear.trimmed();
    const QString m = month.trimmed();
    if (y.isEmpty() || m.isEmpty())
        return QString();
    // 1911 is the distance between ROC and Gregorian years: 113 + 1911 = 2024. The month is read
    // as a number first, so 9 and 09 both give 09.
    return QString::number(y.toInt() + 1911) + QString::number(m.toInt()).rightJustified(2, u'0');
}

QString FeeSlipDueDate(const QString& feeYm)
{
    // Expects YYYYMM. The month is raised before the check, so 202409 gives 10 and stays in 2024,
    // while 12 becomes 13, wraps to 1 and moves the year on.
    int y = feeYm.left(4).toInt();
    int m = feeYm.mid(4, 2).toInt() + 1;
    if (m > 12) {
        m = 1;
        ++y;
    }
    return QString::number(y).rightJustified(4, u'0') + u'/' + two(m) + QStringLiteral("/15");
}

bool ReadFeeSlipLines(const QString& feeYm, const QStringList& studNos, std::vector<FeeSlipLine>* lines)
{
    lines->clear();
    // No students is a successful read of no lines, and no statement with an empty In list is
    // sent.
    if (studNos.isEmpty())
        return true;
    QStringList in;
    for (const QString& s : studNos)
        in << SqlLiteral(s);
    // Each joined table is first reduced to one row per key with Max, so a key stored twice cannot
    // double a fee line and with it the total. The left joins keep a line whose name, class or fee
    // description is not found. FeeSlipRows needs the order by student, since it compares
    // neighbouring lines.
    const QString sql =
        QStringLiteral("Select R.STUD_NO, R.CLASS_NO, R.FEE_CODE, R.FEE_AMT, S.NAME_CHI, C.CLASS_NAME_CHI, F.FEE_DESC "
                       "From FeeResult R "
                       "Left Join (Select STUD_NO, Max(NAME_CHI) As NAME_CHI From StudentMaster Group By STUD_NO) S "
                       "On S.STUD_NO = R.STUD_NO "
                       "Left Join (Select CLASS_NO, Max(CLASS_NAME_CHI) As CLASS_NAME_CHI From ClassMaster Group By CLASS_NO) C "
                       "On C.CLASS_NO = R.CLASS_NO "
                       "Left Join (Select FEE_CODE, Max(FEE_DESC) As FEE_DESC From CodeFee Group By FEE_CODE) F "
                       "On F.FEE_CODE = R.FEE_CODE "
                       "Where R.FEE_YM = %1 And R.STUD_NO In (%2) Order By R.STUD_NO, R.CLASS_NO, R.FEE_CODE")
            .arg(SqlLiteral(feeYm), in.join(QStringLiteral(", ")));
    OdbcReader r(sql);
    while (r.next()) {
        FeeSlipLine l;
        l.studNo = r.text(1);
        l.classNo = r.text(2);
        l.feeCode = r.text(3);
        // Rounded line by line, half away from zero (1250.5 gives 1251, -1250.5 gives -1251), so a
        // slip's total is a sum of already rounded lines.
        l.amount = Currency::fromUnits(Currency::fromText(r.text(4)).wholeUnits(Currency::Rounding::HalfAwayFromZero));
        l.nameChi = r.text(5);
        l.className = r.text(6);
        l.feeDesc = r.text(7);
        lines->push_back(l);
    }
    // Asked after the loop, so that lines read before a failure are not taken for the whole month.
    return r.ok();
}

const QList<dbe::Field>& WorkFeeResultFields()
{
    // Built once at the first call and then shared, so the returned reference stays valid. The
    // fields are 50 characters wide except the remark with 250.
    static const QList<dbe::Field> fields = [] {
        QList<dbe::Field> f;
        auto text = [&f](const QString& n, int size = 50) { f.append({n, dbe::FieldType::Text, size}); };
        for (const char* n : {"CORP_TITLE", "CLASS_TERM_TITLE", "LIST_TITLE", "DATA_SEQ", "STUD_NAME", "STUD_NO",
                              "CLASS_NAME", "CORP_TEL", "RECE_DUE_DATE"})
            text(QLatin1String(n));
        for (int k = 1; k <= 12; ++k)
            text(QStringLiteral("FEE_CODE_") + two(k));
        for (int k = 1; k <= 12; ++k)
            text(QStringLiteral("FEE_AMT_") + two(k));
        text(QStringLiteral("TTL_AMT"));
        text(QStringLiteral("PRN_MARK"), 250);
        text(QStringLiteral("SIGN_CAPT"));
        for (int k = 1; k <= 3; ++k)
            text(QStringLiteral("SIGN_TITLE_") + two(k));
        for (int k = 1; k <= 3; ++k)
            text(QStringLiteral("SIGN_NAME_") + two(k));
        for (int k = 1; k <= 3; ++k)
            text(QStringLiteral("LIST_MARK_") + two(k));
        return f;
    }();
    return fields;
}

QList<QMap<QString, QString>> FeeSlipRows(const std::vector<FeeSlipLine>& lines, const QString& corpName,
                                          const QString& corpTel, const QString& rocYear,
                                          const QString& month, const FeeSlipSigner& signer)
{
    const QString feeYm = FeeSlipMonth(rocYear, month);
    QList<QMap<QString, QString>> rows;
    const int n = int(lines.size());
    // k stands on a student's first line and end just behind the last one; k then jumps to end, so
    // a line is used for one slip. No lines give no rows.
    for (int k = 0; k < n;) {
        const FeeSlipLine& first = lines[size_t(k)];
        int end = k;
        while (end < n && up(lines[size_t(end)].studNo) == up(first.studNo))
            ++end;
        QMap<QString, QString> row;
        row[QStringLiteral("CORP_TITLE")] = QStringLiteral("名稱：") + corpName;
        row[QStringLiteral("CLASS_TERM_TITLE")] = rocYear.trimmed() + QStringLiteral("　學年度　")
                                                  + QString::number(month.trimmed().toInt()) + QStringLiteral("　月");
        row[QStringLiteral("LIST_TITLE")] = QStringLiteral("學習項目");
        // The position counts lines, not slips: a first student with three lines has 1, the next
        // one has 4.
        row[QStringLiteral("DATA_SEQ")] = QString::number(k + 1);
        row[QStringLiteral("STUD_NAME")] = first.nameChi;
        row[QStringLiteral("STUD_NO")] = first.studNo;
        row[QStringLiteral("CLASS_NAME")] = first.className;
        row[QStringLiteral("CORP_TEL")] = corpTel;
        row[QStringLiteral("RECE_DUE_DATE")] = FeeSlipDueDate(feeYm);
        Currency total;
        const int count = end - k;
        for (int c = 1; c <= count && c <= kSlipLines; ++c) {
            const FeeSlipLine& l = lines[size_t(k + c - 1)];
            QString desc = l.feeDesc;
            Currency amount = l.amount;
            if (c == kSlipLines && count > kSlipLines) {
                // No field for a thirteenth line: the twelfth carries the rest as one sum.
                amount = Currency();
                for (int j = k + kSlipLines - 1; j < end; ++j)
                    amount += lines[size_t(j)].amount;
                desc = QStringLiteral("其他費用");
            } else if (amount < Currency()) {
                desc = QStringLiteral("前期溢繳");
                amount = -amount;
            }
            row[QStringLiteral("FEE_CODE_") + two(c)] = desc;
            row[QStringLiteral("FEE_AMT_") + two(c)] = amount.format(0);
        }
        // The total takes the signed amounts of all the student's lines, whatever the places show:
        // 3000 and -500 print as 3000 and 500 but total 2500.
        for (int j = k; j < end; ++j)
            total += lines[size_t(j)].amount;
        row[QStringLiteral("TTL_AMT")] = QStringLiteral("合計新台幣：") + AmountInWords(total);
        row[QStringLiteral("PRN_MARK")] = signer.remark;
        row[QStringLiteral("SIGN_CAPT")] = QStringLiteral("收款銀行及經辦人");
        for (int i = 1; i <= 3; ++i) {
            row[QStringLiteral("SIGN_TITLE_") + two(i)] = signer.vocaDesc[i - 1];
            row[QStringLiteral("SIGN_NAME_") + two(i)] = signer.nameChi[i - 1];
        }
        row[QStringLiteral("LIST_MARK_01")] = QStringLiteral("第一聯：收執聯");
        row[QStringLiteral("LIST_MARK_02")] = QStringLiteral("第二聯：收執聯");
        row[QStringLiteral("LIST_MARK_03")] = QStringLiteral("第三聯：代收單位留存聯");
        rows << row;
        k = end;
    }
    return rows;
}

bool PrintFeeSlips(const QString& rocYear, const QString& month, const QStringList& studNos,
                   const FeeSlipSigner& signer, const std::function<void(const QString&)>& status)
{
    const QString feeYm = FeeSlipMonth(rocYear, month);
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    status(QStringLiteral("資料搜尋中 ..."));
    std::vector<FeeSlipLine> lines;
    // The result is kept and judged further down, after the wait cursor is gone, so the box does
    // not appear under it.
    const bool read = ReadFeeSlipLines(feeYm, studNos, &lines);
    QString corpName, corpTel;
    {
        OdbcReader r(QStringLiteral("Select CORP_NAME_CHI, CONT_TEL_1 From CorpMaster  Where CORP_NO = ")
                     + SqlLiteral(gCorpNo));
        if (r.next()) {
            corpName = r.text(1);
            corpTel = r.text(2);
        }
    }
    QGuiApplication::restoreOverrideCursor();
    if (!read) {
        // Not an empty report without a word: the lines could not be read.
        status(QString());
        ShowMessage(QStringLiteral("收費資料讀取失敗，無法列印！"), QStringLiteral("檢查"), MsgPort::Icon::Information);
        return false;
    }
    status(QStringLiteral("建立列印用暫存工作表 ..."));
    const QString workDb = SlipWorkDatabasePath();
    if (!CreateSlipWorkTable(workDb, QStringLiteral("WorkFeeResult"), WorkFeeResultFields())) {
        status(QString());
        return false;
    }
    status(QStringLiteral("列印暫存工作表處理中 ..."));
    SlipWorkWriter writer(workDb, QStringLiteral("WorkFeeResult"), WorkFeeResultFields());
    // A failed add only ends the loop; the check of commit() below is what tells the user and
    // stops the print.
    for (const auto& row : FeeSlipRows(lines, corpName, corpTel, rocYear, month, signer))
        if (!writer.add(row))
            break;
    if (!writer.commit()) {
        status(QString());
        ShowMessage(QStringLiteral("列印工作檔寫入失敗，未列印！") + QChar(13) + writer.error(), QStringLiteral("檢查"),
                    MsgPort::Icon::Information);
        return false;
    }
    ReportApplication& app = ReportApplication::instance();
    std::unique_ptr<ReportDocument> report = app.OpenReport(QDir(gRptTemplateDir).filePath(QStringLiteral("WorkFeeResult.Rpt")));
    if (report) {
        report->ReadRecords();
        qint16 job = report->JobNumber();
        app.setDocumentTitle(QStringLiteral("收費單_") + rocYear.trimmed() + QStringLiteral("年") +
                             feeYm.right(2) + QStringLiteral("月"));
        app.PrintOut(job);
    }
    status(QString());
    return true;
}
