#include "DovuraWiring.h"

#include "CustomerPatches.h"
#include "Folders.h"
#include "LoginServices.h"
#include "ProgramCatalogue.h"
#include "RepairRegister.h"
#include "frmCalendarSelect.h"

#include <QDebug>

void WireDovuraServices()
{
    LoginServices& s = Services();
    s.rebuildProgramCatalogue = [] { RebuildProgramCatalogue(); };
    s.applyFixRecordPatch = [] {
        // The repairs an installation supplies for its own data; none without the file.
        RepairSet set;
        QString error;
        if (!LoadRepairSet(InstallPath(FolderName::ExeFile + QStringLiteral("/DataRepairs.json")), &set, &error))
            qWarning().noquote() << "DataRepairs.json:" << error;
        SetRepairSet(set);
        ApplyFixRecordPatch();
    };
    s.registerDataUpdates = [] {
        RegisterDataUpdate();
        RegisterDataUpdatePart2();
        RegisterDataUpdatePart3();
    };
    s.applyCustomerPatches = [] { ApplyCustomerPatches(); };
}
