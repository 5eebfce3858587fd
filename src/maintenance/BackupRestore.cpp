#include "BackupRestore.h"

#include "DbEngine.h"
#include "DbSnapshot.h"
#include "MessagePort.h"
#include "basDate.h"
#include "basOdbc.h"
#include "basProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDebug>
#include <QRegularExpression>
#include <sys/stat.h>

namespace {

const QString kCheck = QStringLiteral("檢查");
const QString kInfo = QStringLiteral("訊息");
const QString kPauseOthers = QStringLiteral("請先暫停本系統其他功能後，再試一次！");
const QString kNotOurs = QStringLiteral("所選的檔案不是本系統的資料庫，無法還原！");
// The names BackupFileName and SafetyCopyName give, any day and time.
const QString kBackupNames = QStringLiteral("School_[0-9]+\\.mdb");
const QString kSafetyNames = QStringLiteral("還原前_[0-9]+_[0-9]{6}(?:_[0-9]+)?\\.mdb");

void say(const QString& text, const QString& title)
{
    SetNormalPointer();
    ShowMessage(text, title, MsgPort::Icon::Information);
}

// Two names for one file (the same path, a link, another spelling).
bool sameFile(const QString& a, const QString& b)
{
    struct stat sa, sb;
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// A name in folder that no file has yet: base, or base with "_2", "_3" ... before the ending.
QString freeName(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    const QFileInfo info(name);
    QString candidate = name;
    for (int n = 2; QFileInfo::exists(dir.filePath(candidate)); ++n)
        candidate = info.completeBaseName() + "_" + QString::number(n) + "." + info.suffix();
    return dir.filePath(candidate);
}

}  // namespace

QString BackupFileName() { return QStringLiteral("School_") + AdToRocDate(CurrentDateText()) + QStringLiteral(".mdb"); }

QString SafetyCopyName()
{
    return QStringLiteral("還原前_") + AdToRocDate(CurrentDateText()) + "_" + CurrentTimeText() + QStringLiteral(".mdb");
}

bool RunBackup(const QString& folder, const QString& dbPath)
{
    if (folder.trimmed().isEmpty()) {
        say(QStringLiteral("請先選擇備份路徑"), kCheck);
        return false;
    }
    if (!QFileInfo(dbPath).isFile()) {
        say(QStringLiteral("資料檔找不到 ") + dbPath, kCheck);
        return false;
    }
    const QString name = BackupFileName();
    const QString target = QDir(folder).filePath(name);
    if (QFileInfo::exists(target)) {
        if (sameFile(target, dbPath)) {
            say(QStringLiteral("無法寫入，請選擇其他目錄！"), kCheck);
            return false;
        }
        if (!AskQuestion(name + QStringLiteral(" 已存在，是否要覆蓋？"), QStringLiteral("系統備份")))
            return false;
    }
    SetHourglass();
    // Copies that earlier backups into this folder left when they were killed.
    dbe::removeStaleSnapshots(folder, kBackupNames);
    const dbe::CopyResult copy = dbe::copyDatabase(dbPath, target, DatabaseBusyTimeout());
    SetNormalPointer();
    switch (copy.status) {
    case dbe::CopyStatus::Done:
        say(QStringLiteral("處理完成"), kInfo);
        return true;
    case dbe::CopyStatus::SourceBusy:
        say(kPauseOthers, kInfo);
        break;
    case dbe::CopyStatus::WriteFailed:
        say(QStringLiteral("無法寫入，請選擇其他目錄！"), kCheck);
        break;
    case dbe::CopyStatus::SourceFailed:
    case dbe::CopyStatus::CheckFailed:
        say(QStringLiteral("資料庫檔案檢查有誤，無法備份！"), kCheck);
        break;
    }
    qWarning().noquote() << "backup" << target << "failed:" << copy.error;
    return false;
}

QString SchoolDatabaseProblem(const QString& path)
{
    QString error;
    auto db = dbe::Database::open(path, &error);
    if (!db)
        return error;
    // the check looks every row up in each of its table's indexes: with SQLite's 2 MB of cache
    // that reads most pages of a large school again and again
    db->exec(QStringLiteral("PRAGMA cache_size = -65536"));
    const QString check = db->scalar(QStringLiteral("PRAGMA integrity_check")).toString();
    if (check != QLatin1String("ok"))
        return QStringLiteral("integrity check: ") + check;
    for (const char* table : {"CorpMaster", "StudentMaster", "FeeResult", "FeeReceive"})
        if (!db->hasTable(QLatin1String(table)))
            return QStringLiteral("no table ") + QLatin1String(table);
    const QString corp = db->findTable(QStringLiteral("CorpMaster"));
    if (db->scalar("SELECT count(*) FROM " + dbe::quoteName(corp)).toLongLong() < 1)
        return QStringLiteral("CorpMaster has no row");
    return QString();
}

bool RunRestore(const QString& source, const QString& dbPath, const QString& safetyFolder)
{
    if (source.trimmed().isEmpty()) {
        say(QStringLiteral("請先選擇資料來源"), kCheck);
        return false;
    }
    if (!QFileInfo(source).isFile()) {
        say(QStringLiteral("資料檔找不到 ") + source, kCheck);
        return false;
    }
    if (sameFile(source, dbPath)) {
        say(kNotOurs, kCheck);
        return false;
    }
    SetHourglass();
    // Copies that earlier restores left when they were killed: the incoming beside the database
    // and the safety copy in the making.
    dbe::removeStaleSnapshots(QFileInfo(dbPath).absolutePath(), QRegularExpression::escape(QFileInfo(dbPath).fileName()));
    dbe::removeStaleSnapshots(safetyFolder, kSafetyNames);
    // The source is copied beside the database first and the copy checked: what is checked is
    // what replaces the database, whatever happens to the chosen file meanwhile.
    dbe::CopyResult copy = dbe::snapshotBeside(source, dbPath);
    if (!copy.ok()) {
        qWarning().noquote() << "restore source" << source << "refused:" << copy.error.section(u'\n', 0, 0);
        if (copy.status == dbe::CopyStatus::WriteFailed)
            say(QStringLiteral("無法寫入資料庫所在的資料夾，無法還原！"), kCheck);
        else if (copy.status == dbe::CopyStatus::SourceBusy)
            say(kPauseOthers, kCheck);
        else
            say(kNotOurs, kCheck);
        return false;
    }
    const QString incoming = copy.path;
    if (const QString problem = SchoolDatabaseProblem(incoming); !problem.isEmpty()) {
        qWarning().noquote() << "restore source" << source << "refused:" << problem.section(u'\n', 0, 0);
        dbe::removeDatabaseFile(incoming);
        say(kNotOurs, kCheck);
        return false;
    }

    CloseDatabase();
    // Any failure from here to the swap leaves the database as it was and connects again.
    auto giveUp = [&](const QString& text, const QString& reason) {
        qWarning().noquote() << "restore failed:" << reason;
        dbe::removeDatabaseFile(incoming);
        say(text, kCheck);
        ReconnectDatabase();
        return false;
    };
    QString error;
    std::unique_ptr<dbe::DatabaseHold> hold = dbe::DatabaseHold::take(dbPath, &error);
    if (!hold)
        return giveUp(kPauseOthers, error);
    QDir().mkpath(safetyFolder);
    const QString safety = freeName(safetyFolder, SafetyCopyName());
    dbe::CopyResult kept = dbe::snapshotBeside(hold->handle(), safety);
    if (kept.ok() && !dbe::replaceFile(kept.path, safety, &error)) {
        dbe::removeDatabaseFile(kept.path);
        kept.status = dbe::CopyStatus::WriteFailed;
        kept.error = error;
    }
    if (!kept.ok()) {
        hold.reset();
        return giveUp(QStringLiteral("目前的資料庫無法另存備份，未還原！"), kept.error);
    }
    // The hold left the file in rollback mode: no WAL of the old file may meet the new one.
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(dbPath + QLatin1String(suffix));
    if (!dbe::replaceFile(incoming, dbPath, &error)) {
        hold.reset();
        return giveUp(QStringLiteral("無法寫入資料庫所在的資料夾，無法還原！"), error);
    }
    hold.reset();
    copy.claim.reset();
    kept.claim.reset();

    say(QStringLiteral("系統還原處理完成！程式即將重新啟動！\n請按確定鈕！\n"), kCheck);
    if (!RestartProgram())
        say(QStringLiteral("程式無法重新啟動，請自行重新開啟本系統！"), kCheck);
    EndProgram();
    return true;
}
