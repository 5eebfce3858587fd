/*
 * Runs the menu's start checks and the login preparations against a file server that is mostly
 * just a folder under root. A test lays out server files, installed files and table rows, queues
 * the answers to the questions it expects, runs a check, and then looks at the recorded texts and
 * windows, at ended, and at what is left in the work folders. Answers must be queued before the
 * check that asks; with none queued the question counts as answered Yes. The two checks are tried
 * alone first and then together through RunMenuStartChecks, where they share one time limit.
 */
#include "Folders.h"
#include "LoginFixture.h"
#include "LoginPrep.h"
#include "MenuStartChecks.h"
#include "RemoteChannel.h"
#include "ServerFiles.h"
#include "ProgramDispatch.h"
#include "basDate.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <functional>

namespace {

class MenuStart : public LoginFixture {
protected:
    void SetUp() override
    {
        LoginFixture::SetUp();
        // Needs the settings file that the base has just written; the work folders are made after
        // the paths are known.
        InitServerPaths();
        EnsureWorkFolders();
        // Names the institution whose own descriptor is skipped below; with an empty number the
        // update check does not look at all.
        gLoginUnifNo = "12345678";
        gUserID = "ADMIN";
    }
    QString server(const QString& relative) { return root + "/FileServer/" + relative; }
    QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files); }
};

}  // namespace

TEST_F(MenuStart, UpdateIsOfferedOnlyForANewerDescriptor)
{
    registerWindows({"frmSystemUpdate"});
    const QString upd = "FileServer/Fendrel/Data/系統更新/";
    // The blank line and the spaces around the version do not count: it still equals the installed
    // 20240301.
    writeFile(upd + "Dovura.txt", "\r\n  20240301 \r\nfiles\r\n");
    writeFile(upd + "Corp.txt", "20240101\r\n");
    writeFile(upd + "Only_12345678.txt", "99999999\r\n");  // for this institution: skipped
    writeFile("更新/本機/Dovura.txt", "20240301\r\n");
    // Installed is newer than the server's 20240101, which is no update either.
    writeFile("更新/本機/Corp.txt", "20240102\r\n");
    // Left from an earlier run; the check has to clear it even when it finds nothing to offer.
    writeFile("更新/伺服器/stale.txt", "x");
    CheckProgramUpdates();
    EXPECT_TRUE(rec.shown.isEmpty()) << rec.texts().join('|').toStdString();
    EXPECT_TRUE(filesIn(gUpdServerDir).isEmpty());

    // One higher than the installed 20240301, which is enough for the question.
    writeFile(upd + "Dovura.txt", "20240302\r\n");
    rec.answers.enqueue(MsgPort::Answer::No);
    CheckProgramUpdates();
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.shown[0].text, "有更新的程式，是否要更新？");
    EXPECT_EQ(rec.shown[0].title, "檢查");
    EXPECT_EQ(rec.shown[0].buttons, MsgPort::Buttons::YesNo);
    EXPECT_TRUE(windows.isEmpty());
    // The fetched descriptors are removed after a No as well.
    EXPECT_TRUE(filesIn(gUpdServerDir).isEmpty());

    // A descriptor that is not installed at all is an update; Yes opens the update window.
    QFile::remove(root + "/更新/本機/Dovura.txt");
    // Lower than any version used above, so only the missing installed file can make it an update.
    writeFile(upd + "Dovura.txt", "1\r\n");
    rec.clear();
    CheckProgramUpdates();
    EXPECT_EQ(rec.texts(), QStringList({"有更新的程式，是否要更新？", "frmSystemUpdate|||"}));
    EXPECT_EQ(windows.size(), 1);
    EXPECT_TRUE(ended.isEmpty());
}

