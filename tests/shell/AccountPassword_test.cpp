/*
 * Checks the login step: CheckAccountPassword looks at the institution row, the account and the
 * password, and returns either a pass or a refusal text with the field that should get the focus.
 * A pass leaves the user's id in the global gUserID, and RewriteClearPassword then replaces a
 * password stored in clear by its hash. Refusals are checked both in the result and, for most
 * cases, in the message box. The accounts are set up anew for each test, so a rewritten password
 * does not reach the next one.
 */
#include "AccountPassword.h"
#include "LoginDb.h"
#include "PasswordHash.h"
#include "RunState.h"

#include <gtest/gtest.h>

namespace {

class AccountPasswordTest : public LoginDb {
protected:
    void SetUp() override
    {
        LoginDb::SetUp();
        // Both tables are emptied first, so the tests depend only on the rows inserted here.
        exec(QStringLiteral("Delete From UserMaster"));
        exec(QStringLiteral("Delete From CorpMaster"));
        // This row has to be there for a login to get as far as the account; without it even a
        // right password is refused.
        exec(QStringLiteral("Insert Into CorpMaster (CORP_NO, UNIF_NO) Values ('00', '12345678')"));
        exec(QStringLiteral("Insert Into UserMaster (USER_ID, USER_NAME, USER_PSWD, ACTV_YN) Values ('AMY', 'Amy', '")
             + HashPassword(QStringLiteral("Secret")) + QStringLiteral("', 'Y')"));
        // These three hold their passwords in clear and differ in the active flag: 'Y', 'N' and
        // empty.
        exec(QStringLiteral("Insert Into UserMaster (USER_ID, USER_NAME, USER_PSWD, ACTV_YN) Values "
                            "('OLD', 'Old', 'plain', 'Y'), ('GONE', 'Gone', 'gone', 'N'), ('HALF', 'Half', 'half', '')"));
        gUserID.clear();
        rec.clear();
    }
};

// The right password does not help an inactive account: "gone" is told that the account is no
// longer valid. "half", whose flag is empty and not 'N', gets the wrong-password message instead,
// with the focus on the password.
TEST_F(AccountPasswordTest, RefusalsInOrderWithTheirFocus)
{
    struct Case {
        QString id, password, message;
        AccountFocus focus;
    };
    const Case cases[] = {
        {"  ", "x", "請輸入帳號", AccountFocus::Account},
        {"nobody", "x", "無此帳號密碼，請重新輸入！", AccountFocus::Account},
        {"amy", "wrong", "密碼錯誤，請重新輸入！", AccountFocus::Password},
        {"amy", "", "密碼錯誤，請重新輸入！", AccountFocus::Password},
        {"gone", "gone", "此帳號已失效，請重新輸入！", AccountFocus::Account},
        {"half", "half", "密碼錯誤，請重新輸入！", AccountFocus::Password},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that the size of 1 below counts only this case's box.
        rec.clear();
        const AccountPasswordCheck r = CheckAccountPassword(c.id, c.password);
        EXPECT_FALSE(r.passed) << c.id.toStdString();
        EXPECT_EQ(r.refusal, c.message) << c.id.toStdString();
        EXPECT_EQ(r.focus, c.focus) << c.id.toStdString();
        ASSERT_EQ(rec.shown.size(), 1);
        EXPECT_EQ(rec.shown[0].text, c.message);
        EXPECT_EQ(rec.shown[0].title, QStringLiteral("檢查"));
    }
}

// Id and password are both right here, so the refusal can only come from the institution check. No
// field could mend it, hence the focus None, and gUserID must stay empty.
TEST_F(AccountPasswordTest, MissingInstitutionRowRefusesFirst)
{
    exec(QStringLiteral("Delete From CorpMaster"));
    const AccountPasswordCheck r = CheckAccountPassword(QStringLiteral("amy"), QStringLiteral("Secret"));
    EXPECT_FALSE(r.passed);
    EXPECT_EQ(r.refusal, QStringLiteral("安裝不完整（缺園所基本資料），請移除本系統，然後重新安裝！"));
    EXPECT_EQ(r.focus, AccountFocus::None);
    EXPECT_TRUE(gUserID.isEmpty());
}

// A database that cannot be read is no missing installation: the data may be there, so the
// message names the file and never advises removing the system; the program is to end.
TEST_F(AccountPasswordTest, AnUnreadableDatabaseIsNotCalledAnIncompleteInstallation)
{
    // With the table gone the query itself fails, whereas in the test above it works and finds no
    // row. databaseUnreadable is what tells the caller the two apart.
    exec(QStringLiteral("Drop Table CorpMaster"));
    const AccountPasswordCheck r = CheckAccountPassword(QStringLiteral("amy"), QStringLiteral("Secret"));
    EXPECT_FALSE(r.passed);
    EXPECT_TRUE(r.databaseUnreadable);
    EXPECT_EQ(r.refusal, gDbPath + QStringLiteral(" 資料庫無法讀取，程式即將結束！"));
    for (const QString& text : rec.texts())
        EXPECT_FALSE(text.contains(QStringLiteral("移除"))) << text.toStdString();
}

TEST_F(AccountPasswordTest, HashedAndClearRowsPassAndTheClearOneIsRewritten)
{
    // Blanks around the id and the password are dropped and letter case is ignored in both.
    // gUserID gets the id in capitals, not as it was typed.
    AccountPasswordCheck r = CheckAccountPassword(QStringLiteral(" amy "), QStringLiteral(" SECRET "));
    EXPECT_TRUE(r.passed);
    EXPECT_FALSE(r.storedInClear);
    EXPECT_EQ(gUserID, QStringLiteral("AMY"));
    EXPECT_TRUE(rec.shown.isEmpty());

    r = CheckAccountPassword(QStringLiteral("old"), QStringLiteral("PLAIN"));
    EXPECT_TRUE(r.passed);
    EXPECT_TRUE(r.storedInClear);
    // Takes only the password, so it has to follow the passing check that set the user. The new
    // hash must still match "plain", although "Plain" was handed over.
    RewriteClearPassword(QStringLiteral(" Plain "));
    const QString stored = fetch(QStringLiteral("Select USER_PSWD From UserMaster Where USER_ID = 'OLD'"));
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_TRUE(PasswordMatches(QStringLiteral("plain"), stored));
    // The second login meets the hash, so storedInClear is false and there is nothing left to
    // rewrite.
    r = CheckAccountPassword(QStringLiteral("old"), QStringLiteral("plain"));
    EXPECT_TRUE(r.passed);
    EXPECT_FALSE(r.storedInClear);
}

}  // namespace

