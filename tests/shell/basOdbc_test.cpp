/*
 * Runs the ODBC layer against a real SQLite file in the folder InstallFixture provides: opening,
 * single statements, read loops, saves and waiting for locks. The layer keeps two connections.
 * OdbcReader loops on pair 1, while ExecWrite, FetchSingleValue and SaveTransaction work on pair
 * 2, so a loop can go on reading while rows are written. Results come back as return values, in
 * gExecStatus and gOdbcErrMsg, and as message boxes and notices that the fixture's rec collects.
 * Most tests call openWith first, which leaves the database open with the given statements run.
 */
#include "InstallFixture.h"
#include "basProcess.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <sql.h>
#include <sqlite3.h>
#include <thread>

namespace {
// First part of the statement error box, asking the user to print the screen and pass it on. The
// box is compared as a whole, so a change of wording must be made here too.
const QString kAdvice = QStringLiteral(
    "請按下鍵盤上【Print Screen】的按鍵，然後開啟【小畫家】貼上，將此訊息畫面列印出來，然後轉交予經銷商或系統相關人員做處理。");
// COLLATE NOCASE is what lets 's1' find 'S1' below. The two amounts add up to 4000, which the lock
// test reads back to show that nothing was changed.
const QStringList kFeeTable = {
    QStringLiteral("Create Table FeeResult (STUD_NO TEXT COLLATE NOCASE, FEE_YM TEXT COLLATE NOCASE, "
                   "FEE_CODE TEXT COLLATE NOCASE, FEE_AMT NUMERIC, REMK TEXT COLLATE NOCASE)"),
    QStringLiteral("Insert Into FeeResult Values ('S1', '202405', '01', 1500, 'old1')"),
    QStringLiteral("Insert Into FeeResult Values ('S2', '202405', '01', 2500, 'old2')"),
};

// A text that needs several column reads, with three-byte characters across every read boundary.
QString longChineseText()
{
    // The single-byte letter shifts the three-byte characters behind it, so that they do not line
    // up with the start of the value. With 3000 of them and the last one the text has 1 + 9000 + 3
    // = 9004 bytes. Fifty different characters in turn make a lost or repeated piece visible.
    QString s = QStringLiteral("a");
    for (int i = 0; i < 3000; ++i)
        s += QChar(0x4E2D + i % 50);  // 中 and its neighbours
    return s + QStringLiteral("尾");
}
}  // namespace

using OpeningSequence = InstallFixture;

