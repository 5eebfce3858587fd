// Backup and restore on real database files in a temporary installation.
#include "BackupRestore.h"
#include "DbSnapshot.h"
#include "LoginDb.h"
#include "MaintenanceWindows.h"
#include "ProgramDispatch.h"
#include "frmBackUp.h"
#include "frmRestore.h"
#include "LoginServices.h"
#include "SchemaUpkeep.h"
#include "basDate.h"
#include "basProcess.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMap>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>

namespace {

// These texts are compared whole with what the message recorder collected, so a change of wording
// in the restore must be repeated here. restoreExpecting also tells success from refusal by
// equality with kRestored.
const QString kNotOurs = "所選的檔案不是本系統的資料庫，無法還原！";
const QString kPause = "請先暫停本系統其他功能後，再試一次！";
const QString kRestored = "系統還原處理完成！程式即將重新啟動！\n請按確定鈕！\n";

// 2026-12-17 is ROC 115/12/17.
const QString kBackupName = "School_1151217.mdb";

// The inode tells a file left in place from one replaced by a file of equal content, which a
// comparison of bytes would miss. A failed stat gives -1.
long long Inode(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (long long)st.st_ino : -1;
}

// The mask drops the file type bits, so a private file compares equal to 0600. A missing file
// gives -1, which matches no mode.
int Mode(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Values of one column read straight from a database file.
QStringList Column(const QString& path, const char* sql)
{
    QStringList out;
    sqlite3* db = nullptr;
    // Opening read-only keeps the check from creating a missing file. If the open fails, the list
    // stays empty.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        // A statement that cannot be prepared puts an error text in the list, so a missing table
        // shows up in the comparison and cannot pass for a table without rows.
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        else
            out << QStringLiteral("<error> ") + sqlite3_errmsg(db);
        sqlite3_finalize(st);
    }
    // Closed outside the branch because SQLite normally hands out a handle even when the open
    // fails.
    sqlite3_close(db);
    return out;
}

// Returns void because the ASSERT macros need it. A failed assertion leaves only this helper; the
// calling test goes on.
void Make(const QString& path, const QStringList& statements)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    for (const QString& s : statements)
        ASSERT_EQ(sqlite3_exec(db, s.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK) << s.toStdString();
    sqlite3_close(db);
}

void Write(const QString& path, const QByteArray& bytes)
{
    // The file object closes as the function ends, so the bytes are written out before the caller
    // hands the path to a backup or restore.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray Read(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so only a comparison with non-empty bytes
    // proves that it is there.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Adds to the login database one student, a fixed clock, a backup folder and two counters that
// stand in for the restart and the end of the program, so a restore can run to its last step
// inside the test process.
struct BackupRestore : LoginDb {
    int restarts = 0;
    int ends = 0;
    EndProgramHandler previousEnd;
    QString folder;  // where backups go

    void SetUp() override
    {
        // The base set-up comes first because exec needs the database it opens.
        LoginDb::SetUp();
        exec("CREATE TABLE StudentMaster (STUD_NO TEXT COLLATE NOCASE, NAME_CHI TEXT COLLATE NOCASE)");
        exec("Insert Into CorpMaster (CORP_NO, UNIF_NO, CORP_NAME_CHI) Values ('00', '12345678', '快樂幼稚園')");
        exec("Insert Into StudentMaster Values ('S001', '王小明')");
        // The fixed time decides the file names the tests expect: the date gives
        // School_1151217.mdb, and date and time together give 還原前_1151217_143005.mdb.
        SetDateClock([] { return QDateTime(QDate(2026, 12, 17), QTime(14, 30, 5)); });
        // The handler in force is kept so that TearDown can put it back.
        previousEnd = SetEndProgramHandler([this] { ++ends; });
        Services().restartProgram = [this] { ++restarts; };
        folder = tmp.file("備份");
        QDir().mkpath(folder);
    }
    void TearDown() override
    {
        // Both handlers hold a pointer to this fixture, so they are taken out before it is
        // destroyed; a later call would otherwise reach a dead object.
        Services().restartProgram = {};
        SetEndProgramHandler(previousEnd);
        SetDateClock({});
        LoginDb::TearDown();
    }
    QStringList students(const QString& path)
    {
        // Number and name are joined so that each row is one list entry, such as "S001 王小明".
        return Column(path, "SELECT STUD_NO || ' ' || NAME_CHI FROM StudentMaster ORDER BY STUD_NO");
    }
    // Files of a folder other than those named.
    QStringList others(const QString& dir, const QStringList& expected)
    {
        // Hidden files are listed because the copies in the making have names that begin with a
        // dot. Folders are listed too, so a stray directory also counts as a leftover.
        QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
        // Removing a name that is not there does nothing. An expected file that is missing
        // therefore goes unnoticed here, and callers check for it separately.
        for (const QString& e : expected)
            names.removeAll(e);
        return names;
    }
    // A backup of S001 alone, then S002 added to the live database (it waits in the WAL).
    void backupThenAddStudent()
    {
        ASSERT_TRUE(RunBackup(folder, gDbPath));
        exec("Insert Into StudentMaster Values ('S002', '林小華')");
        // Drops the backup's own message, since restoreExpecting wants exactly one text in the
        // record.
        rec.clear();
    }
    QString backupFile() const { return folder + "/" + kBackupName; }
    // The restore of the day's backup; checks the refusal or the restart.
    void restoreExpecting(const QString& shown)
    {
        const bool done = RunRestore(backupFile(), gDbPath, root + "/Database");
        // The return value must agree with the expected text, and the restart and end counters
        // follow it: one each after success, none after a refusal.
        EXPECT_EQ(done, shown == kRestored);
        EXPECT_EQ(rec.texts(), QStringList({shown}));
        EXPECT_EQ(rec.shown.value(0).title, "檢查");
        EXPECT_EQ(restarts, done ? 1 : 0);
        EXPECT_EQ(ends, done ? 1 : 0);
    }
    // The message boxes shown (file choosers and windows left out).
    QStringList messages() const
    {
        QStringList out;
        for (const auto& s : rec.shown)
            if (s.kind == "message") out << s.text;
        return out;
    }
    // The pairs still work on the database as it is.
    QString liveStudents() { return column("Select STUD_NO From StudentMaster Order By STUD_NO").join(","); }
};

TEST_F(BackupRestore, BackupCarriesWhatTheWalHoldsAndIsPrivate)
{
    exec("Insert Into StudentMaster Values ('S002', '林小華')");
    // If the insert had already reached the main file, a plain copy of that file would pass too
    // and the test would prove nothing about the WAL.
    ASSERT_GT(QFileInfo(dbFile() + "-wal").size(), 0) << "the insert is expected to wait in the WAL";

    EXPECT_TRUE(RunBackup(folder, gDbPath));
    const QString backup = backupFile();
    EXPECT_EQ(rec.texts(), QStringList({"處理完成"}));
    EXPECT_EQ(rec.shown.value(0).title, "訊息");
    EXPECT_EQ(students(backup), QStringList({"S001 王小明", "S002 林小華"}));
    EXPECT_EQ(Mode(backup), 0600);
    EXPECT_EQ(Column(backup, "PRAGMA integrity_check"), QStringList({"ok"}));
    // A plain file: in rollback mode, no companion files, no temporary left.
    EXPECT_EQ(Column(backup, "PRAGMA journal_mode"), QStringList({"delete"}));
    EXPECT_EQ(others(folder, {kBackupName}), QStringList());
    // Queries through the program's own connections, which the backup must leave open and usable.
    EXPECT_EQ(liveStudents(), "S001,S002");
}

// Each transaction adds ten rows whose numbers begin with W, so every committed state holds a
// multiple of ten of them. A copy that mixed two states could break that count or the integrity
// check.
TEST_F(BackupRestore, BackupWhileAnotherSeatWritesIsOneCommittedState)
{
    // Another seat adds students ten at a time, one transaction each, while the backup runs.
    exec("Insert Into StudentMaster Select 'F' || a.STUD_NO, 'x' From StudentMaster a");  // rows to copy
    // Both values are shared between the test and the writer thread: stop goes in, the number of
    // committed batches comes out.
    std::atomic<bool> stop{false};
    std::atomic<int> batches{0};
    std::thread writer([&] {
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(dbFile()).constData(), &db);
        // The writer waits up to five seconds for a lock before its statement fails; a failed
        // batch is not counted.
        sqlite3_busy_timeout(db, 5000);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        // The upper limit ends the thread even if stop is never set.
        for (int b = 0; !stop && b < 20000; ++b) {
            std::string sql = "BEGIN;";
            // Ten rows of 2000 bytes make about 20,000 bytes a batch, so one transaction spreads
            // over several pages.
            for (int i = 0; i < 10; ++i)
                sql += "INSERT INTO StudentMaster VALUES ('W" + std::to_string(b) + "_" + std::to_string(i) +
                       "', zeroblob(2000));";
            sql += "COMMIT;";
            if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK)
                ++batches;
        }
        sqlite3_close(db);
    });
    // Waits until the writer is well under way, giving up after 10,000 naps of at least a
    // millisecond each.
    for (int waited = 0; batches < 50 && waited < 10000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Read before the backup starts, so all of these batches are committed by then and must be in
    // the copy.
    const int before = batches;
    const bool ok = RunBackup(folder, gDbPath);
    stop = true;
    // The thread is joined before any assertion that can leave the test, because destroying a
    // thread that is still joinable terminates the process.
    writer.join();
    ASSERT_GE(before, 50);
    ASSERT_TRUE(ok) << rec.texts().join("|").toStdString();
    const QString backup = backupFile();
    EXPECT_EQ(Column(backup, "PRAGMA integrity_check"), QStringList({"ok"}));
    const QStringList written = Column(backup, "SELECT count(*) FROM StudentMaster WHERE STUD_NO LIKE 'W%'");
    ASSERT_EQ(written.size(), 1);
    // At least 50 batches of ten rows were committed before the backup began, hence 500.
    EXPECT_GE(written[0].toInt(), 500);
    EXPECT_EQ(written[0].toInt() % 10, 0) << "a transaction copied in part";
}

TEST_F(BackupRestore, BackupOfTheSameDayAsksBeforeReplacing)
{
    const QString backup = backupFile();
    // The old file need not be a database. Its bytes only have to survive a No unchanged and be
    // gone after a Yes.
    Write(backup, "yesterday's evening");
    // The answer is queued before the call, since the question is put and answered inside
    // RunBackup.
    rec.answers.enqueue(MsgPort::Answer::No);
    EXPECT_FALSE(RunBackup(folder, gDbPath));
    EXPECT_EQ(rec.texts(), QStringList({kBackupName + " 已存在，是否要覆蓋？"}));
    EXPECT_EQ(rec.shown.value(0).buttons, MsgPort::Buttons::YesNo);
    EXPECT_EQ(Read(backup), QByteArray("yesterday's evening"));

    rec.clear();
    rec.answers.enqueue(MsgPort::Answer::Yes);
    EXPECT_TRUE(RunBackup(folder, gDbPath));
    EXPECT_EQ(rec.texts(), QStringList({kBackupName + " 已存在，是否要覆蓋？", "處理完成"}));
    EXPECT_EQ(students(backup), QStringList({"S001 王小明"}));
    EXPECT_EQ(others(folder, {kBackupName}), QStringList());
}

TEST_F(BackupRestore, BackupRefusals)
{
    // A folder that cannot take the file: under a plain file (refused for root too), and a
    // folder standing where the backup's name is.
    const QString plain = tmp.file("plain.txt");
    Write(plain, "x");
    QDir().mkpath(backupFile());
    // Each case must stop at the check it names, with no further box. The missing database is
    // paired with a folder where the backup's name is already taken, so its single message also
    // shows that the database is looked for before the question about replacing.
    struct Case {
        QString folder, db;
        QList<MsgPort::Answer> answers;
        QStringList shown;
    } cases[] = {
        {"", gDbPath, {}, {"請先選擇備份路徑"}},
        {"  ", gDbPath, {}, {"請先選擇備份路徑"}},
        {folder, root + "/Database/Nothing.mdb", {}, {"資料檔找不到 " + root + "/Database/Nothing.mdb"}},
        {plain + "/sub", gDbPath, {}, {"無法寫入，請選擇其他目錄！"}},
        {folder, gDbPath, {MsgPort::Answer::Yes}, {kBackupName + " 已存在，是否要覆蓋？", "無法寫入，請選擇其他目錄！"}},
    };
    for (const Case& c : cases) {
        // Texts are cleared for each case so that none carries over to the next.
        rec.clear();
        for (auto a : c.answers)
            rec.answers.enqueue(a);
        EXPECT_FALSE(RunBackup(c.folder, c.db)) << c.folder.toStdString();
        EXPECT_EQ(rec.texts(), c.shown) << c.folder.toStdString();
        // The last box is checked because the fifth case puts its question before the refusal.
        EXPECT_EQ(rec.shown.last().title, "檢查");
    }
    // Nothing half written anywhere.
    EXPECT_EQ(others(folder, {kBackupName}), QStringList());
    EXPECT_TRUE(QFileInfo(backupFile()).isDir());
    EXPECT_EQ(others(tmp.path(), {"plain.txt", "備份", "學校安裝"}), QStringList());
}

// Follows a restore to its end, then plays the next program start: compaction first, then opening
// the database again.
TEST_F(BackupRestore, RestorePutsTheBackupInPlaceKeepsTheOldAndRestarts)
{
    backupThenAddStudent();
    restoreExpecting(kRestored);
    // After a successful restore the connections stay closed, because the program is about to
    // restart.
    EXPECT_EQ(gDbc1, nullptr);
    EXPECT_EQ(gDbc2, nullptr);
    EXPECT_EQ(students(dbFile()), QStringList({"S001 王小明"}));
    EXPECT_EQ(Column(dbFile(), "PRAGMA integrity_check"), QStringList({"ok"}));
    // The database as it was before the restore, WAL included, kept under a name of its own.
    const QString safety = root + "/Database/還原前_1151217_143005.mdb";
    EXPECT_EQ(students(safety), QStringList({"S001 王小明", "S002 林小華"}));
    EXPECT_EQ(Mode(safety), 0600);
    // No -wal or -shm file may be left, as those belonged to the replaced database and not to the
    // restored one.
    EXPECT_EQ(others(root + "/Database", {"Dovura.mdb", "還原前_1151217_143005.mdb"}), QStringList());
    // The backup itself is left as it was.
    EXPECT_EQ(students(backupFile()), QStringList({"S001 王小明"}));

    // The next start opens the restored file; its compaction keeps backups and safety copies.
    QDir().rename(backupFile(), root + "/Database/" + kBackupName);
    EXPECT_TRUE(schema::CompactSchoolDatabase(dbFile(), QDate(2026, 12, 17)));
    EXPECT_EQ(students(root + "/Database/" + kBackupName), QStringList({"S001 王小明"}));
    EXPECT_EQ(students(safety).size(), 2);
    // The restore left the connections null, so they must be opened before liveStudents can query.
    EXPECT_TRUE(OpenDatabase());
    EXPECT_EQ(liveStudents(), "S001");
}

TEST_F(BackupRestore, RestoreRefusesWhatIsNotASoundSchoolDatabase)
{
    const QString text = tmp.file("notes.mdb");
    Write(text, "not a database at all");
    const QString foreign = tmp.file("foreign.mdb");
    Make(foreign, {"CREATE TABLE Invoices (NO TEXT)", "INSERT INTO Invoices VALUES ('1')"});
    // Has the required tables but no row in CorpMaster, so the table names alone must not be
    // enough.
    const QString noCorp = tmp.file("nocorp.mdb");
    Make(noCorp, {"CREATE TABLE CorpMaster (CORP_NO TEXT)", "CREATE TABLE StudentMaster (STUD_NO TEXT)",
                  "CREATE TABLE FeeResult (FEE_YM TEXT)", "CREATE TABLE FeeReceive (FEE_YM TEXT)"});
    // A school database whose pages were overwritten in the middle.
    const QString damaged = tmp.file("damaged.mdb");
    // Has the same four tables and also the CorpMaster row, which leaves the damage as the ground
    // for refusal. The names alone take 2000 times 80 characters, 160,000 bytes, far more than the
    // stretch overwritten below.
    Make(damaged, {"CREATE TABLE CorpMaster (CORP_NO TEXT)", "INSERT INTO CorpMaster VALUES ('00')",
                   "CREATE TABLE StudentMaster (STUD_NO TEXT, NAME_CHI TEXT)", "CREATE TABLE FeeResult (FEE_YM TEXT)",
                   "CREATE TABLE FeeReceive (FEE_YM TEXT)", "CREATE INDEX ix ON StudentMaster (NAME_CHI)",
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                   "INSERT INTO StudentMaster SELECT 'S' || i, hex(randomblob(40)) FROM n"});
    {
        QByteArray bytes = Read(damaged);
        ASSERT_GT(bytes.size(), 40000);
        // Overwrites 8000 bytes and leaves the first 20,000 alone, so the header stays readable
        // and only a look at the deeper pages finds the damage.
        for (int i = 20000; i < 28000; ++i)
            bytes[i] = char(i * 7);
        Write(damaged, bytes);
    }
    const long long before = Inode(dbFile());
    // The last two sources are the live database itself, once by its plain path and once through
    // "..", so a comparison of the path texts alone would miss the second.
    struct Case {
        QString source;
        QString shown;
    } cases[] = {
        {"", "請先選擇資料來源"},
        {tmp.file("missing.mdb"), "資料檔找不到 " + tmp.file("missing.mdb")},
        {text, kNotOurs},
        {foreign, kNotOurs},
        {noCorp, kNotOurs},
        {damaged, kNotOurs},
        {dbFile(), kNotOurs},
        {root + "/Database/../Database/Dovura.mdb", kNotOurs},
    };
    for (const Case& c : cases) {
        rec.clear();
        EXPECT_FALSE(RunRestore(c.source, gDbPath, root + "/Database")) << c.source.toStdString();
        EXPECT_EQ(rec.texts(), QStringList({c.shown})) << c.source.toStdString();
        EXPECT_EQ(rec.shown.value(0).title, "檢查");
        // Asked after every case, because a refusal must leave the program's connections working
        // on the unchanged data.
        EXPECT_EQ(liveStudents(), "S001") << c.source.toStdString();
    }
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(ends, 0);
    // The WAL files are allowed here, unlike after a successful restore, because the database is
    // still open.
    EXPECT_EQ(others(root + "/Database", {"Dovura.mdb", "Dovura.mdb-wal", "Dovura.mdb-shm"}), QStringList());
    // The very file in place all along.
    EXPECT_EQ(Inode(dbFile()), before);
}

TEST_F(BackupRestore, RestoreRefusedWhileAnotherProgramHoldsTheDatabase)
{
    backupThenAddStudent();
    // Another seat has the database open (and idle).
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(dbFile()).constData(), &other), SQLITE_OK);
    // sqlite3_open alone does not yet read the file. The query makes this connection take part in
    // the WAL, and from then on it counts as a user of the database even while idle.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA journal_mode=WAL; SELECT count(*) FROM StudentMaster", nullptr, nullptr, nullptr),
              SQLITE_OK);

    restoreExpecting(kPause);
    // Both pairs are open again on the database as it was.
    ASSERT_NE(gDbc1, nullptr);
    ASSERT_NE(gDbc2, nullptr);
    EXPECT_EQ(liveStudents(), "S001,S002");
    // A write shows that the reopened connections are more than readable: S001, S002 and S003 make
    // three.
    exec("Insert Into StudentMaster Values ('S003', '陳小美')");
    EXPECT_EQ(fetch("Select count(*) From StudentMaster"), "3");
    EXPECT_EQ(others(root + "/Database", {"Dovura.mdb", "Dovura.mdb-wal", "Dovura.mdb-shm"}), QStringList());
    sqlite3_close(other);
}

