/*
 * Opens two connections to the database, runs SQL through ODBC and turns driver failures into
 * messages and status globals. OdbcReader reads on the first pair unless told otherwise, while
 * single lookups, writes and SaveTransaction use the second, so they can run in the middle of a
 * read loop. ExecSql is the common path: it waits out another program's lock, reports a failure
 * and sets gExecStatus. A statement handle carries one cursor at a time, so it must be closed
 * before the handle is used again. OpenDatabase has to succeed before anything else runs.
 */
#include "basOdbc.h"

#include "DatabaseFile.h"

#include "ConnectFile.h"
#include "QuietWhenBusy.h"
#include "MessagePort.h"
#include "basComFunc.h"
#include "basProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <sql.h>
#include <sqlext.h>

namespace {
const QString kOdbcFailureTitle = QStringLiteral("Unexpected ODBC Driver Function failure");
const QString kGetDataFailed = QStringLiteral("Call to SQLGetData Failed");
const QString kFreeStmtFailed = QStringLiteral("FreeStmt Failed");
// The driver waits out another program's lock in short tries (it waits about twice its
// Timeout); between them the windows repaint and the user sees the notice.
constexpr int kBusyTryMs = 100;
// SQLite's result code for a database locked by another connection, compared with the native error
// number of the driver's diagnostics.
constexpr SQLINTEGER kSqliteBusy = 5;
int gBusyTimeoutMs = kDefaultBusyTimeoutMs;
constexpr SQLLEN kChunk = 2048;  // column read buffer; longer values are read in several calls

// QuietWhenBusy: how many guards live, and whether a statement was refused under them.
int gQuietBusyDepth = 0;
bool gQuietBusyRefused = false;

void connectionFailed() { ShowMessage(QStringLiteral("連線失敗"), QStringLiteral("注意")); }

// Shows what gOdbcErrMsg holds at this moment, so the diagnostics must be collected before the
// call.
void showStatementError(const QString& sql)
{
    ShowMessage(SqlErrorText(gOdbcErrMsg, sql), MsgPort::programTitle() + QStringLiteral("  執行資料庫錯誤"));
    SetNormalPointer();
}

bool succeeded(SQLRETURN r) { return r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO; }

// The statement failed because another connection holds the lock (its diagnostics stay).
bool lockedByOther(SQLHSTMT stmt)
{
    SQLCHAR state[8];
    // Only the native code matters. A longer message is cut to fit and reported as
    // SQL_SUCCESS_WITH_INFO, which succeeded() accepts.
    SQLCHAR message[8];
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    // SQLGetDiagRec leaves the record in place, whereas SQLError takes it away; CollectOdbcError
    // can therefore still read it afterwards.
    const SQLRETURN r = SQLGetDiagRec(SQL_HANDLE_STMT, stmt, 1, state, &native, message, SQLSMALLINT(sizeof message), &length);
    return succeeded(r) && native == kSqliteBusy;
}

// Runs call until it gets past another program's lock or the busy timeout has passed.
SQLRETURN waitingForLock(SQLHSTMT stmt, const std::function<SQLRETURN()>& call)
{
    QElapsedTimer waited;
    waited.start();
    bool noticed = false;
    SQLRETURN r = call();
    // Errors other than a lock return at once. The time is looked at only between tries, so the
    // call runs at least once, even with a timeout of 0, and the last try may end somewhat after
    // the limit.
    while (r == SQL_ERROR && lockedByOther(stmt) && waited.elapsed() < gBusyTimeoutMs) {
        if (!noticed) {
            ShowNotice(kDatabaseBusyNotice);
            noticed = true;
        }
        // Paint only: no input, no timers, so nothing else runs meanwhile.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
        // Ends the failed try on the handle before the same call is made again.
        SQLFreeStmt(stmt, SQL_CLOSE);
        r = call();
    }
    if (noticed)
        ShowNotice(QString());
    return r;
}
}  // namespace

void SetDatabaseBusyTimeout(int milliseconds) { gBusyTimeoutMs = milliseconds; }
int DatabaseBusyTimeout() { return gBusyTimeoutMs; }

// ---- Connections ------------------------------------------------------------------------

