/*
 * Wraps an SQLite file as a database with typed fields, named indexes and field properties.
 * SQLite's declared types are too coarse for the field types, so the exact type and size are kept
 * as rows of a side table (kPropertyTable), and fields() lays them over the declared ones. Changes
 * that touch both the schema and those rows run in a savepoint, so that both happen or neither.
 * Database methods that change something return false and leave the reason in error_; the listing
 * methods return an empty result instead. Replacing and compacting work on file paths, outside any
 * Database object.
 */
#include "DbEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace dbe {

namespace {

// Type numbers as the field property "Type" stores them.
int typeNumber(FieldType t)
{
    // These numbers are stored in files, so they must stay as they are and agree with
    // typeFromNumber; otherwise an existing field would come back as another type.
    switch (t) {
    case FieldType::Boolean: return 1;
    case FieldType::Integer: return 3;
    case FieldType::Long: return 4;
    case FieldType::Currency: return 5;
    case FieldType::Double: return 7;
    case FieldType::Text: return 10;
    case FieldType::Memo: return 12;
    case FieldType::Binary: return 11;
    }
    return 10;
}

// An unknown number gives false and leaves *t untouched, so that fields() can keep the type it
// read from the declaration.
bool typeFromNumber(int n, FieldType* t)
{
    switch (n) {
    case 1: *t = FieldType::Boolean; return true;
    case 3: *t = FieldType::Integer; return true;
    case 4: *t = FieldType::Long; return true;
    case 5: *t = FieldType::Currency; return true;
    case 7: *t = FieldType::Double; return true;
    case 10: *t = FieldType::Text; return true;
    case 12: *t = FieldType::Memo; return true;
    case 11: *t = FieldType::Binary; return true;
    default: return false;
    }
}

// The number goes into PROP_TYPE. property() tests for 1 and 4 to give back a Boolean or a Long
// and reads the rest as text, so a new kind needs a change in both places.
int propTypeNumber(PropType t)
{
    switch (t) {
    case PropType::Text: return 10;
    case PropType::Memo: return 12;
    case PropType::Boolean: return 1;
    case PropType::Long: return 4;
    }
    return 10;
}

// NOCASE makes comparisons, sorting and indexes on text columns ignore the case of ASCII letters.
// The number types and Boolean share NUMERIC, so which of them a field has is known only from its
// "Type" property.
QString declaredType(FieldType t)
{
    if (t == FieldType::Binary)
        return QStringLiteral("BLOB");
    return (t == FieldType::Text || t == FieldType::Memo) ? QStringLiteral("TEXT COLLATE NOCASE")
                                                          : QStringLiteral("NUMERIC");
}

// The fallback for fields without a "Type" property. The tests run in order and look for parts of
// the word: "VARCHAR(20)" gives Text, "BIGINT" gives Long, and "NUMERIC" fits none and gives
// Double. A column declared without a type counts as Text.
FieldType typeFromDeclared(const QString& declared)
{
    const QString d = declared.toUpper();
    if (d.contains("BLOB"))
        return FieldType::Binary;
    if (d.contains("CHAR") || d.contains("TEXT") || d.contains("CLOB") || d.isEmpty())
        return FieldType::Text;
    if (d.contains("INT"))
        return FieldType::Long;
    return FieldType::Double;
}

// Index names in SQLite are shared by the whole database, so the table's name goes in front: index
// "PK" of "Orders" is stored as "Orders.PK". Two tables can then both have a "PK".
QString physicalIndexName(const QString& table, const QString& index)
{
    return table + "." + index;
}

// Endings added to the physical index name to name the two triggers of a required index. indexes()
// recognises such an index by its insert trigger, and dropIndex() finds both by these names, so
// changing an ending cuts off the triggers in existing files.
const char* kRequiredInsert = ".required_insert";
const char* kRequiredUpdate = ".required_update";

QString sqliteMessage(sqlite3* db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("no database");
}

// Parameter positions count from 1, the list from 0. More values than the statement has markers
// make the bind fail; markers left over stay NULL.
bool bindAll(sqlite3_stmt* st, const QVariantList& params)
{
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        int rc;
        if (v.isNull() || !v.isValid()) {
            rc = sqlite3_bind_null(st, i + 1);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(st, i + 1, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(st, i + 1, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                // SQLITE_TRANSIENT makes SQLite take its own copy. The byte array here ends with
                // this block, long before the statement is stepped.
                rc = sqlite3_bind_blob(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            // Every other kind, strings among them, is bound as its UTF-8 text.
            default: {
                const QByteArray u = v.toString().toUtf8();
                rc = sqlite3_bind_text(st, i + 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            return false;
    }
    return true;
}

// Text and blobs are copied out, because SQLite's pointers are valid only until the next step or
// the finalize. Integers come back as 64-bit whatever type the field has, and NULL becomes an
// invalid QVariant.
QVariant columnValue(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                          sqlite3_column_bytes(st, i)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)),
                                   sqlite3_column_bytes(st, i)));
    default: return QVariant();
    }
}

// Runs one statement on a raw handle and collects its rows.
bool runQuery(sqlite3* db, const QString& sql, const QVariantList& params, QList<QVariantList>* rows,
              QString* error)
{
    // Only the first statement of the text is prepared and run; anything after it is dropped
    // without notice, so several statements at once have to go through execPlain.
    sqlite3_stmt* st = nullptr;
    const QByteArray u = sql.toUtf8();
    if (sqlite3_prepare_v2(db, u.constData(), int(u.size()), &st, nullptr) != SQLITE_OK) {
        if (error) *error = sqliteMessage(db);
        return false;
    }
    if (!bindAll(st, params)) {
        // The message is read before the finalize, while it still belongs to this failure.
        if (error) *error = sqliteMessage(db);
        sqlite3_finalize(st);
        return false;
    }
    int rc;
    // The loop goes on to the end even when no rows are wanted, because a statement has done its
    // work only when it reports SQLITE_DONE. Rows are appended to the caller's list, and those
    // read before an error stay in it.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (rows) {
            QVariantList row;
            const int n = sqlite3_column_count(st);
            row.reserve(n);
            for (int i = 0; i < n; ++i)
                row << columnValue(st, i);
            rows->append(row);
        }
    }
    const bool ok = rc == SQLITE_DONE;
    if (!ok && error)
        *error = sqliteMessage(db);
    sqlite3_finalize(st);
    return ok;
}

