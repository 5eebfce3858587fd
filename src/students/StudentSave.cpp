/*
 * Saves, checks and deletes a student's rows. SaveStudent settles the student number, makes sure a
 * master row exists, fills it with an Update, replaces the class rows from gDetailData and removes
 * fee results of classes no longer listed. StudentStampSql links one save to the next: the stamp
 * returned by a save can be passed back later, to be compared with the stored rows before anything
 * is overwritten. Results of single exec calls are not looked at; commit() decides whether the
 * save counts. Deleting takes two calls, StudentDeleteRefusal for a reason against it and
 * DeleteStudent for the work.
 */
#include "StudentRecord.h"

#include "ColumnTable.h"
#include "DetailData.h"
#include "MessagePort.h"
#include "NumberClaim.h"
#include "RowsGuard.h"
#include "RunState.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

namespace {
QString lit(const QString& v) { return SqlLiteral(v); }
bool blank(const QString& t) { return t.trimmed().isEmpty(); }

// A single value read inside the transaction; a failed read fails the transaction.
QString readIn(SaveTransaction& tx, const QString& sql)
{
    bool ok = false;
    const QString v = FetchSingleValue(sql, &ok);
    if (!ok)
        tx.fail();
    return v;
}
}  // namespace

QString NextStudentNo(SaveTransaction& tx)
{
    // The last two strings are extra columns and their values, the same 'XXX' and 0 that
    // SaveStudent inserts for a typed number. SaveStudent does no insert after this call, so the
    // claimed row must already exist for its Update to fill.
    return classes::ClaimMonthNumber(tx, {QStringLiteral("StudentMaster"), QStringLiteral("STUD_NO"),
                                          QStringLiteral(", NAME_CHI, VRTL_ACCT_NO"), QStringLiteral(", 'XXX', 0")},
                                     gUserID, CurrentDateText(), CurrentTimeText());
}

// The master row is tagged 'M' and padded to the seven columns of the class rows, tagged 'C'; a
// student with two classes gives three rows. Sorting by all seven columns keeps the result
// independent of storage order. The master row is represented by its MODIFY_ columns, so a write
// to StudentMaster that leaves them alone goes unnoticed.
QString StudentStampSql(const QString& studNo)
{
    const QString no = lit(studNo);
    return QStringLiteral("Select 'M', MODIFY_ID, MODIFY_DATE, MODIFY_TIME, '', '', '' From StudentMaster Where STUD_NO = ") +
           no +
           QStringLiteral(" Union All Select 'C', CLASS_NO, ST_DATE, END_DATE, REMK, MODIFY_DATE, MODIFY_TIME From "
                          "StudentClass Where STUD_NO = ") +
           no + QStringLiteral(" Order By 1, 2, 3, 4, 5, 6, 7");
}

QString StoredStudentName(const QString& studNo, bool* exists, bool* ok)
{
    *exists = false;
    // A missing row and a row with an empty name both return an empty text; exists tells them
    // apart. A failed read can also leave exists false, so ok has to be looked at first.
    OdbcReader r(QStringLiteral("Select NAME_CHI From StudentMaster Where STUD_NO = ") + lit(studNo), gDbc2, gStmt2);
    QString name;
    if (r.next()) {
        *exists = true;
        name = r.text(1);
    }
    *ok = r.ok();
    return name;
}