// A descriptor is a few short lines: past 64 KiB it is none, and the server that gives it has
// failed the check.
TEST_F(MenuStart, ADescriptorPastItsLimitIsTheServersFailure)
{
    struct Case {
        const char* name;
        qsizetype size;
        QStringList said;
    } cases[] = {
        {"64 KiB", 65536, {"有更新的程式，是否要更新？"}},
        {"one byte more", 65537, {gServerAddr + "(Error)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One digit, size - 3 zeros and two line end bytes give exactly the size: 65533 zeros for
        // 65536 bytes.
        writeFile("FileServer/Fendrel/Data/系統更新/Dovura.txt", "2" + QByteArray(c.size - 3, '0') + "\r\n");
        rec.clear();
        rec.answers.enqueue(MsgPort::Answer::No);
        // The result tells whether the server passed the check, not what was answered: at the
        // limit it is true in spite of the No.
        EXPECT_EQ(CheckProgramUpdates(), c.size == 65536);
        EXPECT_EQ(rec.texts(), c.said);
        EXPECT_TRUE(filesIn(gUpdServerDir).isEmpty());
        EXPECT_TRUE(ended.isEmpty());
    }
}

TEST_F(MenuStart, EmptyUnifiedNumberFetchesNothing)
{
    // Nothing is installed, so this descriptor would be offered if the check looked.
    writeFile("FileServer/Fendrel/Data/系統更新/Dovura.txt", "20240302\r\n");
    gLoginUnifNo.clear();
    CheckProgramUpdates();
    EXPECT_TRUE(rec.shown.isEmpty());
}

// The start's checks are conveniences: a server they cannot reach is said, and the program goes on.
TEST_F(MenuStart, AnUnreachableServerIsSaidAndTheProgramGoesOn)
{
    // A folder that is never created, so the listing itself fails.
    gServerAddr = QUrl::fromLocalFile(root + "/NoServer").toString();
    EXPECT_FALSE(CheckProgramUpdates());
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.shown[0].text, gServerAddr + "(Error)");
    EXPECT_EQ(rec.shown[0].title, "檢查");
    EXPECT_TRUE(ended.isEmpty());
}

TEST_F(MenuStart, HostileServerNameIsRefused)
{
    // A loopback FTP server whose listing also names "../evil.txt".
    QProcess ftp;
    // The first argument after the script is the folder served; the others are names added to its
    // listings, one with a slash and one with a backslash.
    ftp.start("/usr/bin/python3", {QStringLiteral(DOVURA_SOURCE_DIR "/tests/platform/remote/ftp_server.py"),
                                   root + "/FileServer", "../evil.txt", "..\\evil2.txt"});
    ASSERT_TRUE(ftp.waitForStarted(5000) && ftp.waitForReadyRead(10000));
    // The server prints the port it was given as its first line, and the address can be built only
    // after that.
    const int port = ftp.readLine().trimmed().toInt();
    writeFile("FileServer/Fendrel/Data/系統更新/Dovura.txt", "2\r\n");
    // Lies one folder above the listed one, so that "../evil.txt" names a file that really exists
    // on the server.
    writeFile("FileServer/Fendrel/Data/evil.txt", "bad\r\n");
    gServerAddr = QStringLiteral("ftp://127.0.0.1:%1/").arg(port);
    rec.answers.enqueue(MsgPort::Answer::No);
    CheckProgramUpdates();
    ftp.kill();
    ftp.waitForFinished();
    EXPECT_EQ(rec.texts(), QStringList({"有更新的程式，是否要更新？"}));  // Dovura.txt is not installed
    // Followed as given, the name would lead out of the fetch folder into its parent, which is
    // where these lines look.
    EXPECT_FALSE(QFile::exists(root + "/更新/evil.txt"));
    EXPECT_FALSE(QFile::exists(root + "/更新/evil2.txt"));
    EXPECT_TRUE(ended.isEmpty());
}

TEST_F(MenuStart, PaymentFilesAreOfferedAndRemovedAgain)
{
    registerWindows({"frmFeeReceiveVirtualAcct"});
    exec("Insert Into FeeResult (STUD_NO, FEE_AMT) Values ('S1', 100)");
    // The same bank code twice still leads to one question, and the empty code of the other bank
    // adds none.
    exec("Insert Into CorpBankSetting (BANK_NO, CORP_CODE) Values ('950', '1234'), ('950', '1234'), ('951', '')");
    exec("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('ADMIN', 'FeeReceiveDownLoad', 'U')");
    writeFile("FileServer/Fendrel/1234/PAY0601.txt", "a");
    writeFile("FileServer/Fendrel/1234/PAY0501.txt", "b");
    // Already imported, so of the two files on the server only PAY0601.txt is new.
    writeFile("銷帳資料/已銷帳資料/PAY0501.txt", "b");

    rec.answers.enqueue(MsgPort::Answer::No);
    OfferWriteOffImport();
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.shown[0].text, "有新的銷帳資料，是否要立即轉入？");
    EXPECT_EQ(rec.shown[0].title, "銷帳資料檢查");
    // The file fetched for the look is removed on No; otherwise it would no longer be new at the
    // next start.
    EXPECT_TRUE(filesIn(gVelmontPayDir).isEmpty());
    EXPECT_TRUE(windows.isEmpty());

    // Asked again at the next start; Yes opens the import with the automatic flag.
    RegisterWindow("frmFeeReceiveVirtualAcct", [](QWidget*) {
        auto* d = new QDialog;
        // Read while the window is being made, the only time the flag is expected to be set; it is
        // false again below.
        d->setObjectName(gAutoTransfer ? "auto" : "manual");
        return d;
    });
    rec.clear();
    OfferWriteOffImport();
    EXPECT_EQ(rec.texts(), QStringList({"有新的銷帳資料，是否要立即轉入？", "auto"}));
    EXPECT_EQ(windows, QStringList({"auto"}));
    EXPECT_FALSE(gAutoTransfer);
    // This window imports nothing, and the fetched file is still removed once it has closed.
    EXPECT_TRUE(filesIn(gVelmontPayDir).isEmpty());
    EXPECT_EQ(filesIn(gVelmontDoneDir), QStringList({"PAY0501.txt"}));
}