QString ConnectionStringFor(const QString& location)
{
    // WAL lets a read on one connection stay open while the other one writes, which the two pairs
    // depend on.
    return QStringLiteral("DRIVER=SQLite3;Database=%1;Timeout=%2;JournalMode=WAL;NoCreat=1;")
        .arg(DatabasePathOf(location))
        .arg(kBusyTryMs);
}

bool ConnectOdbc(SQLHENV env, SQLHDBC& dbc, SQLHSTMT& stmt, const QString& connectionString)
{
    SetHourglass();
    if (SQLAllocConnect(env, &dbc) != SQL_SUCCESS) {
        dbc = nullptr;
        SetNormalPointer();
        return false;
    }
    QByteArray cs = connectionString.toUtf8();
    const SQLRETURN r = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(cs.data()), SQL_NTS,
                                         nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    // The connection handle stays allocated and set after a failed connect, so the caller must
    // pass it to DisconnectOdbc, as OpenConnectionPairs does.
    if (!succeeded(r)) {
        SetNormalPointer();
        return false;
    }
    const SQLRETURN s = SQLAllocStmt(dbc, &stmt);
    SetNormalPointer();
    if (s != SQL_SUCCESS) {
        stmt = nullptr;
        return false;
    }
    // A page cache of 64 MB in place of SQLite's 2 MB: the reports read years of fee lines.
    QByteArray cache("PRAGMA cache_size = -65536");
    // A negative cache_size counts KiB, so -65536 means 64 MB. The result is not examined, since
    // without the larger cache the connection is merely slower.
    SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(cache.data()), SQL_NTS);
    SQLFreeStmt(stmt, SQL_CLOSE);
    return true;
}

int DisconnectOdbc(SQLHDBC& dbc, SQLHSTMT& stmt)
{
    // The order matters: the statement goes before its connection, and the connection is closed
    // before its handle is freed. Both handles end as null, so a second call finds nothing to
    // free.
    if (stmt) {
        SQLFreeStmt(stmt, SQL_CLOSE);
        SQLFreeStmt(stmt, SQL_DROP);
    }
    if (dbc) {
        SQLDisconnect(dbc);
        SQLFreeConnect(dbc);
    }
    stmt = nullptr;
    dbc = nullptr;
    return 0;
}

bool OpenDatabaseLocation()
{
    const QString location = ReadDatabaseLocation();
    if (location.isEmpty())
        return false;
    gDbConnInfo = CompleteDatabaseLocation(location);
    gDbPath = DatabasePathOf(gDbConnInfo);
    return true;
}

static bool connectPair(SQLHDBC& dbc, SQLHSTMT& stmt)
{
    // The environment is allocated once and shared by both pairs; CloseDatabase leaves it in place
    // for a later reconnect.
    if (!gOdbcEnv) {
        // ODBC 2 behaviour: an UPDATE or DELETE that touches no row succeeds.
        const SQLRETURN r = SQLAllocEnv(&gOdbcEnv);
        CheckOdbcResult(r, QStringLiteral("Cannot allocate environment handle"));
        if (r != SQL_SUCCESS)
            gOdbcEnv = nullptr;
    }
    // A location naming no existing file is a failed connection, never a new empty database.
    if (!gOdbcEnv || !QFileInfo(gDbPath).isFile())
        return false;
    return ConnectOdbc(gOdbcEnv, dbc, stmt, ConnectionStringFor(gDbConnInfo));
}

bool OpenConnectionPairs()
{
    if (!connectPair(gDbc1, gStmt1)) {
        connectionFailed();
        DisconnectOdbc(gDbc1, gStmt1);
        return false;
    }
    // Both pairs open or neither stays open: a failure of the second also takes down the first.
    if (!connectPair(gDbc2, gStmt2)) {
        connectionFailed();
        DisconnectOdbc(gDbc2, gStmt2);
        DisconnectOdbc(gDbc1, gStmt1);
        return false;
    }
    return true;
}

// The order counts: the location step fills gDbPath and gDbConnInfo, which connecting needs, and
// the first step that fails stops the rest.
bool OpenDatabase() { return OpenDatabaseLocation() && CheckDatabaseFile() && OpenConnectionPairs(); }