QString pragmaText(sqlite3* db, const QString& pragma)
{
    QList<QVariantList> rows;
    if (!runQuery(db, pragma, {}, &rows, nullptr) || rows.isEmpty() || rows[0].isEmpty())
        return QString();
    return rows[0][0].toString();
}

sqlite3* openRaw(const QString& path, int flags, QString* error)
{
    sqlite3* db = nullptr;
    const QByteArray p = QFile::encodeName(path);
    const int rc = sqlite3_open_v2(p.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle. It carries the message and must be closed,
        // in this order.
        if (error) *error = sqliteMessage(db);
        sqlite3_close(db);
        return nullptr;
    }
    // A statement that meets another connection's lock retries for up to two seconds before it
    // fails.
    sqlite3_busy_timeout(db, 2000);
    return db;
}

// A descriptor opened only for reading is enough for fsync, which flushes the file's data
// whichever descriptor wrote it.
bool syncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Position of the "(" that opens the column list of a stored CREATE TABLE text, or -1. The
// table's name may itself hold brackets or quotes, so the name is stepped over as a token.
int columnListStart(const QString& sql)
{
    // The three helpers below share this position and move it forward. For CREATE TABLE "a(b" (x)
    // the quoted name is passed as a whole, and the result is 19, not the bracket at 15 inside the
    // name.
    int i = 0;
    const int n = int(sql.size());
    auto skipSpace = [&] {
        while (i < n && sql[i].isSpace())
            ++i;
    };
    auto word = [&](const char* w) {
        skipSpace();
        const QString k = QString::fromLatin1(w);
        if (sql.mid(i, k.size()).compare(k, Qt::CaseInsensitive) != 0)
            return false;
        i += int(k.size());
        return true;
    };
    // One name, bare or quoted in any of the forms SQLite accepts; false when malformed.
    auto name = [&] {
        skipSpace();
        if (i >= n)
            return false;
        const QChar open = sql[i];
        // A name closes with the quote it opened with, except that "[" closes with "]", which
        // cannot be doubled.
        if (open == '"' || open == '`' || open == '\'' || open == '[') {
            const QChar close = open == '[' ? QChar(']') : open;
            for (++i; i < n; ++i) {
                if (sql[i] != close)
                    continue;
                if (close != ']' && i + 1 < n && sql[i + 1] == close) {
                    ++i;  // a doubled quote stands for itself
                    continue;
                }
                ++i;
                return true;
            }
            return false;
        }
        const int start = i;
        while (i < n && (sql[i].isLetterOrNumber() || sql[i] == '_' || sql[i] == '$'))
            ++i;
        return i > start;
    };
    if (!word("CREATE"))
        return -1;
    // TEMPORARY is tried first: word() compares only the letters it is given, so TEMP would match
    // its beginning and leave "ORARY" behind.
    word("TEMPORARY") || word("TEMP");
    if (!word("TABLE"))
        return -1;
    const int afterTable = i;
    // The position is set back unless all three words are there. For a table named Iffy, "IF"
    // matches its first two letters but "NOT" does not follow, and the name must then be read from
    // its start.
    if (!(word("IF") && word("NOT") && word("EXISTS")))
        i = afterTable;
    if (!name())
        return -1;
    skipSpace();
    // A dot means that the first name was a schema, and the table's own name follows.
    if (i < n && sql[i] == '.' && (++i, !name()))
        return -1;
    skipSpace();
    return i < n && sql[i] == '(' ? i : -1;
}

