/*
 * Forwards SQL calls to the backend held in gBackend and adds counting and grouped writes on top.
 * While no backend is set, reads come back empty with *ok false and writes return false. The
 * pointer is not owned, so the backend must outlive its use here.
 */
#include "DataCalls.h"

namespace Db {

namespace {
const Backend* gBackend = nullptr;
}

void setBackend(const Backend* backend) { gBackend = backend; }

QString Fetch(const QString& sql, bool* ok)
{
    if (gBackend)
        return gBackend->fetch(sql, ok);
    if (ok)
        *ok = false;
    return {};
}

long long Count(const QString& sql, bool* ok)
{
    return static_cast<long long>(Fetch(sql, ok).trimmed().toDouble());
}

bool Write(const QString& sql)
{
    return gBackend ? gBackend->write(sql) : false;
}

bool WriteAll(const QStringList& statements)
{
    Transaction t;
    // Leaving early destroys t uncommitted, and its destructor rolls the group back.
    for (const QString& sql : statements)
        if (!Write(sql))
            return false;
    return t.commit();
}

Transaction::Transaction() { open_ = gBackend && gBackend->begin(); }

Transaction::~Transaction()
{
    if (open_ && gBackend)
        gBackend->rollback();
}

bool Transaction::commit()
{
    if (!open_ || !gBackend)
        return false;
    // Cleared before the backend commits, so the destructor attempts no rollback afterwards,
    // whatever the commit returns.
    open_ = false;
    return gBackend->commit();
}

QList<QStringList> Rows(const QString& sql, bool* ok)
{
    if (gBackend)
        return gBackend->rows(sql, ok);
    if (ok)
        *ok = false;
    return {};
}

}  // namespace Db
