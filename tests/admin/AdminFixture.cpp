/*
 * Sets the globals and process hooks that the window tests rely on, so that starting a program is
 * only noted in started and ending the process only counted in ended. openSchool creates the
 * database and writes the settings and Connect.txt before it calls OpenDatabase.
 */
#include "AdminFixture.h"

#include "RunState.h"
#include "SchemaCatalog.h"
#include "basProcess.h"

#include <QFile>

void AdminFixture::SetUp()
{
    InstallFixture::SetUp();
    MsgPort::setProgramTitle(QStringLiteral("Pelmora"));
    gUserID.clear();
    gCorpNo = QStringLiteral("00");
    gUserRights.clear();
    previousStarter_ = admin::SetProgramStarter([this](const QString& path) {
        started << path;
        return true;
    });
    SetEndProgramHandler([this] { ++ended; });
}

void AdminFixture::TearDown()
{
    // Both handlers capture this, so they are taken out before the fixture goes.
    admin::SetProgramStarter(previousStarter_);
    SetEndProgramHandler({});
    InstallFixture::TearDown();
}

void AdminFixture::openSchool(const QStringList& statements)
{
    QString error;
    ASSERT_TRUE(schema::CreateSchoolDatabase(dbFile(), true, &error)) << error.toStdString();
    runDirect(statements);
    QFile ini(root + QStringLiteral("/ExeFile/Dovura.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Settings]\nVelmontBankNo=950\nOvraBankNo=951\n");
    ini.close();
    writeConnect("APP.PATH=(LOCAL)\r\n");
    ASSERT_TRUE(OpenDatabase()) << rec.texts().join(u'|').toStdString();
    // Messages from opening are dropped, so a test sees only its own.
    rec.clear();
}

void AdminFixture::answer(std::initializer_list<MsgPort::Answer> answers)
{
    for (MsgPort::Answer a : answers)
        rec.answers.enqueue(a);
}
