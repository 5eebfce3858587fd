/*
 * Fills the set of callbacks behind Services() and registers the program's windows, so that start
 * and login reach the schema, repair and catalogue code through function objects. Printing is set
 * up first, on the shared ReportApplication; then each callback is stored as a lambda, and last
 * the Register calls run at once. Storing a lambda runs nothing: its paths are worked out when the
 * callback is called. main calls this after the start is allowed and before it builds the login
 * window.
 */
#include "DovuraWiring.h"

#include "AdminWindows.h"
#include "CustomerPatches.h"
#include "MaintenanceWindows.h"
#include "Folders.h"
#include "LoginServices.h"
#include "ProgramDispatch.h"
#include "ProgramCatalogue.h"
#include "RepairRegister.h"
#include "frmSystemUpdate.h"
#include "MessagePort.h"
#include "frmCodeMatain.h"
#include "ReportAutomation.h"

#include "NewFeatureImport.h"
#include "SchemaUpkeep.h"
#include "SchoolSeeding.h"
#include "WorkDatabases.h"

#include "BankWindows.h"
#include "BillWindows.h"
#include "ChannelReportWindows.h"
#include "ClassesWindows.h"
#include "FeeCalcWindows.h"
#include "ReceiptWindows.h"
#include "ReportWindows.h"
#include "SlipWindows.h"
#include "StudentWindows.h"

#include <QDebug>

// Printed reports show their preview through the message port, report failures in a box and
// read the work databases the windows fill.
static void WirePrinting()
{
    // The work database paths and the export folder are worked out here and handed over as values,
    // unlike the paths inside the lambdas further down, which are looked up at each call.
    ReportApplication& reports = ReportApplication::instance();
    reports.setModalRunner([](QDialog* dialog) { return ShowModal(dialog); });
    reports.setFailureReporter([](const QString& text) { ShowMessage(text, QString(), MsgPort::Icon::Warning); });
    reports.setWorkDatabases({schema::WorkDataMdbPath(), schema::StudentReportMdbPath()});
    reports.setExportFolder(InstallPath(FolderName::RptOutput));
}

void WireDovuraServices()
{
    WirePrinting();
    LoginServices& s = Services();
    s.schemaUpkeep = [](const QString& dbPath) { schema::RunSchemaUpkeep(dbPath, InstallPath(FolderName::Database)); };
    s.isProgramRegistered = [](const QString& progId) { return schema::IsProgramRegistered(progId); };
    s.importNewFeatures = [] {
        // Without a restart of its own the import starts this program again with "RESTART".
        const auto& restart = Services().restartProgram;
        // The restart function is read at the time of the import, so one set after this wiring
        // still counts. The result is true for the outcome Restart alone.
        return schema::ImportNewFeatures(QString(), QString(), restart ? restart : std::function<void()>()) ==
               schema::ImportOutcome::Restart;
    };
    s.registerProgramForAdmin = [](const QString& progId) { schema::RegisterProgramForAdmin(progId); };
    s.ensureSchoolCollection = [] { schema::EnsureSchoolCollection(); };
    s.ensureWorkDatabase = [] { schema::EnsureWorkDatabase(); };
    s.rebuildProgramCatalogue = [] { RebuildProgramCatalogue(); };
    s.applyFixRecordPatch = [] {
        // The repairs an installation supplies for its own data; none without the file.
        RepairSet set;
        QString error;
        // A failed load is only logged; the set is handed on and the patch runs either way. The
        // set must be in place before ApplyFixRecordPatch, which takes no argument.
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
    RegisterAdminWindows(RegisterWindow);
    RegisterCodeTableWindow();
    RegisterClassesWindows();
    RegisterStudentWindows();
    RegisterFeeCalcWindows();
    RegisterBillWindows();
    RegisterSlipWindows();
    RegisterReceiptWindows();
    RegisterBankWindows();
    RegisterReportWindows();
    RegisterMaintenanceWindows(RegisterWindow);
    RegisterSystemUpdateWindow();
    RegisterChannelReportWindows();
}
