/*
 * Runs the login window, the single-instance start-up check and the menu as one chain, and checks
 * the boxes shown, the database rows left behind and the globals set. The login tests prepare
 * tables and files through the fixture, call handOver, build a frmLogin and then read the outcome
 * from rec, ended and new queries. Most logins go through CheckLogin alone; Enter in the password
 * box or lblLOGIN_Click carries on to the menu. Boxes land in rec unless the message port is set
 * to null, which brings up real ones, so the tests that do this put rec back before they end.
 */
#include "LockFiles.h"
#include "LoginFixture.h"
#include "PasswordHash.h"
#include "SingleInstance.h"
#include "StartUp.h"
#include "frmLogin.h"
#include "frmMenu.h"
#include "ListLoaders.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

class Login : public LoginFixture {
protected:
    // Types into the login window and presses Enter in the password box.
    bool tryLogin(frmLogin& w, const QString& user, const QString& password)
    {
        // The fields are looked up by object name, so a renamed field in the window yields a null
        // pointer here and crashes the next lines.
        auto* id = w.findChild<QLineEdit*>("txtUSER_ID");
        auto* pswd = w.findChild<QLineEdit*>("txtPSWD");
        id->setText(user);
        pswd->setText(password);
        // The call stops at the check itself: even after a success the login window is still
        // visible, so several attempts can share one window.
        return w.CheckLogin();
    }
    QString tableState()
    {
        // In SQL, joining text with NULL gives NULL, and group_concat skips NULLs. The ifnull
        // keeps rows without a flag in the snapshot, for example NEW=pw/-. A row whose password is
        // NULL is left out, and would appear as soon as something wrote a password to it.
        return fetch("Select group_concat(USER_ID || '=' || USER_PSWD || '/' || ifnull(ACTV_YN,'-'), ',') From UserMaster") +
               "|" + fetch("Select Count(*) From ProgMaster") + "|" + fetch("Select Count(*) From VersionUpdate");
    }
};

}  // namespace

TEST_F(Login, RefusalsLeaveEverythingAsItWas)
{
    seedSchool("Secret");
    // One row for each odd state: OLD is inactive, NEW has no flag at all, NULLPW has no password,
    // and the doubled quotes store the id O'K with the password a'b.
    exec("Insert Into UserMaster (USER_ID, USER_PSWD, ACTV_YN) Values ('OLD', 'pw', 'N'), ('NEW', 'pw', NULL), "
         "('NULLPW', NULL, 'Y'), ('O''K', 'a''b', 'Y')");
    // Taken before the window is built, so the comparison at the end also covers what loading the
    // window does to these tables.
    const QString before = tableState();
    handOver();
    frmLogin w;
    ASSERT_TRUE(w.loaded());
    w.show();
    // Each row names the box text and the field that must get the focus. A NULL flag (new) and a
    // NULL password (nullpw, even against an empty entry) both give the wrong-password text; the
    // expired text belongs to a flag of N. The last row would match if the input were pasted into
    // the SQL.
    struct Case {
        const char* user;
        const char* pswd;
        const char* message;
        const char* focus;
    } cases[] = {
        {"  ", "x", "請輸入帳號", "txtUSER_ID"},
        {"nobody", "Secret", "無此帳號密碼，請重新輸入！", "txtUSER_ID"},
        {"admin", "wrong", "密碼錯誤，請重新輸入！", "txtPSWD"},
        {"old", "pw", "此帳號已失效，請重新輸入！", "txtUSER_ID"},
        {"new", "pw", "密碼錯誤，請重新輸入！", "txtPSWD"},
        {"nullpw", "", "密碼錯誤，請重新輸入！", "txtPSWD"},
        {"x' Or '1'='1", "x' Or '1'='1", "無此帳號密碼，請重新輸入！", "txtUSER_ID"},
    };
    for (const Case& c : cases) {
        rec.clear();
        EXPECT_FALSE(tryLogin(w, c.user, c.pswd)) << c.user;
        // An assertion that stops the test, because the next lines read element 0 of the list.
        ASSERT_EQ(rec.shown.size(), 1) << c.user;
        EXPECT_EQ(rec.shown[0].text, QString::fromUtf8(c.message)) << c.user;
        EXPECT_EQ(rec.shown[0].title, "檢查");
        // With no focus widget the name becomes an empty string, so the case fails with a message
        // instead of crashing.
        EXPECT_EQ(w.focusWidget() ? w.focusWidget()->objectName() : QString(), c.focus) << c.user;
    }
    // The global holds the last id typed, in upper case, although that login was refused. A filled
    // gUserID is therefore no proof of a login.
    EXPECT_EQ(gUserID, "X' OR '1'='1");
    // A quote in the id and the password is matched literally.
    rec.clear();
    EXPECT_TRUE(tryLogin(w, "o'k", "A'B"));
    EXPECT_TRUE(ended.isEmpty());
    EXPECT_TRUE(w.isVisible());
    // Only the matched clear rows became hashes; nothing else changed.
    EXPECT_TRUE(fetch("Select USER_PSWD From UserMaster Where USER_ID='O''K'").startsWith("$y$"));
    // The successful login replaced the clear password by a hash, so the clear text is put back
    // before the snapshots are compared.
    exec("Update UserMaster Set USER_PSWD = 'a''b' Where USER_ID = 'O''K'");
    EXPECT_EQ(tableState(), before);
}