TEST_F(MenuStart, NoOfferWithoutRightsOrFeeResults)
{
    exec("Insert Into CorpBankSetting (BANK_NO, CORP_CODE) Values ('950', '1234')");
    writeFile("FileServer/Fendrel/1234/PAY0601.txt", "a");
    OfferWriteOffImport();  // no fee results
    exec("Insert Into FeeResult (STUD_NO, FEE_AMT) Values ('S1', 100)");
    exec("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('ADMIN', 'FeeReceiveDownLoad', 'Q')");
    OfferWriteOffImport();  // no A, U or D
    // Nothing was cleared in between, so this covers both calls.
    EXPECT_TRUE(rec.shown.isEmpty());
    EXPECT_TRUE(filesIn(gVelmontPayDir).isEmpty());
}

TEST_F(MenuStart, LoginPreparations)
{
    // A fixed clock makes the stamps predictable: 20240510 and 093000.
    SetDateClock([] { return QDateTime(QDate(2024, 5, 10), QTime(9, 30, 0)); });
    // A class that ends today stays open, one that ended yesterday is closed even with an empty
    // flag, and one without an end date is left alone.
    exec("Insert Into ClassMaster (CLASS_NO, END_DATE, END_YN, MODIFY_ID, MODIFY_DATE, MODIFY_TIME) Values "
         "('TODAY', '20240510', 'N', 'X', 'd', 't'), ('PAST', '20240509', '', 'X', 'd', 't'), "
         "('NULL', NULL, 'N', 'X', 'd', 't'), ('DONE', '20200101', 'Y', 'X', 'd', 't')");
    CloseExpiredClasses();
    // The stamps show which rows were written: PAST turns from Xdt into X20240510093000, keeping
    // its MODIFY_ID, while DONE was closed before and keeps its old stamp.
    EXPECT_EQ(fetch("Select group_concat(CLASS_NO || ':' || END_YN || ':' || MODIFY_ID || MODIFY_DATE || MODIFY_TIME, ' ') From ClassMaster"),
              "TODAY:N:Xdt PAST:Y:X20240510093000 NULL:N:Xdt DONE:Y:Xdt");

    exec("Insert Into CodeFee (FEE_CODE, FEE_DESC) Values ('01', '學費')");
    QStringList asked;
    NormaliseBankSettings([&](const QString& id) { asked << id; });
    // Run twice on purpose: the fee row must exist once, or the query would return two joined by a
    // comma, while the callback is asked for its four ids on each run.
    NormaliseBankSettings([&](const QString& id) { asked << id; });
    EXPECT_EQ(fetch("Select group_concat(FEE_CODE || FEE_DESC || PERD_TYPE || ENTRY_ID || ENTRY_DATE || ENTRY_TIME, ',') "
                    "From CodeFee Where FEE_CODE = '00A'"),
              "00A取消前期餘額1Admin20240510093000");
    EXPECT_EQ(asked, QStringList({"ClassAutoAdd", "Report_17", "Report_18", "FeeReceiveClass",
                                  "ClassAutoAdd", "Report_17", "Report_18", "FeeReceiveClass"}));

    exec("Insert Into CorpBankSetting (BANK_NO, CORP_CODE) Values ('951', '')");
    DetectSecondBank();
    EXPECT_FALSE(gHasOvraCode);
    exec("Update CorpBankSetting Set CORP_CODE = 'OV' Where BANK_NO = '951'");
    DetectSecondBank();
    EXPECT_TRUE(gHasOvraCode);
    // The clock is global and would otherwise stay fixed for later tests.
    SetDateClock({});
    EXPECT_TRUE(rec.shown.isEmpty());
}

