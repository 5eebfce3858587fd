/*
 * Guards the start: StartUpAllowed settles whether this copy may run, and HasInstitution probes
 * the database without showing boxes. The lock belongs to the caller and must outlive the run,
 * because its destructor releases it.
 */
#include "StartUp.h"

#include "MessagePort.h"
#include "QtTranslations.h"
#include "RunState.h"
#include "SingleInstance.h"
#include "basComFunc.h"
#include "basOdbc.h"
#include "basProcess.h"

bool StartUpAllowed(const QString& commandLine, SingleInstance& lock)
{
    // The refusal is the first box: it speaks as every other box does.
    InstallFontSubstitution();
    InstallQtTranslations();
    QString rest = commandLine;
    const QString firstWord = SplitFirstWord(rest);
    if (!lock.acquire(firstWord)) {
        ShowMessage(QStringLiteral("程式正在執行中！請勿重複開啟！"), QStringLiteral("Fenwarra"), MsgPort::Icon::Information);
        return false;
    }
    gRegionCode = QStringLiteral("TWN");
    return true;
}

bool HasInstitution()
{
    MsgPort::ScopedRecorder quiet;
    if (!OpenDatabase())
        return false;
    bool ok = true;
    // ok is read after the fetch has set it, since && evaluates its left side first; a failed
    // query thus counts as no institution.
    const bool has = FetchSingleValue(QStringLiteral("Select Count(*) From CorpMaster"), &ok).toDouble() > 0 && ok;
    CloseDatabase();
    return has;
}