TEST_F(OpeningSequence, LocalOpensTheShippedDatabaseInWalMode)
{
    createDatabase();
    // The key in small letters, the empty lines before it and the blanks around the value must all
    // be tolerated.
    writeConnect("\n\napp.path= (local) \n");
    ASSERT_TRUE(OpenDatabase());
    EXPECT_TRUE(rec.shown.isEmpty());
    // (local) stands for the database below the installation folder. gDbConnInfo keeps the
    // attributes after the semicolon, while gDbPath holds the file alone.
    EXPECT_EQ(gDbConnInfo, root + QStringLiteral("/Database/Dovura.mdb;UID=;PWD=;"));
    EXPECT_EQ(gDbPath, dbFile());
    EXPECT_NE(gDbc1, nullptr);
    EXPECT_NE(gDbc2, nullptr);
    // Both pairs must be connections of their own; sharing one would put the read loops inside the
    // transaction of a save.
    EXPECT_NE(gDbc1, gDbc2);
    EXPECT_EQ(FetchSingleValue(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
    EXPECT_EQ(FetchSingleValue(QStringLiteral("PRAGMA user_version")), QStringLiteral("1"));
}

TEST_F(OpeningSequence, PathWithoutAttributesIsUsedWhole)
{
    createDatabase();
    writeConnect(QStringLiteral("APP.PATH=%1\n").arg(dbFile()).toUtf8());
    ASSERT_TRUE(OpenDatabase());
    EXPECT_EQ(gDbConnInfo, dbFile());
    EXPECT_EQ(gDbPath, dbFile());
    // The attributes after the first semicolon are cut off and replaced by the driver's own.
    // NoCreat=1 keeps the driver from creating an absent file, which the next test relies on.
    EXPECT_EQ(ConnectionStringFor(QStringLiteral("/x/y.mdb;UID=;PWD=;")),
              QStringLiteral("DRIVER=SQLite3;Database=/x/y.mdb;Timeout=100;JournalMode=WAL;NoCreat=1;"));
    // The driver only tries briefly; the whole wait for a lock is ours, 30 s.
    EXPECT_EQ(DatabaseBusyTimeout(), 30000);
}

TEST_F(OpeningSequence, MissingDatabaseIsAConnectionFailureAndCreatesNothing)
{
    writeConnect("APP.PATH=(LOCAL)\n");
    EXPECT_FALSE(OpenDatabase());
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.shown[0].text, QStringLiteral("連線失敗"));
    EXPECT_EQ(rec.shown[0].title, QStringLiteral("注意"));
    EXPECT_EQ(rec.shown[0].icon, MsgPort::Icon::None);
    EXPECT_EQ(gDbc1, nullptr);
    EXPECT_EQ(gDbc2, nullptr);
    // SQLite by default creates the file it is asked to open, and an empty database would then
    // hide the wrong path.
    EXPECT_FALSE(QFileInfo::exists(dbFile()));

    // The driver itself refuses to create a file (the existence check aside).
    SQLHDBC dbc = nullptr;
    SQLHSTMT stmt = nullptr;
    EXPECT_FALSE(ConnectOdbc(gOdbcEnv, dbc, stmt, ConnectionStringFor(dbFile())));
    DisconnectOdbc(dbc, stmt);
    EXPECT_FALSE(QFileInfo::exists(dbFile()));
}

TEST_F(OpeningSequence, EmptyLocationStopsWithoutConnecting)
{
    createDatabase();
    writeConnect("APP.PATH=   \n");
    // A blank location fails silently, unlike a missing file, which shows a box.
    EXPECT_FALSE(OpenDatabase());
    EXPECT_TRUE(rec.shown.isEmpty());
    EXPECT_EQ(gDbc1, nullptr);
}

TEST_F(OpeningSequence, ReconnectOpensBothPairsAgainOrEndsTheProgram)
{
    openWith({});
    SQLHDBC before = gDbc1;
    EXPECT_TRUE(ReconnectDatabase());
    EXPECT_NE(gDbc1, nullptr);
    EXPECT_TRUE(ExecWrite(QStringLiteral("Create Table T (A TEXT)")));
    (void)before;

    int ended = 0;
    // The handler counts instead of ending the program, which would take the test run with it. The
    // previous one is put back before the results are checked.
    auto previous = SetEndProgramHandler([&] { ++ended; });
    // With the file gone the reconnect cannot succeed, and a failed reconnect must end the program
    // exactly once, after the usual connection box.
    QFile::remove(dbFile());
    EXPECT_FALSE(ReconnectDatabase());
    SetEndProgramHandler(previous);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(rec.lastText(), QStringLiteral("連線失敗"));
}

using Statements = InstallFixture;

TEST_F(Statements, SuccessAndUpdateOrDeleteOfNoRow)
{
    openWith(kFeeTable);
    // ODBC reports SQL_NO_DATA for an update or delete that touches no row. That has to count as
    // success here, or an ordinary save over an empty period would show an error.
    EXPECT_TRUE(ExecWrite(QStringLiteral("Update FeeResult Set FEE_AMT = 1 Where STUD_NO = 'nobody'")));
    EXPECT_EQ(gExecStatus, kExecSuccessful);
    EXPECT_TRUE(ExecWrite(QStringLiteral("Delete From FeeResult Where STUD_NO = 'nobody'")));
    EXPECT_EQ(gExecStatus, kExecSuccessful);
    // The small letter matches S1 through the column's collation.
    EXPECT_TRUE(ExecWrite(QStringLiteral("Update FeeResult Set FEE_AMT = 1600 Where STUD_NO = 's1'")));
    EXPECT_EQ(FetchSingleValue(QStringLiteral("Select FEE_AMT From FeeResult Where STUD_NO = 'S1'")),
              QStringLiteral("1600"));
    EXPECT_TRUE(rec.shown.isEmpty());
}

TEST_F(Statements, FailureShowsTheStatementErrorBox)
{
    openWith(kFeeTable);
    // A leftover text, to show that the failure replaces it.
    gOdbcErrMsg = QStringLiteral("stale");
    const QString sql = QStringLiteral("Select X From NoSuchTable");
    EXPECT_FALSE(ExecSql(gDbc1, gStmt1, sql));
    // Pair 1 is used directly here, without OdbcReader, so its cursor has to be closed by hand.
    CloseCursor(gStmt1);
    // Despite its name this status means that the statement failed. A query that merely finds no
    // row leaves kExecSuccessful, as the next test shows.
    EXPECT_EQ(gExecStatus, kExecDataNotFound);
    EXPECT_EQ(gOdbcErrMsg, QStringLiteral("[SQLite]no such table: NoSuchTable (1)"));
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.shown[0].title, QStringLiteral("Quillmeade  執行資料庫錯誤"));
    EXPECT_EQ(rec.shown[0].icon, MsgPort::Icon::None);
    EXPECT_EQ(rec.shown[0].buttons, MsgPort::Buttons::Ok);
    // The box holds the advice, the driver's message and the full statement, in that order.
    EXPECT_EQ(rec.shown[0].text,
              kAdvice + QStringLiteral("\n\n[SQLite]no such table: NoSuchTable (1)\n\nSQL Command : \n") + sql);

    // The next good statement reports success again; the message stays until the next failure.
    EXPECT_TRUE(ExecWrite(QStringLiteral("Delete From FeeResult Where 1 = 0")));
    EXPECT_EQ(gExecStatus, kExecSuccessful);
    EXPECT_EQ(gOdbcErrMsg, QStringLiteral("[SQLite]no such table: NoSuchTable (1)"));
}

