// Corp: the institution's data, entered once at installation; leaving it starts Dovura.
#include "basOdbc.h"
#include "basProcess.h"
#include "SingleInstance.h"
#include "frmCorpMaster.h"

#include "QtTranslations.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Corp"));
    // Corp does not refuse a second copy, but holds its lock while it runs: the updater must
    // not replace it under its feet.
    SingleInstance lock(QStringLiteral("Corp"));
    lock.setRestartWait(0);
    lock.acquire(QStringLiteral("RESTART"));
    InstallFontSubstitution();
    InstallQtTranslations();
    int rc = 0;
    {
        frmCorpMaster window;
        if (window.Form_Load()) {
            window.show();
            rc = app.exec();
        }
    }
    CloseDatabase();
    return rc;
}