// Runs exactly one statement; text after it (a second statement) is refused, not run.
bool execSingle(sqlite3* db, const QString& sql, QString* error)
{
    sqlite3_stmt* st = nullptr;
    const QByteArray u = sql.toUtf8();
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, u.constData(), int(u.size()), &st, &tail) != SQLITE_OK) {
        if (error) *error = sqliteMessage(db);
        return false;
    }
    // Preparing runs nothing, so a refusal here leaves the database unchanged. The tail begins
    // after the closing semicolon, so blanks there are accepted while anything else, even a
    // comment, is refused.
    if (tail && !QByteArray(tail).trimmed().isEmpty()) {
        sqlite3_finalize(st);
        if (error) *error = QStringLiteral("more than one statement");
        return false;
    }
    // One step carries a statement that returns no rows through to its end.
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW && error)
        *error = sqliteMessage(db);
    sqlite3_finalize(st);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

// The companion files go too, since SQLite would take a leftover journal for that of a new
// database of the same name. Files that do not exist are passed over.
void removeWithCompanions(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + "-journal");
    QFile::remove(path + "-wal");
    QFile::remove(path + "-shm");
}

}  // namespace

// Names cannot be bound as parameters, so names that go into SQL text are quoted here. An inner
// quote is doubled: a"b becomes "a""b".
QString quoteName(const QString& name)
{
    QString q = name;
    q.replace('"', "\"\"");
    return '"' + q + '"';
}

// ---------------------------------------------------------------------------------------------

Database::Database(sqlite3* db, const QString& path) : db_(db), path_(path) {}

Database::~Database()
{
    if (db_)
        sqlite3_close_v2(db_);
}

std::unique_ptr<Database> Database::open(const QString& path, QString* error)
{
    if (!QFileInfo(path).isFile()) {
        if (error) *error = QStringLiteral("file not found: ") + path;
        return nullptr;
    }
    // Without the create flag a file that has vanished since the check is an error, not a new
    // empty database.
    sqlite3* db = openRaw(path, SQLITE_OPEN_READWRITE, error);
    if (!db)
        return nullptr;
    // A file that is no database fails here rather than at first use.
    QString e;
    if (!runQuery(db, "SELECT count(*) FROM sqlite_master", {}, nullptr, &e)) {
        if (error) *error = e;
        sqlite3_close(db);
        return nullptr;
    }
    return std::unique_ptr<Database>(new Database(db, path));
}

// Never touches an existing file. After a failure past the open, the new file is removed again, so
// a later call does not stop at "file exists".
std::unique_ptr<Database> Database::create(const QString& path, QString* error)
{
    if (QFileInfo::exists(path)) {
        if (error) *error = QStringLiteral("file exists: ") + path;
        return nullptr;
    }
    sqlite3* db = openRaw(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
    if (!db)
        return nullptr;
    std::unique_ptr<Database> d(new Database(db, path));
    // Writes the header so that the file is a database from now on.
    if (!d->execPlain("PRAGMA user_version = 0; CREATE TABLE t__init(x); DROP TABLE t__init;")) {
        // The order matters: the message lives in the object, and the object must close its handle
        // before the file is removed.
        if (error) *error = d->lastError();
        d.reset();
        QFile::remove(path);
        return nullptr;
    }
    return d;
}

// Always returns false, so a caller can record the reason and fail in one expression, as in
// "return fail(...)" or "ok = fail(...)".
bool Database::fail(const QString& message)
{
    error_ = message;
    return false;
}

// Runs all statements in the text and stops at the first that fails; those before it keep their
// effect unless a savepoint or transaction encloses them. A success does not clear error_, so
// error_ means something only after a false result.
bool Database::execPlain(const QString& sql)
{
    char* msg = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        error_ = msg ? QString::fromUtf8(msg) : sqliteMessage(db_);
        // The message was allocated by SQLite and must be freed by it, after the copy above.
        sqlite3_free(msg);
        return false;
    }
    return true;
}

