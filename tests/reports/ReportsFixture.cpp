/*
 * Builds the surroundings a report test starts from and takes them down again. SetUp depends on
 * its order: the database is created and the connection text written before OpenDatabase, and the
 * recorder is cleared afterwards so that a test sees only its own messages. The helpers then work
 * on that open database, the recorder and the output folder.
 */
#include "ReportsFixture.h"

#include "RunState.h"
#include "SchemaCatalog.h"
#include "basDate.h"

#include <QDateTime>
#include <QDir>

void ReportsFixture::SetUp()
{
    InstallFixture::SetUp();
    QString error;
    ASSERT_TRUE(schema::CreateSchoolDatabase(dbFile(), true, &error)) << error.toStdString();
    writeConnect("APP.PATH=(LOCAL)\r\n");
    ASSERT_TRUE(OpenDatabase()) << rec.texts().join(u'|').toStdString();
    rec.clear();
    SetDateClock([] { return QDateTime(QDate(2025, 3, 15), QTime(14, 5, 9)); });
    gUserID = QStringLiteral("CLERK");
    gCorpNameChi = QStringLiteral("快樂幼兒園");
    templates = root + QStringLiteral("/報表格式");
    output = root + QStringLiteral("/分析報表");
    gRptTemplateDir = templates;
    gRptOutputDir = output;
    QDir().mkpath(templates);
    gPickClassNo.clear();
    gClassPickWhere.clear();
    gPickDate.clear();
}

void ReportsFixture::TearDown()
{
    // A handler may hold references to locals of the finished test, so it is dropped before the
    // rest is torn down.
    rec.onModal = nullptr;
    SetDateClock({});
    InstallFixture::TearDown();
}

void ReportsFixture::exec(const QString& sql)
{
    ASSERT_TRUE(ExecWrite(sql)) << sql.toStdString() << " " << gOdbcErrMsg.toStdString();
}

QString ReportsFixture::fetch(const QString& sql) { return FetchSingleValue(sql); }

QString ReportsFixture::failOn(const QString& table, const QString& event, const QString& when)
{
    // The counter gives each trigger its own name, so one test can set several; ABORT undoes the
    // refused statement's changes.
    static int n = 0;
    const QString name = QStringLiteral("refuse_%1").arg(++n);
    exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN %4 BEGIN SELECT RAISE(ABORT, 'refused'); END")
             .arg(name, event, table, when));
    return name;
}

QStringList ReportsFixture::messages() const
{
    QStringList out;
    for (const MsgPort::Shown& s : rec.shown)
        if (s.kind != QLatin1String("modal") && s.kind != QLatin1String("open"))
            out << s.text;
    return out;
}

QStringList ReportsFixture::outputFiles() const
{
    return QDir(output).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}
