/*
 * Brings tables from the shipped Add_New_Table.mdb into the school database, then fills in the
 * branch name and adds missing user rights by SQL. The files are opened in their own scopes for
 * the copying, and the shared connection is renewed before the SQL runs. Whether the rights now
 * register one particular program decides between a restart and going on.
 */
#include "NewFeatureImport.h"

#include "DbEngine.h"
#include "Folders.h"
#include "MessagePort.h"
#include "RunState.h"
#include "basComFunc.h"
#include "basOdbc.h"
#include "basProcess.h"

#include <QDir>
#include <QFileInfo>

namespace schema {

namespace {
const QString kRegisteringProgram = QStringLiteral("QT11010");
}

// The count arrives as text; anything that is not a number converts to 0 and so reads as not
// registered.
bool IsProgramRegistered(const QString& progId)
{
    return FetchSingleValue("Select Count(*) From UserProgFunc Where PROG_ID = " + SqlLiteral(progId))
               .toLongLong() > 0;
}

// A NotRun from the checks before the copy leaves the school database unchanged, but after a
// failed reconnect tables may already have been copied.
ImportOutcome ImportNewFeatures(const QString& folder, const QString& path,
                                const std::function<void()>& restartProgram)
{
    const QString databaseFolder = folder.isEmpty() ? InstallPath(FolderName::Database) : folder;
    const QString dbPath = path.isEmpty() ? gDbPath : path;
    if (!QFileInfo(databaseFolder).isDir() || !QFileInfo(dbPath).isFile())
        return ImportOutcome::NotRun;
    QStringList mainTables;
    {
        // The scope closes this handle before the copy below writes to the same file.
        auto main = dbe::Database::open(dbPath);
        if (!main)
            return ImportOutcome::NotRun;
        mainTables = main->tableNames();
    }
    const QString shippedPath = QDir(databaseFolder).filePath("Add_New_Table.mdb");
    if (!QFileInfo(shippedPath).isFile())
        return ImportOutcome::NotRun;
    {
        auto shipped = dbe::Database::open(shippedPath);
        if (!shipped)
            return ImportOutcome::NotRun;
        // Every shipped table the school database lacks (in any letter case), in shipped order;
        // a table that cannot be copied is passed over.
        for (const QString& name : shipped->tableNames())
            if (!mainTables.contains(name, Qt::CaseInsensitive))
                shipped->copyTableTo(name, dbPath);
    }

    // The statements below use the shared connection, which must see the tables just copied,
    // UserProgFunc_New among them.
    if (!ReconnectDatabase())
        return ImportOutcome::NotRun;  // the program is ending
    const QString corpName = FetchSingleValue("Select Max(CORP_NAME_CHI) From CorpMaster");
    ExecWrite("Update QTM00 Set BRANCH_DESC = " + SqlLiteral(corpName) + ", BRANCH_NICK = " +
              SqlLiteral(corpName) + " Where BRANCH = " + SqlLiteral("AA"));
    // A right counts as present when user, program and function all match, so existing rows keep
    // their values and a second run adds nothing.
    ExecWrite("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID, REMK, ENTRY_ID, ENTRY_DATE, ENTRY_TIME, "
              "MODIFY_ID, MODIFY_DATE, MODIFY_TIME) "
              "Select N.USER_ID, N.PROG_ID, N.FUNC_ID, N.REMK, N.ENTRY_ID, N.ENTRY_DATE, N.ENTRY_TIME, "
              "N.MODIFY_ID, N.MODIFY_DATE, N.MODIFY_TIME From UserProgFunc_New N "
              "Where Not Exists (Select * From UserProgFunc U Where U.USER_ID = N.USER_ID "
              "And U.PROG_ID = N.PROG_ID And U.FUNC_ID = N.FUNC_ID)");

    // Only rights that register the new features mark the import as done; without them a
    // restart would find the import due again and restart at every login.
    if (!IsProgramRegistered(kRegisteringProgram))
        return ImportOutcome::NoRestart;

    ShowMessage(QStringLiteral("系統新增功能完成！程式即將重新啟動！\n請按確定鈕！\n"), QStringLiteral("檢查"),
                MsgPort::Icon::Information);
    // The connections are closed before the new run starts, so it does not meet this run's hold on
    // the database.
    CloseDatabase();
    if (restartProgram)
        restartProgram();
    else
        RestartProgram();
    EndProgram();
    return ImportOutcome::Restart;
}

}  // namespace schema