bool Database::exec(const QString& sql, const QVariantList& params)
{
    // Only the form without parameters may hold several statements, since runQuery runs just the
    // first.
    if (params.isEmpty())
        return execPlain(sql);
    QString e;
    if (!runQuery(db_, sql, params, nullptr, &e))
        return fail(e);
    return true;
}

bool Database::query(const QString& sql, QList<QVariantList>* rows, const QVariantList& params)
{
    QString e;
    if (!runQuery(db_, sql, params, rows, &e))
        return fail(e);
    return true;
}

// An invalid QVariant comes back for a failed query, for no row and for a NULL value alike.
QVariant Database::scalar(const QString& sql, const QVariantList& params)
{
    QList<QVariantList> rows;
    if (!query(sql, &rows, params) || rows.isEmpty() || rows[0].isEmpty())
        return QVariant();
    return rows[0][0];
}

bool Database::begin() { return execPlain("BEGIN"); }
bool Database::commit() { return execPlain("COMMIT"); }
void Database::rollback()
{
    // SQLite ends the transaction by itself after some errors, such as a full disk. Autocommit is
    // then on again, and a ROLLBACK would only fail. The call goes past execPlain, so error_ is
    // left alone.
    if (!sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

// --- tables and fields -----------------------------------------------------------------------

QStringList Database::tableNames() const
{
    QList<QVariantList> rows;
    QString e;
    // In LIKE the underscore stands for any character, so it is escaped; otherwise a table named
    // "sqlitedata" would be hidden along with SQLite's own. The property table is left out as
    // well.
    runQuery(db_,
             "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' "
             "ESCAPE '!' AND name <> ? COLLATE NOCASE ORDER BY rowid",
             {QString::fromLatin1(kPropertyTable)}, &rows, &e);
    QStringList names;
    for (const auto& r : rows)
        names << r[0].toString();
    return names;
}

// Gives the name as stored, whatever letter case the caller used, or an empty string when there is
// none. The other methods build index names and property keys from this spelling.
QString Database::findTable(const QString& name) const
{
    for (const QString& t : tableNames())
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    return QString();
}

bool Database::hasPropertyTable() const
{
    QList<QVariantList> rows;
    runQuery(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE",
             {QString::fromLatin1(kPropertyTable)}, &rows, nullptr);
    return !rows.isEmpty();
}

bool Database::ensurePropertyTable()
{
    // The UNIQUE clause is what the ON CONFLICT in setProperty refers to. copyTableTo creates the
    // same table in the target and fills it by column position, so the two definitions must be
    // changed together. PROP_VALUE has no type, so a value keeps the kind it was bound with.
    return execPlain(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS %1 (TABLE_NAME TEXT COLLATE NOCASE NOT NULL, "
        "FIELD_NAME TEXT COLLATE NOCASE NOT NULL, PROP_NAME TEXT COLLATE NOCASE NOT NULL, "
        "PROP_TYPE INTEGER, PROP_VALUE, UNIQUE (TABLE_NAME, FIELD_NAME, PROP_NAME))")
                         .arg(kPropertyTable));
}

QList<Field> Database::fields(const QString& table) const
{
    QList<Field> out;
    const QString stored = findTable(table);
    if (stored.isEmpty())
        return out;
    QList<QVariantList> rows;
    // In each row of table_info, column 1 is the field's name and column 2 its declared type.
    runQuery(db_, "PRAGMA table_info(" + quoteName(stored) + ")", {}, &rows, nullptr);
    const bool props = hasPropertyTable();
    for (const auto& r : rows) {
        Field f;
        f.name = r[1].toString();
        f.type = typeFromDeclared(r[2].toString());
        if (props) {
            FieldType t;
            const QVariant tv = property(stored, f.name, "Type");
            // A "Type" property with a known number wins over the declaration: a Currency field is
            // declared NUMERIC, which alone reads as Double, and its stored 5 turns it back into
            // Currency.
            if (tv.isValid() && typeFromNumber(tv.toInt(), &t))
                f.type = t;
            const QVariant sv = property(stored, f.name, "Size");
            if (sv.isValid())
                f.size = sv.toInt();
        }
        out << f;
    }
    return out;
}

QStringList Database::fieldNames(const QString& table) const
{
    QStringList names;
    for (const Field& f : fields(table))
        names << f.name;
    return names;
}

bool Database::createTable(const QString& name, const QList<Field>& fieldList)
{
    if (name.isEmpty() || fieldList.isEmpty())
        return fail(QStringLiteral("a table needs a name and at least one field"));
    if (hasTable(name))
        return fail(QStringLiteral("table exists: ") + name);
    QStringList cols;
    for (const Field& f : fieldList)
        cols << quoteName(f.name) + " " + declaredType(f.type);
    // A savepoint works inside a caller's transaction as well as without one, where BEGIN would
    // fail if a transaction was already open.
    if (!execPlain("SAVEPOINT create_table"))
        return false;
    bool ok = execPlain("CREATE TABLE " + quoteName(name) + " (" + cols.join(", ") + ")") &&
              ensurePropertyTable();
    // The table has to exist before this loop, since setProperty looks up both the table and the
    // field. The first failure ends the loop.
    for (int i = 0; ok && i < fieldList.size(); ++i) {
        const Field& f = fieldList[i];
        ok = setProperty(name, f.name, "Type", PropType::Long, typeNumber(f.type));
        // A size is stored only for Text fields and only above 0; without the property, fields()
        // leaves the size at its default.
        if (ok && f.type == FieldType::Text && f.size > 0)
            ok = setProperty(name, f.name, "Size", PropType::Long, f.size);
    }
    if (!ok) {
        // Kept because a failing rollback would overwrite error_. ROLLBACK TO undoes the work but
        // leaves the savepoint open, so RELEASE has to follow.
        const QString e = error_;
        execPlain("ROLLBACK TO create_table; RELEASE create_table");
        return fail(e);
    }
    // When no transaction encloses it, this RELEASE is the commit, so it can still fail and its
    // result counts.
    return execPlain("RELEASE create_table");
}

bool Database::dropTable(const QString& name)
{
    const QString stored = findTable(name);
    if (stored.isEmpty())
        return fail(QStringLiteral("no table ") + name);
    if (!execPlain("SAVEPOINT drop_table"))
        return false;
    bool ok = execPlain("DROP TABLE " + quoteName(stored));
    // SQLite drops the table's indexes and triggers with it, but not these rows. Left behind, they
    // would give their types and sizes to a later table of the same name.
    if (ok && hasPropertyTable())
        ok = exec(QStringLiteral("DELETE FROM %1 WHERE TABLE_NAME = ?").arg(kPropertyTable), {stored});
    if (!ok) {
        const QString e = error_;
        execPlain("ROLLBACK TO drop_table; RELEASE drop_table");
        return fail(e);
    }
    return execPlain("RELEASE drop_table");
}

bool Database::addField(const QString& table, const Field& field)
{
    const QString stored = findTable(table);
    if (stored.isEmpty())
        return fail(QStringLiteral("no table ") + table);
    if (!execPlain("SAVEPOINT add_field"))
        return false;
    // Rows already in the table hold NULL in the new field. A field name that is already taken
    // makes the ALTER fail, and the savepoint is undone.
    bool ok = execPlain("ALTER TABLE " + quoteName(stored) + " ADD COLUMN " + quoteName(field.name) +
                        " " + declaredType(field.type)) &&
              ensurePropertyTable() &&
              setProperty(stored, field.name, "Type", PropType::Long, typeNumber(field.type));
    if (ok && field.type == FieldType::Text && field.size > 0)
        ok = setProperty(stored, field.name, "Size", PropType::Long, field.size);
    if (!ok) {
        const QString e = error_;
        execPlain("ROLLBACK TO add_field; RELEASE add_field");
        return fail(e);
    }
    return execPlain("RELEASE add_field");
}

// --- indexes ---------------------------------------------------------------------------------

QList<Index> Database::indexes(const QString& table) const
{
    QList<Index> out;
    const QString stored = findTable(table);
    if (stored.isEmpty())
        return out;
    QList<QVariantList> list;
    runQuery(db_, "PRAGMA index_list(" + quoteName(stored) + ")", {}, &list, nullptr);
    // PRAGMA index_list lists the newest first.
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        const QVariantList& r = *it;
        // Column 3 is the origin: "c" stands for CREATE INDEX. Indexes that SQLite made for a
        // UNIQUE or PRIMARY KEY clause are skipped.
        if (r.size() < 4 || r[3].toString() != "c")
            continue;
        const QString physical = r[1].toString();
        Index idx;
        idx.name = physical;
        const QString prefix = stored + ".";
        // "Orders.PK" is reported as "PK"; an index that does not carry the table's name in front
        // keeps its full name.
        if (physical.startsWith(prefix, Qt::CaseInsensitive))
            idx.name = physical.mid(prefix.size());
        idx.unique = r[2].toInt() != 0;
        QList<QVariantList> cols;
        runQuery(db_, "PRAGMA index_info(" + quoteName(physical) + ")", {}, &cols, nullptr);
        for (const auto& c : cols)
            idx.fields << c[2].toString();
        // SQLite has no notion of a required index, so the insert trigger made by createIndex
        // serves as the mark.
        QList<QVariantList> trig;
        runQuery(db_, "SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND name = ?",
                 {physical + kRequiredInsert}, &trig, nullptr);
        idx.required = !trig.isEmpty();
        out << idx;
    }
    return out;
}

QStringList Database::indexNames(const QString& table) const
{
    QStringList names;
    for (const Index& i : indexes(table))
        names << i.name;
    return names;
}

// SQLite lets NULL into any ordinary index, even a unique one, where NULLs count as different from
// each other. A required index therefore gets two triggers that refuse NULL in its fields. Index
// and triggers are made in one savepoint, so a failure leaves none of them.
bool Database::createIndex(const QString& table, const Index& index)
{
    const QString stored = findTable(table);
    if (stored.isEmpty())
        return fail(QStringLiteral("no table ") + table);
    if (index.name.isEmpty() || index.fields.isEmpty())
        return fail(QStringLiteral("an index needs a name and at least one field"));
    QStringList cols, nullTests, newNullTests;
    for (const QString& f : index.fields) {
        cols << quoteName(f);
        nullTests << quoteName(f) + " IS NULL";
        newNullTests << "NEW." + quoteName(f) + " IS NULL";
    }
    const QString physical = physicalIndexName(stored, index.name);
    if (!execPlain("SAVEPOINT create_index"))
        return false;
    // The texts go into arg() in one call, so a "%1" inside a name is not taken for a place to
    // fill.
    bool ok = execPlain(QString("CREATE %1INDEX %2 ON %3 (%4)")
                            .arg(index.unique ? "UNIQUE " : "", quoteName(physical), quoteName(stored),
                                 cols.join(", ")));
    if (ok && index.required) {
        QList<QVariantList> rows;
        // The triggers see only later changes, so rows already present are tested first; a single
        // NULL in one of the fields is enough to refuse the index.
        ok = query("SELECT 1 FROM " + quoteName(stored) + " WHERE " + nullTests.join(" OR ") + " LIMIT 1",
                   &rows);
        if (ok && !rows.isEmpty())
            ok = fail(QString::fromLatin1(kNullInIndexMessage));
        // For fields A and B the condition reads NEW."A" IS NULL OR NEW."B" IS NULL. ABORT undoes
        // the offending statement and reports the message. The message stands between single
        // quotes, so it must not contain one.
        const QString raise =
            QString(" WHEN %1 BEGIN SELECT RAISE(ABORT, '%2'); END")
                .arg(newNullTests.join(" OR "), QString::fromLatin1(kNullInIndexMessage));
        if (ok)
            ok = execPlain("CREATE TRIGGER " + quoteName(physical + kRequiredInsert) +
                           " BEFORE INSERT ON " + quoteName(stored) + raise);
        // UPDATE OF fires only when a statement sets one of the index's fields; other updates skip
        // the test.
        if (ok)
            ok = execPlain("CREATE TRIGGER " + quoteName(physical + kRequiredUpdate) + " BEFORE UPDATE OF " +
                           cols.join(", ") + " ON " + quoteName(stored) + raise);
    }
    if (!ok) {
        const QString e = error_;
        execPlain("ROLLBACK TO create_index; RELEASE create_index");
        return fail(e);
    }
    return execPlain("RELEASE create_index");
}

bool Database::dropIndex(const QString& table, const QString& name)
{
    const QString stored = findTable(table);
    // Dropping is about the end state: a missing table or index counts as success.
    if (stored.isEmpty())
        return true;
    const QString physical = physicalIndexName(stored, name);
    // The triggers belong to the table, not to the index, so they would go on refusing NULL if
    // only the index were dropped.
    return execPlain("DROP TRIGGER IF EXISTS " + quoteName(physical + kRequiredInsert) + "; DROP TRIGGER IF EXISTS " +
                     quoteName(physical + kRequiredUpdate) + "; DROP INDEX IF EXISTS " + quoteName(physical));
}

// --- field properties ------------------------------------------------------------------------

QVariant Database::property(const QString& table, const QString& field, const QString& name) const
{
    if (!hasPropertyTable())
        return QVariant();
    QList<QVariantList> rows;
    runQuery(db_,
             QStringLiteral("SELECT PROP_TYPE, PROP_VALUE FROM %1 WHERE TABLE_NAME = ? AND FIELD_NAME = ? "
                            "AND PROP_NAME = ?")
                 .arg(kPropertyTable),
             {table, field, name}, &rows, nullptr);
    // An invalid QVariant means that the property does not exist. An existing one gives a valid
    // value even when its text is empty, and hasProperty relies on that.
    if (rows.isEmpty())
        return QVariant();
    const int type = rows[0][0].toInt();
    const QVariant v = rows[0][1];
    if (type == 1)
        return QVariant(v.toLongLong() != 0);
    if (type == 4)
        return QVariant(v.toLongLong());
    return QVariant(v.toString());
}

bool Database::hasProperty(const QString& table, const QString& field, const QString& name) const
{
    return property(table, field, name).isValid();
}

bool Database::setProperty(const QString& table, const QString& field, const QString& name, PropType type,
                           const QVariant& value)
{
    const QString stored = findTable(table);
    if (stored.isEmpty())
        return fail(QStringLiteral("no table ") + table);
    QList<QVariantList> cols;
    runQuery(db_, "PRAGMA table_info(" + quoteName(stored) + ")", {}, &cols, nullptr);
    // SQLite does not tie the property rows to real columns, so the field is checked here; a
    // misspelt name would otherwise leave a row that no field ever reads.
    bool found = false;
    for (const auto& c : cols)
        found = found || c[1].toString().compare(field, Qt::CaseInsensitive) == 0;
    if (!found)
        return fail(QStringLiteral("no field %1.%2").arg(stored, field));
    if (!ensurePropertyTable())
        return false;
    // The value is brought to the form that property() expects for this type: a Boolean is stored
    // as 0 or 1, a Long as an integer, the rest as text.
    QVariant v = value;
    if (type == PropType::Boolean)
        v = QVariant(qlonglong(value.toBool() ? 1 : 0));
    else if (type == PropType::Long)
        v = QVariant(value.toLongLong());
    else
        v = QVariant(value.toString());
    // Setting a property that exists replaces its type and value, so there is one row per table,
    // field and property name.
    return exec(QStringLiteral("INSERT INTO %1 (TABLE_NAME, FIELD_NAME, PROP_NAME, PROP_TYPE, PROP_VALUE) "
                               "VALUES (?, ?, ?, ?, ?) ON CONFLICT (TABLE_NAME, FIELD_NAME, PROP_NAME) "
                               "DO UPDATE SET PROP_TYPE = excluded.PROP_TYPE, PROP_VALUE = excluded.PROP_VALUE")
                    .arg(kPropertyTable),
                {stored, field, name, propTypeNumber(type), v});
}

// --- copy into another file ------------------------------------------------------------------

bool Database::copyTableTo(const QString& table, const QString& targetPath)
{
    const QString stored = findTable(table);
    if (stored.isEmpty())
        return fail(QStringLiteral("no table ") + table);
    // Checked first because ATTACH can create a missing file when the connection was opened with
    // the create flag, as create() does.
    if (!QFileInfo(targetPath).isFile())
        return fail(QStringLiteral("file not found: ") + targetPath);
    const QString sql = scalar("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?", {stored})
                            .toString();
    // Everything from the bracket on is reused as it stands, so the column types, collations and
    // constraints carry over; only the name in front is written anew, with the target's schema.
    const int paren = columnListStart(sql);
    if (paren < 0)
        return fail(QStringLiteral("cannot read the definition of ") + stored);
    if (!exec("ATTACH DATABASE ? AS copy_target", {targetPath}))
        return false;
    bool ok = true;
    QList<QVariantList> rows;
    ok = query("SELECT name FROM copy_target.sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE",
               &rows, {stored});
    if (ok && !rows.isEmpty())
        ok = fail(QStringLiteral("table exists in the target: ") + stored);
    // One transaction covers the table, its rows and its properties, so a failure part way leaves
    // the target as it was.
    if (ok)
        ok = execPlain("BEGIN");
    if (ok) {
        QString createError;
        // The definition is text read from the file, so it goes through execSingle, which runs one
        // statement and no more. fail() then moves its message into error_ and yields false.
        ok = (execSingle(db_, "CREATE TABLE copy_target." + quoteName(stored) + " " + sql.mid(paren),
                         &createError) ||
              fail(createError)) &&
             execPlain("INSERT INTO copy_target." + quoteName(stored) + " SELECT * FROM main." +
                       quoteName(stored));
        if (ok && hasPropertyTable()) {
            // Rows the target still holds under the same table, field and property name are
            // replaced by those copied.
            ok = execPlain(QStringLiteral(
                               "CREATE TABLE IF NOT EXISTS copy_target.%1 (TABLE_NAME TEXT COLLATE NOCASE "
                               "NOT NULL, FIELD_NAME TEXT COLLATE NOCASE NOT NULL, PROP_NAME TEXT COLLATE "
                               "NOCASE NOT NULL, PROP_TYPE INTEGER, PROP_VALUE, UNIQUE (TABLE_NAME, "
                               "FIELD_NAME, PROP_NAME))")
                               .arg(kPropertyTable)) &&
                 exec(QStringLiteral("INSERT OR REPLACE INTO copy_target.%1 SELECT * FROM main.%1 "
                                     "WHERE TABLE_NAME = ?")
                          .arg(kPropertyTable),
                      {stored});
        }
        if (ok)
            ok = execPlain("COMMIT");
        if (!ok) {
            // The first error is the one to report, so it is put back after the rollback.
            const QString e = error_;
            rollback();
            error_ = e;
        }
    }
    // The detach comes last, since SQLite refuses it while the transaction is open. Its own result
    // is ignored, and error_ is restored so that its message cannot hide an earlier one.
    const QString e = error_;
    execPlain("DETACH DATABASE copy_target");
    error_ = e;
    return ok;
}

// --- compaction ------------------------------------------------------------------------------

bool replaceFile(const QString& from, const QString& to, QString* error)
{
    if (!syncFile(from)) {
        if (error) *error = QStringLiteral("cannot flush ") + from;
        return false;
    }
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        if (error) *error = QStringLiteral("cannot rename %1 to %2").arg(from, to);
        return false;
    }
    // The new name is recorded in the folder, so the folder is flushed as well. The rename is
    // already done by now, so a failure here is not reported.
    const QString dir = QFileInfo(to).absolutePath();
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return true;
}

