/*
 * Builds the temporary installation the bank tests run in and gives them the means to seed it,
 * make it fail and read it back. SetUp() resets the global user state; openSchool() then makes the
 * database and settings and opens the connections, which exec(), rows() and failOn() rely on.
 * RecordBytes lays out fixed-width records for import files. The workbook helpers leave the
 * reading to a Python script and turn its JSON into rows.
 */
#include "BankFixture.h"

#include "Big5.h"
#include "SchemaCatalog.h"
#include "basProcess.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

void BankFixture::SetUp()
{
    InstallFixture::SetUp();
    gUserID = QStringLiteral("TESTER");
    // Rights are global and would otherwise carry over from the test before.
    gUserRights.clear();
    gAutoTransfer = false;
    // Counts requests to end the program, so the test process runs on. The handler holds this, so
    // TearDown() removes it before the fixture is gone.
    SetEndProgramHandler([this] { ++ended; });
}

void BankFixture::TearDown()
{
    SetEndProgramHandler({});
    InstallFixture::TearDown();
}

void BankFixture::openSchool(const QStringList& statements)
{
    QString error;
    // A failed ASSERT leaves only this function; the SetUp() that called it goes on.
    ASSERT_TRUE(schema::CreateSchoolDatabase(dbFile(), true, &error)) << error.toStdString();
    runDirect(statements);
    QFile ini(root + QStringLiteral("/ExeFile/Dovura.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Settings]\nVelmontBankNo=950\nOvraBankNo=951\nServerAddress=file:FileServer\n"
              "VelmontMailAddress=bank@velmont.example\nVelmontBusinessAddress=https://biz.velmont.example/\n");
    ini.close();
    writeConnect("APP.PATH=(LOCAL)\r\n");
    InitServerPaths();
    InitMenuFolders();
    ASSERT_TRUE(EnsureWorkFolders());
    QDir().mkpath(serverRoot());
    ASSERT_TRUE(OpenDatabase()) << rec.texts().join(u'|').toStdString();
    // Drops messages from the set-up, so a test can compare rec with its own messages alone.
    rec.clear();
}

void BankFixture::exec(const QString& sql)
{
    ASSERT_TRUE(ExecWrite(sql)) << sql.toStdString() << " " << gOdbcErrMsg.toStdString();
}

void BankFixture::failOn(const QString& table, const QString& event, const QString& when)
{
    // Each trigger needs its own name, as SQLite refuses a second one with the same name. The
    // event, table and condition are filled in together, so a percent sign in the condition is
    // left alone.
    static int n = 0;
    exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %2 ON %3 WHEN %4 BEGIN SELECT RAISE(ABORT, 'refused'); END")
             .arg(++n)
             .arg(event, table, when));
}

QStringList BankFixture::rows(const QString& sql)
{
    QStringList out;
    OdbcReader r(sql);
    while (r.next()) {
        QStringList cols;
        // Columns count from 1. NULL is tested first, which keeps it apart from an empty text in
        // the result.
        for (int c = 1; c <= r.columns(); ++c)
            cols << (r.isNull(c) ? QStringLiteral("<NULL>") : r.text(c));
        out << cols.join(u'|');
    }
    return out;
}

void BankFixture::writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray BankFixture::readFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so a caller's check on size or content fails.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

RecordBytes& RecordBytes::put(int position, const QByteArray& field)
{
    // Positions count from 1: a 7-byte field at 127 ends at 133. A record too short for that grows
    // with blanks first; replace() then swaps equal lengths, so the bytes after the field keep
    // their places.
    const int end = position - 1 + int(field.size());
    if (bytes_.size() < end)
        bytes_.append(QByteArray(end - bytes_.size(), ' '));
    bytes_.replace(position - 1, field.size(), field);
    return *this;
}

RecordBytes& RecordBytes::put(int position, const QString& field) { return put(position, Big5::encode(field)); }

QByteArray VelmontTransferLine(const char* number, const char* tenths)
{
    return RecordBytes(90)
        .put(19, QByteArray("20261205"))
        .put(40, QByteArray("ATM"))
        .put(44, QByteArray(tenths))
        .put(57, QByteArray("C"))
        .put(58, QByteArray(number))
        .put(84, QByteArray("950"))
        .bytes() + "\r\n";
}

::testing::AssertionResult SameBytes(const QByteArray& got, const QByteArray& expected)
{
    if (got == expected)
        return ::testing::AssertionSuccess();
    // When one text is the start of the other, i stops at the shorter size.
    qsizetype i = 0;
    while (i < got.size() && i < expected.size() && got[i] == expected[i])
        ++i;
    const qsizetype lineStart = got.lastIndexOf('\n', i - 1) + 1;
    return ::testing::AssertionFailure()
           << "sizes " << got.size() << " and " << expected.size() << "; first difference at byte " << i
           << " (column " << (i - lineStart + 1) << " of line " << got.left(i).count('\n') + 1 << "): got \""
           << got.mid(lineStart, i - lineStart + 20).toStdString() << "\" expected \""
           << expected.mid(lineStart, i - lineStart + 20).toStdString() << "\"";
}

QJsonObject ReadWorkbook(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(DOVURA_SOURCE_DIR "/tests/codetables/read_workbook.py"), path});
    // EXPECT, because ASSERT cannot be used in a function that returns a value. Output that is not
    // JSON gives an empty object.
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

QJsonArray ReadSheet(const QString& path) { return ReadWorkbook(path)[QStringLiteral("cells")].toArray(); }

QStringList NotBookedRows(const QString& path)
{
    QStringList out;
    for (const QJsonValue& row : ReadSheet(path)) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray()) {
            // Only the value of each [value, format, type] cell is kept; a null becomes an empty
            // text.
            const QJsonValue v = cell.toArray()[0];
            cells << (v.isDouble() ? QString::number(v.toDouble()) : v.toString());
        }
        out << cells.join(u'\t');
    }
    return out;
}
