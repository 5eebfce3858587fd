/*
 * Sends program ids through DispatchProgram and compares what the fixture recorded: windows holds
 * each opened dialog with the globals it saw, and rec holds messages, opened addresses and modal
 * windows. A test first gives the windows it needs a factory, then dispatches, then compares whole
 * lists, so an extra window or message fails it too. The current program id, report title and
 * report id are globals that one dispatch leaves for the next, which makes the order of calls part
 * of the expected result. Module programs are played by a shell script that writes down its
 * arguments.
 */
#include "ListLoaders.h"
#include "LoginFixture.h"
#include "ProgramDispatch.h"

#include <QFile>
#include <QWidget>

namespace {

class Dispatch : public LoginFixture {
protected:
    void SetUp() override
    {
        LoginFixture::SetUp();
        gUserID = "ADMIN";
        // These globals outlive a test, and registerWindows builds them into the recorded window
        // name, so a leftover would change the expected strings.
        gCurrentProgId.clear();
        gRptTitle.clear();
        gRptID.clear();
        // the table is tested here, not which report writers exist: no report id has a window
        for (int i = 1; i <= 21; ++i)
            RegisterWindow(QStringLiteral("Report_%1").arg(i, 2, 10, QLatin1Char('0')), {});
    }
    // Handed to each dispatch as the parent; its enabled state shows whether a module run has
    // given the menu back.
    QWidget menu;
};

// Shorter than the table of ids below, because one window can serve several: eight ids open
// frmCodeMatain, and the frmReport windows share the report ids. The names are compared as spelled
// here.
const char* const kWindows[] = {
    "frmClassMaster", "frmClassAutoAdd", "frmStudentMaster", "frmStudentClass", "frmStudentUpload",
    "frmStudentDownLoad", "frmFeeResult", "frmFeeResultVirtualAcct", "frmFeePdfDownload", "frmFeeResultPrint",
    "frmFeeResultDownLoad", "frmFeeReceive", "frmFeeReceiveClass", "frmFeeReceiveUpdate", "frmFeeReceiveVirtualAcct",
    "frmCodeMatain", "frmReportA", "frmReportB", "frmReportC", "frmReportD", "frmReportE", "frmBackUp",
    "frmRestore", "frmSystemUpdate", "frmUserMaster", "frmUserProgFunc"};

}  // namespace

