/*
 * Turns a program id into an action and carries it out. DispatchProgram looks the id up in a fixed
 * table, sets the globals that the target window depends on, and then opens a window, a web
 * address or an outside program. Windows come from a registry of factories filled at run time, so
 * a table row may name a window that has no factory yet. Outside programs are sought in the
 * program folder and waited for while the menu is disabled.
 */
#include "ProgramDispatch.h"

#include "ListLoaders.h"
#include "MessagePort.h"
#include "RunState.h"
#include "Settings.h"
#include "basComFunc.h"
#include "basOdbc.h"
#include "basProcess.h"
#include "Folders.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QHash>
#include <QWidget>

namespace {

// The registry is a local static, built on first use, so a factory can be registered even while
// other files' globals are still being initialised.
QHash<QString, WindowFactory>& Factories()
{
    static QHash<QString, WindowFactory> factories;
    return factories;
}

// One program id and what it opens. The window is empty for actions that open none of the system's
// own windows.
struct Row {
    const char* id;
    ProgramAction action;
    const char* window;
    const char* text;  // caption, or the report title
};

// Ids must be unique, since the search stops at the first match. Several ids may share a window:
// every code table uses frmCodeMatain, which is told apart by gCurrentProgId, and report windows
// by gRptID. The texts are UTF-8, while ids and window names are read as Latin-1 and must stay
// plain ASCII.
const Row kTable[] = {
    {"ClassMaster", ProgramAction::Window, "frmClassMaster", "開班資料"},
    {"ClassAutoAdd", ProgramAction::Window, "frmClassAutoAdd", "升班作業"},
    {"StudentMaster", ProgramAction::Window, "frmStudentMaster", "建立學生資料"},
    {"StudentClass", ProgramAction::Window, "frmStudentClass", "學生編班資料"},
    {"StudentUpload", ProgramAction::Window, "frmStudentUpload", "產生學生資料上傳Velmont銀行"},
    {"StudBankUpload", ProgramAction::BusinessSite, "", ""},
    {"StudentDownload", ProgramAction::Window, "frmStudentDownLoad", "Velmont銀行學生帳卡號檔案轉入"},
    {"FeeResult", ProgramAction::Window, "frmFeeResult", "學費計算資料"},
    {"FeeResultVirtualAcct", ProgramAction::Window, "frmFeeResultVirtualAcct", "產生虛擬帳號繳款帳單"},
    {"FeePdfDownload", ProgramAction::Window, "frmFeePdfDownload", "下載PDF"},
    {"FeeBankUpload", ProgramAction::BusinessSite, "", ""},
    {"FeeResultPrint", ProgramAction::Window, "frmFeeResultPrint", "收費單列印"},
    {"FeeResultDownload", ProgramAction::Window, "frmFeeResultDownLoad", "電子帳單授權檔案作業"},
    {"FeeReceive", ProgramAction::Window, "frmFeeReceive", "學校自收學費資料（依學生銷帳）"},
    {"FeeReceiveClass", ProgramAction::Window, "frmFeeReceiveClass", "學校自收學費資料（依班級）"},
    {"FeeReceiveUpdate", ProgramAction::Window, "frmFeeReceiveUpdate", "學校自收學費資料修改"},
    {"FeeReceiveDownLoad", ProgramAction::FeeReceiveDownLoad, "frmFeeReceiveVirtualAcct", "代收管道收費檔案轉入"},
    {"CodeClassType", ProgramAction::CodeTable, "frmCodeMatain", "班級類別代碼資料"},
    {"CodeClassGrade", ProgramAction::CodeTable, "frmCodeMatain", "學年度學期代碼資料"},
    {"CodeSexType", ProgramAction::CodeTable, "frmCodeMatain", "性別代碼資料"},
    {"CodeFee", ProgramAction::CodeTable, "frmCodeMatain", "收費項目代碼資料"},
    {"CodeAdjust", ProgramAction::CodeTable, "frmCodeMatain", "費用調整原因代碼資料"},
    {"CodeBank", ProgramAction::CodeTable, "frmCodeMatain", "銀行代碼資料"},
    {"CorpBankSetting", ProgramAction::CodeTable, "frmCodeMatain", "幼稚園各銀行虛擬帳號設定資料"},
    {"CodeReceive", ProgramAction::CodeTable, "frmCodeMatain", "入帳來源代碼資料"},
    {"Report_01", ProgramAction::Report, "frmReportA", "每日入帳表"},
    {"Report_02", ProgramAction::Report, "frmReportA", "每月入帳表"},
    {"Report_03", ProgramAction::Report, "frmReportA", "每期入帳表"},
    {"Report_04", ProgramAction::Report, "frmReportB", "未銷帳（依學生）分析"},
    {"Report_05", ProgramAction::Report, "frmReportB", "未銷帳（依班級）分析"},
    {"Report_06", ProgramAction::Report, "frmReportB", "未銷帳（依班別）分析"},
    {"Report_07", ProgramAction::Report, "frmReportB", "已銷帳（依學生）分析"},
    {"Report_08", ProgramAction::Report, "frmReportB", "已銷帳（依班級）分析"},
    {"Report_09", ProgramAction::Report, "frmReportB", "已銷帳（依班別）分析"},
    {"Report_10", ProgramAction::Report, "frmReportB", "依學校整體分析"},
    {"Report_11", ProgramAction::Report, "frmReportD", "每月學費計算資料分析"},
    {"Report_12", ProgramAction::Report, "frmReportC", "依繳費來源(便利超商、銀行、郵局、學校自收、總表)分析"},
    {"Report_13", ProgramAction::Report, "frmReportC", "依繳費來源（便利超商）分析"},
    {"Report_14", ProgramAction::Report, "frmReportC", "依繳費來源（自動轉帳＆銀行代收）分析"},
    {"Report_15", ProgramAction::Report, "frmReportC", "依繳費來源（郵局代收）分析"},
    {"Report_16", ProgramAction::Report, "frmReportC", "依繳費來源（總表）分析"},
    {"Report_21", ProgramAction::Report, "frmReportE", "依收費項目分析"},
    {"Report_19", ProgramAction::Report, "frmReportB", "學費代收明細表"},
    {"Report_20", ProgramAction::Report, "frmReportB", "Ovra銀行存摺對帳表"},
    {"Report_17", ProgramAction::Report, "frmReportB", "學校自收學費資料修改分析"},
    {"Report_18", ProgramAction::Report, "frmReportB", "班級學費已銷未銷總表"},
    {"QT11010", ProgramAction::Module, "", ""},
    {"QT11020", ProgramAction::Module, "", ""},
    {"QT11040", ProgramAction::Module, "", ""},
    {"QT11030", ProgramAction::Module, "", ""},
    {"QT11010_1", ProgramAction::Module, "", ""},
    {"QT91010", ProgramAction::Module, "", ""},
    {"QT91040", ProgramAction::Module, "", ""},
    {"QT91060", ProgramAction::Module, "", ""},
    {"QT91070", ProgramAction::Module, "", ""},
    {"QT91080", ProgramAction::Module, "", ""},
    {"QT91120", ProgramAction::Module, "", ""},
    {"QT91130", ProgramAction::Module, "", ""},
    {"QM11010", ProgramAction::Module, "", ""},
    {"QM11020", ProgramAction::Module, "", ""},
    {"QM11030", ProgramAction::Module, "", ""},
    {"QM11040", ProgramAction::Module, "", ""},
    {"QM91010", ProgramAction::Module, "", ""},
    {"QM91020", ProgramAction::Module, "", ""},
    {"ProgBackup", ProgramAction::Window, "frmBackUp", "系統備份"},
    {"ProgRestore", ProgramAction::Window, "frmRestore", "系統還原"},
    {"ProgUpdate", ProgramAction::Window, "frmSystemUpdate", "系統更新"},
    {"UserMaster", ProgramAction::Window, "frmUserMaster", "使用者資料"},
    {"UserProgFunc", ProgramAction::Rights, "frmUserProgFunc", "權限資料"},
};

// The address is read from the settings at each call, so a changed setting takes effect without a
// restart.
void OpenBusinessSite()
{
    OpenDocument(ReadSetting(QStringLiteral("VelmontBusinessAddress")));
}

}  // namespace