TEST_F(Login, ThePasswordShowsAsStars)
{
    seedSchool("Secret");
    handOver();
    frmLogin w;
    ASSERT_TRUE(w.loaded());
    w.show();
    auto* pswd = w.findChild<QLineEdit*>("txtPSWD");
    EXPECT_EQ(pswd->echoMode(), QLineEdit::Password);
    // The mask character belongs to the style, not to the line edit. The field is passed along so
    // that a style can answer for this one widget.
    EXPECT_EQ(pswd->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, pswd), int('*'));
}

TEST_F(Login, EmptyInstitutionRefusesEveryLogin)
{
    // seedSchool is left out here. The account is active and the password correct, so the refusal
    // has to come from the absent school data.
    exec("Insert Into UserMaster (USER_ID, USER_PSWD, ACTV_YN) Values ('Admin', '0000', 'Y')");
    handOver();
    frmLogin w;
    EXPECT_FALSE(tryLogin(w, "Admin", "0000"));
    EXPECT_EQ(rec.texts(), QStringList({"安裝不完整（缺園所基本資料），請移除本系統，然後重新安裝！"}));
}

TEST_F(Login, ClearPasswordIsAcceptedOnceAndRewrittenAsHash)
{
    seedSchool("Secret");
    handOver();
    frmLogin w;
    // Blanks around both entries are dropped and letter case is ignored: " sECRET " matches the
    // stored Secret, and " admin " becomes ADMIN.
    EXPECT_TRUE(tryLogin(w, " admin ", " sECRET "));
    EXPECT_EQ(gUserID, "ADMIN");
    const QString stored = fetch("Select USER_PSWD From UserMaster Where USER_ID='Admin'");
    EXPECT_TRUE(IsPasswordHash(stored)) << stored.toStdString();
    EXPECT_FALSE(stored.contains("ecret", Qt::CaseInsensitive));
    // The hash keeps the rule: trimmed, letter case ignored.
    EXPECT_TRUE(tryLogin(w, "ADMIN", "secret"));
    // A login against a hash must leave it untouched. Hashing again with a new salt would give a
    // different string and fail here.
    EXPECT_EQ(fetch("Select USER_PSWD From UserMaster Where USER_ID='Admin'"), stored);
    EXPECT_FALSE(tryLogin(w, "ADMIN", "secret2"));
    EXPECT_TRUE(rec.texts().join("").indexOf("ecret") < 0);
}