// A run killed midway leaves its hidden copy (and maybe its journal) beside the target: a copy
// made and never renamed or removed. The next run of the same kind clears those of any day,
// but nothing else: finished files, a copy another run is still making, names of other files.
TEST_F(BackupRestore, KilledRunsLeftoversGoAtTheNextRun)
{
    const QString db = root + "/Database";
    auto leftover = [](const QString& source, const QString& target) {
        // The result object ends with this statement while its file stays on disk, which is the
        // state a killed run leaves behind.
        const QString copy = dbe::snapshotBeside(source, target).path;  // its maker is gone
        EXPECT_TRUE(QFileInfo(copy).isHidden()) << copy.toStdString();
        return QFileInfo(copy).fileName();
    };
    // Each name misses the pattern of a hidden copy in some way: a finished backup, no leading
    // dot, another ending, or another base name.
    const QStringList unrelated = {"School_1151216.mdb", "School_1151216.mdb.Ab12Cd", ".School_1151216.mdb.bak",
                                   ".School_x.mdb.Ab12Cd", ".Dovura.mdb.Ab12Cd", "notes.txt"};
    for (const QString& name : unrelated)
        Write(folder + "/" + name, "not the backup's own");
    Write(tmp.file("elsewhere.txt"), "keep");
    // A symbolic link whose name fits the pattern exactly. Both the link and the file it points to
    // must survive.
    ASSERT_TRUE(QFile::link(tmp.file("elsewhere.txt"), folder + "/.School_1151215.mdb.dovura-tmp-Zz99Zz"));
    const QString yesterdays = leftover(gDbPath, folder + "/School_1151216.mdb");
    const QString todays = leftover(gDbPath, backupFile());
    Write(folder + "/" + todays + "-journal", "journal");
    // The result is held in a variable until the test ends. That sets this copy, still being made,
    // apart from the leftovers, whose result objects are already gone.
    const dbe::CopyResult making = dbe::snapshotBeside(gDbPath, folder + "/School_1151218.mdb");  // another seat's
    ASSERT_TRUE(making.ok());
    // Shows that making another snapshot cleared nothing, so the later absence of this file is the
    // work of RunBackup.
    ASSERT_TRUE(QFileInfo::exists(folder + "/" + yesterdays));

    ASSERT_TRUE(RunBackup(folder, gDbPath));
    EXPECT_EQ(others(folder, unrelated + QStringList{kBackupName, ".School_1151215.mdb.dovura-tmp-Zz99Zz",
                                                     QFileInfo(making.path).fileName()}),
              QStringList());
    for (const QString& name : unrelated)
        EXPECT_EQ(Read(folder + "/" + name), "not the backup's own") << name.toStdString();
    EXPECT_EQ(Read(tmp.file("elsewhere.txt")), "keep");
    // The copy of the other seat must remain a readable database as well as keep its name.
    EXPECT_EQ(students(making.path), QStringList({"S001 王小明"}));
    EXPECT_EQ(students(backupFile()), QStringList({"S001 王小明"}));

    // A restore: the incoming copy beside the database and the safety copy in the making.
    const QStringList kept = {"還原前_1151216_090000.mdb", ".Data.mdb.Ab12Cd", ".還原前_x.mdb.Ab12Cd"};
    for (const QString& name : kept)
        Write(db + "/" + name, "not the restore's own");
    const QString incoming = leftover(backupFile(), gDbPath);
    Write(db + "/" + incoming + "-journal", "journal");
    leftover(gDbPath, db + "/還原前_1151216_090000.mdb");
    // A safety copy's name may carry a number at its end, and leftovers of that form are cleared
    // too.
    leftover(gDbPath, db + "/還原前_1151216_090000_2.mdb");
    const dbe::CopyResult restoring = dbe::snapshotBeside(backupFile(), gDbPath);
    ASSERT_TRUE(restoring.ok());
    rec.clear();
    restoreExpecting(kRestored);
    EXPECT_EQ(others(db, kept + QStringList{"Dovura.mdb", "還原前_1151217_143005.mdb",
                                            QFileInfo(restoring.path).fileName()}),
              QStringList());
    for (const QString& name : kept)
        EXPECT_EQ(Read(db + "/" + name), "not the restore's own") << name.toStdString();
    // No student was added after the backup here, so the safety copy and the restored database
    // hold the same single row.
    EXPECT_EQ(students(db + "/還原前_1151217_143005.mdb"), QStringList({"S001 王小明"}));
    EXPECT_EQ(students(dbFile()), QStringList({"S001 王小明"}));
}

