/*
 * Condenses the rows of a select into a chained digest and a count, and compares two such stamps
 * to find out whether data changed between loading and saving. Both stamps must come from the same
 * select with the same row order, since order changes the digest.
 */
#include "RowsGuard.h"

#include "MessagePort.h"
#include "RunState.h"
#include "basOdbc.h"

#include <QCryptographicHash>

void RowsStamper::add(const QStringList& row)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    // Hashing the previous state in makes each digest depend on all rows before it.
    h.addData(state_);
    for (const QString& value : row) {
        const QByteArray bytes = value.toUtf8();
        // The length keeps column borders apart: "ab","c" gives 2:ab1:c, while "a","bc" gives
        // 1:a2:bc.
        h.addData(QByteArray::number(bytes.size()) + ':');
        h.addData(bytes);
    }
    h.addData("\n");
    state_ = h.result();
    ++rows_;
}

void RowsStamper::addRow(const OdbcReader& r)
{
    QStringList row;
    for (int k = 1; k <= r.columns(); ++k)
        row << (r.isNull(k) ? QStringLiteral("\x01") : r.text(k));
    add(row);
}

RowsStamp RowsStamper::finish(bool readWhole) const
{
    RowsStamp s;
    s.digest = state_;
    s.rows = rows_;
    s.ok = readWhole;
    return s;
}

namespace {

RowsStamp stampWith(OdbcReader& r)
{
    RowsStamper stamper;
    while (r.next())
        stamper.addRow(r);
    // Asked after the loop, because next() ending does not tell the end of the rows from a failed
    // read.
    const bool whole = r.ok();
    r.close();
    return stamper.finish(whole);
}

}  // namespace

RowsStamp StampRows(const QString& selectSql)
{
    OdbcReader r(selectSql);
    return stampWith(r);
}

RowsStamp StampRowsInSave(const QString& selectSql)
{
    OdbcReader r(selectSql, gDbc2, gStmt2);
    return stampWith(r);
}

bool CheckRowsUnchanged(SaveTransaction& tx, const QString& selectSql, const RowsStamp& atLoad)
{
    if (!tx.ok())
        return false;
    const RowsStamp now = StampRowsInSave(selectSql);
    if (!now.ok) {
        tx.fail();
        return false;
    }
    // A stamp that failed at loading proves nothing, so it counts as changed. Two empty results
    // match.
    if (!atLoad.ok || now.rows != atLoad.rows || now.digest != atLoad.digest) {
        tx.fail();
        ShowMessage(kRowsChangedMessage, QStringLiteral("檢查"), MsgPort::Icon::Information);
        return false;
    }
    return true;
}