TEST_F(Login, FailedHashRewriteShowsNeitherPasswordNorHash)
{
    seedSchool("Secret");
    // The trigger aborts updates of UserMaster while reads still work, so the password check
    // succeeds and just the rewrite fails.
    exec("Create Trigger NoRewrite Before Update On UserMaster Begin Select Raise(Abort, 'locked'); End");
    handOver();
    frmLogin w;
    // The login goes on with the clear row; the failure box names the statement without the value.
    EXPECT_TRUE(tryLogin(w, "admin", "Secret"));
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_TRUE(rec.shown[0].text.contains("Update UserMaster Set USER_PSWD = ?")) << rec.shown[0].text.toStdString();
    EXPECT_FALSE(rec.shown[0].text.contains("$y$j"));  // a hash, not the statement's own pattern
    EXPECT_FALSE(rec.shown[0].text.contains("ecret", Qt::CaseInsensitive));
    EXPECT_EQ(fetch("Select USER_PSWD From UserMaster Where USER_ID='Admin'"), "Secret");
    // Pair 2 is usable again afterwards.
    exec("Drop Trigger NoRewrite");
    // The failed rewrite left the clear password in place, so the next login gets a second chance
    // and now stores the hash.
    EXPECT_TRUE(tryLogin(w, "admin", "Secret"));
    EXPECT_TRUE(IsPasswordHash(fetch("Select USER_PSWD From UserMaster Where USER_ID='Admin'")));
}

TEST_F(Login, DuplicateIdKeepsItsOtherClearPassword)
{
    seedSchool();
    // DUP has two different passwords, one of them on an inactive row. TWO has the same password
    // twice, differing in letter case alone.
    exec("Insert Into UserMaster (USER_ID, USER_PSWD, ACTV_YN) Values ('DUP', 'first', 'Y'), ('DUP', 'second', 'N'), "
         "('TWO', 'same', 'Y'), ('TWO', 'SAME', 'Y')");
    handOver();
    frmLogin w;
    EXPECT_TRUE(tryLogin(w, "dup", "first"));
    // Rewriting would give the second row the first row's password.
    EXPECT_EQ(fetch("Select group_concat(USER_PSWD, ',') From UserMaster Where USER_ID='DUP'"), "first,second");
    EXPECT_EQ(rec.texts(), QStringList());
    // The second password does match a row, but an inactive one. The expired text shows that the
    // row is chosen by id and password together, not by the first row with that id.
    EXPECT_FALSE(tryLogin(w, "dup", "second"));
    EXPECT_EQ(rec.lastText(), "此帳號已失效，請重新輸入！");
    // Rows that hold the same password (by the rule) all become its hash.
    EXPECT_TRUE(tryLogin(w, "two", "Same"));
    EXPECT_EQ(count("Select Count(*) From UserMaster Where USER_ID='TWO' And USER_PSWD Like '$y$%'"), 2);
}

TEST_F(Login, AutoFillsTheAdministrator)
{
    seedSchool();
    handOver();
    // The whole command line must be AUTO once trimmed and with case ignored; an extra word before
    // or after it leaves both fields empty.
    struct Case {
        const char* line;
        bool fills;
    } cases[] = {{"AUTO", true}, {"  auto ", true}, {"AUTO x", false}, {"x AUTO", false}, {"", false}};
    for (const Case& c : cases) {
        frmLogin w(c.line);
        ASSERT_TRUE(w.loaded());
        EXPECT_EQ(w.findChild<QLineEdit*>("txtUSER_ID")->text(), c.fills ? "Admin" : "") << c.line;
        EXPECT_EQ(w.findChild<QLineEdit*>("txtPSWD")->text(), c.fills ? "0000" : "") << c.line;
        // Closed at the end of each pass so that the next window's load starts without an open
        // connection.
        CloseDatabase();
    }
}

TEST_F(Login, MissingDatabaseEndsTheLoad)
{
    handOver();
    // Removed after the fixture has finished with the file and before the window exists, so it is
    // the window's own load that finds no database.
    QFile::remove(dbFile());
    frmLogin w;
    EXPECT_FALSE(w.loaded());
    EXPECT_EQ(ended.size(), 1);
    EXPECT_EQ(rec.texts(), QStringList({"連線失敗"}));
}