// The clearing takes only what a run of the system made: a file of the copies' own name that
// begins as a copy does, cut anywhere, with its companions. The user's files of a like name
// stay, with theirs, and so does a file of the copies' name that is no database.
TEST_F(BackupRestore, KilledRunsCleanupTakesOnlyItsOwnCopies)
{
    // The length is given because the sixteenth byte of the header is a zero, at which a plain
    // string conversion would stop.
    const QByteArray header("SQLite format 3\0", 16);
    const QString made = QFileInfo(dbe::snapshotBeside(gDbPath, folder + "/School_1151216.mdb").path).fileName();
    // Pins the form of the name that the entries below spell out by hand; if the form changed,
    // this line would fail first.
    ASSERT_TRUE(made.startsWith(".School_1151216.mdb.dovura-tmp-")) << made.toStdString();
    // Contents a copy can have when it is cut short: nothing, 7 bytes of the header, a first page
    // of 16 + 4080 = 4096 bytes, or pages that are still zero. Companions go with their copy.
    const QMap<QString, QByteArray> gone = {
        {made, Read(folder + "/" + made)},
        {made + "-journal", "journal"},
        {".School_1151215.mdb.dovura-tmp-Ab12Cd", ""},                      // killed as it began
        {".School_1151214.mdb.dovura-tmp-Cd34Ef", header.left(7)},          // cut in its header
        {".School_1151213.mdb.dovura-tmp-Ef56Gh", header + QByteArray(4080, 'x')},
        {".School_1151213.mdb.dovura-tmp-Ef56Gh-wal", "wal"},
        {".School_1151212.mdb.dovura-tmp-Gh78Ij", QByteArray(8192, '\0')},  // its first page not yet written
    };
    // Here either the name or the content fails the test. A real header under another name stays,
    // and so does text under the right name. A journal stays when the file beside it stays or is
    // not there.
    const QMap<QString, QByteArray> kept = {
        {".School_20240101.mdb.backup", header + "the user's own copy"},
        {".School_20240101.mdb.backup-journal", "the user's journal"},
        {".School_1150101.mdb.old123", header + "the user's own copy"},
        {".School_1150101.mdb.old123-wal", "the user's wal"},
        {".School_1150101.mdb.old123-shm", "the user's shm"},
        {".School_1151211.mdb.dovura-tmp-Ij90Kl", "notes, not a database"},
        {".School_1151211.mdb.dovura-tmp-Ij90Kl-journal", "beside a file that is no copy"},
        {".School_1151210.mdb.dovura-tmp-Kl12Mn-journal", "no copy beside it"},
    };
    for (auto it = gone.begin(); it != gone.end(); ++it)
        if (it.key() != made)
            Write(folder + "/" + it.key(), it.value());
    for (auto it = kept.begin(); it != kept.end(); ++it)
        Write(folder + "/" + it.key(), it.value());

    ASSERT_TRUE(RunBackup(folder, gDbPath));
    EXPECT_EQ(others(folder, kept.keys() + QStringList{kBackupName}), QStringList());
    for (auto it = kept.begin(); it != kept.end(); ++it)
        EXPECT_EQ(Read(folder + "/" + it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(students(backupFile()), QStringList({"S001 王小明"}));
}

TEST_F(BackupRestore, BackUpWindowCopiesIntoTheFolderOpenedInTheTree)
{
    frmBackUp w;
    EXPECT_EQ(w.windowTitle(), "系統備份");
    EXPECT_EQ(w.size(), QSize(465, 375));
    auto* path = w.findChild<QLineEdit*>("txtBACKUP_PATH");
    ASSERT_NE(path, nullptr);
    // The box only shows the path; the folder is chosen in the tree.
    EXPECT_FALSE(path->isEnabled());
    // The tree starts in the home folder, never in a shared one.
    EXPECT_EQ(w.folder(), QDir::toNativeSeparators(QDir::homePath()));
    // The slot is called directly in place of opening a branch in the tree.
    w.Dir1_Change(folder);
    EXPECT_EQ(path->text(), folder);
    w.findChild<QPushButton*>("cmdNEXT_STEP")->click();
    EXPECT_EQ(rec.texts(), QStringList({"處理完成"}));
    EXPECT_EQ(students(backupFile()), QStringList({"S001 王小明"}));
    EXPECT_TRUE(w.findChild<QTreeView*>("Dir1") != nullptr);
    // Help without its document, then End closes the window.
    rec.clear();
    // The window is shown first so that the final check sees it close; a window never shown would
    // pass as invisible.
    w.show();
    w.findChild<QAction*>("mnuHelp")->trigger();
    EXPECT_EQ(messages(), QStringList({"輔助說明檔遺失！"}));
    w.findChild<QAction*>("mnuEnd")->trigger();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(BackupRestore, RestoreWindowChoosesTheFileAndRestores)
{
    backupThenAddStudent();
    frmRestore w;
    EXPECT_EQ(w.windowTitle(), "系統還原");
    EXPECT_EQ(w.size(), QSize(495, 415));
    // Before a choice is made, the field names the live database.
    EXPECT_EQ(w.findChild<QPlainTextEdit*>("txtDATA_FILE")->toPlainText(), gDbPath);
    auto* choose = w.findChild<QPushButton*>("Command1");
    rec.files.enqueue(backupFile());
    choose->click();
    rec.files.enqueue(QString());  // cancelled: the choice stays
    choose->click();
    EXPECT_EQ(w.source(), backupFile());
    // The cancelled choice counts as a request too, which proves that the second click did open
    // the chooser.
    ASSERT_EQ(rec.requests.size(), 2);
    EXPECT_EQ(rec.requests[0].kind, MsgPort::FileChoice::OpenFile);
    EXPECT_EQ(rec.requests[0].filter, "Microsoft Access 檔案(*.mdb);;所有檔案 (*)");
    w.findChild<QPushButton*>("cmdNEXT_STEP")->click();
    EXPECT_EQ(messages(), QStringList({kRestored}));
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(students(dbFile()), QStringList({"S001 王小明"}));
    // The safety copy holds both students, so the window takes the same path as a direct call of
    // RunRestore.
    EXPECT_EQ(students(root + "/Database/還原前_1151217_143005.mdb").size(), 2);
}

TEST_F(BackupRestore, WindowsOpenOnlyForAUserWithARightOfTheirProgram)
{
    RegisterMaintenanceWindows(RegisterWindow);
    QStringList opened;
    // Answers in place of a modal window, so that nothing blocks, and records which windows got as
    // far as opening.
    rec.onModal = [&](QDialog* d) {
        opened << d->objectName();
        return int(QDialog::Rejected);
    };
    gUserID = "MARY";
    exec("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('MARY', 'ProgRestore', 'Q')");
    EXPECT_EQ(OpenWindow("frmBackUp", "系統備份"), -1);
    EXPECT_EQ(messages(), QStringList({"無執行權限！"}));
    rec.clear();
    OpenWindow("frmRestore", "系統還原");
    // The new right takes effect at the next opening, without another login. One function of the
    // program is enough: Q for one window, A for the other.
    exec("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('MARY', 'ProgBackup', 'A')");
    OpenWindow("frmBackUp", "系統備份");
    EXPECT_EQ(opened, QStringList({"frmRestore", "frmBackUp"}));
    EXPECT_EQ(messages(), QStringList());
    // The registrations outlive the fixture, so they are replaced by empty ones for the tests that
    // follow.
    RegisterWindow("frmBackUp", {});
    RegisterWindow("frmRestore", {});
}

// Every control lies whole inside the window, none covers another, and every caption fits at
// the standard font.
void ExpectNothingClipped(QDialog& w)
{
    // Shown first so that positions and sizes are final before they are measured.
    w.show();
    QWidget* body = w.findChild<QWidget*>("body");
    ASSERT_NE(body, nullptr);
    QList<QWidget*> controls;
    // Direct children only: the inner parts of a compound control have coordinates of their own
    // parent and would be compared wrongly.
    for (QWidget* c : body->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        controls << c;
    // A lower bound, so that the loops below cannot pass by finding no controls.
    ASSERT_GE(controls.size(), 6);
    const QRect inside(QPoint(0, 0), body->size());
    // bottom() is top plus height minus one, so being less than the window's height means the last
    // row of pixels is still inside.
    EXPECT_TRUE(QRect(body->mapTo(&w, QPoint(0, 0)), body->size()).bottom() < w.height());
    for (QWidget* c : controls) {
        const std::string name = c->objectName().toStdString();
        EXPECT_TRUE(inside.contains(c->geometry())) << name;
        QString text;
        if (auto* l = qobject_cast<QLabel*>(c))
            text = l->text();
        else if (auto* b = qobject_cast<QPushButton*>(c))
            text = b->text();
        if (!text.isEmpty()) {
            const QFontMetrics fm(c->font());
            // Leaves 8 pixels for margins: a caption 60 pixels wide needs a control of at least
            // 68.
            EXPECT_LE(fm.horizontalAdvance(text) + 8, c->width()) << name;
            EXPECT_LE(fm.height(), c->height()) << name;
        }
        // An input box has no caption to measure, so the style's own minimum height is the
        // standard.
        if (qobject_cast<QLineEdit*>(c)) {
            EXPECT_GE(c->height(), c->minimumSizeHint().height()) << name;
        }
        for (QWidget* other : controls) {
            if (other != c) {
                EXPECT_FALSE(c->geometry().intersects(other->geometry()))
                    << name << " / " << other->objectName().toStdString();
            }
        }
    }
    // family() returns the name that was asked for, so this holds even where the font is not
    // installed and another is drawn.
    EXPECT_EQ(w.font().family(), "新細明體");
}

TEST_F(BackupRestore, WindowLayoutsFitAtTheStandardFont)
{
    frmBackUp backup;
    ExpectNothingClipped(backup);
    frmRestore restore;
    ExpectNothingClipped(restore);
}

}  // namespace