TEST_F(Statements, FetchSingleValueClosesTheCursorInEveryCase)
{
    openWith(kFeeTable);
    ASSERT_TRUE(ExecWrite(QStringLiteral("Insert Into FeeResult Values ('S3', '202405', '01', NULL, NULL)")));
    // No row and a NULL value both give an empty text with ok true, so a caller cannot tell them
    // apart. Only a failed statement turns ok to false and shows a box. With several rows the
    // first one counts, and the value is trimmed.
    struct Case {
        const char* sql;
        const char* value;
        bool ok;
        int boxes;
    } cases[] = {
        {"Select STUD_NO From FeeResult Order By STUD_NO", "S1", true, 0},  // first row of several
        {"Select STUD_NO From FeeResult Where STUD_NO = 'none'", "", true, 0},
        {"Select FEE_AMT From FeeResult Where STUD_NO = 'S3'", "", true, 0},  // NULL
        {"Select '  padded  '", "padded", true, 0},
        {"Select Nothing From Nowhere", "", false, 1},
    };
    for (const Case& c : cases) {
        rec.clear();
        // Starts from the opposite answer, so a call that never wrote ok would be noticed.
        bool ok = !c.ok;
        EXPECT_EQ(FetchSingleValue(QString::fromUtf8(c.sql), &ok), QString::fromUtf8(c.value)) << c.sql;
        EXPECT_EQ(ok, c.ok) << c.sql;
        EXPECT_EQ(gExecStatus, c.ok ? kExecSuccessful : kExecDataNotFound) << c.sql;
        EXPECT_EQ(rec.shown.size(), c.boxes) << c.sql;
        // A cursor left open would make the next statement on pair 2 fail.
        EXPECT_TRUE(ExecWrite(QStringLiteral("Update FeeResult Set REMK = REMK Where 1 = 0"))) << c.sql;
    }
}