SaveResult SaveStudent(const StudentForm& f, const RowsStamp* loaded)
{
    SaveResult result;
    // Taken once, so the rows written below share one stamp even if the clock moves on during the
    // save.
    const QString date = CurrentDateText();
    const QString time = CurrentTimeText();
    const int colNo = FieldIndex(QStringLiteral("CLASS_NO")) + 1;
    const int colSt = FieldIndex(QStringLiteral("ST_DATE")) + 1;
    const int colEnd = FieldIndex(QStringLiteral("END_DATE")) + 1;
    const int colRemk = FieldIndex(QStringLiteral("REMK")) + 1;

    SaveTransaction tx;
    QString no = f.studNo.trimmed();
    if (!no.isEmpty()) {
        const QString n = readIn(tx, QStringLiteral("Select Count(*) From StudentMaster Where STUD_NO = ") + lit(no));
        if (!tx.ok())
            return result;
        // A new number first gets a placeholder row, so that one Update serves new and existing
        // students. For an existing row the loaded stamp must still match; a null loaded skips
        // that comparison.
        if (LeadingNumber(n) == 0) {
            tx.exec(QStringLiteral("Insert Into StudentMaster (STUD_NO, ENTRY_ID, ENTRY_DATE, ENTRY_TIME, NAME_CHI, "
                                   "VRTL_ACCT_NO) Values (%1, %2, %3, %4, 'XXX', 0)")
                        .arg(lit(no), lit(gUserID), lit(date), lit(time)));
        } else if (loaded && !CheckRowsUnchanged(tx, StudentStampSql(no), *loaded)) {
            return result;
        }
    } else {
        no = NextStudentNo(tx);
        if (no.isEmpty())
            return result;
    }

    // Choice 0 is entry 1 of gCodeSexType; -1 or an index past the last entry stores an empty
    // code.
    const QString sex = f.sexIndex >= 0 && f.sexIndex + 1 <= UBound(gCodeSexType) ? gCodeSexType[f.sexIndex + 1] : QString();
    const QString birth = blank(f.birth.yy) ? QString() : AdDateOfBoxes(f.birth);
    // Built by joining, not by arg(): a value holding "%1" must stay as typed.
    tx.exec(QStringLiteral("Update StudentMaster Set STUD_NO = ") + lit(no) + QStringLiteral(", NAME_CHI = ") + lit(f.name) +
            QStringLiteral(", ID_NO = ") + lit(f.idNo) + QStringLiteral(", SEX_TYPE = ") + lit(sex) +
            QStringLiteral(", BIRTH_DATE = ") + lit(birth) + QStringLiteral(", CONT_ZIP = ") + lit(f.zip) +
            QStringLiteral(", CONT_ADDR = ") + lit(f.addr) + QStringLiteral(", CONT_TEL = ") +
            lit(JoinStudentTelephone(f.tel1, f.tel2, f.tel3)) + QStringLiteral(", EMER_NAME = ") + lit(f.emerName) +
            QStringLiteral(", EMER_TEL = ") + lit(JoinStudentTelephone(f.emer1, f.emer2, f.emer3)) +
            QStringLiteral(", FIRST_DATE = ") + lit(AdDateOfBoxes(f.first)) + QStringLiteral(", END_YN = ") +
            lit(f.endYnText.trimmed().left(1)) + QStringLiteral(", REMK = ") + lit(f.remk) +
            QStringLiteral(", MODIFY_ID = ") + lit(gUserID) + QStringLiteral(", MODIFY_DATE = ") + lit(date) +
            QStringLiteral(", MODIFY_TIME = ") + lit(time) + QStringLiteral(" Where STUD_NO = ") + lit(no));
    // The sequence number in one statement under the transaction's write lock: two seats never
    // read the same maximum.
    tx.exec(QStringLiteral("Update StudentMaster Set VRTL_ACCT_NO = (Select ifnull(Max(VRTL_ACCT_NO), 0) + 1 From "
                           "StudentMaster) Where STUD_NO = %1 And ifnull(VRTL_ACCT_NO, 0) = 0")
                .arg(lit(no)));
    // Read back, because the number may be the one just assigned or one the student already had.
    const QString vrtl = readIn(tx, QStringLiteral("Select VRTL_ACCT_NO From StudentMaster Where STUD_NO = ") + lit(no));

    // The class rows are replaced as a whole, so a row taken out of the grid needs no tracking of
    // its own.
    tx.exec(QStringLiteral("Delete From StudentClass Where STUD_NO = ") + lit(no));
    QStringList listed;
    for (int r = 1; r <= gDetailData.rows() && tx.ok(); ++r) {
        const QString cls = gDetailData.cell(r, colNo).trimmed();
        if (cls.isEmpty())
            continue;
        listed << lit(cls);
        // The multi-argument arg() fills the markers in one pass, so a remark holding "%1" is left
        // as typed. Markers %6 to %8 occur twice, giving the entry and modify columns the same
        // values.
        tx.exec(QStringLiteral("Insert Into StudentClass (STUD_NO, CLASS_NO, ST_DATE, END_DATE, REMK, ENTRY_ID, ENTRY_DATE, "
                               "ENTRY_TIME, MODIFY_ID, MODIFY_DATE, MODIFY_TIME) Values (%1, %2, %3, %4, %5, %6, %7, %8, "
                               "%6, %7, %8)")
                    .arg(lit(no), lit(cls), lit(RocToAdDate(gDetailData.cell(r, colSt).trimmed())),
                         lit(RocToAdDate(gDetailData.cell(r, colEnd).trimmed())), lit(gDetailData.cell(r, colRemk).trimmed()),
                         lit(gUserID), lit(date), lit(time)));
    }
    // With classes A and B listed, fee rows of those two are spared. With none listed the suffix
    // is empty and the fee results of the student all go.
    const QString notListed = listed.isEmpty() ? QString()
                                               : QStringLiteral(" And CLASS_NO Not In (") + listed.join(',') + QStringLiteral(")");
    tx.exec(QStringLiteral("Delete From FeeResult Where STUD_NO = ") + lit(no) + notListed);
    tx.exec(QStringLiteral("Delete From FeeResultVirtualAcct Where STUD_NO = ") + lit(no) + notListed);
    // Stamped before the commit, while the rows are still those of this save. A stamp taken
    // afterwards could include another seat's change and hide it from the next comparison.
    const RowsStamp after = StampRowsInSave(StudentStampSql(no));
    if (!tx.commit())
        return result;
    result.saved = true;
    result.stamp = after;
    result.studNo = no;
    result.vrtl = vrtl.isEmpty() ? QString() : QString::number(LeadingNumber(vrtl));
    return result;
}