void CloseDatabase()
{
    DisconnectOdbc(gDbc1, gStmt1);
    DisconnectOdbc(gDbc2, gStmt2);
}

bool ReconnectDatabase()
{
    CloseDatabase();
    if (OpenDatabase())
        return true;
    EndProgram();
    return false;
}

// ---- Statements -------------------------------------------------------------------------

QString SqlErrorText(const QString& driverMessage, const QString& sql)
{
    return QStringLiteral("請按下鍵盤上【Print Screen】的按鍵，然後開啟【小畫家】貼上，"
                          "將此訊息畫面列印出來，"
                          "然後轉交予經銷商或系統相關人員做處理。\n\n")
        + driverMessage + QStringLiteral("\n\nSQL Command : \n") + sql;
}

bool ExecSql(SQLHDBC dbc, SQLHSTMT stmt, const QString& sql)
{
    gExecStatus = kExecSuccessful;
    QByteArray text = sql.toUtf8();
    // The lambda may run several times, so text has to stay alive and unchanged until
    // waitingForLock returns.
    const SQLRETURN r = waitingForLock(
        stmt, [&] { return SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS); });
    // Only a plain SQL_SUCCESS passes; SQL_SUCCESS_WITH_INFO goes down the failure path as well.
    if (r == SQL_SUCCESS)
        return true;
    // Decided before CollectOdbcError runs, because that uses up the diagnostics which
    // lockedByOther reads.
    const bool quiet = gQuietBusyDepth > 0 && r == SQL_ERROR && lockedByOther(stmt);
    gOdbcErrMsg.clear();
    CollectOdbcError(dbc, stmt);
    if (quiet) {
        gQuietBusyRefused = true;
        SetNormalPointer();
    } else {
        showStatementError(sql);
    }
    gExecStatus = kExecDataNotFound;
    return false;
}

// Guards may nest. Only the outermost clears the refusal mark, so a refusal under an inner guard
// is still visible to the outer one.
QuietWhenBusy::QuietWhenBusy() : outer_(gQuietBusyDepth == 0)
{
    if (outer_)
        gQuietBusyRefused = false;
    ++gQuietBusyDepth;
}

QuietWhenBusy::~QuietWhenBusy() { --gQuietBusyDepth; }

bool QuietWhenBusy::refused() const { return gQuietBusyRefused; }

void CheckOdbcResult(SQLRETURN code, const QString& message)
{
    if (code == SQL_SUCCESS)
        return;
    SetNormalPointer();
    ShowMessage(message, kOdbcFailureTitle, MsgPort::Icon::Critical);
}

void CollectOdbcErrorFrom(const OdbcErrorSource& next)
{
    SQLRETURN r;
    // Each record overwrites the one before, so the last one read stays in gOdbcErrMsg. With no
    // record at all the old text would remain, which is why the callers clear it first.
    do {
        QString message;
        r = next(&message);
        SetNormalPointer();
        if (r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO)
            gOdbcErrMsg = message.isEmpty() ? QStringLiteral("Error -- No error information available") : message;
    } while (r == SQL_SUCCESS);
}

void CollectOdbcError(SQLHDBC dbc, SQLHSTMT stmt)
{
    CollectOdbcErrorFrom([dbc, stmt](QString* text) {
        SQLCHAR state[16];
        SQLINTEGER native = 0;
        SQLCHAR message[4096];
        SQLSMALLINT length = 0;
        // SQLError hands out each record once and then reports no data, which ends the loop in
        // CollectOdbcErrorFrom.
        const SQLRETURN r = SQLError(nullptr, dbc, stmt, state, &native, message, SQLSMALLINT(sizeof message), &length);
        if (r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO) {
            // The reported length is that of the full message, even when it was cut: 5000 is held
            // to the 4095 bytes that fit before the NUL.
            const int n = qBound(0, int(length), int(sizeof message) - 1);
            *text = QString::fromUtf8(reinterpret_cast<const char*>(message), n);
        }
        return r;
    });
}

void CloseCursor(SQLHSTMT stmt) { CheckOdbcResult(SQLFreeStmt(stmt, SQL_CLOSE), kFreeStmtFailed); }

