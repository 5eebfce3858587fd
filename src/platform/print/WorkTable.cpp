/*
 * Loads one table of a SQLite work database into memory as text, for reports to query by column
 * name. Reading checks the file, opens it read-only, prepares a query, takes the column names from
 * the result and then copies row after row. Rows hold no names themselves: each points back to its
 * table, whose upper-cased index turns a field name into a position. Any failure leaves the table
 * without rows.
 */
#include "WorkTable.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <sqlite3.h>

namespace {

// Doubling inner quotes keeps the whole name one identifier: a"b becomes "a""b".
QString quoteIdentifier(const QString& name)
{
    QString q = name;
    q.replace('"', "\"\"");
    return '"' + q + '"';
}

// A number column read as the text a report prints: whole numbers without a decimal point.
QString numberText(sqlite3_stmt* st, int col)
{
    if (sqlite3_column_type(st, col) == SQLITE_INTEGER)
        return QString::number(sqlite3_column_int64(st, col));
    const double v = sqlite3_column_double(st, col);
    // 3.0 prints as "3" and 12.5 as "12.5". The 1e15 bound keeps the cast to qint64 within range
    // and exact; larger or non-finite values go to the general format below.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

// Closes the connection on every return path, including after a failed open, which usually still
// yields a handle.
struct Db {
    sqlite3* h = nullptr;
    ~Db() { if (h) sqlite3_close(h); }
};

struct Stmt {
    sqlite3_stmt* h = nullptr;
    ~Stmt() { if (h) sqlite3_finalize(h); }
};

}  // namespace

QString WorkRow::text(const QString& field) const
{
    const int i = table_ ? table_->columnIndex(field) : -1;
    if (i < 0 || size_t(i) >= values_.size())
        return QString();
    return values_[size_t(i)];
}

// An unknown column counts as null, just as text() gives an empty string for it.
bool WorkRow::isNull(const QString& field) const
{
    const int i = table_ ? table_->columnIndex(field) : -1;
    if (i < 0 || size_t(i) >= nulls_.size())
        return true;
    return nulls_[size_t(i)];
}

int WorkTable::columnIndex(const QString& field) const
{
    return index_.value(field.toUpper(), -1);
}

// Also drops the rows, since their values are matched to columns by position. If two names differ
// only in letter case, the later one wins the lookup.
void WorkTable::setColumns(const QStringList& columns)
{
    columns_ = columns;
    index_.clear();
    rows_.clear();
    for (int i = 0; i < columns.size(); ++i)
        index_.insert(columns[i].toUpper(), i);
}

WorkRow& WorkTable::appendRow()
{
    WorkRow r;
    r.table_ = this;
    r.values_.resize(size_t(columns_.size()));
    // Cells start as null, so the reader only has to touch those that hold something.
    r.nulls_.assign(size_t(columns_.size()), true);
    rows_.push_back(std::move(r));
    return rows_.back();
}

bool WorkTable::read(const QString& dbPath, const QString& table, const QString& orderBy,
                     QString* error)
{
    auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    // Emptied first, so a failed read cannot leave an earlier table's rows behind.
    setColumns({});

    // SQLite would quietly make an empty database for a missing file; a report needs the real one.
    if (!QFileInfo(dbPath).isFile())
        return fail(QStringLiteral("報表工作檔不存在：%1").arg(dbPath));

    Db db;
    const QByteArray path = QFile::encodeName(dbPath);
    if (sqlite3_open_v2(path.constData(), &db.h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return fail(QStringLiteral("報表工作檔開啟失敗：%1\r%2")
                        .arg(dbPath, QString::fromUtf8(db.h ? sqlite3_errmsg(db.h) : "")));
    // Waits up to five seconds for a lock held by another connection before giving up.
    sqlite3_busy_timeout(db.h, 5000);

    // Rows come in the order they were written (rowid) unless the report sorts by a column.
    const QString base = QStringLiteral("SELECT * FROM ") + quoteIdentifier(table);
    QStringList attempts;
    attempts << base + QStringLiteral(" ORDER BY ")
                    + (orderBy.isEmpty() ? QStringLiteral("rowid") : quoteIdentifier(orderBy));
    if (orderBy.isEmpty())
        attempts << base;  // a table without rowid keeps its own order

    // Declared after the connection so that it is destroyed first; sqlite3_close refuses to close
    // while a statement is still open.
    Stmt st;
    QString prepareError;
    // Stops at the first query that compiles. When none does, the message of the last attempt is
    // the one reported.
    for (const QString& sql : attempts) {
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(db.h, utf8.constData(), int(utf8.size()), &st.h, nullptr) == SQLITE_OK)
            break;
        prepareError = QString::fromUtf8(sqlite3_errmsg(db.h));
        if (st.h) {
            sqlite3_finalize(st.h);
            st.h = nullptr;
        }
    }
    if (!st.h) {
        if (prepareError.startsWith(QLatin1String("no such table")))
            return fail(QStringLiteral("報表工作檔缺少資料表：%1").arg(table));
        return fail(QStringLiteral("報表資料讀取失敗：%1\r%2").arg(table, prepareError));
    }

    const int n = sqlite3_column_count(st.h);
    QStringList cols;
    for (int c = 0; c < n; ++c)
        cols << QString::fromUtf8(sqlite3_column_name(st.h, c));
    setColumns(cols);

    int rc;
    while ((rc = sqlite3_step(st.h)) == SQLITE_ROW) {
        WorkRow& r = appendRow();
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(st.h, c)) {
            case SQLITE_NULL:
                break;
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                r.values_[size_t(c)] = numberText(st.h, c);
                r.nulls_[size_t(c)] = false;
                break;
            case SQLITE_TEXT: {
                // The text is fetched before its length, because fetching may convert the value
                // and so change its byte count.
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st.h, c));
                r.values_[size_t(c)] = QString::fromUtf8(t, sqlite3_column_bytes(st.h, c));
                r.nulls_[size_t(c)] = false;
                break;
            }
            default:  // pictures and other objects are not printed as text
                // Such a cell reads as empty text but not as null.
                r.nulls_[size_t(c)] = false;
                break;
            }
        }
    }
    if (rc != SQLITE_DONE) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(db.h));
        // Discards the rows read before the error, so that a partial table is never printed; the
        // column names stay.
        setColumns(cols);
        return fail(QStringLiteral("報表資料讀取失敗：%1\r%2").arg(table, msg));
    }
    return true;
}
