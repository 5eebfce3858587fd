#pragma once
// Data access through ODBC: two connection pairs on one environment, open for the whole run.
// Pair 1 (gDbc1/gStmt1) serves read loops; pair 2 (gDbc2/gStmt2) single values, every write and
// every statement issued while a loop on pair 1 is reading. Texts to and from the driver are UTF-8.
#include "RunState.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <sqltypes.h>

inline const QString kExecSuccessful = QStringLiteral("successful");
inline const QString kExecDataNotFound = QStringLiteral("data not found");

// ---- Connections ------------------------------------------------------------------------
// The connection string for a database location: its file (before the first ";") opened with
// the SQLite driver, a short busy try, the WAL journal, never creating a missing file.
QString ConnectionStringFor(const QString& location);

// How long a statement waits for another program's lock on the database before it fails.
// While it waits the user sees kDatabaseBusyNotice and the busy pointer; windows repaint.
inline constexpr int kDefaultBusyTimeoutMs = 30000;
inline const QString kDatabaseBusyNotice = QStringLiteral("資料庫使用中，請稍候");
void SetDatabaseBusyTimeout(int milliseconds);
int DatabaseBusyTimeout();

// Opens a connection and its statement handle; false when either fails.
bool ConnectOdbc(SQLHENV env, SQLHDBC& dbc, SQLHSTMT& stmt, const QString& connectionString);
// Closes the cursor, disconnects and frees the connection; the handles become null. Returns 0.
int DisconnectOdbc(SQLHDBC& dbc, SQLHSTMT& stmt);

// The opening sequence, in two halves as the login window runs them:
// reads Connect.txt and sets gDbConnInfo and gDbPath; false when the location is empty.
bool OpenDatabaseLocation();
// Allocates the environment and opens both pairs on gDbConnInfo. On failure shows "連線失敗"
// (title "注意"), closes what was opened and returns false; the caller ends the program.
bool OpenConnectionPairs();
// Both halves in a row.
bool OpenDatabase();
// Closes both pairs (at the program's end).
void CloseDatabase();
// Closes both pairs and opens them again; on failure ends the program (EndProgram) and is false.
bool ReconnectDatabase();

// ---- Statements -------------------------------------------------------------------------
// Runs one statement. Sets gExecStatus; on any result but success fills gOdbcErrMsg, shows the
// statement error box and sets "data not found". Does not close the cursor. true on success.
bool ExecSql(SQLHDBC dbc, SQLHSTMT stmt, const QString& sql);
// The text of the statement error box.
QString SqlErrorText(const QString& driverMessage, const QString& sql);

// The first column of the first row on pair 2, trimmed; "" when there is no row, the value is
// NULL or the statement failed (then *ok is false and gExecStatus "data not found").
// The cursor of pair 2 is closed afterwards in every case.
QString FetchSingleValue(const QString& sql, bool* ok = nullptr);

// A statement that changes data on pair 2, its cursor closed afterwards; true on success.
// Statements that belong together go through SaveTransaction instead.
bool ExecWrite(const QString& sql);
// The same for a statement with one "?" that takes a secret (a password hash): the value is bound,
// never part of the statement text, so a failure box shows the statement without it.
bool ExecWriteWithSecret(const QString& sql, const QString& secret);

// Shows the failure box ("Unexpected ODBC Driver Function failure") when code is not 0.
void CheckOdbcResult(SQLRETURN code, const QString& message);
// Sets gOdbcErrMsg from the driver's error records (the last record read wins).
void CollectOdbcError(SQLHDBC dbc, SQLHSTMT stmt);
// The same over any source of error records (the driver's SQLError above): next() returns the
// call's code and fills the record's message.
using OdbcErrorSource = std::function<SQLRETURN(QString* message)>;
void CollectOdbcErrorFrom(const OdbcErrorSource& next);
// Closes the statement's cursor, checking the result ("FreeStmt Failed").
void CloseCursor(SQLHSTMT stmt);

// One column of the current row, read whole (SQLGetData repeated until the value is complete).
// Trimmed; nullValue for NULL. A failed read shows "Call to SQLGetData Failed" and keeps what was read.
QString ColumnText(SQLHSTMT stmt, int column, const QString& nullValue = QString(), bool* isNull = nullptr);

// ---- The read loop ------------------------------------------------------------------------
// Runs a select (on pair 1 unless told otherwise) and reads its rows; every column of a row is
// read whole, in select-list order, when the row is fetched. The cursor is closed when the
// reader ends (or by close()).
//     OdbcReader r("Select A, B From T Order By A");
//     while (r.next()) use(r.text(1), r.text(2));
class OdbcReader {
public:
    explicit OdbcReader(const QString& sql);
    OdbcReader(const QString& sql, SQLHDBC dbc, SQLHSTMT stmt);
    ~OdbcReader();
    OdbcReader(const OdbcReader&) = delete;
    OdbcReader& operator=(const OdbcReader&) = delete;

    bool ok() const { return ok_; }  // the statement ran and no fetch failed
    // Fetches the next row; false at the end, after a failed statement or a failed fetch
    // (the latter shows the statement error box and sets gExecStatus "data not found").
    bool next();
    int columns() const { return int(values_.size()); }
    // Column values of the current row, counted from 1; trimmed text, "" (or nullValue) for NULL.
    QString text(int column, const QString& nullValue = QString()) const;
    bool isNull(int column) const;
    void close();

private:
    SQLHDBC dbc_;
    SQLHSTMT stmt_;
    QString sql_;
    bool ok_ = false;
    bool open_ = false;
    QStringList values_;
    QList<bool> nulls_;
};

// ---- Saves --------------------------------------------------------------------------------
// A group of statements on pair 2 as one transaction. A failed statement marks the guard failed
// (its error box has been shown) and the statements after it are not run; commit() then rolls
// back and returns false. The destructor rolls back unless commit() succeeded.
//     SaveTransaction tx;
//     tx.exec("Delete From ...");  tx.exec("Insert Into ...");
//     if (tx.commit()) ShowMessage("存檔完畢");
class SaveTransaction {
public:
    SaveTransaction();
    ~SaveTransaction();
    SaveTransaction(const SaveTransaction&) = delete;
    SaveTransaction& operator=(const SaveTransaction&) = delete;

    bool exec(const QString& sql);   // false when the statement (or an earlier one) failed
    void fail() { if (state_ == State::Open) state_ = State::Failed; }  // a caller's own check failed
    bool ok() const { return state_ == State::Open; }
    bool commit();                   // true once committed
    void rollback();

private:
    enum class State { Open, Failed, Committed, RolledBack };
    State state_ = State::Failed;
    bool begun_ = false;
};