TEST_F(Dispatch, EveryIdOpensItsWindowWithItsHandOver)
{
    QStringList names;
    for (const char* n : kWindows)
        names << n;
    registerWindows(names);
    // FeeReceiveDownLoad opens its window only when a bank has a code; without this row that case
    // would give a message instead.
    exec("Insert Into CorpBankSetting (BANK_NO, CORP_CODE) Values ('950', '1234')");
    // The order of the rows matters. A code id sets gCurrentProgId and nothing later resets it, so
    // CodeReceive, the last of them, stays in every row after it. In the same way the title and id
    // of Report_18 stay in the rows from ProgBackup on. Moving or adding a row changes what the
    // rows behind it must expect.
    struct Case {
        const char* id;
        const char* shown;  // window|gCurrentProgId|gRptTitle|gRptID
    } cases[] = {
        {"ClassMaster", "frmClassMaster|||"},
        {"ClassAutoAdd", "frmClassAutoAdd|||"},
        {"StudentMaster", "frmStudentMaster|||"},
        {"StudentClass", "frmStudentClass|||"},
        {"StudentUpload", "frmStudentUpload|||"},
        {"StudentDownload", "frmStudentDownLoad|||"},
        {"FeeResult", "frmFeeResult|||"},
        {"FeeResultVirtualAcct", "frmFeeResultVirtualAcct|||"},
        {"FeePdfDownload", "frmFeePdfDownload|||"},
        {"FeeResultPrint", "frmFeeResultPrint|||"},
        {"FeeResultDownload", "frmFeeResultDownLoad|||"},
        {"FeeReceive", "frmFeeReceive|||"},
        {"FeeReceiveClass", "frmFeeReceiveClass|||"},
        {"FeeReceiveUpdate", "frmFeeReceiveUpdate|||"},
        {"FeeReceiveDownLoad", "frmFeeReceiveVirtualAcct|||"},
        {"CodeClassType", "frmCodeMatain|CodeClassType||"},
        {"CodeClassGrade", "frmCodeMatain|CodeClassGrade||"},
        {"CodeSexType", "frmCodeMatain|CodeSexType||"},
        {"CodeFee", "frmCodeMatain|CodeFee||"},
        {"CodeAdjust", "frmCodeMatain|CodeAdjust||"},
        {"CodeBank", "frmCodeMatain|CodeBank||"},
        {"CorpBankSetting", "frmCodeMatain|CorpBankSetting||"},
        {"CodeReceive", "frmCodeMatain|CodeReceive||"},
        {"Report_01", "frmReportA|CodeReceive|每日入帳表|Report_01"},
        {"Report_02", "frmReportA|CodeReceive|每月入帳表|Report_02"},
        {"Report_03", "frmReportA|CodeReceive|每期入帳表|Report_03"},
        {"Report_04", "frmReportB|CodeReceive|未銷帳（依學生）分析|Report_04"},
        {"Report_05", "frmReportB|CodeReceive|未銷帳（依班級）分析|Report_05"},
        {"Report_06", "frmReportB|CodeReceive|未銷帳（依班別）分析|Report_06"},
        {"Report_07", "frmReportB|CodeReceive|已銷帳（依學生）分析|Report_07"},
        {"Report_08", "frmReportB|CodeReceive|已銷帳（依班級）分析|Report_08"},
        {"Report_09", "frmReportB|CodeReceive|已銷帳（依班別）分析|Report_09"},
        {"Report_10", "frmReportB|CodeReceive|依學校整體分析|Report_10"},
        {"Report_11", "frmReportD|CodeReceive|每月學費計算資料分析|Report_11"},
        {"Report_12", "frmReportC|CodeReceive|依繳費來源(便利超商、銀行、郵局、學校自收、總表)分析|Report_12"},
        {"Report_13", "frmReportC|CodeReceive|依繳費來源（便利超商）分析|Report_13"},
        {"Report_14", "frmReportC|CodeReceive|依繳費來源（自動轉帳＆銀行代收）分析|Report_14"},
        {"Report_15", "frmReportC|CodeReceive|依繳費來源（郵局代收）分析|Report_15"},
        {"Report_16", "frmReportC|CodeReceive|依繳費來源（總表）分析|Report_16"},
        {"Report_21", "frmReportE|CodeReceive|依收費項目分析|Report_21"},
        {"Report_19", "frmReportB|CodeReceive|學費代收明細表|Report_19"},
        {"Report_20", "frmReportB|CodeReceive|Ovra銀行存摺對帳表|Report_20"},
        {"Report_17", "frmReportB|CodeReceive|學校自收學費資料修改分析|Report_17"},
        {"Report_18", "frmReportB|CodeReceive|班級學費已銷未銷總表|Report_18"},
        {"ProgBackup", "frmBackUp|CodeReceive|班級學費已銷未銷總表|Report_18"},
        {"ProgRestore", "frmRestore|CodeReceive|班級學費已銷未銷總表|Report_18"},
        {"ProgUpdate", "frmSystemUpdate|CodeReceive|班級學費已銷未銷總表|Report_18"},
        {"UserMaster", "frmUserMaster|CodeReceive|班級學費已銷未銷總表|Report_18"},
        {"UserProgFunc", "frmUserProgFunc|CodeReceive|班級學費已銷未銷總表|Report_18"},
    };
    for (const Case& c : cases) {
        // Emptied for each id, so that the comparison proves exactly one window per dispatch.
        windows.clear();
        DispatchProgram(c.id, &menu);
        EXPECT_EQ(windows, QStringList({QString::fromUtf8(c.shown)})) << c.id;
    }
    EXPECT_TRUE(rec.texts().filter("message").isEmpty());
    // Messages are recorded in the same list, so an id that only said something would stand out by
    // its kind.
    for (const auto& s : rec.shown)
        EXPECT_EQ(s.kind, "modal");
}

TEST_F(Dispatch, IdsWithoutAWindowOrAnEntry)
{
    // Not built yet: a message and nothing opens.
    DispatchProgram("Report_06", &menu);
    DispatchProgram("Report_05", &menu);
    // The message names the report by its title from the table, not by its id, and the list keeps
    // the order of the calls.
    EXPECT_EQ(rec.texts(), QStringList({"【未銷帳（依班別）分析】此功能尚未完成，無法開啟！", "【未銷帳（依班級）分析】此功能尚未完成，無法開啟！"}));
    EXPECT_TRUE(windows.isEmpty());
    rec.clear();
    // Compared exactly: a lower-case id or an unknown one does nothing.
    registerWindows({"frmClassMaster"});
    // frmClassMaster has a factory by now, so silence here comes from the id and not from a window
    // that cannot open.
    DispatchProgram("classmaster", &menu);
    DispatchProgram("Nothing", &menu);
    DispatchProgram("", &menu);
    EXPECT_TRUE(rec.shown.isEmpty());
}

// A window serving several reports opens only for the report ids it registered.
TEST_F(Dispatch, AReportWindowOpensForTheIdsItRegistered)
{
    // The report id itself serves as the window name and replaces the empty factory from SetUp;
    // frmReportB has no factory here, so Report_06 has nothing to open.
    registerWindows({"Report_05"});
    DispatchProgram("Report_05", &menu);
    DispatchProgram("Report_06", &menu);
    // The second field is empty because a report sets the title and the report id but leaves
    // gCurrentProgId alone.
    EXPECT_EQ(windows, QStringList({"Report_05||未銷帳（依班級）分析|Report_05"}));
    EXPECT_EQ(rec.texts().filter("此功能尚未完成"), QStringList({"【未銷帳（依班別）分析】此功能尚未完成，無法開啟！"}));
}