TEST_F(Login, SecondInstanceIsRefusedUnlessRestart)
{
    // Name and directory are the same for all three instances, so they compete for one lock. This
    // one lives until the end of the test.
    SingleInstance first("DovuraTest", tmp.path());
    ASSERT_TRUE(StartUpAllowed("", first));
    EXPECT_EQ(gRegionCode, "TWN");
    SingleInstance second("DovuraTest", tmp.path());
    EXPECT_FALSE(StartUpAllowed("AUTO", second));
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.shown[0].text, "程式正在執行中！請勿重複開啟！");
    EXPECT_EQ(rec.shown[0].title, "Fenwarra");
    rec.clear();
    SingleInstance third("DovuraTest", tmp.path());
    // The first instance still exists, so the wait cannot end because it went away. The restart
    // command line is let through all the same, and without a box.
    third.setRestartWait(200);
    EXPECT_TRUE(StartUpAllowed("restart now", third));
    EXPECT_TRUE(rec.shown.isEmpty());
}

// A lock left by a killed Dovura never keeps the next one out; a running one still does.
TEST_F(Login, ALeftoverLockNeverBlocksTheStart)
{
    const QString lockFile = tmp.path() + "/DovuraTest.lock";
    for (const LeftoverLock kind : {LeftoverLock::Empty, LeftoverLock::DeadProcess}) {
        SCOPED_TRACE(LeftoverLockName(kind));
        WriteLeftoverLock(lockFile, "Dovura", kind);
        SingleInstance next("DovuraTest", tmp.path());
        EXPECT_TRUE(StartUpAllowed("", next));
        // Being allowed to start is not enough, as a restart is allowed beside another instance.
        // The leftover lock must really have been taken over. The instance is destroyed at the end
        // of each pass, before the path is used again.
        EXPECT_TRUE(next.holdsLock());
        EXPECT_TRUE(rec.shown.isEmpty()) << rec.texts().join('|').toStdString();
    }
    LockHolder running(lockFile);
    // Without a lock that is really held, the refusal below would prove nothing.
    ASSERT_TRUE(running.holding());
    SingleInstance second("DovuraTest", tmp.path());
    EXPECT_FALSE(StartUpAllowed("", second));
    EXPECT_EQ(rec.texts(), QStringList({"程式正在執行中！請勿重複開啟！"}));
}

// The refusal is the program's first box; its button reads 確定 as in every other box.
TEST_F(Login, TheRefusalBoxSpeaksChinese)
{
    SingleInstance first("DovuraTest", tmp.path());
    ASSERT_TRUE(first.acquire(""));
    SingleInstance second("DovuraTest", tmp.path());
    QStringList buttons;
    // StartUpAllowed blocks inside the modal box, so the click has to be scheduled beforehand; the
    // box's own event loop then fires the timer.
    QTimer::singleShot(50, [&buttons] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            for (QAbstractButton* b : box->buttons())
                buttons << b->text();
            // Clicking ends the box's event loop and lets StartUpAllowed return; without it the
            // test would hang.
            box->buttons().value(0)->click();
        }
    });
    MsgPort::setPort(nullptr);
    EXPECT_FALSE(StartUpAllowed("", second));
    MsgPort::setPort(&rec);
    EXPECT_EQ(buttons, QStringList({"確定"}));
}

