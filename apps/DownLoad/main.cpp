// DownLoad: the updater. Puts the program files and descriptors of its own folder into the
// installation it is run from (or else the one the setup recorded); talks to the user only
// through message boxes.
#include "MessageLog.h"
#include "basDownLoad.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    PrepareUpdaterProgram(QStringLiteral("DownLoad"), QStringLiteral("更新程式"));
    return updater::RunDownLoad(QApplication::applicationDirPath()) ? 0 : 1;
}
