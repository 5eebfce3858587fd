/*
 * Prepares the world each code-table test runs in and takes it down again. SetUp builds the
 * database in the test's own temporary folder, opens the connections, then fixes the user, clock,
 * output folder and rights that the window reads from globals. Tests then seed rows with
 * runDirect, show a window with open and check the stored result with rows. Because that state is
 * global, TearDown must reset what SetUp replaced.
 */
#include "CodeTableFixture.h"

#include "CodeTableExport.h"
#include "RunState.h"
#include "SchemaCatalog.h"
#include "basDate.h"
#include "basOdbc.h"
#include "frmCodeMatain.h"

#include <QDir>
#include <QTest>
#include <sqlite3.h>

void CodeTableDb::SetUp()
{
    QString error;
    ASSERT_TRUE(schema::CreateSchoolDatabase(dbFile(), true, &error)) << error.toStdString();
    gDbConnInfo = dbFile();
    gDbPath = dbFile();
    ASSERT_TRUE(OpenConnectionPairs()) << rec.texts().join('|').toStdString();
    gUserID = QStringLiteral("CLERK");
    gPrevBalFeeCode = QStringLiteral("00");
    gPrevBalFeeDesc = QStringLiteral("上期餘額");
    gCurrentProgTitle.clear();
    SetDateClock([] { return QDateTime(QDate(2026, 12, 16), QTime(20, 30, 5)); });
    QDir().mkpath(outputDir());
    gRptOutputDir = outputDir();
    SetWorkbookOpener([](const QString&) { return true; });
    for (const char* id : {"CodeSexType", "CodeClassType", "CodeClassGrade", "CodeFee", "CodeAdjust",
                           "CodeReceive", "CodeBank", "CorpBankSetting"})
        grant(QString::fromLatin1(id), QStringLiteral("AUDQP"));
}

void CodeTableDb::TearDown()
{
    // The window goes before the connections close; left to the member's destructor, it would
    // outlive them.
    win.reset();
    CloseDatabase();
    SetDateClock({});
    SetWorkbookOpener({});
    gRptOutputDir.clear();
}

// Each call uses one connection of its own, so a "Begin" and "Commit" in the list span the
// statements between them. A failing statement is reported and the rest still run.
void CodeTableDb::runDirect(const QStringList& statements)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dbFile().toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    for (const QString& s : statements) {
        char* err = nullptr;
        const int rc = sqlite3_exec(db, s.toUtf8().constData(), nullptr, nullptr, &err);
        EXPECT_EQ(rc, SQLITE_OK) << s.toStdString() << ": " << (err ? err : "");
        sqlite3_free(err);
    }
    sqlite3_close(db);
}

QStringList CodeTableDb::rows(const QString& sql)
{
    QStringList out;
    OdbcReader r(sql);
    while (r.next()) {
        QStringList cols;
        for (int c = 1; c <= r.columns(); ++c)
            cols << r.text(c);
        out << cols.join(u'|');
    }
    return out;
}

// Replaces the rights instead of adding to them: "QU" leaves two rows, and empty letters leave
// none.
void CodeTableDb::grant(const QString& tableId, const QString& letters)
{
    QStringList sql{QStringLiteral("Delete From UserProgFunc Where USER_ID='CLERK' And PROG_ID='%1'").arg(tableId)};
    for (QChar l : letters)
        sql << QStringLiteral("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('CLERK', '%1', '%2')")
                   .arg(tableId, QString(l));
    runDirect(sql);
}

frmCodeMatain* CodeTableDb::open(const QString& tableId)
{
    // Without this, make_unique would build the new window while the old one still existed, and
    // both work on the same global grid data.
    win.reset();
    gCurrentProgId = tableId;
    win = std::make_unique<frmCodeMatain>();
    win->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    return win.get();
}
