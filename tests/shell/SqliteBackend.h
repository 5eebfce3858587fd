/*
 * Gives tests a working database behind Db: the constructor opens a SQLite file, hands Db a set of
 * callbacks that lead back into this object, and creates the tables. Queries go through rows() and
 * changes through exec(); both log the statement, refuse it when it holds the failOn text and note
 * failures in errors. Transaction calls bypass all of that. The object must stay at one address
 * while Db uses it, because the callbacks hold its this pointer.
 */
#pragma once
// Test data layer over the SQLite C API, with the tables the login-time work touches.
#include "DataCalls.h"
#include "TempDir.h"

#include <QStringList>
#include <sqlite3.h>

class SqliteBackend {
public:
    // Without a path the database is a file in the object's own temporary folder. In a file that
    // already has these tables, each CREATE TABLE fails and lands in errors, and the old rows
    // stay.
    explicit SqliteBackend(const QString& path = QString())
    {
        const QString file = path.isEmpty() ? tmp_.file("test.db") : path;
        sqlite3_open(file.toUtf8().constData(), &db_);
        backend_.fetch = [this](const QString& sql, bool* ok) { return fetch(sql, ok); };
        backend_.write = [this](const QString& sql) { return exec(sql); };
        backend_.begin = [this] { return raw("BEGIN"); };
        backend_.commit = [this] { return raw("COMMIT"); };
        backend_.rollback = [this] { raw("ROLLBACK"); };
        backend_.rows = [this](const QString& sql, bool* ok) { return rows(sql, ok); };
        Db::setBackend(&backend_);
        CreateTables();
    }
    ~SqliteBackend()
    {
        // Db lets go of the backend first, since its callbacks use db_, which is closed next.
        Db::setBackend(nullptr);
        sqlite3_close(db_);
    }

    QStringList errors;      // statements that failed
    QStringList statements;  // every statement run
    QString failOn;          // a statement holding this text fails

    bool exec(const QString& sql)
    {
        // Logged before the failOn check, so a refused statement appears in both lists although
        // SQLite never saw it.
        statements << sql;
        if (!failOn.isEmpty() && sql.contains(failOn)) {
            errors << sql;
            return false;
        }
        char* err = nullptr;
        if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            errors << sql + " : " + QString::fromUtf8(err ? err : "");
            // SQLite allocated the message, so it is released with SQLite's own function, after
            // the line above has copied its text.
            sqlite3_free(err);
            return false;
        }
        return true;
    }
    // Keeps no log and ignores failOn: setting that to "COMMIT" does not make a commit fail.
    bool raw(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    QList<QStringList> rows(const QString& sql, bool* ok = nullptr)
    {
        statements << sql;
        QList<QStringList> out;
        sqlite3_stmt* st = nullptr;
        // A failOn match skips the prepare, and a failed prepare leaves st null, so the early
        // return has nothing to finalize.
        if ((!failOn.isEmpty() && sql.contains(failOn)) ||
            sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            errors << sql;
            if (ok)
                *ok = false;
            return out;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList r;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const auto* t = sqlite3_column_text(st, i);
                // SQL NULL becomes a null QString. Other values lose their outer blanks, so a
                // stored " A01 " reads as "A01".
                r << (t ? QString::fromUtf8(reinterpret_cast<const char*>(t)).trimmed() : QString());
            }
            out << r;
        }
        sqlite3_finalize(st);
        if (ok)
            *ok = true;
        return out;
    }
    QString fetch(const QString& sql, bool* ok = nullptr)
    {
        const auto r = rows(sql, ok);
        // No row and a failed query both give an empty string; only ok tells them apart.
        return r.isEmpty() || r[0].isEmpty() ? QString() : r[0][0];
    }
    long long count(const QString& sql) { return fetch(sql).toLongLong(); }

