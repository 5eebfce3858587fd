/*
 * Produces payment files in two fixed-width bank layouts together with the database rows that
 * record the same payments. MakeProcessedBankFiles goes through the files in day order, builds
 * each file's text and one multi-row insert side by side, and writes the file once its rows are
 * in. Student, date, amount and number go into both, so the line builders and the insert have to
 * change together. The first failure ends the loop and rolls the rows back.
 */
#include "BankFiles.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <sqlite3.h>

#include <cstdio>

namespace bench {
namespace {

// pos counts from 1. Exactly f.size() bytes are overwritten, so the record keeps its 90 bytes as
// long as the field ends inside it.
QByteArray Field(QByteArray line, int pos, const QByteArray& f)
{
    line.replace(pos - 1, f.size(), f);
    return line;
}

// A Velmont ATM transfer of the student on the day (Gregorian YYYYMMDD).
QByteArray VelmontLine(int student, const QByteArray& day, int amount)
{
    QByteArray r(90, ' ');
    r = Field(r, 19, day);
    r = Field(r, 40, "ATM");
    r = Field(r, 44, QByteArray::number(qint64(amount) * 10).rightJustified(12, '0'));
    r = Field(r, 57, "C");
    r = Field(r, 58, "951234505" + QByteArray::number(student).rightJustified(6, '0') + "7");
    r = Field(r, 84, "812");
    return r + "\r\n";
}

// An Ovra store payment of the student (ROC dates).
QByteArray OvraLine(int student, const QByteArray& rocDay, int amount)
{
    QByteArray r(90, ' ');
    // Fills columns 1 to 16, right up to the date at 17: student 12 on 1110104 gives
    // 1234501040500121. The student number must stay at 9999 or below to fit.
    r = Field(r, 1, "12345" + rocDay.right(4) + "05" + QByteArray::number(student).rightJustified(4, '0') + "1");
    r = Field(r, 17, rocDay.rightJustified(8, '0'));
    r = Field(r, 25, "C");
    r = Field(r, 50, QByteArray::number(amount).rightJustified(9, '0'));
    r = Field(r, 59, "020");
    r = Field(r, 74, rocDay.rightJustified(8, '0'));
    return r + "\r\n";
}


}  // namespace

bool Exec(sqlite3* db, const QByteArray& sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &err) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "%s\n%s\n", err ? err : "?", sql.left(300).constData());
    sqlite3_free(err);
    return false;
}

bool MakeProcessedBankFiles(sqlite3* db, const QString& velmontDir, const QString& ovraDir,
                            const BankFilesSize& size, QString* lastDay)
{
    bool ok = Exec(db, "BEGIN");
    // Each literal must start with (' and a three-character BANK_NO, because bank + 2 cuts the key
    // for the Not Exists test out of it.
    for (const char* bank : {"('950', 0, 99999, '9512345', '627', 20, 10)", "('951', 0, 99999, '12345', 'C01', 10, 8)",
                             "('700', 0, 99999, 'POST', '700', 15, 5)"})
        ok = ok && Exec(db, "Insert Into CorpBankSetting (BANK_NO, AMT_ST, AMT_END, CORP_CODE, BANK_CODE, STUD_AMT, "
                            "CORP_AMT) Select * From (Values " + QByteArray(bank) + ") Where Not Exists (Select 1 "
                            "From CorpBankSetting Where BANK_NO = '" + QByteArray(bank + 2, 3) + "')");
    QDir().mkpath(velmontDir);
    QDir().mkpath(ovraDir);
    QDate day(2022, 1, 3);
    int student = 0;
    for (int f = 0; ok && f < size.files; ++f) {
        const bool velmont = f % 2 == 0;
        if (velmont) {
            // Steps before testing, so the first file is for 2022-01-04. The Ovra file that
            // follows reuses the day.
            do
                day = day.addDays(1);
            while (day.dayOfWeek() > 5);
        }
        const QByteArray ymd = day.toString("yyyyMMdd").toLatin1();
        const QByteArray roc = QByteArray::number(day.year() - 1911) + day.toString("MMdd").toLatin1();
        const QString name = velmont ? "VA" + QString::fromLatin1(ymd) + ".txt" : "OV" + QString::fromLatin1(roc) + ".txt";
        QByteArray file;
        QByteArray sql = "Insert Into FeeReceiveHistory (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT, "
                         "ORI_RECE_AMT, REMK, RECE_NO) Values ";
        for (int k = 0; k < size.linesPerFile; ++k) {
            student = student % size.students + 1;
            const int amount = 1000 + (k % 7) * 100;
            file += velmont ? VelmontLine(student, ymd, amount) : OvraLine(student, roc, amount);
            // Must be the same text as the number in the file line, or row and line no longer
            // match.
            const QByteArray no = velmont ? "951234505" + QByteArray::number(student).rightJustified(6, '0') + "7"
                                          : "12345" + roc.right(4) + "05" + QByteArray::number(student).rightJustified(4, '0') + "1";
            sql += (k ? "," : "") + QByteArray("('S") + QByteArray::number(student).rightJustified(5, '0') +
                   "', '202612', '', '" + ymd + "', '" + (velmont ? "1" : "6") + "', " + QByteArray::number(amount) +
                   ", " + QByteArray::number(amount) + ", '" + name.toLatin1() + "', '" + no + "')";
        }
        ok = Exec(db, sql);
        QFile out(QDir(velmont ? velmontDir : ovraDir).filePath(name));
        ok = ok && out.open(QIODevice::WriteOnly) && out.write(file) == file.size();
        *lastDay = QString::fromLatin1(ymd);
    }
    // Exec stands first so that the transaction is closed after a failure too. A rollback leaves
    // files already written on disk.
    return Exec(db, ok ? "COMMIT" : "ROLLBACK") && ok;
}

}  // namespace bench