TEST_F(Dispatch, BusinessSiteOpensThroughTheDesktop)
{
    DispatchProgram("StudBankUpload", &menu);
    DispatchProgram("FeeBankUpload", &menu);
    // Both ids lead to the business address in the settings file that LoginFixture::SetUp writes,
    // so the two must change together.
    EXPECT_EQ(rec.opened, QList<QUrl>({QUrl("https://biz.velmont.example/"), QUrl("https://biz.velmont.example/")}));
    EXPECT_EQ(rec.texts(), QStringList({"https://biz.velmont.example/", "https://biz.velmont.example/"}));  // no message
}

TEST_F(Dispatch, PaymentImportNeedsABankCode)
{
    registerWindows({"frmFeeReceiveVirtualAcct"});
    // Neither row lifts the refusal: the first does not count although its code is filled, and the
    // second has NULL.
    exec("Insert Into CorpBankSetting (BANK_NO, CORP_CODE) Values ('SCH', 'SCH'), ('950', NULL)");
    DispatchProgram("FeeReceiveDownLoad", &menu);
    EXPECT_EQ(rec.texts(), QStringList({"無銀行提供的企業識別代碼，不能使用【代收管道收費檔案轉入】功能！"}));
    EXPECT_TRUE(windows.isEmpty());
    exec("Update CorpBankSetting Set CORP_CODE = '1234' Where BANK_NO = '950'");
    gAutoTransfer = false;
    DispatchProgram("FeeReceiveDownLoad", &menu);
    EXPECT_EQ(windows.size(), 1);
}

TEST_F(Dispatch, RightsWindowReloadsTheProgramList)
{
    exec("Insert Into ProgMaster Values ('Fee', 1, 'FeeResult', '學費計算資料')");
    LoadUserPrograms();
    // No rights yet gives an upper bound of 0; the entries themselves start at 1.
    EXPECT_EQ(UBound(gProgID), 0);
    // The right is written while the window is being made, after the list was loaded. It can reach
    // gProgID only if the dispatch loads the list again afterwards.
    RegisterWindow("frmUserProgFunc", [this](QWidget*) {
        ExecWrite("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('ADMIN', 'FeeResult', 'Q')");
        return new QDialog;
    });
    // RegisterWindow was called directly, so the name is noted by hand for TearDown to remove the
    // factory, which holds this fixture's pointer.
    registered << "frmUserProgFunc";
    DispatchProgram("UserProgFunc", &menu);
    EXPECT_EQ(gProgID.value(1), "FeeResult");
}

TEST_F(Dispatch, ModuleProgramsAreFoundAndWaitedFor)
{
    exec("Insert Into CorpMaster (CORP_NO, CORP_NAME_CHI) Values ('00', 'X')");
    exec("Insert Into QTM00 (BRANCH) Values ('AA')");
    const QString out = tmp.file("args.txt");
    // The script ends each argument with a bar, which shows where one stops and the next begins.
    writeFile("ExeFile/qt11010.exe", ("#!/bin/sh\nprintf '%s|' \"$@\" > '" + out + "'\n").toUtf8());
    // A newly written file is not executable, and the script could not be started without this.
    QFile::setPermissions(root + "/ExeFile/qt11010.exe", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(FindModuleProgram("QT11010"), root + "/ExeFile/qt11010.exe");
    // The line ends in a blank, yet the module below receives four arguments and no empty fifth
    // one.
    EXPECT_EQ(ModuleCommandLine("ADMIN", "AA", "X"), "ADMIN ADMIN AA X ");
    DispatchProgram("QT11010", &menu);
    // Reading at once works only because the dispatch returns after the module has finished.
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("ADMIN|ADMIN|AA|X|"));
    EXPECT_TRUE(menu.isEnabled());
    EXPECT_TRUE(rec.shown.isEmpty());

    // Missing module: the message once, the menu usable again.
    DispatchProgram("QM11020", &menu);
    EXPECT_EQ(rec.texts(), QStringList({"檔案遺失，無法執行!"}));
    EXPECT_EQ(rec.shown[0].title, "Quillmeade");
    EXPECT_TRUE(menu.isEnabled());
    // Every module id of the table starts a module.
    for (const char* id : {"QT11020", "QT11040", "QT11030", "QT11010_1", "QT91010", "QT91040", "QT91060", "QT91070",
                           "QT91080", "QT91120", "QT91130", "QM11010", "QM11030", "QM11040", "QM91010", "QM91020"})
        EXPECT_EQ(ProgramEntryOf(id).action, ProgramAction::Module) << id;
}