TEST_F(Login, FullSequenceOnAFreshDatabaseReachesTheMenu)
{
    seedSchool("0000");
    exec("Insert Into UserMaster (USER_ID, USER_PSWD, ACTV_YN) Values ('MARY', 'm', 'Y')");
    exec("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('MARY', 'FeeResult', 'Q'), ('MARY', 'CodeFee', 'Q')");
    // C1 ended in the past, C2 ends far in the future and C3 has no end date. The login should
    // close C1 alone, giving C1Y,C2N,C3N below.
    exec("Insert Into ClassMaster (CLASS_NO, END_DATE, END_YN, MODIFY_DATE) Values ('C1', '20000101', 'N', 'old'), "
         "('C2', '29991231', 'N', 'old'), ('C3', NULL, 'N', 'old')");
    exec("Insert Into CorpBankSetting (BANK_NO, AMT_ST, CORP_CODE, CORP_AMT) Values ('700', 1, '', 10), ('951', 0, 'OV1', 0)");
    exec("Update CorpMaster Set UNIF_NO = ' 12345678 '");  // the number is kept trimmed
    handOver();
    frmLogin w("AUTO");
    ASSERT_TRUE(w.loaded());
    w.show();
    // AUTO has already filled in both fields, so Enter alone starts the full sequence. The key is
    // delivered synchronously, and the menu can be checked on the next line.
    QTest::keyClick(w.findChild<QLineEdit*>("txtPSWD"), Qt::Key_Return);
    ASSERT_NE(w.menu(), nullptr) << rec.texts().join('|').toStdString();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.menu()->isVisible());
    EXPECT_TRUE(rec.shown.isEmpty()) << rec.texts().join('|').toStdString();
    EXPECT_TRUE(ended.isEmpty());
    // The steps of the sequence left their marks.
    EXPECT_TRUE(QFileInfo(root + "/銷帳資料/Ovra銀行/已銷帳資料").isDir());
    // The bank row went in with AMT_ST 1 and CORP_AMT 10; the login sequence changes these to 0
    // and 15.
    EXPECT_EQ(fetch("Select AMT_ST || '/' || CORP_AMT From CorpBankSetting Where BANK_NO='700'"), "0/15");
    EXPECT_EQ(fetch("Select FEE_DESC From CodeFee Where FEE_CODE='00A'"), "取消前期餘額");
    EXPECT_TRUE(gHasOvraCode);
    EXPECT_EQ(count("Select Count(*) From ProgMaster"), 40);  // with the Ovra report
    // 200 rights over the 40 programs works out at five per program.
    EXPECT_EQ(count("Select Count(*) From UserProgFunc Where USER_ID='Admin'"), 200);
    EXPECT_EQ(fetch("Select group_concat(CLASS_NO || END_YN, ',') From ClassMaster"), "C1Y,C2N,C3N");
    EXPECT_EQ(count("Select Count(*) From VersionUpdate"), 3);
    EXPECT_EQ(gLoginUnifNo, "12345678");
    // Entry 0 of gProgID is not a program, so an upper bound of 40 means 40 programs.
    EXPECT_EQ(UBound(gProgID), 40);
    EXPECT_EQ(gPrevBalFeeDesc, "前期餘額");
    EXPECT_EQ(gOnSiteReceDesc, "現場收費");
    EXPECT_TRUE(IsPasswordHash(fetch("Select USER_PSWD From UserMaster Where USER_ID='Admin'")));

    frmMenu* menu = w.menu();
    auto* grid = menu->findChild<QTableWidget*>("grdPROG");
    menu->CategoryClick("Fee");
    ASSERT_EQ(grid->rowCount(), 6);
    EXPECT_EQ(grid->item(0, 0)->text(), "1");
    EXPECT_EQ(grid->item(5, 0)->text(), "6");
    // The running numbers are in sight: the visible columns fit the grid, nothing is scrolled away.
    EXPECT_EQ(grid->horizontalScrollBar()->value(), 0);
    EXPECT_LE(grid->columnWidth(0) + grid->columnWidth(1), grid->viewport()->width());
    EXPECT_EQ(grid->item(0, 1)->text(), "學費計算資料");
    EXPECT_EQ(grid->item(2, 3)->text(), "frmCodeMatain");
    EXPECT_EQ(grid->item(2, 4)->text(), "CodeFee");
    EXPECT_EQ(grid->item(2, 1)->foreground().color(), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(grid->item(0, 3)->text(), "frmFeeResult");
    menu->CategoryClick("Employee");
    // A category without programs to list keeps one empty row rather than none.
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(rec.lastText(), "【員工管理】此功能尚未開放！！！");
    menu->close();
    EXPECT_EQ(ended.size(), 1);
}

