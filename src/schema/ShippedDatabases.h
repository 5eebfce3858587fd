#pragma once
// The databases an installation ships in its folder "Database": the school database with the
// rows the system relies on, the new-feature database and the report work database. They are
// made when missing; an existing file is never touched.
#include <QString>
#include <QStringList>

namespace schema {

struct ShippedOptions {
    QString adminPassword;  // the password of the account "Admin" (the setting AdminStartPassword)
    QString velmontBankNo;  // the settings VelmontBankNo and OvraBankNo: CodeBank rows when given
    QString ovraBankNo;
    QString date;           // YYYYMMDD of the audit columns; "" = today
    QString time;           // HHMMSS; "" = now
};

// Program ids of the employee and income-expense module programs; Add_New_Table.mdb gives
// "Admin" all five rights on each.
QStringList ModuleProgramIds();

// Each makes its file complete or not at all (built beside it, then moved into place) and
// fails when the file exists already. The school database also fails without adminPassword.
bool MakeShippedSchoolDatabase(const QString& path, const ShippedOptions& options, QString* error = nullptr);
bool MakeNewFeatureDatabase(const QString& path, const ShippedOptions& options, QString* error = nullptr);
bool MakeReportWorkDatabase(const QString& path, QString* error = nullptr);

struct InstallReport {
    QStringList made;    // files made now
    QStringList kept;    // files that existed and were left as they are
    QStringList failed;  // "file: reason"
    bool ok() const { return failed.isEmpty(); }
};

// Makes ROOT/Database/Dovura.mdb, Add_New_Table.mdb and Data.mdb where missing.
InstallReport InstallShippedDatabases(const QString& root, const ShippedOptions& options);

}  // namespace schema
