/*
 * Builds month-based serial numbers and reserves them in the database. A claim reads the greatest
 * number with the month's prefix, starts one after it, and tries serials in rising order until one
 * has no row yet. It then inserts a placeholder for that number and counts again to confirm it.
 * Everything runs in the caller's transaction, which must still be in order at the start, and an
 * empty result means that no number was claimed.
 */
#include "NumberClaim.h"

#include "MessagePort.h"
#include "RunState.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

namespace classes {

namespace {
constexpr int kLastSerial = 9999;
}

QString MonthNumberPrefix(const QString& date)
{
    // The year is padded to three digits so that the number keeps its nine characters: 20100905
    // gives 99, then "099", and with the month "09909".
    const int rocYear = date.left(4).toInt() - 1911;
    return QStringLiteral("%1").arg(rocYear, 3, 10, QLatin1Char('0')) + date.mid(4, 2);
}

int NextSerialAfter(const QString& greatest)
{
    if (greatest.isEmpty())
        return 1;
    const QString serial = greatest.mid(5, 4);
    int value = 0;
    for (QChar c : serial) {
        // Reading stops at the first character outside 0-9; the second test keeps out digits of
        // other scripts, which isDigit() accepts. "113030007" leads to 8, and "1130312A4" stops
        // after 12 and leads to 13.
        if (!c.isDigit() || c.unicode() > '9')
            break;
        value = value * 10 + (c.unicode() - '0');
    }
    return value + 1;
}

QString ClaimMonthNumber(SaveTransaction& tx, const NumberPlaceholder& p, const QString& userId,
                         const QString& date, const QString& time)
{
    if (!tx.ok())
        return QString();
    const QString prefix = MonthNumberPrefix(date);
    bool ok = false;
    // With equal length and prefix, the greatest text is also the highest serial as long as the
    // serials are digits.
    const QString greatest = FetchSingleValue(QStringLiteral("Select Max(%1) From %2  Where 1=1  And substr(%1,1,5) = %3 "
                                                             " And length(%1) = 9 ")
                                                  .arg(p.keyColumn, p.table, SqlLiteral(prefix)),
                                              &ok);
    if (!ok) {
        tx.fail();
        return QString();
    }
    // The transaction holds the write lock, so no other workstation can take a number between
    // the count and the insert: a taken serial is passed over without writing anything.
    auto countOf = [&](const QString& number, bool* read) {
        return FetchSingleValue(QStringLiteral("Select Count(*) From %1  Where 1=1  And %2 = %3")
                                    .arg(p.table, p.keyColumn, SqlLiteral(number)),
                                read)
            .toLongLong();
    };
    // Only a taken serial leads to another round; a free one ends the loop, claimed or not. After
    // 113039999 the start is 10000, so the loop is skipped and the message below it follows.
    for (int serial = NextSerialAfter(greatest); serial <= kLastSerial; ++serial) {
        const QString candidate = prefix + QStringLiteral("%1").arg(serial, 4, 10, QLatin1Char('0'));
        const long long before = countOf(candidate, &ok);
        if (!ok) {
            tx.fail();
            return QString();
        }
        if (before != 0)
            continue;
        const QString literals = SqlLiteral(candidate) + QStringLiteral(" , ") + SqlLiteral(userId) +
                                 QStringLiteral(" , ") + SqlLiteral(date) + QStringLiteral(" , ") + SqlLiteral(time);
        // The values go in with one arg() call, so a percent sign inside a value is not taken for
        // a further place marker.
        if (!tx.exec(QStringLiteral("Insert Into %1 (  %2, ENTRY_ID, ENTRY_DATE, ENTRY_TIME %3 ) Values ( %4%5 ) ")
                         .arg(p.table, p.keyColumn, p.extraColumns, literals, p.extraValues)))
            return QString();
        const long long after = countOf(candidate, &ok);
        if (!ok) {
            tx.fail();
            return QString();
        }
        if (after == 1)
            return candidate;
        // Not alone after all (the database took the row elsewhere): give up rather than guess;
        // the rollback takes the placeholder back.
        tx.rollback();
        ShowMessage(QStringLiteral("無法取得自動編號，請重新存檔！"), QStringLiteral("檢查"), MsgPort::Icon::Information);
        return QString();
    }
    // Rolled back before the box, so that no other seat waits on this one's lock.
    tx.rollback();
    ShowMessage(QStringLiteral("本月自動編號已用完（%1），無法自動編號！").arg(prefix + QStringLiteral("9999")),
                QStringLiteral("檢查"), MsgPort::Icon::Information);
    return QString();
}

QString NextClassNo(SaveTransaction& tx) { return NextClassNo(tx, CurrentDateText(), CurrentTimeText()); }

QString NextClassNo(SaveTransaction& tx, const QString& date, const QString& time)
{
    return ClaimMonthNumber(tx, {QStringLiteral("ClassMaster"), QStringLiteral("CLASS_NO"), {}, {}}, gUserID, date, time);
}

}  // namespace classes
