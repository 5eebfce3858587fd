// Update: waits for Dovura to end, runs the updater DownLoad of the update under way and starts
// Dovura again.
#include "MessageLog.h"
#include "UpdateLauncher.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    PrepareUpdaterProgram(QStringLiteral("Update"), QStringLiteral("系統更新"));
    RunUpdateLauncher(QApplication::applicationDirPath());
    return 0;
}
