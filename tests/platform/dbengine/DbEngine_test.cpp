/*
 * Exercises a small database layer over SQLite files: making and opening files, tables and typed
 * fields, field properties, indexes that refuse null, copying a table into another file, and
 * compacting a file in place. Each test works on files in a temporary folder of its own and mostly
 * checks results by asking the database again through SQL. Several tests close a database before
 * the next step, because opening anew, measuring or compacting the file depends on it. The
 * compaction tests also run while the file is held open or written by other connections.
 */
#include "DbEngine.h"
#include "TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <string>
#include <thread>

using namespace dbe;

namespace {

class DbEngineTest : public ::testing::Test {
protected:
    // The folder is declared before the path built from it, as members are initialised in this
    // order. It is also destroyed after the databases local to a test body, which are closed by
    // then.
    TempDir dir;
    QString path = dir.file("Dovura.mdb");

    // Makes the file and one table whose three fields the INSERT statements of the tests fill by
    // position, so a change in their order or number breaks those statements.
    std::unique_ptr<Database> makeStudents()
    {
        auto db = Database::create(path);
        EXPECT_TRUE(db);
        EXPECT_TRUE(db->createTable("StudentMaster", {{"STUD_NO", FieldType::Text, 10},
                                                      {"NAME_CHI", FieldType::Text, 50},
                                                      {"VRTL_ACCT_NO", FieldType::Double, 0}}))
            << db->lastError().toStdString();
        return db;
    }
};

TEST_F(DbEngineTest, CreateAndOpenRefuseWhatTheyShould)
{
    EXPECT_FALSE(Database::open(path));  // missing
    auto db = Database::create(path);
    ASSERT_TRUE(db);
    // Closes the file, so the refusal below comes from its being there and not from its being
    // open.
    db.reset();
    EXPECT_FALSE(Database::create(path));  // exists
    EXPECT_TRUE(Database::open(path));

    const QString junk = dir.file("junk.mdb");
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // SQLite does not read a file when it is merely opened, so refusing these 4096 bytes takes a
    // first read inside open().
    f.write(QByteArray(4096, 'x'));
    f.close();
    QString error;
    EXPECT_FALSE(Database::open(junk, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(Database::open(dir.path()));  // a folder
}

TEST_F(DbEngineTest, TablesFieldsAndTheirTypes)
{
    auto db = makeStudents();
    EXPECT_TRUE(db->createTable("RemarkSave", {{"PROG_ID", FieldType::Text, 20}, {"DATA_SEQ", FieldType::Currency, 0}}));
    EXPECT_EQ(db->tableNames(), QStringList({"StudentMaster", "RemarkSave"}));
    // Names are looked up without regard to case, but the answer is the name as the table was
    // created.
    EXPECT_EQ(db->findTable("studentmaster"), "StudentMaster");
    EXPECT_FALSE(db->createTable("STUDENTMASTER", {{"X", FieldType::Text, 1}}));

    const QList<Field> f = db->fields("remarksave");
    ASSERT_EQ(f.size(), 2);
    EXPECT_EQ(f[0].name, "PROG_ID");
    EXPECT_EQ(f[0].type, FieldType::Text);
    EXPECT_EQ(f[0].size, 20);
    EXPECT_EQ(f[1].type, FieldType::Currency);

    // Text compares without regard to case, numbers sort as numbers, empty text is taken.
    ASSERT_TRUE(db->exec("INSERT INTO RemarkSave VALUES ('Admin', 9), ('x', 10), ('', 2)"));
    EXPECT_EQ(db->scalar("SELECT count(*) FROM RemarkSave WHERE PROG_ID = 'ADMIN'").toInt(), 1);
    // Compared as text, "9" would sort above "10" and this would give 9.
    EXPECT_EQ(db->scalar("SELECT DATA_SEQ FROM RemarkSave ORDER BY DATA_SEQ DESC").toInt(), 10);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM RemarkSave WHERE PROG_ID = ''").toInt(), 1);

    // An added field lands last; a name that differs only in case is refused.
    EXPECT_TRUE(db->addField("RemarkSave", {"REMK", FieldType::Text, 250}));
    EXPECT_EQ(db->fieldNames("RemarkSave"), QStringList({"PROG_ID", "DATA_SEQ", "REMK"}));
    // Rows that were there before the field was added read as null in it.
    EXPECT_TRUE(db->scalar("SELECT REMK FROM RemarkSave LIMIT 1").isNull());
    EXPECT_FALSE(db->addField("RemarkSave", {"remk", FieldType::Text, 10}));
    EXPECT_EQ(db->fieldNames("RemarkSave").size(), 3);

    EXPECT_TRUE(db->dropTable("remarksave"));
    EXPECT_FALSE(db->hasTable("RemarkSave"));
    // The property rows go with the table; left behind, they would attach to a later table of the
    // same name.
    EXPECT_EQ(db->scalar(QString("SELECT count(*) FROM %1 WHERE TABLE_NAME = 'RemarkSave'").arg(kPropertyTable)).toInt(), 0);
}

TEST_F(DbEngineTest, FieldPropertiesKeepTheirTypeAndCanBeReplaced)
{
    // A property belongs to a table, a field and a name, matched without regard to case. Setting
    // it again replaces the value, and a field or table that does not exist is refused.
    auto db = makeStudents();
    EXPECT_FALSE(db->hasProperty("StudentMaster", "NAME_CHI", "Caption"));
    EXPECT_TRUE(db->setProperty("StudentMaster", "NAME_CHI", "Caption", PropType::Memo, QString("姓名")));
    EXPECT_TRUE(db->setProperty("StudentMaster", "NAME_CHI", "UnicodeCompression", PropType::Boolean, true));
    EXPECT_TRUE(db->hasProperty("studentmaster", "name_chi", "caption"));
    EXPECT_EQ(db->property("StudentMaster", "NAME_CHI", "Caption").toString(), "姓名");
    EXPECT_EQ(db->property("StudentMaster", "NAME_CHI", "UnicodeCompression"), QVariant(true));
    EXPECT_TRUE(db->setProperty("StudentMaster", "NAME_CHI", "Caption", PropType::Memo, QString("名")));
    EXPECT_EQ(db->property("StudentMaster", "NAME_CHI", "Caption").toString(), "名");
    EXPECT_FALSE(db->setProperty("StudentMaster", "NO_SUCH", "Caption", PropType::Memo, QString("x")));
    EXPECT_FALSE(db->setProperty("NoTable", "NAME_CHI", "Caption", PropType::Memo, QString("x")));
    // The property table is no table of the database's own.
    EXPECT_EQ(db->tableNames(), QStringList({"StudentMaster"}));
}

TEST_F(DbEngineTest, RequiredIndexRefusesNull)
{
    auto db = makeStudents();
    ASSERT_TRUE(db->exec("INSERT INTO StudentMaster VALUES ('1', 'A', 0)"));
    // The last two values are unique and required, in that order, as the checks on idx[0] below
    // show. The row inserted before has no null, so both indexes can be made over it.
    ASSERT_TRUE(db->createIndex("StudentMaster", {"STUD_NO", {"STUD_NO"}, false, true}));
    ASSERT_TRUE(db->createIndex("StudentMaster", {"idx_01", {"STUD_NO", "NAME_CHI", "VRTL_ACCT_NO"}, false, true}));

    // STUD_NO has a value, so the index over it alone would accept the row; idx_01 also covers the
    // two fields left null and refuses it.
    EXPECT_FALSE(db->exec("INSERT INTO StudentMaster (STUD_NO) VALUES ('2')"));  // NAME_CHI null
    EXPECT_TRUE(db->lastError().contains(kNullInIndexMessage));
    // The rule holds for changes to rows already stored as well as for new ones.
    EXPECT_FALSE(db->exec("UPDATE StudentMaster SET VRTL_ACCT_NO = NULL"));
    EXPECT_TRUE(db->exec("INSERT INTO StudentMaster VALUES ('2', '', 0)"));  // empty text is a value
    EXPECT_TRUE(db->exec("INSERT INTO StudentMaster VALUES ('2', 'B', 0)"));  // not unique

    const QList<Index> idx = db->indexes("StudentMaster");
    ASSERT_EQ(idx.size(), 2);
    EXPECT_EQ(idx[0].name, "STUD_NO");
    EXPECT_TRUE(idx[0].required);
    EXPECT_FALSE(idx[0].unique);
    EXPECT_EQ(idx[1].fields, QStringList({"STUD_NO", "NAME_CHI", "VRTL_ACCT_NO"}));

    // Index names belong to their table.
    ASSERT_TRUE(db->createTable("Other", {{"STUD_NO", FieldType::Text, 10}}));
    // SQLite itself keeps index names unique across the whole database, so using STUD_NO for two
    // tables needs a mapping between the name given and the name stored.
    EXPECT_TRUE(db->createIndex("Other", {"STUD_NO", {"STUD_NO"}, false, false}));
    // Within one table the name is taken, even though the new index would cover another field.
    EXPECT_FALSE(db->createIndex("StudentMaster", {"STUD_NO", {"NAME_CHI"}, false, true}));
    // This index is not required, so null goes in.
    EXPECT_TRUE(db->exec("INSERT INTO Other VALUES (NULL)"));
}

TEST_F(DbEngineTest, RequiredIndexOverNullRowsIsNotMade)
{
    auto db = makeStudents();
    ASSERT_TRUE(db->exec("INSERT INTO StudentMaster VALUES ('1', 'A', NULL)"));
    // The stored null breaks the rule from the start. The failed call must leave nothing behind:
    // neither the index name nor a check that would refuse the next null row.
    EXPECT_FALSE(db->createIndex("StudentMaster", {"VRTL_ACCT_NO", {"VRTL_ACCT_NO"}, false, true}));
    EXPECT_TRUE(db->indexNames("StudentMaster").isEmpty());
    EXPECT_TRUE(db->exec("INSERT INTO StudentMaster VALUES ('2', 'B', NULL)"));  // no trigger left
}

TEST_F(DbEngineTest, CopyTableIntoAnotherFile)
{
    const QString target = dir.file("Target.mdb");
    // The target has to exist before a copy. The pointer returned here is a temporary, so the file
    // is closed again at the end of the statement.
    ASSERT_TRUE(Database::create(target));
    auto db = makeStudents();
    ASSERT_TRUE(db->exec("INSERT INTO StudentMaster VALUES ('a1', '王', 3)"));
    ASSERT_TRUE(db->setProperty("StudentMaster", "NAME_CHI", "Caption", PropType::Memo, QString("姓名")));
    ASSERT_TRUE(db->copyTableTo("studentmaster", target)) << db->lastError().toStdString();
    EXPECT_FALSE(db->copyTableTo("StudentMaster", target));  // already there
    // A missing target is a failure and is not created on the way, which the next line checks.
    EXPECT_FALSE(db->copyTableTo("StudentMaster", dir.file("missing.mdb")));
    EXPECT_FALSE(QFileInfo::exists(dir.file("missing.mdb")));

    auto t = Database::open(target);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->tableNames(), QStringList({"StudentMaster"}));
    // The row holds 'a1' and is found as 'A1', so the case-blind comparison of the column was
    // copied with it.
    EXPECT_EQ(t->scalar("SELECT NAME_CHI FROM StudentMaster WHERE STUD_NO = 'A1'").toString(), "王");
    EXPECT_EQ(t->fields("StudentMaster")[0].size, 10);
    EXPECT_EQ(t->property("StudentMaster", "NAME_CHI", "Caption").toString(), "姓名");
    // The source file can still be written (the target is detached).
    EXPECT_TRUE(db->exec("DELETE FROM StudentMaster"));
}

// Table names come from a file; whatever they hold, the copy makes exactly that table and runs
// nothing else.
TEST_F(DbEngineTest, CopyTableWithOddNames)
{
    const QString target = dir.file("Target.mdb");
    {
        auto t = Database::create(target);
        ASSERT_TRUE(t);
        // The third name below would drop this table if it ever ran as SQL in the target. The
        // table list at the end shows that it survived.
        ASSERT_TRUE(t->createTable("Keep", {{"K", FieldType::Text, 5}}));
    }
    auto db = Database::create(dir.file("Odd.mdb"));
    ASSERT_TRUE(db);
    QStringList names{"Odd (x)", "q\"u(o)te", "x (a); DROP TABLE Keep; --", "[br]"};
    for (const QString& name : names) {
        ASSERT_TRUE(db->createTable(name, {{"NAME_CHI", FieldType::Text, 20}})) << name.toStdString();
        ASSERT_TRUE(db->exec("INSERT INTO " + quoteName(name) + " VALUES ('Abc')"));
    }
    // Tables made by other tools: a bare name, a bracketed name, no space before the list.
    ASSERT_TRUE(db->exec("CREATE TABLE bare(NAME_CHI TEXT COLLATE NOCASE)"));
    ASSERT_TRUE(db->exec("CREATE TABLE [sq (br)](NAME_CHI TEXT COLLATE NOCASE)"));
    for (const char* name : {"bare", "sq (br)"})
        ASSERT_TRUE(db->exec("INSERT INTO " + quoteName(name) + " VALUES ('Abc')"));
    names << "bare" << "sq (br)";
    for (const QString& name : names)
        EXPECT_TRUE(db->copyTableTo(name, target)) << name.toStdString() << db->lastError().toStdString();

    auto t = Database::open(target);
    ASSERT_TRUE(t);
    // The names are expected in the order in which the tables were made: Keep first, then the
    // copies in the order of the loop above.
    EXPECT_EQ(t->tableNames(), QStringList({"Keep"}) + names);
    for (const QString& name : names)  // rows and the case-blind text column came along
        EXPECT_EQ(t->scalar("SELECT count(*) FROM " + quoteName(name) + " WHERE NAME_CHI = 'ABC'").toInt(), 1)
            << name.toStdString();
}

// Adds the second file that compaction works with, and a way to make a table large enough for a
// change in size to show.
class CompactTest : public DbEngineTest {
protected:
    QString temp = dir.file("School_20260101.mdb");

    // Row i has i both as its number and in VRTL_ACCT_NO, so a test can delete by that field and
    // know how many rows stay. One transaction holds the inserts, which spares SQLite a commit for
    // each of several thousand rows.
    void fill(Database& db, int rows)
    {
        ASSERT_TRUE(db.begin());
        for (int i = 0; i < rows; ++i)
            ASSERT_TRUE(db.exec("INSERT INTO StudentMaster VALUES (?, ?, ?)",
                                {QString::number(i), QString(200, QChar('x')), i}));
        ASSERT_TRUE(db.commit());
    }
};

TEST_F(CompactTest, CompactsAndKeepsTheData)
{
    {
        auto db = makeStudents();
        fill(*db, 2000);
        // Rows 0 to 9 stay out of 2000. SQLite keeps the freed pages in the file, so deleting
        // alone does not make it smaller.
        ASSERT_TRUE(db->exec("DELETE FROM StudentMaster WHERE VRTL_ACCT_NO >= 10"));
    }
    // Measured after the block above has closed the database, so the deletion is in the file.
    const qint64 before = QFileInfo(path).size();
    QFile(temp).open(QIODevice::WriteOnly);  // leftover of an earlier day's start
    QString error;
    ASSERT_TRUE(compactInPlace(path, temp, &error)) << error.toStdString();
    EXPECT_LT(QFileInfo(path).size(), before);
    // The temporary file is gone afterwards, even though one with that name was lying there at the
    // start.
    EXPECT_FALSE(QFileInfo::exists(temp));
    auto db = Database::open(path);
    ASSERT_TRUE(db);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM StudentMaster").toInt(), 10);
}

TEST_F(CompactTest, ProgramsStartingDuringCompactionReadAndWriteSoundly)
{
    {
        auto db = makeStudents();
        // The journal mode is stored in the file, so the connections opened later use WAL too.
        ASSERT_EQ(db->scalar("PRAGMA journal_mode = WAL").toString(), "wal");
        fill(*db, 3000);
        ASSERT_TRUE(db->exec("DELETE FROM StudentMaster WHERE VRTL_ACCT_NO >= 100"));
    }
    // Programs keep starting, writing a row and reading the table while compactions run.
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    std::atomic<int> failures{0};
    // The thread uses SQLite directly, with a new connection in each round, and so behaves like
    // separate programs that know nothing of the compaction.
    std::thread starter([&] {
        for (int i = 0; i < 200 && !stop; ++i) {
            sqlite3* c = nullptr;
            // Without the create flag a file missing for a moment is an error and is counted; with
            // it SQLite would quietly start an empty database.
            if (sqlite3_open_v2(QFile::encodeName(path).constData(), &c, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
                ++failures;
                // SQLite usually hands out a connection even when opening fails, so it is closed
                // here too.
                sqlite3_close_v2(c);
                continue;
            }
            // Waits up to five seconds for a lock. Still being busy after that counts neither as
            // written nor as a failure, since a lock is legitimate while the file is compacted.
            sqlite3_busy_timeout(c, 5000);
            const std::string insert = "INSERT INTO StudentMaster VALUES ('n" + std::to_string(i) + "', 'y', 1)";
            if (sqlite3_exec(c, insert.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK)
                ++written;
            else if (sqlite3_errcode(c) != SQLITE_BUSY)
                ++failures;
            if (sqlite3_exec(c, "SELECT count(*) FROM StudentMaster", nullptr, nullptr, nullptr) != SQLITE_OK &&
                sqlite3_errcode(c) != SQLITE_BUSY)
                ++failures;
            sqlite3_close_v2(c);
        }
    });
    // The results are not checked: with the other thread at work a compaction may be refused, and
    // the test is about the data alone.
    for (int i = 0; i < 30; ++i)
        compactInPlace(path);
    stop = true;
    // The counters and the file are final only once the thread has ended.
    starter.join();
    EXPECT_EQ(failures.load(), 0);
    auto db = Database::open(path);
    ASSERT_TRUE(db);
    EXPECT_EQ(db->scalar("PRAGMA integrity_check").toString(), "ok");
    // Rows 0 to 99 stayed after the deletion, so with 37 inserts reported as done the table must
    // hold 137. A row written into a file that was then replaced would show as a smaller count.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM StudentMaster").toInt(), 100 + written.load());
}

TEST_F(CompactTest, DatabaseInUseIsLeftAlone)
{
    auto db = makeStudents();
    fill(*db, 5);
    ASSERT_EQ(db->scalar("PRAGMA journal_mode = WAL").toString(), "wal");
    ASSERT_TRUE(db->exec("INSERT INTO StudentMaster VALUES ('x', 'y', 1)"));
    QString error;
    // The connection db is still open, so compaction has to refuse, remove its temporary file and
    // leave the six rows readable and the table writable.
    EXPECT_FALSE(compactInPlace(path, temp, &error));
    EXPECT_FALSE(QFileInfo::exists(temp));
    EXPECT_EQ(db->scalar("SELECT count(*) FROM StudentMaster").toInt(), 6);
    EXPECT_TRUE(db->exec("INSERT INTO StudentMaster VALUES ('z', 'y', 2)"));
    // Closing the last connection is what lets the same call succeed below.
    db.reset();

    // Once it is closed it compacts, and keeps its journal mode.
    ASSERT_TRUE(compactInPlace(path, temp, &error)) << error.toStdString();
    db = Database::open(path);
    EXPECT_EQ(db->scalar("PRAGMA journal_mode").toString(), "wal");
    EXPECT_EQ(db->scalar("SELECT count(*) FROM StudentMaster").toInt(), 7);
}

TEST_F(CompactTest, MissingDatabaseIsAFailure)
{
    // A missing database must not be created as an empty one, under either name.
    EXPECT_FALSE(compactInPlace(path, temp));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(temp));
}

}  // namespace

TEST_F(DbEngineTest, BinaryFieldKeepsEveryByte)
{
    auto db = makeStudents();
    ASSERT_TRUE(db->createTable("StudentCard", {{"STUD_NO", FieldType::Text, 10}, {"PIC_OLE", FieldType::Binary, 0}}))
        << db->lastError().toStdString();
    // Holds what text handling would spoil: a NUL in the middle and at the end, and 3000 bytes of
    // 0xFF, which are not valid UTF-8. The length is given as 8 and the NULs are appended, 3010
    // bytes in all.
    QByteArray picture("\x89PNG\r\n\x1a\n", 8);
    picture.append('\0').append(QByteArray(3000, '\xff')).append('\0');
    ASSERT_TRUE(db->exec("INSERT INTO StudentCard (STUD_NO, PIC_OLE) VALUES (?, ?)", {QString("S001"), picture}));
    ASSERT_TRUE(db->exec("INSERT INTO StudentCard (STUD_NO) VALUES ('S002')"));
    QList<QVariantList> rows;
    ASSERT_TRUE(db->query("SELECT PIC_OLE FROM StudentCard ORDER BY STUD_NO", &rows));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0].toByteArray(), picture);
    // A field never filled comes back as null and not as an empty byte array.
    EXPECT_TRUE(rows[1][0].isNull());
    const QList<Field> fields = db->fields("StudentCard");
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields[1].type, FieldType::Binary);
    // Added to an existing table, and known again after the file is opened anew.
    ASSERT_TRUE(db->addField("StudentMaster", {"PHOTO", FieldType::Binary, 0})) << db->lastError().toStdString();
    // Closing drops what the object holds in memory, so the types read below come from the file.
    db.reset();
    auto again = Database::open(path);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->fields("StudentMaster").last().type, FieldType::Binary);
    EXPECT_EQ(again->fields("StudentCard")[1].type, FieldType::Binary);
}