TEST_F(Statements, LastOfSeveralErrorRecordsIsKept)
{
    QStringList records = {QStringLiteral("first"), QStringLiteral("second")};
    int calls = 0;
    gOdbcErrMsg = QStringLiteral("before");
    // Plays the part of the driver's error records: one text for each call, then SQL_NO_DATA. The
    // end call is counted too, so the expected 3 is two records and the end, which shows that
    // reading stops there.
    CollectOdbcErrorFrom([&](QString* text) -> SQLRETURN {
        if (calls >= records.size()) {
            ++calls;
            return SQL_NO_DATA;
        }
        *text = records[calls++];
        return SQL_SUCCESS;
    });
    EXPECT_EQ(gOdbcErrMsg, QStringLiteral("second"));
    EXPECT_EQ(calls, 3);

    // A record with no text, and a source with no record at all.
    CollectOdbcErrorFrom([](QString*) -> SQLRETURN { return SQL_SUCCESS_WITH_INFO; });
    // A record without text still replaces the message, so an old one is not taken for the new
    // failure.
    EXPECT_EQ(gOdbcErrMsg, QStringLiteral("Error -- No error information available"));
    CollectOdbcErrorFrom([](QString*) -> SQLRETURN { return SQL_NO_DATA; });
    EXPECT_EQ(gOdbcErrMsg, QStringLiteral("Error -- No error information available"));
}

TEST_F(Statements, CheckOdbcResultShowsTheFailureBoxForAnyNonZeroCode)
{
    CheckOdbcResult(SQL_SUCCESS, QStringLiteral("FreeStmt Failed"));
    EXPECT_TRUE(rec.shown.isEmpty());
    // ODBC treats this code as a success with remarks, but here anything other than zero shows the
    // box.
    CheckOdbcResult(SQL_SUCCESS_WITH_INFO, QStringLiteral("FreeStmt Failed"));
    CheckOdbcResult(SQL_ERROR, QStringLiteral("Call to SQLGetData Failed"));
    ASSERT_EQ(rec.shown.size(), 2);
    EXPECT_EQ(rec.shown[0].text, QStringLiteral("FreeStmt Failed"));
    EXPECT_EQ(rec.shown[1].title, QStringLiteral("Unexpected ODBC Driver Function failure"));
    EXPECT_EQ(rec.shown[1].icon, MsgPort::Icon::Critical);
}

using ReadLoop = InstallFixture;

TEST_F(ReadLoop, LongChineseValueIsReadWhole)
{
    openWith(kFeeTable);
    const QString text = longChineseText();
    ASSERT_GT(text.toUtf8().size(), 9000);
    ASSERT_TRUE(ExecWrite(QStringLiteral("Update FeeResult Set REMK = '%1' Where STUD_NO = 'S1'").arg(text)));
    EXPECT_EQ(FetchSingleValue(QStringLiteral("Select REMK From FeeResult Where STUD_NO = 'S1'")), text);

    // Values just below, at and above one read's size, around three-byte characters.
    for (int n : {681, 682, 683, 1365, 1366}) {
        // Each character takes three bytes, so the lengths are 2043, 2046, 2049, 4095 and 4098
        // bytes, on both sides of 2048 and 4096. A character split between two reads has to be put
        // together again before it is decoded.
        const QString v = QString(n, QChar(0x6587));  // 文
        ASSERT_TRUE(ExecWrite(QStringLiteral("Update FeeResult Set REMK = '%1' Where STUD_NO = 'S2'").arg(v)));
        OdbcReader r(QStringLiteral("Select STUD_NO, REMK, FEE_AMT From FeeResult Where STUD_NO = 'S2'"));
        ASSERT_TRUE(r.next());
        EXPECT_EQ(r.text(2), v) << n;
        // Reading the next column shows that the long value was consumed to its end and no
        // further.
        EXPECT_EQ(r.text(3), QStringLiteral("2500"));
    }
    EXPECT_TRUE(rec.shown.isEmpty());
}