QString ColumnText(SQLHSTMT stmt, int column, const QString& nullValue, bool* isNull)
{
    char buf[kChunk];
    SQLLEN ind = 0;
    QByteArray whole;  // only used when the value needs more than one call
    if (isNull)
        *isNull = false;
    for (;;) {
        const SQLRETURN r = SQLGetData(stmt, SQLUSMALLINT(column), SQL_C_CHAR, buf, kChunk, &ind);
        if (r == SQL_NO_DATA)
            break;  // the whole value has been read
        if (!succeeded(r)) {
            CheckOdbcResult(r, kGetDataFailed);
            break;
        }
        if (ind == SQL_NULL_DATA) {
            if (isNull)
                *isNull = true;
            return nullValue;
        }
        // A full buffer holds 2047 bytes and a NUL, and ind tells how much was left before the
        // call. A value of 5000 bytes arrives as 2047, 2047 and 906, with ind at 5000, 2953 and
        // 906.
        const bool more = r == SQL_SUCCESS_WITH_INFO && (ind == SQL_NO_TOTAL || ind >= kChunk);
        qsizetype got = more ? kChunk - 1 : qsizetype(ind);
        if (got < 0 || got >= kChunk)  // no usable length: the text ends at its NUL
            got = qsizetype(qstrnlen(buf, kChunk - 1));
        if (!more && whole.isEmpty())
            return TrimText(QString::fromUtf8(buf, got));  // the usual case: one call
        // Bytes are gathered and decoded together at the end, because the edge of a chunk can fall
        // inside a UTF-8 character.
        whole.append(buf, got);
        if (!more)
            break;
    }
    return TrimText(QString::fromUtf8(whole));
}

// A failure, no row and a NULL column all give ""; only ok sets the failure apart. Rows after the
// first are ignored.
QString FetchSingleValue(const QString& sql, bool* ok)
{
    if (ok)
        *ok = true;
    if (!ExecSql(gDbc2, gStmt2, sql)) {
        // The cursor is closed after a failure too, so that the next user of the shared statement
        // finds it free.
        CloseCursor(gStmt2);
        if (ok)
            *ok = false;
        return QString();
    }
    QString value;
    const SQLRETURN f = SQLFetch(gStmt2);
    if (succeeded(f)) {
        value = ColumnText(gStmt2, 1);
    } else if (f != SQL_NO_DATA) {
        // A failed fetch is a failed statement, not an empty answer.
        gOdbcErrMsg.clear();
        CollectOdbcError(gDbc2, gStmt2);
        showStatementError(sql);
        gExecStatus = kExecDataNotFound;
        if (ok)
            *ok = false;
    }
    CloseCursor(gStmt2);
    return value;
}

bool ExecWrite(const QString& sql)
{
    const bool done = ExecSql(gDbc2, gStmt2, sql);
    CloseCursor(gStmt2);
    return done;
}

// The secret travels as a bound parameter and is never part of sql, which showStatementError
// displays when the statement fails.
bool ExecWriteWithSecret(const QString& sql, const QString& secret)
{
    gExecStatus = kExecSuccessful;
    QByteArray text = sql.toUtf8();
    QByteArray value = secret.toUtf8();
    SQLLEN length = value.size();
    SQLRETURN r = SQLPrepare(gStmt2, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS);
    // Binding stores the addresses of value and length, and SQLExecute reads through them later,
    // so both must outlive the execution.
    if (succeeded(r))
        r = SQLBindParameter(gStmt2, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, SQLULEN(value.size()), 0,
                             value.data(), length, &length);
    if (succeeded(r))
        r = waitingForLock(gStmt2, [] { return SQLExecute(gStmt2); });
    bool done = r == SQL_SUCCESS;
    if (!done) {
        gOdbcErrMsg.clear();
        CollectOdbcError(gDbc2, gStmt2);
        showStatementError(sql);
        gExecStatus = kExecDataNotFound;
    }
    // The bindings point at locals of this function, so they must be gone before gStmt2 runs
    // another statement.
    SQLFreeStmt(gStmt2, SQL_RESET_PARAMS);
    CloseCursor(gStmt2);
    return done;
}

// ---- The read loop ------------------------------------------------------------------------

OdbcReader::OdbcReader(const QString& sql) : OdbcReader(sql, gDbc1, gStmt1) {}

