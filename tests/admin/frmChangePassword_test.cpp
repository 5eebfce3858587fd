/*
 * Drives the password window on a UserMaster row for kim. A test calls start first, which makes
 * the database and then the window, puts its texts in with fill and presses OK through
 * cmdOK_Click. The window's checks stop at the first one that fails, with one message in rec.
 * stored() reads the password column straight from the table, so a test can tell whether anything
 * was written.
 */
#include "AdminFixture.h"
#include "PasswordChange.h"
#include "PasswordHash.h"
#include "RunState.h"
#include "frmChangePassword.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>

#include <cstdlib>

namespace {
// Without a CorpMaster row the window refuses every change, so a test that wants to get further
// must insert this.
const char* kCorpRow = "INSERT INTO CorpMaster (CORP_NO, UNIF_NO) VALUES ('00', '22099131')";

class PasswordWindow : public AdminFixture {
protected:
    void start(const QStringList& statements)
    {
        openSchool(statements);
        window = std::make_unique<frmChangePassword>();
        window->show();
        // hasFocus() is true only in the active window, so the focus checks depend on this.
        QApplication::setActiveWindow(window.get());
    }
    void fill(const QString& id, const QString& old, const QString& fresh, const QString& again)
    {
        box("txtUSER_ID")->setText(id);
        box("txtPSWD")->setText(old);
        box("txtNEW_PSWD")->setText(fresh);
        box("txtPSWD_CONF")->setText(again);
    }
    QLineEdit* box(const char* name) { return window->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QString stored() { return values("Select USER_PSWD From UserMaster Where USER_ID = 'kim'").value(0); }
    std::unique_ptr<frmChangePassword> window;
};

// The password goes in as given, so the caller chooses between a hash and clear text. Both values
// go into one arg call, which keeps a % in the first from being read as a placeholder.
QString account(const QString& password, const char* active = "Y")
{
    return QStringLiteral("INSERT INTO UserMaster (USER_ID, USER_NAME, USER_PSWD, ACTV_YN) VALUES ('kim', 'Kim', '%1', '%2')")
        .arg(password, QString::fromLatin1(active));
}
}  // namespace

TEST_F(PasswordWindow, ChangeStoresTheNewHash)
{
    start({kCorpRow, account(HashPassword(QStringLiteral("old")))});
    // Spaces around the account are dropped, and case counts neither for the old password nor
    // between the new one and its confirmation.
    fill(QStringLiteral(" kim "), QStringLiteral("OLD"), QStringLiteral("NewPw"), QStringLiteral("newpw"));
    // One star for each typed character.
    EXPECT_EQ(box("txtPSWD")->displayText(), QStringLiteral("***"));
    EXPECT_EQ(box("txtPSWD_CONF")->displayText(), QStringLiteral("*****"));
    window->cmdOK_Click();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("密碼變更成功！")});
    EXPECT_TRUE(IsPasswordHash(stored()));
    EXPECT_TRUE(PasswordMatches(QStringLiteral("newpw"), stored()));
    EXPECT_FALSE(stored().contains(QStringLiteral("NewPw"), Qt::CaseInsensitive));
    // The account is noted in upper case, though the row itself says kim.
    EXPECT_EQ(values("Select MODIFY_ID From UserMaster"), QStringList{"KIM"});
    EXPECT_EQ(gUserID, QStringLiteral("KIM"));
    // The boxes stay filled; a second OK checks the old password again, which no longer matches.
    EXPECT_EQ(box("txtNEW_PSWD")->text(), QStringLiteral("NewPw"));
    const QString hash = stored();
    rec.clear();
    window->cmdOK_Click();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("密碼錯誤，請重新輸入！")});
    EXPECT_TRUE(box("txtPSWD")->hasFocus());
    EXPECT_EQ(stored(), hash);
}