TEST_F(MenuStart, BrandPictureOnlyWhenInstalled)
{
    EXPECT_EQ(BrandPicturePath("登入.jpg"), QString());
    // Written after the first call, so the second also shows that a missing picture is not
    // remembered.
    writeFile("Kestova/登入.jpg", "x");
    EXPECT_EQ(BrandPicturePath("登入.jpg"), root + "/Kestova/登入.jpg");
}

TEST_F(MenuStart, TheStartsTwoChecksShareOneShortTime)
{
    exec("Insert Into FeeResult (STUD_NO, FEE_AMT) Values ('S1', 100)");
    exec("Insert Into CorpBankSetting (BANK_NO, CORP_CODE) Values ('950', '1234')");
    exec("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('ADMIN', 'FeeReceiveDownLoad', 'U')");
    writeFile("FileServer/Fendrel/1234/PAY0601.txt", "a");
    // Rewrites only the file, without InitServerPaths: the limit is read when the checks run.
    auto settings = [this](const QByteArray& seconds) {
        writeFile("ExeFile/Dovura.ini",
                  "[Settings]\nServerAddress=file:FileServer\nVelmontBankNo=950\nOvraBankNo=951\n"
                  "StartCheckTimeoutSeconds=" + seconds + "\n");
    };
    int tries = 0;
    std::function<bool()> server;
    // Called for each try, and false makes that try fail. It looks up server at the time of the
    // call, so each part of the test can swap the behaviour without setting the filter again.
    Remote::setTryFilter([&](int) {
        ++tries;
        return server();
    });

    // Each try stalls 300 ms and fails: a second holds four at most (ten without the limit);
    // the check fails, is said once, and the payment offer is not made.
    settings("1");
    server = [] {
        QThread::msleep(300);
        return false;
    };
    RunMenuStartChecks();
    EXPECT_GE(tries, 1);
    // Tries start at about 0, 300, 600 and 900 ms; a fifth would start at 1200 ms, past the
    // second.
    EXPECT_LE(tries, 4);
    EXPECT_EQ(rec.texts(), QStringList({gServerAddr + "(Error)"}));
    EXPECT_TRUE(ended.isEmpty());
    EXPECT_TRUE(filesIn(gVelmontPayDir).isEmpty());

    // The update list takes 2.5 of 3 seconds: the payment probe has what is left, one try of
    // its second-long tries (three of its own).
    settings("3");
    // Must restart at 0, because the server below knows the update listing by its being try number
    // 1. The server has no descriptor yet, so that listing is the update check's only try.
    tries = 0;
    int paymentTries = 0;
    server = [&] {
        if (tries == 1) {
            QThread::msleep(2500);
            return true;
        }
        ++paymentTries;
        QThread::msleep(1000);
        return false;
    };
    rec.clear();
    RunMenuStartChecks();
    // The one try starts with about half a second left and ends after the limit, so no second one
    // follows.
    EXPECT_LE(paymentTries, 1);
    EXPECT_EQ(rec.texts(), QStringList({gServerAddr + "(Error)"}));
    EXPECT_TRUE(ended.isEmpty());
    EXPECT_TRUE(filesIn(gVelmontPayDir).isEmpty());

    // The update window the check opens fetches program files without that limit.
    settings("1");
    writeFile("FileServer/Fendrel/Data/系統更新/Dovura.txt", "2\r\n");
    int windowTries = 0;
    // Keeps the check's own tries quick and successful until its window is being made, when the
    // factory turns the server slow.
    bool slow = false;
    server = [&] {
        if (!slow)
            return true;
        QThread::msleep(100);
        return false;
    };
    RegisterWindow("frmSystemUpdate", [&](QWidget*) {
        slow = true;
        tries = 0;
        QStringList files;
        QString status;
        ListServerFolder(gSrvUpdateDir, "txt", files, status);
        windowTries = tries;
        return new QDialog;
    });
    rec.clear();
    rec.answers.enqueue(MsgPort::Answer::Yes);
    EXPECT_TRUE(CheckProgramUpdates());
    // Ten failing tries of 100 ms take a whole second, as long as the check's entire limit, so a
    // listing still bound by it would stop short of ten.
    EXPECT_EQ(windowTries, 10);
    // The factory and the filter refer to locals of this test, and TearDown does not know this
    // name, so both are taken out here.
    RegisterWindow("frmSystemUpdate", {});
    Remote::setTryFilter({});
}