// The login as the office runs it: real boxes and windows, answered as the clerk does, in the
// program's event loop, with an update and a payment file waiting on the file server.
TEST_F(Login, TheMenuOpensWhateverTheAnswerToTheUpdateOffer)
{
    seedSchool();
    exec("Insert Into FeeResult (STUD_NO, FEE_AMT) Values ('S1', 100)");
    exec("Insert Into CorpBankSetting (BANK_NO, CORP_CODE) Values ('950', '1234')");
    exec("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('Admin', 'FeeReceiveDownLoad', 'U')");
    writeFile("FileServer/Fendrel/Data/系統更新/Dovura.txt", "2\r\n");  // not installed: an update
    // The folder name 1234 equals the CORP_CODE stored for bank 950 above, which ties the waiting
    // payment file to this school.
    writeFile("FileServer/Fendrel/1234/PAY0601.txt", "a");
    handOver();
    MsgPort::setPort(nullptr);
    struct Case {
        const char* name;
        bool update;  // 是 to the offer, then 取消 in the update window
        QStringList seen;
    } cases[] = {
        {"否", false, {"有更新的程式，是否要更新？", "有新的銷帳資料，是否要立即轉入？", "menu"}},
        {"是 then 取消", true, {"有更新的程式，是否要更新？", "frmSystemUpdate", "有新的銷帳資料，是否要立即轉入？", "menu"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmLogin w;
        ASSERT_TRUE(w.loaded());
        w.show();
        w.findChild<QLineEdit*>("txtUSER_ID")->setText("Admin");
        w.findChild<QLineEdit*>("txtPSWD")->setText("0000");
        QStringList seen;
        // Stands in for the person at the screen: every 20 ms it looks for a modal window, notes
        // it in seen and answers it. The menu counts once it is visible with no modal window in
        // front, and that ends the event loop.
        QTimer clerk;
        QObject::connect(&clerk, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                seen << box->text();
                // Yes is given to the update offer alone. The payment file is declined in both
                // cases, so it is still waiting for the second pass.
                const bool yes = c.update && box->text() == QStringLiteral("有更新的程式，是否要更新？");
                // A box without the wanted Yes or No button returns null here, and its first
                // button is clicked instead.
                QAbstractButton* answer = box->button(yes ? QMessageBox::Yes : QMessageBox::No);
                (answer ? answer : box->buttons().value(0))->click();
            } else if (modal && modal->objectName() == QLatin1String("frmSystemUpdate")) {
                seen << modal->objectName();
                modal->findChild<QPushButton*>("cmdCANCEL")->click();
            } else if (!modal && w.menu() && w.menu()->isVisible()) {
                seen << "menu";
                QCoreApplication::exit(0);
            }
        });
        clerk.start(20);
        // Queued so that the login runs inside the event loop started below, where the clerk timer
        // can fire while a box blocks the click handler.
        QTimer::singleShot(0, &w, [&w] { w.lblLOGIN_Click(); });
        // Limits a stuck run to 30 seconds; seen then lacks the menu and the comparison fails.
        QTimer::singleShot(30000, [] { QCoreApplication::exit(1); });
        QCoreApplication::exec();
        clerk.stop();
        EXPECT_EQ(seen, c.seen);
        EXPECT_TRUE(ended.isEmpty());
        if (w.menu())
            w.menu()->close();
        // Closing the menu records a program end, which would break the isEmpty check of the next
        // pass.
        ended.clear();
    }
    MsgPort::setPort(&rec);
}

