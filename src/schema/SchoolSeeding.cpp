/*
 * Keeps two sets of rows in step with the other data: the school's own channel, which stands only
 * while no bank channel exists, and the administrator's rights on a program nobody holds. Both
 * functions count first and write only when the count asks for it, so they can be run again and
 * again. A failed count ends the call with no further write.
 */
#include "SchoolSeeding.h"

#include "RunState.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

namespace schema {

namespace {

const QString kSch = QStringLiteral("SCH");
const QString kSchDesc = QStringLiteral("學校自收");
const QString kSystemUser = QStringLiteral("Qel System");

// A count through pair 2; false when the statement failed (its box has been shown).
bool countOf(const QString& sql, qlonglong* count)
{
    bool ok = false;
    const QString v = FetchSingleValue(sql, &ok);
    *count = v.toLongLong();
    return ok;
}

// Gives user, date and time twice, for entry and change, in the order of kAuditColumns; the two
// must be changed together.
QString auditValues(const QString& user, const QString& date, const QString& time)
{
    return SqlLiteral(user) + ", " + SqlLiteral(date) + ", " + SqlLiteral(time) + ", " + SqlLiteral(user) +
           ", " + SqlLiteral(date) + ", " + SqlLiteral(time);
}

const QString kAuditColumns =
    QStringLiteral("ENTRY_ID, ENTRY_DATE, ENTRY_TIME, MODIFY_ID, MODIFY_DATE, MODIFY_TIME");

}  // namespace

void EnsureSchoolCollection()
{
    // Read once, so both rows inserted below carry the same time.
    const QString date = CurrentDateText();
    const QString time = CurrentTimeText();
    const QString schoolRows = " Where BANK_NO = " + SqlLiteral(kSch) + " Or CORP_CODE = " + SqlLiteral(kSch);

    qlonglong schoolCount = 0, bankCount = 0;
    // A count that cannot be read decides nothing: no row is added or removed on a guess.
    if (!countOf("Select Count(*) From CorpBankSetting" + schoolRows, &schoolCount) ||
        !countOf("Select Count(*) From CorpBankSetting Where CORP_CODE <> " + SqlLiteral(QString()) +
                     " And CORP_CODE <> " + SqlLiteral(kSch),
                 &bankCount))
        return;

    // A row whose CORP_CODE is Null passes neither comparison, so it does not count as a bank
    // channel. Once one exists only the CorpBankSetting rows go; the "SCH" row of CodeBank stays.
    if (bankCount >= 1) {
        if (schoolCount > 0)
            ExecWrite("Delete From CorpBankSetting" + schoolRows);
        return;
    }
    if (schoolCount == 0)
        ExecWrite("Insert Into CorpBankSetting (CORP_NO, BANK_NO, AMT_ST, AMT_END, CORP_CODE, BANK_CODE, "
                  "STUD_AMT, CORP_AMT, REMK, " + kAuditColumns + ") Values (" + SqlLiteral("00") + ", " +
                  SqlLiteral(kSch) + ", 0, 1000000, " + SqlLiteral(kSch) + ", " + SqlLiteral(kSch) + ", 0, 0, " +
                  SqlLiteral(kSchDesc) + ", " + auditValues(gUserID, date, time) + ")");

    qlonglong codeBankCount = 0;
    if (!countOf("Select Count(*) From CodeBank Where BANK_NO = " + SqlLiteral(kSch), &codeBankCount))
        return;
    if (codeBankCount == 0)
        ExecWrite("Insert Into CodeBank (BANK_NO, BANK_TRNS_NO, BANK_NAME, BANK_NICK, REMK, " + kAuditColumns +
                  ") Values (" + SqlLiteral(kSch) + ", " + SqlLiteral(kSch) + ", " + SqlLiteral(kSchDesc) + ", " +
                  SqlLiteral(kSchDesc) + ", " + SqlLiteral(kSchDesc) + ", " + auditValues(gUserID, date, time) + ")");
}

void RegisterProgramForAdmin(const QString& progId)
{
    const QString date = CurrentDateText();
    const QString time = CurrentTimeText();
    qlonglong count = 0;
    // Rights of any user on the program are enough to stop here, not just those of Admin. The
    // count runs before the transaction opens, so this return leaves none behind.
    if (!countOf("Select Count(*) From UserProgFunc Where PROG_ID = " + SqlLiteral(progId), &count) || count > 0)
        return;
    // The five rights are one save: all of them or none.
    SaveTransaction tx;
    for (const char* letter : {"A", "D", "P", "Q", "U"})
        tx.exec("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID, REMK, " + kAuditColumns + ") Values (" +
                SqlLiteral("Admin") + ", " + SqlLiteral(progId) + ", " + SqlLiteral(QString::fromLatin1(letter)) +
                ", " + SqlLiteral(QString()) + ", " + auditValues(kSystemUser, date, time) + ")");
    tx.commit();
}

}  // namespace schema