// With no server set the start looks at nothing and says nothing; with one, a notice is up while
// each look waits on it.
TEST_F(MenuStart, NoLookWithoutAServerAndANoticeWhileALookWaits)
{
    exec("Insert Into FeeResult (STUD_NO, FEE_AMT) Values ('S1', 100)");
    exec("Insert Into CorpBankSetting (BANK_NO, CORP_CODE) Values ('950', '1234')");
    exec("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('ADMIN', 'FeeReceiveDownLoad', 'U')");
    writeFile("FileServer/Fendrel/Data/系統更新/Dovura.txt", "2\r\n");
    writeFile("FileServer/Fendrel/1234/PAY0601.txt", "a");
    // Files, rows and rights for both offers are in place, so the empty address alone keeps the
    // start silent.
    gServerAddr.clear();
    RunMenuStartChecks();
    EXPECT_TRUE(rec.shown.isEmpty()) << rec.texts().join('|').toStdString();
    EXPECT_TRUE(rec.notices.isEmpty());
    EXPECT_TRUE(filesIn(gVelmontPayDir).isEmpty());
    EXPECT_TRUE(ended.isEmpty());

    // Takes the address from the settings file again.
    InitServerPaths();
    rec.answers.enqueue(MsgPort::Answer::No);
    rec.answers.enqueue(MsgPort::Answer::No);
    RunMenuStartChecks();
    EXPECT_EQ(rec.texts(), QStringList({"有更新的程式，是否要更新？", "有新的銷帳資料，是否要立即轉入？"}));
    // An empty text stands for the notice being taken down, so each of the two looks leaves one
    // pair.
    EXPECT_EQ(rec.notices, QStringList({"正在連線檔案伺服器，請稍候……", "", "正在連線檔案伺服器，請稍候……", ""}));
}
