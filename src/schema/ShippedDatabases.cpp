/*
 * Makes the three database files of a new installation in its folder "Database" and keeps those
 * already there. InstallShippedDatabases runs one maker per file; each maker fills a temporary
 * file through buildInPlace, which puts it in place only when the build succeeded. Tables come
 * from the catalogue, the first rows from here. When the school database is new,
 * LayOutImportedFeatures copies the feature tables and rights into it, so it has to run after both
 * files are made.
 */
#include "ShippedDatabases.h"

#include "DbEngine.h"
#include "PasswordHash.h"
#include "SchemaCatalog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include <cerrno>
#include <unistd.h>

namespace schema {

namespace {

const char* kSystemUser = "Qel System";
const char* kRightLetters[] = {"A", "U", "D", "Q", "P"};

struct Stamp {
    QString date, time;
};

// Options win over the clock, date and time each on its own. Callers take one stamp per database,
// so its audited rows carry the same date and time.
Stamp stampOf(const ShippedOptions& o)
{
    const QDateTime now = QDateTime::currentDateTime();
    return {o.date.isEmpty() ? now.toString("yyyyMMdd") : o.date,
            o.time.isEmpty() ? now.toString("HHmmss") : o.time};
}

// Builds the file beside its place and moves it in only when complete and only when the
// place is still free.
bool buildInPlace(const QString& path, QString* error,
                  const std::function<bool(const QString& temp, QString* error)>& build)
{
    if (QFileInfo::exists(path)) {
        if (error) *error = QStringLiteral("exists already");
        return false;
    }
    // The temporary file sits in the same folder because link and rename cannot cross file
    // systems, and the process number keeps two running installers apart. A leftover of that name
    // is removed, since CreateSchoolDatabase refuses an existing file.
    const QString temp = path + QStringLiteral(".part%1").arg(QCoreApplication::applicationPid());
    QFile::remove(temp);
    QString e;
    if (!build(temp, &e)) {
        QFile::remove(temp);
        if (error) *error = e;
        return false;
    }
    const QByteArray from = QFile::encodeName(temp), to = QFile::encodeName(path);
    // link() fails when the target name is taken, so a file that appeared during the build is not
    // overwritten. rename() would replace it, which is why it is tried only after another kind of
    // failure, such as a file system without hard links, and only while the path is still free.
    bool placed = ::link(from.constData(), to.constData()) == 0;
    if (!placed && errno != EEXIST && !QFileInfo::exists(path))
        placed = ::rename(from.constData(), to.constData()) == 0;
    // After link() the file has two names and this drops the temporary one; after rename() there
    // is nothing left to remove.
    QFile::remove(temp);
    if (!placed) {
        if (error) *error = QStringLiteral("cannot move the new file into place");
        return false;
    }
    return true;
}

// Writes one row per program and letter: two programs give 10 rows, the 18 of ModuleProgramIds
// give 90. It stops at the first refused row and leaves the undoing to the caller's transaction.
bool insertRights(dbe::Database& db, const QString& table, const QString& user, const QStringList& programs,
                  const Stamp& s)
{
    for (const QString& prog : programs)
        for (const char* letter : kRightLetters)
            if (!db.exec("INSERT INTO " + dbe::quoteName(table) +
                             " (USER_ID, PROG_ID, FUNC_ID, REMK, ENTRY_ID, ENTRY_DATE, ENTRY_TIME, "
                             "MODIFY_ID, MODIFY_DATE, MODIFY_TIME) VALUES (?, ?, ?, '', ?, ?, ?, ?, ?, ?)",
                         {user, prog, QString::fromLatin1(letter), kSystemUser, s.date, s.time, kSystemUser,
                          s.date, s.time}))
                return false;
    return true;
}

bool shippedSchoolRows(dbe::Database& db, const ShippedOptions& o, QString* error)
{
    const Stamp s = stampOf(o);
    const QVariantList audit{kSystemUser, s.date, s.time, kSystemUser, s.date, s.time};
    const QString auditCols = " ENTRY_ID, ENTRY_DATE, ENTRY_TIME, MODIFY_ID, MODIFY_DATE, MODIFY_TIME";
    const QString auditMarks = " ?, ?, ?, ?, ?, ?";
    auto insert = [&](const QString& table, const QString& cols, QVariantList values, bool withAudit = true) {
        QStringList marks;
        // The marks are counted before the audit values join the list. For CodeReceive three
        // values give three marks, then the six audit marks follow: nine marks for nine values.
        for (int i = 0; i < values.size(); ++i)
            marks << "?";
        QString sql = "INSERT INTO " + table + " (" + cols;
        if (withAudit) {
            sql += "," + auditCols;
            values += audit;
        }
        sql += ") VALUES (" + marks.join(", ") + (withAudit ? "," + auditMarks : QString()) + ")";
        return db.exec(sql, values);
    };

    bool ok = true;
    // Receipt sources.
    const struct {
        const char* code;
        const char* desc;
    } sources[] = {{"00", "現場收費"}, {"1", "ATM"}, {"7", "銀行臨櫃"}, {"2", "郵局"}, {"6", "超商"}};
    // Once `ok` is false, && skips the remaining inserts, so lastError() at the end still belongs
    // to the statement that failed.
    for (const auto& r : sources)
        ok = ok && insert("CodeReceive", "RECE_CODE, RECE_DESC, REMK",
                          {QString::fromLatin1(r.code), QString::fromUtf8(r.desc), ""});
    // The previous-balance fee line.
    ok = ok && insert("CodeFee", "FEE_CODE, FEE_DESC, PERD_TYPE, REMK",
                      {"00", QStringLiteral("前期餘額"), "2", ""});
    // Banks: the post office and the school itself.
    ok = ok && insert("CodeBank", "BANK_NO, BANK_TRNS_NO, BANK_NAME, BANK_NICK, REMK",
                      {"700", "700", QStringLiteral("中華郵政"), QStringLiteral("郵局"), ""});
    ok = ok && insert("CodeBank", "BANK_NO, BANK_TRNS_NO, BANK_NAME, BANK_NICK, REMK",
                      {"SCH", "SCH", QStringLiteral("學校自收"), QStringLiteral("學校自收"), QStringLiteral("學校自收")});
    const struct {
        QString code;
        const char* name;
        const char* nick;
    } banks[] = {{o.velmontBankNo, "Velmont銀行", "Velmont"}, {o.ovraBankNo, "Ovra銀行", "Ovra"}};
    // A bank without a number in the options gets no row.
    for (const auto& b : banks)
        if (!b.code.isEmpty())
            ok = ok && insert("CodeBank", "BANK_NO, BANK_TRNS_NO, BANK_NAME, BANK_NICK, REMK",
                              {b.code, b.code, QString::fromUtf8(b.name), QString::fromUtf8(b.nick), ""});
    // Collection channels: the post office (no collection code of its own, so no bank channel)
    // and the school row that stands while the institution has no bank channel.
    const QString bankCols = "CORP_NO, BANK_NO, AMT_ST, AMT_END, CORP_CODE, BANK_CODE, STUD_AMT, CORP_AMT, REMK";
    ok = ok && insert("CorpBankSetting", bankCols, {"00", "700", 0, 1000000, "", "", 0, 15, ""});
    ok = ok && insert("CorpBankSetting", bankCols,
                      {"00", "SCH", 0, 1000000, "SCH", "SCH", 0, 0, QStringLiteral("學校自收")});
    // The institution's own branch, named when the institution is saved.
    ok = ok && insert("QTM00", "BRANCH, BRANCH_DESC, BRANCH_NICK", {"AA", "", ""}, false);
    // The administrator. Rights on the user and rights windows; the first login's catalogue
    // rebuild gives the account every right on every program because it holds rights.
    ok = ok && insert("UserMaster", "USER_ID, USER_NAME, USER_PSWD, ACTV_YN, REMK",
                      {"Admin", QStringLiteral("系統管理者"), HashPassword(o.adminPassword), "Y", ""});
    ok = ok && insertRights(db, "UserProgFunc", "Admin", {"UserMaster", "UserProgFunc"}, s);
    if (!ok && error)
        *error = db.lastError();
    return ok;
}

}  // namespace

QStringList ModuleProgramIds()
{
    return {"QT11010", "QT11020", "QT11030", "QT11040", "QT11010_1", "QT91010", "QT91040", "QT91060", "QT91070",
            "QT91080", "QT91120", "QT91130", "QM11010", "QM11020", "QM11030", "QM11040", "QM91010", "QM91020"};
}

bool MakeShippedSchoolDatabase(const QString& path, const ShippedOptions& options, QString* error)
{
    // No built-in password: the account's start password comes from the installation's settings.
    if (options.adminPassword.trimmed().isEmpty()) {
        if (error) *error = QStringLiteral("no start password for the account Admin (setting AdminStartPassword)");
        return false;
    }
    return buildInPlace(path, error, [&](const QString& temp, QString* e) {
        // The tables and start additions are made first; the rows then go in through a connection
        // of their own and one transaction. `db` goes out of scope when the lambda returns, before
        // buildInPlace gives the file its final name.
        if (!CreateSchoolDatabase(temp, true, e))
            return false;
        auto db = dbe::Database::open(temp, e);
        if (!db || !db->begin())
            return false;
        if (!shippedSchoolRows(*db, options, e) || !db->commit()) {
            db->rollback();
            return false;
        }
        return true;
    });
}

bool MakeNewFeatureDatabase(const QString& path, const ShippedOptions& options, QString* error)
{
    return buildInPlace(path, error, [&](const QString& temp, QString* e) {
        auto db = dbe::Database::create(temp, e);
        if (!db || !db->begin())
            return false;
        const Stamp s = stampOf(options);
        // The chain ends with the commit, so a failure anywhere in it leads to the rollback below.
        // QTM00 is made from the same definition as in the school database.
        bool ok = CreateTableFromDef(*db, UserProgFuncNewTable(), e) &&
                  CreateTableFromDef(*db, *FindSchoolTable("QTM00"), e) &&
                  db->exec("INSERT INTO QTM00 (BRANCH, BRANCH_DESC, BRANCH_NICK) VALUES ('AA', '', '')") &&
                  insertRights(*db, UserProgFuncNewTable().name, "Admin", ModuleProgramIds(), s) && db->commit();
        if (!ok) {
            // An empty text means a plain statement failed, not a table creation that reported for
            // itself. lastError() is read before the rollback can replace it.
            if (e && e->isEmpty()) *e = db->lastError();
            db->rollback();
        }
        return ok;
    });
}

bool MakeReportWorkDatabase(const QString& path, QString* error)
{
    // This file gets one empty table and no rows, so neither options nor a transaction come into
    // it.
    return buildInPlace(path, error, [&](const QString& temp, QString* e) {
        auto db = dbe::Database::create(temp, e);
        return db && CreateTableFromDef(*db, MailingLabelTable(), e);
    });
}

namespace {
// A new school database is laid out as the one-time import of new features leaves an older one:
// the shipped feature tables copied in and their rights added, so the first login of a new
// installation does not import and restart.
bool LayOutImportedFeatures(const QString& dbPath, const QString& shippedPath, QString* error)
{
    auto shipped = dbe::Database::open(shippedPath, error);
    auto main = dbe::Database::open(dbPath, error);
    if (!shipped || !main)
        return false;
    const QStringList mainTables = main->tableNames();
    // Closed before copyTableTo, which is given the path and not this connection; it is opened
    // again below for the rights.
    main.reset();
    for (const QString& name : shipped->tableNames()) {
        // A table the school database already has, such as QTM00, keeps its own rows and is not
        // copied.
        if (mainTables.contains(name, Qt::CaseInsensitive))
            continue;
        if (!shipped->copyTableTo(name, dbPath)) {
            if (error) *error = shipped->lastError();
            return false;
        }
    }
    main = dbe::Database::open(dbPath, error);
    if (!main)
        return false;
    // Reads UserProgFunc_New as it now stands in the school database and leaves out rights already
    // present. A fresh school file holds 10 for Admin, on two programs that are not among the 18
    // feature programs, so with a fresh feature file all 90 are added.
    const bool ok = main->exec(
        "INSERT INTO UserProgFunc (USER_ID, PROG_ID, FUNC_ID, REMK, ENTRY_ID, ENTRY_DATE, ENTRY_TIME, "
        "MODIFY_ID, MODIFY_DATE, MODIFY_TIME) "
        "SELECT N.USER_ID, N.PROG_ID, N.FUNC_ID, N.REMK, N.ENTRY_ID, N.ENTRY_DATE, N.ENTRY_TIME, "
        "N.MODIFY_ID, N.MODIFY_DATE, N.MODIFY_TIME FROM UserProgFunc_New N "
        "WHERE NOT EXISTS (SELECT * FROM UserProgFunc U WHERE U.USER_ID = N.USER_ID "
        "AND U.PROG_ID = N.PROG_ID AND U.FUNC_ID = N.FUNC_ID)");
    if (!ok && error)
        *error = main->lastError();
    return ok;
}
}  // namespace

InstallReport InstallShippedDatabases(const QString& root, const ShippedOptions& options)
{
    InstallReport report;
    const QString folder = QDir(root).filePath("Database");
    if (!QDir().mkpath(folder)) {
        report.failed << folder + ": cannot make the folder";
        return report;
    }
    const struct {
        const char* name;
        std::function<bool(const QString&, QString*)> make;
    } files[] = {
        {"Dovura.mdb", [&](const QString& p, QString* e) { return MakeShippedSchoolDatabase(p, options, e); }},
        {"Add_New_Table.mdb", [&](const QString& p, QString* e) { return MakeNewFeatureDatabase(p, options, e); }},
        {"Data.mdb", [&](const QString& p, QString* e) { return MakeReportWorkDatabase(p, e); }},
    };
    // The files are independent: one that fails is reported and the next is still tried. An
    // existing one is only listed as kept.
    for (const auto& f : files) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(f.name));
        if (QFileInfo::exists(path)) {
            report.kept << path;
            continue;
        }
        QString e;
        if (f.make(path, &e))
            report.made << path;
        else
            report.failed << path + ": " + e;
    }
    const QString school = QDir(folder).filePath("Dovura.mdb");
    const QString features = QDir(folder).filePath("Add_New_Table.mdb");
    // Only a school file made in this run is laid out, while the feature file may be older. If
    // this fails, the school file stays and its path stands under both `made` and `failed`.
    if (report.made.contains(school) && QFileInfo::exists(features)) {
        QString e;
        if (!LayOutImportedFeatures(school, features, &e))
            report.failed << school + ": " + e;
    }
    return report;
}

}  // namespace schema