// Returns the first reason against deleting, or an empty text when there is none. A failed read
// returns an empty text too, so the caller must test ok before taking it as permission.
QString StudentDeleteRefusal(const QString& studNo, bool* ok)
{
    *ok = true;
    // Sets ok to false on failure but not back to true, so a later good read cannot cover up an
    // earlier failure.
    auto read = [ok](const QString& sql) {
        bool good = false;
        const QString v = FetchSingleValue(sql, &good);
        if (!good)
            *ok = false;
        return v;
    };
    const QString where = QStringLiteral(" Where STUD_NO = ") + lit(studNo);
    const QString card = read(QStringLiteral("Select Max(CARD_NO) From StudentMaster") + where);
    if (!*ok)
        return QString();
    if (!card.isEmpty())
        return QStringLiteral("已有【Velmont銀行學生帳卡號】資料，不可刪除！");
    const struct {
        const char* table;
        const char* message;
    } checks[] = {{"StudentClass", "已有【編班】資料，不可刪除！"},
                  {"FeeResult", "已有【學費計算】資料，不可刪除！"},
                  {"FeeReceive", "已有【收費】資料，不可刪除！"}};
    for (const auto& c : checks) {
        const QString n = read(QStringLiteral("Select Count(*) From ") + QString::fromLatin1(c.table) + where);
        if (!*ok)
            return QString();
        if (LeadingNumber(n) > 0)
            return QString::fromUtf8(c.message);
    }
    return QString();
}

// Removes the rows in one transaction. StudentDeleteRefusal is not asked here; a caller who wants
// its checks has to run them first.
bool DeleteStudent(const QString& studNo)
{
    SaveTransaction tx;
    for (const char* table : {"StudentMaster", "StudentClass", "FeeResult", "FeeReceive"})
        tx.exec(QStringLiteral("Delete From ") + QString::fromLatin1(table) + QStringLiteral(" Where STUD_NO = ") + lit(studNo));
    return tx.commit();
}
