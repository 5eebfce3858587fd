#pragma once
// Database files opened directly (not through ODBC): create, open, compact, tables, fields,
// indexes and field properties, and copying a table into another file.
// Text fields are TEXT COLLATE NOCASE, number fields NUMERIC. The field types and sizes and the
// user-defined field properties live in a small table of the same file (SysFieldProperty).
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

struct sqlite3;

namespace dbe {

// Binary: a picture or other bytes kept whole (a QByteArray value), such as an OLE picture field.
enum class FieldType { Text, Memo, Currency, Integer, Long, Double, Boolean, Binary };
enum class PropType { Text, Memo, Boolean, Long };

struct Field {
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;  // Text: size in characters (recorded, not enforced)
};

struct Index {
    QString name;
    QStringList fields;
    bool unique = false;
    bool required = false;  // a NULL in any of the fields is refused
};

// Error text of a refused NULL in a required index field.
inline constexpr const char* kNullInIndexMessage = "Index or primary key cannot contain a Null value.";
// Name of the table that holds field types, sizes and properties.
inline constexpr const char* kPropertyTable = "SysFieldProperty";

class Database {
public:
    // An existing database file; nullptr when it is missing or no database.
    static std::unique_ptr<Database> open(const QString& path, QString* error = nullptr);
    // A new, empty database file; nullptr when the file exists already or cannot be made.
    static std::unique_ptr<Database> create(const QString& path, QString* error = nullptr);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    QString path() const { return path_; }
    QString lastError() const { return error_; }
    sqlite3* handle() const { return db_; }

    // Tables, in the order they were made; the property table is left out.
    QStringList tableNames() const;
    // The stored name of a table matched without regard to case, "" when none.
    QString findTable(const QString& name) const;
    bool hasTable(const QString& name) const { return !findTable(name).isEmpty(); }
    QList<Field> fields(const QString& table) const;
    QStringList fieldNames(const QString& table) const;

    bool createTable(const QString& name, const QList<Field>& fields);
    bool dropTable(const QString& name);
    bool addField(const QString& table, const Field& field);

    QList<Index> indexes(const QString& table) const;
    QStringList indexNames(const QString& table) const;
    // Fails, leaving nothing behind, when a required field already holds NULL in some row.
    bool createIndex(const QString& table, const Index& index);
    // Drops the index of that name (made by createIndex) with its triggers; true when none.
    bool dropIndex(const QString& table, const QString& name);

    bool hasProperty(const QString& table, const QString& field, const QString& name) const;
    QVariant property(const QString& table, const QString& field, const QString& name) const;
    bool setProperty(const QString& table, const QString& field, const QString& name,
                     PropType type, const QVariant& value);

    // Statements; parameters bind to "?" in order (a null QVariant binds NULL).
    bool exec(const QString& sql, const QVariantList& params = {});
    bool query(const QString& sql, QList<QVariantList>* rows, const QVariantList& params = {});
    // First column of the first row; an invalid QVariant when none or on failure.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    bool begin();
    bool commit();
    void rollback();

    // Makes `table` with its fields, properties and rows in the database file `targetPath`
    // under the same name; fails when that file holds a table of that name already.
    bool copyTableTo(const QString& table, const QString& targetPath);

private:
    Database(sqlite3* db, const QString& path);
    bool fail(const QString& message);
    bool ensurePropertyTable();
    bool hasPropertyTable() const;
    bool execPlain(const QString& sql);

    sqlite3* db_ = nullptr;
    QString path_;
    mutable QString error_;
};

// Quotes an identifier for SQL: "name".
QString quoteName(const QString& name);

// Replaces `to` with `from` in one rename, the data flushed to disk first.
bool replaceFile(const QString& from, const QString& to, QString* error);

// Compacts the database at `path` with VACUUM on the file itself (atomic through its journal;
// other connections wait for or are refused by the normal locks). A database that another
// connection holds open is left alone and gives false. `leftoverCopy`, a compacted copy that
// an earlier crash may have left, is removed first.
bool compactInPlace(const QString& path, const QString& leftoverCopy = QString(), QString* error = nullptr);

}  // namespace dbe