OdbcReader::OdbcReader(const QString& sql, SQLHDBC dbc, SQLHSTMT stmt) : dbc_(dbc), stmt_(stmt), sql_(sql)
{
    ok_ = ExecSql(dbc_, stmt_, sql_);
    // Set even when the statement failed, so that close() still releases the handle. The column
    // lists stay empty then, and text() answers with its nullValue.
    open_ = true;
    if (ok_) {
        SQLSMALLINT n = 0;
        SQLNumResultCols(stmt_, &n);
        values_.resize(n);
        nulls_.resize(n);
    }
}

OdbcReader::~OdbcReader() { close(); }

void OdbcReader::close()
{
    // Closing happens once. A reader closed early does not, when destroyed, close a cursor that
    // another reader has since opened on the same statement.
    if (!open_)
        return;
    open_ = false;
    CloseCursor(stmt_);
}

bool OdbcReader::next()
{
    if (!ok_ || !open_)
        return false;
    const SQLRETURN f = SQLFetch(stmt_);
    if (f == SQL_NO_DATA)
        return false;
    if (!succeeded(f)) {
        ok_ = false;
        gOdbcErrMsg.clear();
        CollectOdbcError(dbc_, stmt_);
        showStatementError(sql_);
        gExecStatus = kExecDataNotFound;
        return false;
    }
    // The row is copied from left to right, since a driver need not allow going back to an earlier
    // column. Afterwards text() and isNull() may be asked in any order until the next row.
    for (int c = 0; c < values_.size(); ++c) {
        bool null = false;
        values_[c] = ColumnText(stmt_, c + 1, QString(), &null);
        nulls_[c] = null;
    }
    return true;
}

QString OdbcReader::text(int column, const QString& nullValue) const
{
    // Columns count from 1, and a number outside the row is treated like a NULL.
    if (column < 1 || column > values_.size())
        return nullValue;
    return nulls_[column - 1] ? nullValue : values_[column - 1];
}

bool OdbcReader::isNull(int column) const
{
    return column < 1 || column > values_.size() || nulls_[column - 1];
}

// ---- Saves --------------------------------------------------------------------------------

SaveTransaction::SaveTransaction()
{
    // IMMEDIATE takes the write lock at once (waiting out another writer), so the group
    // cannot fail halfway because someone else wrote in between.
    begun_ = ExecWrite(QStringLiteral("BEGIN IMMEDIATE"));
    // begun_ is kept beside the state because Failed alone does not tell whether a transaction was
    // started and needs a ROLLBACK.
    state_ = begun_ ? State::Open : State::Failed;
}

SaveTransaction::~SaveTransaction()
{
    // Leaving the scope without a successful commit undoes the group, so an early return needs no
    // cleanup of its own.
    if (state_ != State::Committed)
        rollback();
}

bool SaveTransaction::exec(const QString& sql)
{
    // After one failure the rest of the group is refused. Once rolled back, a further statement
    // would run outside any transaction and be stored by itself.
    if (state_ != State::Open)
        return false;
    if (!ExecWrite(sql)) {
        state_ = State::Failed;
        return false;
    }
    return true;
}

bool SaveTransaction::commit()
{
    if (state_ == State::Committed)
        return true;
    if (state_ != State::Open) {
        rollback();
        return false;
    }
    if (!ExecWrite(QStringLiteral("COMMIT"))) {
        state_ = State::Failed;
        rollback();
        return false;
    }
    state_ = State::Committed;
    return true;
}

void SaveTransaction::rollback()
{
    if (begun_ && state_ != State::Committed && state_ != State::RolledBack) {
        // Quietly: the failure has been reported already, and a transaction the database
        // ended by itself has nothing left to undo.
        QByteArray text("ROLLBACK");
        // Sent directly rather than through ExecWrite, which would reset gExecStatus and hide the
        // failure that led here.
        SQLExecDirect(gStmt2, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS);
        SQLFreeStmt(gStmt2, SQL_CLOSE);
    }
    // From here on a repeated call, such as the destructor's, sends nothing; a committed group
    // keeps its state.
    if (state_ != State::Committed)
        state_ = State::RolledBack;
}