TEST_F(ReadLoop, RowsNullsAndFailure)
{
    openWith(kFeeTable);
    // The blanks around S3 are stored but trimmed by text(), and its later month sorts it last.
    ASSERT_TRUE(ExecWrite(QStringLiteral("Insert Into FeeResult Values (' S3 ', '202406', '02', NULL, NULL)")));
    {
        // close() is not called, so the end of this scope is the latest point at which the cursor
        // must be released.
        OdbcReader r(QStringLiteral("Select STUD_NO, FEE_AMT, REMK From FeeResult Order By FEE_YM, STUD_NO"));
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.columns(), 3);
        QStringList rows;
        // Columns count from 1. A NULL gives an empty text or the default passed in, here "-";
        // only isNull tells it from a stored empty text.
        while (r.next())
            rows << r.text(1) + u'|' + r.text(2) + u'|' + r.text(3, QStringLiteral("-")) + u'|'
                        + (r.isNull(2) ? u'N' : u'v');
        EXPECT_EQ(rows, QStringList({QStringLiteral("S1|1500|old1|v"), QStringLiteral("S2|2500|old2|v"),
                                     QStringLiteral("S3||-|N")}));
    }
    // The cursor was closed: pair 1 is free for the next loop.
    EXPECT_EQ(column(QStringLiteral("Select Count(*) From FeeResult")), QStringList{QStringLiteral("3")});

    OdbcReader bad(QStringLiteral("Select Nothing From Nowhere"));
    EXPECT_FALSE(bad.ok());
    // next() on a failed reader returns false, so a plain while loop runs zero times and needs no
    // check of its own.
    EXPECT_FALSE(bad.next());
    EXPECT_EQ(gExecStatus, kExecDataNotFound);
    EXPECT_EQ(rec.shown.size(), 1);
}

TEST_F(ReadLoop, PairTwoWritesWhileALoopOnPairOneReads)
{
    openWith(kFeeTable);
    // The loop must see two rows although each pass adds one. In WAL mode the reader keeps the
    // state it started with while pair 2 commits, so NS1 and NS2 turn up only in the later count,
    // which gives 4.
    int rows = 0;
    OdbcReader r(QStringLiteral("Select STUD_NO From FeeResult Order By STUD_NO"));
    while (r.next()) {
        ++rows;
        EXPECT_TRUE(ExecWrite(QStringLiteral("Insert Into FeeResult Values ('N%1', '202407', '01', 1, NULL)")
                                  .arg(r.text(1))));
    }
    r.close();
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(FetchSingleValue(QStringLiteral("Select Count(*) From FeeResult")), QStringLiteral("4"));
    EXPECT_TRUE(rec.shown.isEmpty());
}

TEST_F(ReadLoop, AWriterOnAnotherConnectionIsWaitedFor)
{
    openWith(kFeeTable);
    // Another workstation holds the write lock for a moment.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dbFile().toUtf8().constData(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, and row W stays invisible to others until the
    // COMMIT.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; Insert Into FeeResult Values ('W', '202405', '01', 9, NULL)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The lock has to be released from a second thread, because this one is held up inside
    // ExecWrite. Until the join the handle belongs to that thread alone.
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    // Readers are not blocked at all; the writer waits and then succeeds.
    EXPECT_EQ(FetchSingleValue(QStringLiteral("Select Count(*) From FeeResult")), QStringLiteral("2"));
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(ExecWrite(QStringLiteral("Update FeeResult Set FEE_AMT = 0 Where STUD_NO = 'W'")));
    // The timer starts after the thread, so part of the 400 ms may have passed already; 300 leaves
    // room for that.
    EXPECT_GE(t.elapsed(), 300);
    // The thread must be finished before its connection is closed.
    release.join();
    sqlite3_close(other);
    // The update could only find W after the other side's commit, so the 0 proves that it waited
    // and then saw the new row.
    EXPECT_EQ(FetchSingleValue(QStringLiteral("Select FEE_AMT From FeeResult Where STUD_NO = 'W'")), QStringLiteral("0"));
    EXPECT_TRUE(rec.shown.isEmpty());
    // The user saw the wait, and the notice went away again.
    EXPECT_EQ(rec.notices, QStringList({QStringLiteral("資料庫使用中，請稍候"), QString()}));
}

