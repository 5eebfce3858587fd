// Dovura: the main program of the tuition and fee system.
#include "DovuraWiring.h"
#include "MessagePort.h"
#include "ServerFiles.h"
#include "SingleInstance.h"
#include "StartUp.h"
#include "frmLogin.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Dovura"));
    QApplication::setApplicationName(QStringLiteral("Dovura"));
    MsgPort::setProgramTitle(QStringLiteral("Quillmeade"));
    const QStringList args = QApplication::arguments().mid(1);
    // For the start script: is the institution's row there yet?
    if (args.contains(QStringLiteral("--has-institution")))
        return HasInstitution() ? 0 : 1;

    const QString commandLine = args.join(QLatin1Char(' '));
    SingleInstance lock;
    if (!StartUpAllowed(commandLine, lock))
        return 0;
    InstallServerFailureStop();
    WireDovuraServices();
    frmLogin login(commandLine);
    if (!login.loaded())
        return 0;
    login.show();
    return app.exec();
}