private:
    void CreateTables()
    {
        // Starts with a comma and ends with the closing parenthesis of CREATE TABLE, so the column
        // lists below carry neither.
        const char* audit = ", ENTRY_ID TEXT COLLATE NOCASE, ENTRY_DATE TEXT COLLATE NOCASE, ENTRY_TIME TEXT COLLATE NOCASE,"
                            " MODIFY_ID TEXT COLLATE NOCASE, MODIFY_DATE TEXT COLLATE NOCASE, MODIFY_TIME TEXT COLLATE NOCASE)";
        auto table = [&](const QString& name, const QString& cols, bool withAudit = true) {
            exec("CREATE TABLE " + name + " (" + cols + (withAudit ? QString::fromLatin1(audit) : QStringLiteral(")")));
        };
        // NOCASE makes 'ADMIN' equal 'admin' in comparisons, for ASCII letters only. TEXT keeps
        // '05' as written, where a NUMERIC column would store 5.
        const QString T = " TEXT COLLATE NOCASE";
        table("CorpMaster", "CORP_NO" + T + ", UNIF_NO" + T + ", CORP_NAME_CHI" + T + ", MRCH_NO" + T);
        table("CorpBankSetting", "CORP_NO" + T + ", BANK_NO" + T + ", AMT_ST NUMERIC, AMT_END NUMERIC, CORP_CODE" + T +
                                     ", BANK_CODE" + T + ", STUD_AMT NUMERIC, CORP_AMT NUMERIC, REMK" + T);
        table("CodeFee", "FEE_CODE" + T + ", FEE_DESC" + T + ", PERD_TYPE" + T + ", REMK" + T);
        table("CodeReceive", "RECE_CODE" + T + ", RECE_DESC" + T + ", REMK" + T);
        table("CodeBank", "BANK_NO" + T + ", BANK_TRNS_NO" + T + ", BANK_NAME" + T + ", BANK_NICK" + T + ", REMK" + T);
        table("ClassMaster", "CLASS_NO" + T + ", CLASS_NAME" + T + ", END_DATE" + T + ", END_YN" + T);
        table("UserMaster", "USER_ID" + T + ", USER_NAME" + T + ", USER_PSWD" + T + ", ACTV_YN" + T + ", REMK" + T);
        table("UserProgFunc", "USER_ID" + T + ", PROG_ID" + T + ", FUNC_ID" + T + ", REMK" + T);
        table("ProgMaster", "PROG_TYPE" + T + ", DATA_SEQ NUMERIC, PROG_ID" + T + ", PROG_DESC" + T, false);
        table("VersionUpdate", "VERUP_ID" + T + ", MAIN_PROG" + T + ", VERUP_DATE" + T + ", VERUP_YN" + T + ", REMK" + T);
        table("FixRecord", "FIX_CODE" + T + ", FIX_YN" + T + ", UNIF_NO" + T + ", BANK_NO" + T + ", CORP_CODE" + T +
                               ", BANK_CODE" + T + ", STUD_AMT NUMERIC, CORP_AMT NUMERIC, REMK" + T);
        table("FeeResult", "FEE_YM" + T + ", CLASS_NO" + T + ", STUD_NO" + T + ", FEE_CODE" + T +
                               ", ORI_FEE_AMT NUMERIC, ADJ_AMT NUMERIC, FEE_AMT NUMERIC, ADJ_CODE" + T +
                               ", UPLOAD_DATE" + T + ", UPLOAD_FILE" + T + ", REMK" + T + ", LAST_YM" + T);
        table("FeeReceive", "STUD_NO" + T + ", FEE_YM" + T + ", CLASS_NO" + T + ", RECE_DATE" + T + ", RECE_CODE" + T +
                                ", RECE_AMT NUMERIC, ORI_RECE_AMT NUMERIC, REMK" + T + ", RECE_NO" + T);
        table("FeeReceiveHistory", "RECE_NO" + T + ", CORP_AMT NUMERIC");
        table("QTM00", "BRANCH" + T, false);
        // Tests then see only their own statements; errors is kept, so a failed CREATE TABLE still
        // shows.
        statements.clear();
    }

    TempDir tmp_;
    sqlite3* db_ = nullptr;
    Db::Backend backend_;
};
