#pragma once
// The few data calls the login-time work makes, over the shared data layer:
// counts and single values on pair 2, writes on pair 2 (cursor closed after each),
// row reads on pair 1.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace Db {

// First column of the first row, trimmed; "" for no row, NULL or a failed statement
// (*ok false only for the failed statement).
QString Fetch(const QString& sql, bool* ok = nullptr);
// Whole number of Fetch; "" counts 0.
long long Count(const QString& sql, bool* ok = nullptr);
// One changing statement; false when it failed (the statement box has been shown).
bool Write(const QString& sql);
// Statements that belong together, in one transaction on pair 2; on the first failure the
// whole group is rolled back and false returned (the statement box has been shown).
bool WriteAll(const QStringList& statements);
// Every row, every column as trimmed text (NULL gives ""); empty on failure.
QList<QStringList> Rows(const QString& sql, bool* ok = nullptr);

// A transaction on pair 2: rolled back when it ends without commit().
class Transaction {
public:
    Transaction();
    ~Transaction();
    bool commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    bool open_ = false;
};

// The data layer behind the calls; tests may put another in place.
struct Backend {
    std::function<QString(const QString&, bool*)> fetch;
    std::function<bool(const QString&)> write;
    std::function<QList<QStringList>(const QString&, bool*)> rows;
    std::function<bool()> begin;
    std::function<bool()> commit;
    std::function<void()> rollback;
};
void setBackend(const Backend* backend);  // nullptr: the shared ODBC pairs

}  // namespace Db
