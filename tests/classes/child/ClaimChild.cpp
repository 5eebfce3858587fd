// A second workstation: claims class numbers in a loop, one transaction each, and prints them.
//     classes_claim_child <program folder> <user> <count>
#include "Folders.h"
#include "MessagePort.h"
#include "NumberClaim.h"
#include "RunState.h"
#include "basOdbc.h"

#include <QApplication>
#include <cstdio>

// Exits with 0 when each claim was committed, 1 when some failed, 2 for missing arguments and 3
// when the database does not open.
int main(int argc, char** argv)
{
    // Must be set before QApplication is built, which picks the platform then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    MsgPort::RecordingPort quiet;
    MsgPort::setPort(&quiet);
    SetProgramFolder(QString::fromLocal8Bit(argv[1]));
    if (!OpenDatabase())
        return 3;
    gUserID = QString::fromLocal8Bit(argv[2]);
    const int count = QString::fromLocal8Bit(argv[3]).toInt();
    int failures = 0;
    for (int i = 0; i < count; ++i) {
        SaveTransaction tx;
        const QString no = classes::NextClassNo(tx);
        // Storing the user as the class name lets the parent test compare it with ENTRY_ID.
        tx.exec(QStringLiteral("Update ClassMaster Set CLASS_NAME_CHI = '%1' Where CLASS_NO = '%2'").arg(gUserID, no));
        // An empty number or a failed commit counts as a failure and prints nothing.
        if (no.isEmpty() || !tx.commit()) {
            ++failures;
            continue;
        }
        std::printf("%s\n", no.toUtf8().constData());
        std::fflush(stdout);
    }
    CloseDatabase();
    return failures == 0 ? 0 : 1;
}