// Registering a name a second time replaces its earlier factory.
void RegisterWindow(const QString& windowName, WindowFactory factory)
{
    if (!factory)
        Factories().remove(windowName);
    else
        Factories().insert(windowName, std::move(factory));
}

bool IsWindowBuilt(const QString& windowName) { return Factories().contains(windowName); }

// A result of -1 means that nothing was shown, either because no factory is registered, which is
// told to the user, or because the factory returned null, which passes without a message here.
int OpenWindow(const QString& windowName, const QString& caption, QWidget* parent)
{
    const auto it = Factories().constFind(windowName);
    if (it == Factories().constEnd() || !*it) {
        ShowMessage(QStringLiteral("【") + caption + QStringLiteral("】此功能尚未完成，無法開啟！"), QStringLiteral("檢查"),
                    MsgPort::Icon::Information);
        return -1;
    }
    // The dialog belongs to this function from here on. A factory must return one made with new
    // that does not delete itself on closing, or the delete below would free it twice.
    QDialog* dialog = (*it)(parent);
    if (!dialog)
        return -1;
    // The result is taken before the dialog is deleted.
    const int result = ShowModal(dialog);
    delete dialog;
    return result;
}

// Searches the table row by row. An unknown id falls through to a default entry, whose action None
// makes DispatchProgram do nothing.
ProgramEntry ProgramEntryOf(const QString& progId)
{
    for (const Row& r : kTable) {
        if (progId == QLatin1String(r.id)) {
            ProgramEntry e;
            e.action = r.action;
            e.window = QString::fromLatin1(r.window);
            // Only reports fill rptTitle; the caption is filled for every row, so a report has the
            // same text in both.
            if (r.action == ProgramAction::Report)
                e.rptTitle = QString::fromUtf8(r.text);
            e.caption = QString::fromUtf8(r.text);
            return e;
        }
    }
    return {};
}

