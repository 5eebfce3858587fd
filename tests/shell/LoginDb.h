#pragma once
// A temporary installation whose database holds the tables the login-time work touches,
// opened through the real ODBC driver, with small helpers to set up and read rows.
#include "InstallFixture.h"

class LoginDb : public InstallFixture {
protected:
    void SetUp() override;
    // Statements run through pair 2; each must succeed.
    void exec(const QString& sql);
    QString fetch(const QString& sql);  // first value through pair 2
    long long count(const QString& sql) { return fetch(sql).toLongLong(); }
    // Makes every statement on the table that matches `when` (SQL on NEW/OLD) fail.
    // Returns the trigger's name.
    QString failOn(const QString& table, const QString& event, const QString& when);
};

// CREATE TABLE statements of the tables the login-time work touches.
QStringList LoginTestTables();
