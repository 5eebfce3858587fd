#include "DataCalls.h"

namespace Db {

namespace {
const Backend* gBackend = nullptr;
}

void setBackend(const Backend* backend) { gBackend = backend; }

QString Fetch(const QString& sql)
{
    return gBackend ? gBackend->fetch(sql) : QString();
}

long long Count(const QString& sql)
{
    return Fetch(sql).trimmed().toDouble();
}

bool Write(const QString& sql)
{
    return gBackend ? gBackend->write(sql) : false;
}

bool WriteAll(const QStringList& statements)
{
    return gBackend ? gBackend->writeAll(statements) : false;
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
