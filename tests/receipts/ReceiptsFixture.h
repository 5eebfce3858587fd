#pragma once
// A temporary installation with a small school: two classes, a few students, fee lines of two
// months and receipts from the school and from a bank. Both connection pairs open; the clock
// stands still at 2024-05-20 10:30:00.
#include "InstallFixture.h"

#include <QStringList>

class ReceiptsFixture : public InstallFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the database from the schema description, runs the statements, opens both pairs.
    void openSchool(const QStringList& statements = {});
    // The standard school below, plus the statements.
    void openStandardSchool(const QStringList& extra = {});
    // The user "CLERK" with these rights on the program.
    void grant(const QString& progId, const QString& letters);
    void answer(std::initializer_list<MsgPort::Answer> answers);
    void exec(const QString& sql);
    QStringList values(const QString& sql) { return column(sql); }
    QString value(const QString& sql) { return values(sql).value(0); }
    // Makes every statement of that event on the table fail.
    void failOn(const QString& table, const QString& event, const QString& when = QStringLiteral("1"));
};

// Statements of the standard school:
//   classes A01 大班 (type 01, 2023/08/01 - open), B02 小班 (ended "Y");
//   students S001 王小明 (A01, B02), S002 李小華 (A01), S003 陳大同 (B02, no fee lines);
//   fee month 202405: S001 A01 "01" 1,500 and "02" 500, B02 "01" 2,000; S002 A01 "01" 1,500;
//   fee month 202404: S001 A01 "01" 900;
//   receipts of 202405: S001 A01 on site 1,000 on 20240503; S001 B02 bank "01" 500 on 20240510.
QStringList StandardSchool();