// Runs on the caller's thread and returns when the modal window or the outside program has
// finished. The menu serves as the parent of windows and is disabled only for outside programs.
void DispatchProgram(const QString& progId, QWidget* menu)
{
    if (progId.isEmpty())
        return;
    const ProgramEntry e = ProgramEntryOf(progId);
    switch (e.action) {
    case ProgramAction::None:
        return;
    case ProgramAction::Window:
        OpenWindow(e.window, e.caption, menu);
        return;
    case ProgramAction::CodeTable:
        // Set before OpenWindow, because the factory and the modal window both run inside that
        // call and the shared code window has no other sign here of which table is meant.
        gCurrentProgId = progId;
        OpenWindow(e.window, e.caption, menu);
        return;
    case ProgramAction::Report:
        // Both globals must be in place before the window is made. For Report_05, a factory
        // registered as "Report_05" is used first; otherwise the one for frmReportB is tried, and
        // if that is absent too the message names the report's title.
        gRptTitle = e.rptTitle;
        gRptID = progId;
        // A window that serves several reports registers itself under each report id whose
        // writer it has; the others keep saying they are not built.
        OpenWindow(IsWindowBuilt(progId) ? progId : e.window, e.rptTitle, menu);
        return;
    case ProgramAction::BusinessSite:
        OpenBusinessSite();
        return;
    case ProgramAction::FeeReceiveDownLoad: {
        bool ok = true;
        // Counts the bank rows with a real collection code, leaving out blank codes and 'SCH'.
        // With only an 'SCH' row the count is 0 and the import stays closed.
        const QString n = FetchSingleValue(QStringLiteral("Select Count(*) From CorpBankSetting ") +
                                               QStringLiteral(" Where CORP_CODE <> '' ") +
                                               QStringLiteral(" And CORP_CODE <> 'SCH' "),
                                           &ok);
        if (!ok || n.toDouble() < 1) {
            ShowMessage(QStringLiteral("無銀行提供的企業識別代碼，不能使用【代收管道收費檔案轉入】功能！"),
                        QStringLiteral("檢查"), MsgPort::Icon::Information);
            return;
        }
        OpenWindow(e.window, e.caption, menu);
        return;
    }
    case ProgramAction::Module:
        RunOutsideModule(progId, menu);
        return;
    case ProgramAction::Rights:
        OpenWindow(e.window, e.caption, menu);
        // OpenWindow returns only after the rights window has closed, so the reload sees what was
        // saved there. It runs whatever the window's result was.
        LoadUserPrograms();
        return;
    }
}

QString FindModuleProgram(const QString& progId)
{
    // An id with a path separator is refused, so the name can only match a file directly in the
    // program folder.
    if (progId.isEmpty() || progId.contains(QLatin1Char('/')) || progId.contains(QLatin1Char('\\')))
        return {};
    const QDir dir(ProgramFolder());
    const QStringList files = dir.entryList(QDir::Files | QDir::Executable);
    // The wanted names form the outer loop, so a file with the ending wins over one without: for
    // QT11010, "qt11010.exe" is taken before "QT11010", whatever the order of the listing.
    for (const QString& wanted : {progId + QStringLiteral(".EXE"), progId}) {
        for (const QString& f : files)
            if (f.compare(wanted, Qt::CaseInsensitive) == 0)
                return dir.filePath(f);
    }
    return {};
}

// For user A1, branch 001 and name School the result is "A1 A1 001 School " with its closing
// blank. Nothing is quoted; the name stands last, so blanks inside it do not shift the fields
// before it.
QString ModuleCommandLine(const QString& userId, const QString& branch, const QString& corpName)
{
    return userId + QLatin1Char(' ') + userId + QLatin1Char(' ') + branch + QLatin1Char(' ') + corpName +
           QLatin1Char(' ');
}

void RunOutsideModule(const QString& progId, QWidget* menu)
{
    // Disabled before the queries, so that the menu takes no clicks while they run; RunModuleFile
    // disables and enables it again for callers that come to it directly.
    if (menu)
        menu->setEnabled(false);
    // Max makes the query return one row even when the table is empty.
    const QString corpName = FetchSingleValue(QStringLiteral("Select Max(CORP_NAME_CHI) From CorpMaster "));
    const QString branch = FetchSingleValue(QStringLiteral("Select Max(BRANCH) From QTM00 "));
    RunModuleFile(FindModuleProgram(progId), ModuleCommandLine(gUserID, branch, corpName), menu);
    if (menu)
        menu->setEnabled(true);
}

void RunModuleFile(const QString& path, const QString& arguments, QWidget* menu)
{
    if (menu)
        menu->setEnabled(false);
    // Handles pending events, so the menu can be redrawn as disabled before the wait begins.
    QApplication::processEvents();
    // An empty path, meaning no program was found, skips the run and gives the same message as a
    // run that failed.
    if (path.isEmpty() || !RunAndWait(path, arguments))
        ShowMessage(QStringLiteral("檔案遺失，無法執行!"), QString(), MsgPort::Icon::Information);
    if (menu) {
        // Enabled before it is activated, since a disabled window cannot take keyboard input.
        menu->setEnabled(true);
        menu->activateWindow();
    }
}