namespace {

// Ids with letters outside A to Z, saved as a Chinese input method or a name types them, log in
// with either case of their A to Z letters, and the rights saved under them are found.
TEST_F(AccountPasswordTest, IdsBeyondAsciiLogInAndFindTheirRights)
{
    const QString hash = HashPassword(QStringLiteral("pw"));
    exec(QStringLiteral("Insert Into UserMaster (USER_ID, USER_NAME, USER_PSWD, ACTV_YN) Values "
                        "('ａｍｙ', 'A', '") + hash + QStringLiteral("', 'Y'), ('josé', 'J', '") + hash +
         QStringLiteral("', 'Y')"));
    exec(QStringLiteral("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('josé', 'StudentMaster', 'A')"));
    // Only A to Z are raised to capitals: " José " loses its blanks and becomes "JOSé" with the é
    // unchanged, and the full-width letters stay as they are.
    const struct { const char* typed; const char* id; } cases[] = {
        {"ａｍｙ", "ａｍｙ"}, {"josé", "JOSé"}, {"JOSé", "JOSé"}, {" José ", "JOSé"},
    };
    for (const auto& c : cases) {
        const AccountPasswordCheck r = CheckAccountPassword(QString::fromUtf8(c.typed), QStringLiteral("pw"));
        EXPECT_TRUE(r.passed) << c.typed;
        EXPECT_EQ(gUserID, QString::fromUtf8(c.id)) << c.typed;
    }
    // gUserID is still "JOSé" from the last case and must find the right saved under 'josé'.
    // SQLite ignores case only for A to Z, so an id raised to "JOSÉ" would find nothing.
    EXPECT_EQ(fetch(QStringLiteral("Select Count(*) From UserProgFunc Where USER_ID = '") + gUserID + "'"), "1");
}

}  // namespace
