#pragma once
// Opening programs by program id: one table from id to action. Windows are made by factories
// that their subsystems register under the window's name; a window not built yet says so and
// nothing opens.
#include <QString>
#include <functional>

class QDialog;
class QWidget;

using WindowFactory = std::function<QDialog*(QWidget* parent)>;
// An empty factory takes the name out again. A report window may also be registered under a
// report id ("Report_05"): that id then opens it, before the window's own name is looked up.
void RegisterWindow(const QString& windowName, WindowFactory factory);
bool IsWindowBuilt(const QString& windowName);
// Shows the named window modally (ShowModal) and deletes it afterwards; returns its result.
// A window not built: "【caption】此功能尚未完成，無法開啟！" ("檢查") and -1.
int OpenWindow(const QString& windowName, const QString& caption, QWidget* parent = nullptr);

enum class ProgramAction {
    None,             // not in the table: nothing happens
    Window,           // a window of the system, modal
    CodeTable,        // frmCodeMatain on the table of that id (gCurrentProgId)
    Report,           // a report window with gRptTitle and gRptID
    BusinessSite,     // the Velmont bank's business web site
    FeeReceiveDownLoad,  // the collection-code check, then the payment import window
    Module,           // a separately installed module program, waited for
    Rights,           // the rights window, then the program list is loaded again
};

struct ProgramEntry {
    ProgramAction action = ProgramAction::None;
    QString window;   // window name (Window, CodeTable, Report, FeeReceiveDownLoad, Rights)
    QString caption;  // the window's caption
    QString rptTitle; // Report
};

// The table; the id is compared exactly, letter case included.
ProgramEntry ProgramEntryOf(const QString& progId);

// Runs the action of the id. menu: the window to disable while a module runs (may be null).
void DispatchProgram(const QString& progId, QWidget* menu);

// The module program of an id in the program folder, ignoring ".EXE" and letter case; "" none.
QString FindModuleProgram(const QString& progId);
// The module command line: user id, user id, branch, institution name, each followed by a blank.
QString ModuleCommandLine(const QString& userId, const QString& branch, const QString& corpName);
// RunOutsideModule / RunModuleFile of the menu.
void RunOutsideModule(const QString& progId, QWidget* menu);
void RunModuleFile(const QString& path, const QString& arguments, QWidget* menu);
