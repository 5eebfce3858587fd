/*
 * Builds a small installation under root and puts recorders where the program would end, restart
 * or show a window. SetUp writes the settings file before it wires the services, and TearDown
 * removes handlers and factories before the base closes, since they can hold pointers to the
 * fixture. Windows made by registerWindows carry the dispatch's globals in their object name,
 * which the modal hook copies into windows.
 */
#include "LoginFixture.h"

#include "LoginServices.h"
#include "ProgramDispatch.h"
#include "RemoteChannel.h"
#include "ServerFiles.h"
#include "basProcess.h"
#include "DovuraWiring.h"
#include "basComFunc.h"

#include <QDir>
#include <QFile>

void LoginFixture::SetUp()
{
    LoginDb::SetUp();
    SetEndProgramHandler([this] { ended << QStringLiteral("end"); });
    writeFile(QStringLiteral("ExeFile/Dovura.ini"),
              "[Settings]\nServerAddress=file:FileServer\nVelmontBankNo=950\nOvraBankNo=951\n"
              "VelmontWebAddress=https://velmont.example/\nOvraWebAddress=https://ovra.example/\n"
              "VelmontBusinessAddress=https://biz.velmont.example/\nPortalWebAddress=https://portal.example/\n"
              "PartnerWebAddress=https://partner.example/\nAdminStartPassword=0000\n");
    QDir().mkpath(root + QStringLiteral("/FileServer/Fendrel/Data/系統更新"));
    InstallServerFailureStop();
    Services() = LoginServices();
    WireDovuraServices();
    // Set after the wiring, so that the wiring cannot put its own restart over it.
    Services().restartProgram = [this] { ++restarts; };
    rec.onModal = [this](QDialog* d) {
        windows << d->objectName();
        return int(QDialog::Accepted);
    };
}

void LoginFixture::TearDown()
{
    for (const QString& name : registered)
        RegisterWindow(name, {});
    SetEndProgramHandler({});
    Remote::setFailureStop({});
    Services() = LoginServices();
    LoginDb::TearDown();
}

void LoginFixture::writeFile(const QString& relative, const QByteArray& content)
{
    const QString path = root + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // A fatal assertion leaves only this method; the calling test runs on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

void LoginFixture::seedSchool(const QString& adminPassword)
{
    exec("Insert Into CorpMaster (CORP_NO, UNIF_NO, CORP_NAME_CHI) Values ('00', '12345678', '快樂 幼稚園')");
    exec("Insert Into UserMaster (USER_ID, USER_NAME, USER_PSWD, ACTV_YN) Values ('Admin', '管理者', " +
         SqlLiteral(adminPassword) + ", 'Y')");
    exec("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('Admin', 'ClassMaster', 'A')");
}

void LoginFixture::registerWindows(const QStringList& names)
{
    for (const QString& name : names) {
        registered << name;
        RegisterWindow(name, [name](QWidget*) {
            auto* d = new QDialog;
            // The globals are read when the window is made, not when it is registered: Report_05
            // alone gives "Report_05||title|Report_05".
            d->setObjectName(name + QLatin1Char('|') + gCurrentProgId + QLatin1Char('|') + gRptTitle +
                             QLatin1Char('|') + gRptID);
            return d;
        });
    }
}
