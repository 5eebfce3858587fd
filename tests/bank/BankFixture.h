#pragma once
// A temporary installation with a school database made from the schema description, the
// settings file (Velmont 950, Ovra 951, the server a local folder), the work folders and both
// connection pairs open.
#include "InstallFixture.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

class BankFixture : public InstallFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    // Makes the database, writes the settings, runs the statements, opens both pairs.
    void openSchool(const QStringList& statements = {});
    void exec(const QString& sql);
    QString fetch(const QString& sql) { return FetchSingleValue(sql); }
    long long count(const QString& sql) { return fetch(sql).toLongLong(); }
    // Makes every statement on the table that matches `when` fail.
    void failOn(const QString& table, const QString& event, const QString& when);
    // Rows of a query, columns joined with "|", NULL as "<NULL>".
    QStringList rows(const QString& sql);
    void writeFile(const QString& path, const QByteArray& bytes);
    QByteArray readFile(const QString& path);
    QString serverRoot() const { return root + QStringLiteral("/FileServer"); }
    int ended = 0;
};

// A record line built from its fields: bytes put at 1-based positions over blanks.
class RecordBytes {
public:
    explicit RecordBytes(int length = 0) : bytes_(length, ' ') {}
    RecordBytes& put(int position, const QByteArray& field);
    RecordBytes& put(int position, const QString& field);  // Big5
    QByteArray bytes() const { return bytes_; }
private:
    QByteArray bytes_;
};

// A Velmont payment line (with its line end): one ATM transfer on 20261205 to the virtual account
// number, the amount in tenths as the file writes it ("000000010000" is 1000).
QByteArray VelmontTransferLine(const char* number, const char* tenths);

// Byte-for-byte comparison that names the first differing byte and its line.
::testing::AssertionResult SameBytes(const QByteArray& got, const QByteArray& expected);

// A workbook read with openpyxl (tests/codetables/read_workbook.py): its first sheet's cells,
// page set-up and view.
QJsonObject ReadWorkbook(const QString& path);
// The first sheet of a workbook read with openpyxl: per row the cells as [value, format, type].
QJsonArray ReadSheet(const QString& path);
// The rows of a not-booked list, its heading included, the cells joined with tabs.
QStringList NotBookedRows(const QString& path);