// Shrinks the database file without replacing it. The leftover copy is deleted before anything is
// checked, even when path does not exist, so it must never name the database itself.
bool compactInPlace(const QString& path, const QString& leftoverCopy, QString* error)
{
    auto setError = [error](const QString& e) {
        if (error) *error = e;
        return false;
    };
    // A copy an earlier way of compacting left behind after a crash.
    if (!leftoverCopy.isEmpty())
        removeWithCompanions(leftoverCopy);
    if (!QFileInfo(path).isFile())
        return setError(QStringLiteral("file not found: ") + path);
    QString e;
    sqlite3* src = openRaw(path, SQLITE_OPEN_READWRITE, &e);
    if (!src)
        return setError(e);
    // The compaction never waits for other programs: a database in use is left alone.
    sqlite3_busy_timeout(src, 0);
    auto closeSrc = [&src]() {
        sqlite3_close_v2(src);
        src = nullptr;
    };

    // A database in WAL mode goes to rollback mode for the VACUUM; that fails while another
    // connection has it open, which is how a database in use is left alone. VACUUM rewrites the
    // file in place under the normal locks and its journal: a crash leaves the old file whole,
    // and a program starting meanwhile waits for the lock instead of reading a replaced file.
    const QString mode = pragmaText(src, "PRAGMA journal_mode").toLower();
    if (mode.isEmpty()) {
        e = sqliteMessage(src);
        closeSrc();
        return setError(e);
    }
    const bool wasWal = mode == "wal";
    if (wasWal && pragmaText(src, "PRAGMA journal_mode = DELETE").toLower() != "delete") {
        closeSrc();
        return setError(QStringLiteral("database in use: ") + path);
    }
    const bool vacuumed = runQuery(src, "VACUUM", {}, nullptr, &e);
    // Journal mode is stored in the file, so WAL is set again whether or not the VACUUM succeeded;
    // otherwise the database would stay in rollback mode for later programs.
    if (wasWal)
        pragmaText(src, "PRAGMA journal_mode = WAL");
    closeSrc();
    if (!vacuumed)
        return setError(e.isEmpty() ? QStringLiteral("database in use: ") + path : e);
    return true;
}

}  // namespace dbe