TEST_F(PasswordWindow, RefusalsWriteNothing)
{
    // Starts without the institution row on purpose; the first case needs it to be absent.
    start({account(HashPassword(QStringLiteral("old")))});
    struct Case {
        const char* name;
        QString id, old, fresh, again, message, focus;
    };
    // The cases share one window and one database, so their order matters.
    const QList<Case> cases{
        {"no institution row", "kim", "old", "n", "n", "安裝不完整（缺園所基本資料），請移除本系統，然後重新安裝！", ""},
        {"blank account", "  ", "old", "n", "n", "【帳號】不可空白！", "txtUSER_ID"},
        {"blank old password", "kim", " ", "n", "n", "【原密碼】不可空白！", "txtPSWD"},
        {"blank new password", "kim", "old", "", "n", "【新密碼】不可空白！", "txtNEW_PSWD"},
        {"blank confirmation", "kim", "old", "n", "  ", "【新密碼確認】不可空白！", "txtPSWD_CONF"},
        {"different confirmation", "kim", "old", "n1", "n2", "【新密碼】與【新密碼確認】的密碼不相同，請重新輸入！",
         "txtPSWD_CONF"},
        {"unknown account", "bob", "old", "n", "n", "無此帳號密碼，請重新輸入！", "txtUSER_ID"},
        {"wrong old password", "kim", "wrong", "n", "n", "密碼錯誤，請重新輸入！", "txtPSWD"},
    };
    const QString before = stored();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // From here on the institution row exists, or the later cases would all stop at the first
        // message.
        if (QString::fromLatin1(c.name) == QLatin1String("blank account"))
            runDirect({kCorpRow});
        rec.clear();
        fill(c.id, c.old, c.fresh, c.again);
        window->cmdOK_Click();
        EXPECT_EQ(rec.texts(), QStringList{c.message});
        EXPECT_EQ(rec.shown.value(0).title, QStringLiteral("檢查"));
        // The missing institution row belongs to no box, so that case names no focus.
        if (!c.focus.isEmpty()) {
            EXPECT_TRUE(window->findChild<QLineEdit*>(c.focus)->hasFocus());
        }
    }
    EXPECT_EQ(stored(), before);
}

TEST_F(PasswordWindow, InactiveAccountCannotChange)
{
    // The password is right, so only the N in ACTV_YN can stop the change.
    start({kCorpRow, account(HashPassword(QStringLiteral("old")), "N")});
    fill(QStringLiteral("kim"), QStringLiteral("old"), QStringLiteral("n"), QStringLiteral("n"));
    window->cmdOK_Click();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("此帳號已失效，請重新輸入！")});
    EXPECT_TRUE(PasswordMatches(QStringLiteral("old"), stored()));
}

TEST_F(PasswordWindow, OlderClearPasswordIsReplacedByAHash)
{
    // A password stored as clear text is also matched without regard to case. The new one may
    // equal the old; saving it again is what turns it into a hash.
    start({kCorpRow, account(QStringLiteral("Plain"))});
    fill(QStringLiteral("KIM"), QStringLiteral("plain"), QStringLiteral("plain"), QStringLiteral("PLAIN"));
    window->cmdOK_Click();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("密碼變更成功！")});
    EXPECT_TRUE(IsPasswordHash(stored()));
}

TEST_F(PasswordWindow, FailingUpdateHidesTheHash)
{
    // The trigger lets the checks pass and fails only the write.
    start({kCorpRow, account(HashPassword(QStringLiteral("old"))),
           "CREATE TRIGGER refuse BEFORE UPDATE ON UserMaster BEGIN SELECT RAISE(ABORT, 'refused'); END"});
    fill(QStringLiteral("kim"), QStringLiteral("old"), QStringLiteral("fresh"), QStringLiteral("fresh"));
    window->cmdOK_Click();
    ASSERT_EQ(rec.shown.size(), 1) << rec.texts().join(u'|').toStdString();
    EXPECT_TRUE(rec.shown[0].text.contains(QStringLiteral("Update UserMaster")));
    // The message quotes the failed statement with the mask in place of the hash; a $ would mean
    // that part of a hash got through.
    EXPECT_TRUE(rec.shown[0].text.contains(MaskedPassword()));
    EXPECT_FALSE(rec.shown[0].text.contains(QStringLiteral("$")));
    EXPECT_TRUE(PasswordMatches(QStringLiteral("old"), stored()));
}

// The window opens in the middle of the screen at its own size.
TEST_F(PasswordWindow, OpensCentred)
{
    start({kCorpRow});
    const QRect screen = window->screen()->geometry();
    const QPoint middle = window->geometry().center();
    // Two pixels are allowed for the rounding of halved sizes.
    EXPECT_LE(std::abs(middle.x() - screen.center().x()), 2);
    EXPECT_LE(std::abs(middle.y() - screen.center().y()), 2);
}