TEST_F(Login, UserSeesOnlyTheProgramsWithRights)
{
    seedSchool();
    exec("Insert Into UserMaster (USER_ID, USER_PSWD, ACTV_YN) Values ('MARY', 'm', 'Y')");
    exec("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('MARY', 'FeeResult', 'Q'), ('MARY', 'CodeFee', 'Q'), "
         "('MARY', 'Gone', 'Q')");
    // Blanks and lower case in the type must not take the program out of the Fee category: two
    // rows are still expected there.
    exec("Update ProgMaster Set PROG_TYPE = ' fee ' Where PROG_ID = 'FeeResult'");
    handOver();
    frmLogin w;
    w.findChild<QLineEdit*>("txtUSER_ID")->setText("mary");
    w.findChild<QLineEdit*>("txtPSWD")->setText("M");
    w.lblLOGIN_Click();
    ASSERT_NE(w.menu(), nullptr);
    // The right on Gone has no matching program in ProgMaster, so it does not reach the list.
    EXPECT_EQ(gProgID.mid(1), QStringList({"FeeResult", "CodeFee"}));  // " fee " sorts first
    auto* grid = w.menu()->findChild<QTableWidget*>("grdPROG");
    w.menu()->CategoryClick("Fee");
    EXPECT_EQ(grid->rowCount(), 2);
    w.menu()->CategoryClick("Class");
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 2), nullptr);
    w.menu()->grdPROG_DblClick();  // the empty row opens nothing
    EXPECT_TRUE(windows.isEmpty());
    // The highlight refills its category, except over the employee and finance labels.
    exec("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('MARY', 'ClassMaster', 'Q')");
    // The right was added after the login, so the program list has to be loaded again before the
    // menu can show it.
    LoadUserPrograms();
    w.menu()->imgBASE_Click();
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 2)->text(), "ClassMaster");
    w.menu()->CategoryClick("Finance");
    // Choosing Finance may itself have shown a box, so the count is taken after it and must not
    // grow with the click on the highlight.
    const int shown = rec.shown.size();
    w.menu()->imgBASE_Click();
    EXPECT_EQ(rec.shown.size(), shown);
    // Web labels open their pages through the desktop.
    QTest::mouseClick(w.menu()->findChild<QWidget*>("lblHarvo"), Qt::LeftButton);
    QTest::mouseClick(w.menu()->findChild<QWidget*>("lblOvrabank"), Qt::LeftButton);
    EXPECT_EQ(rec.opened, QList<QUrl>({QUrl("https://portal.example/"), QUrl("https://ovra.example/")}));
    w.menu()->close();
}

#if DOVURA_HAVE_SCHEMA
#include "ShippedDatabases.h"

// A new installation is laid out as after the one-time import: its first login reaches the
// menu without importing and restarting.
TEST_F(Login, FreshInstallationReachesTheMenuWithoutImportOrRestart)
{
    handOver();
    // The fixture's database is deleted so that the installer builds its own, and the login meets
    // exactly what a new installation contains.
    QFile::remove(dbFile());
    schema::ShippedOptions options;
    options.adminPassword = "0000";
    options.velmontBankNo = "950";
    options.ovraBankNo = "951";
    const auto report = schema::InstallShippedDatabases(root, options);
    ASSERT_TRUE(report.ok()) << report.failed.join('|').toStdString();
    ASSERT_TRUE(OpenDatabase());
    // A login without school data is refused, so this row is needed to get past the check to the
    // menu.
    exec("Insert Into CorpMaster (CORP_NO, UNIF_NO, CORP_NAME_CHI) Values ('00', '12345678', '快樂幼稚園')");
    CloseDatabase();
    handOver();
    // Cleared so that the checks below see just the boxes and program ends that the login itself
    // causes.
    rec.clear();
    ended.clear();
    frmLogin w("AUTO");
    ASSERT_TRUE(w.loaded());
    EXPECT_EQ(w.findChild<QLineEdit*>("txtUSER_ID")->text(), "Admin");
    w.findChild<QLineEdit*>("txtPSWD")->setText("0000");
    w.lblLOGIN_Click();
    ASSERT_NE(w.menu(), nullptr) << rec.texts().join('|').toStdString();
    EXPECT_EQ(restarts, 0);
    EXPECT_FALSE(rec.texts().join('|').contains(QStringLiteral("系統新增功能完成")));
    EXPECT_TRUE(gNewProgRegistered);
    EXPECT_EQ(count("Select Count(*) From ProgMaster"), 57);
    // Admin holds every right on every catalogued program and sees them all.
    EXPECT_EQ(UBound(gProgID), 57);
    EXPECT_EQ(count("Select Count(*) From VersionUpdate"), 3);
    EXPECT_EQ(count("Select Count(*) From CorpBankSetting Where BANK_NO = 'SCH'"), 1);
    auto* grid = w.menu()->findChild<QTableWidget*>("grdPROG");
    w.menu()->CategoryClick("Employee");
    // Here the employee programs are registered, so the category lists 12 rows and the box saying
    // it is not open yet must not appear, unlike with the seeded database.
    EXPECT_EQ(grid->rowCount(), 12);
    EXPECT_FALSE(rec.texts().contains("【員工管理】此功能尚未開放！！！"));
    w.menu()->close();
}
#endif