namespace {
// Another workstation holding the write lock until released (or the end of the scope).
struct HeldLock {
    sqlite3* other = nullptr;
    explicit HeldLock(const QString& file)
    {
        // A gtest ASSERT cannot be used in a constructor, so the outcome is kept in locked and the
        // test asserts it.
        sqlite3_open(file.toUtf8().constData(), &other);
        locked = sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // Closing the connection rolls back a transaction still open, which gives the lock up even if
    // the test ends early.
    ~HeldLock() { sqlite3_close(other); }
    bool locked = false;
};

// Shortens the wait for one scope. The timeout outlives the test that sets it, so the destructor
// goes back to the default, not to the value found before.
struct BusyTimeout {
    explicit BusyTimeout(int ms) { SetDatabaseBusyTimeout(ms); }
    ~BusyTimeout() { SetDatabaseBusyTimeout(kDefaultBusyTimeoutMs); }
};
}  // namespace

TEST_F(ReadLoop, ALockHeldPastTheBusyTimeoutFailsOnceItHasPassed)
{
    openWith(kFeeTable);
    // One second in place of the usual 30 keeps the test short.
    BusyTimeout timeout(1000);
    HeldLock lock(dbFile());
    ASSERT_TRUE(lock.locked);
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(ExecWrite(QStringLiteral("Update FeeResult Set FEE_AMT = 0")));
    // The timeout as set, not twice it (the driver alone waits double its own figure).
    EXPECT_GE(t.elapsed(), 1000);
    // The bound lies well below 2000 ms, so a wait of double length would be caught.
    EXPECT_LT(t.elapsed(), 1700);
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_TRUE(rec.shown[0].text.contains(QStringLiteral("database is locked"))) << rec.shown[0].text.toStdString();
    EXPECT_EQ(rec.notices, QStringList({QStringLiteral("資料庫使用中，請稍候"), QString()}));
    // A save waits at its start the same way and writes nothing.
    rec.clear();
    rec.notices.clear();
    {
        // The transaction asks for the write lock when it is created, so the wait happens here and
        // not at the first exec.
        SaveTransaction tx;
        EXPECT_FALSE(tx.exec(QStringLiteral("Delete From FeeResult")));
        EXPECT_FALSE(tx.commit());
    }
    // One notice and its removal, so a single wait: after the failed start neither exec nor commit
    // waits again.
    EXPECT_EQ(rec.notices.size(), 2);
    sqlite3_exec(lock.other, "ROLLBACK", nullptr, nullptr, nullptr);
    // Still 1500 + 2500, so neither the update nor the delete left a trace.
    EXPECT_EQ(FetchSingleValue(QStringLiteral("Select Sum(FEE_AMT) From FeeResult")), QStringLiteral("4000"));
}

using Transactions = InstallFixture;

TEST_F(Transactions, AStatementFailingMidwayRollsBackTheWholeSave)
{
    openWith(kFeeTable);
    {
        SaveTransaction tx;
        EXPECT_TRUE(tx.ok());
        EXPECT_TRUE(tx.exec(QStringLiteral("Delete From FeeResult Where FEE_YM = '202405'")));
        // Part of the save has succeeded by now, and exactly this part must be undone when a later
        // statement fails.
        EXPECT_TRUE(tx.exec(QStringLiteral("Insert Into FeeResult Values ('S1', '202405', '01', 1800, 'new1')")));
        // Pair 1 still sees the saved state while the save runs.
        EXPECT_EQ(column(QStringLiteral("Select REMK From FeeResult Order By STUD_NO")),
                  QStringList({QStringLiteral("old1"), QStringLiteral("old2")}));
        EXPECT_FALSE(tx.exec(QStringLiteral("Insert Into FeeResultX Values ('S2')")));
        // The statement is valid but refused, because the save has already failed. Running it
        // would write a row outside the lost transaction.
        EXPECT_FALSE(tx.exec(QStringLiteral("Insert Into FeeResult Values ('S2', '202405', '01', 2800, 'new2')")));
        EXPECT_FALSE(tx.ok());
        EXPECT_FALSE(tx.commit());
    }
    // Neither the refused statement nor the refused commit adds a box, so the user sees only the
    // real cause.
    EXPECT_EQ(rec.shown.size(), 1);  // the failed statement's box, once
    EXPECT_EQ(gExecStatus, kExecDataNotFound);
    EXPECT_EQ(column(QStringLiteral("Select STUD_NO || ':' || REMK From FeeResult Order By STUD_NO")),
              QStringList({QStringLiteral("S1:old1"), QStringLiteral("S2:old2")}));
    // Pair 2 is usable again and not inside a transaction.
    EXPECT_TRUE(ExecWrite(QStringLiteral("Insert Into FeeResult Values ('S9', '202405', '01', 1, 'x')")));
    EXPECT_EQ(FetchSingleValue(QStringLiteral("Select Count(*) From FeeResult")), QStringLiteral("3"));
}

TEST_F(Transactions, CommitSavesEverythingAndTheDestructorRollsBackOtherwise)
{
    openWith(kFeeTable);
    {
        SaveTransaction tx;
        tx.exec(QStringLiteral("Delete From FeeResult"));
        tx.exec(QStringLiteral("Insert Into FeeResult Values ('S1', '202405', '01', 1800, 'new1')"));
        EXPECT_TRUE(tx.commit());
        // A second commit reports the same success and does nothing more.
        EXPECT_TRUE(tx.commit());
    }
    EXPECT_EQ(column(QStringLiteral("Select REMK From FeeResult")), QStringList{QStringLiteral("new1")});
    {
        // Leaving the scope without commit rolls the delete back, so a caller can return early at
        // any point.
        SaveTransaction tx;
        tx.exec(QStringLiteral("Delete From FeeResult"));
        // left without commit: an early return of the window's save
    }
    EXPECT_EQ(column(QStringLiteral("Select REMK From FeeResult")), QStringList{QStringLiteral("new1")});
    {
        SaveTransaction tx;
        tx.exec(QStringLiteral("Delete From FeeResult"));
        // Every statement succeeded, but fail() still makes commit return false and the delete is
        // undone.
        tx.fail();  // a check of the caller failed
        EXPECT_FALSE(tx.commit());
    }
    EXPECT_EQ(column(QStringLiteral("Select REMK From FeeResult")), QStringList{QStringLiteral("new1")});
    // Rolling back on purpose is no error and shows nothing.
    EXPECT_TRUE(rec.shown.isEmpty());
}

TEST_F(Statements, StatementsBeforeTheDatabaseIsOpenFailSafely)
{
    // With no connection open, every call below must return its failure value instead of using a
    // null handle.
    CloseDatabase();
    EXPECT_FALSE(ExecWrite(QStringLiteral("Delete From FeeResult")));
    EXPECT_EQ(gExecStatus, kExecDataNotFound);
    // Starts as true, so the false must come from the call.
    bool ok = true;
    EXPECT_EQ(FetchSingleValue(QStringLiteral("Select 1"), &ok), QString());
    EXPECT_FALSE(ok);
    OdbcReader r(QStringLiteral("Select 1"));
    EXPECT_FALSE(r.next());
    // The objects can be created without a connection. Their calls then report failure, and their
    // destructors must cope with having nothing to close or roll back.
    SaveTransaction tx;
    EXPECT_FALSE(tx.exec(QStringLiteral("Delete From FeeResult")));
    EXPECT_FALSE(tx.commit());
    // The failures are not silent, but how many boxes appear is left open.
    EXPECT_FALSE(rec.shown.isEmpty());
}
