/*
 * Drives the user account window and its pick list against a school database, then checks the
 * messages shown and the rows left in UserMaster and UserProgFunc. A test opens the school through
 * start, fills the boxes or picks an account, runs a menu or toolbar handler, and compares the
 * recorder's texts with SQL results. start writes the rights and sets gUserID before it builds the
 * window, so a change of rights is tried on a newly built window. The recorder rec gathers
 * messages across calls, so it is cleared between steps whose messages are compared exactly.
 */
#include "AdminFixture.h"
#include "PasswordHash.h"
#include "RunState.h"
#include "UserAccounts.h"
#include "frmUserMaster.h"
#include "frmUserMasterBrowse.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

namespace {
// The window sits in a unique_ptr so that a test can destroy it and build another one after
// changing the rights, as RightsRefuseEachAction does.
class UserWindow : public AdminFixture {
protected:
    // Opens the school; the logged-in user "ADMIN" holds the given rights on "UserMaster".
    void start(const QString& letters = QStringLiteral("AUDQP"), const QStringList& statements = {})
    {
        // The caller's statements come before the rights in the list. A right is one row per
        // letter, so "AUDQP" adds five rows and "A" adds one.
        QStringList all = statements;
        for (QChar l : letters)
            all << QStringLiteral("INSERT INTO UserProgFunc (USER_ID, PROG_ID, FUNC_ID) VALUES ('Admin', 'UserMaster', '%1')")
                       .arg(l);
        openSchool(all);
        // The rights rows say 'Admin' while the login says 'ADMIN'. The saves and deletes expected
        // to succeed therefore depend on a lookup that ignores letter case.
        gUserID = QStringLiteral("ADMIN");
        window = std::make_unique<frmUserMaster>();
    }
    // The search goes by Qt object name, so the names used in the tests must match those the
    // window sets. findChild gives null when nothing matches.
    QLineEdit* edit(const char* name) { return window->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QComboBox* active() { return window->findChild<QComboBox*>(QStringLiteral("cboACTV_YN")); }
    void fill(const QString& id, const QString& name, const QString& password, int activeIndex)
    {
        edit("txtUSER_ID")->setText(id);
        edit("txtUSER_NAME")->setText(name);
        edit("txtUSER_PSWD")->setText(password);
        // Index 0 is stored as Y and index 1 as N, while -1 leaves the combo box with no choice,
        // which Save refuses.
        active()->setCurrentIndex(activeIndex);
    }
    // Picks the account through the pick list's OK on the row that holds it.
    void pick(const QString& id)
    {
        // The handler has to be in place before mnuBrowse_Click, because the choice is made while
        // that call is still running. It plays the part of the user inside the modal dialog.
        rec.onModal = [id](QDialog* d) {
            auto* browse = static_cast<frmUserMasterBrowse*>(d);
            // Column 1 holds the ID, column 0 the running number. If no row matches, the current
            // cell stays where the dialog put it and OK acts on that row.
            for (int r = 0; r < browse->grid()->rowCount(); ++r)
                if (browse->grid()->item(r, 1)->text() == id)
                    browse->grid()->setCurrentCell(r, 1);
            browse->cmdOK_Click();
            return int(QDialog::Accepted);
        };
        window->mnuBrowse_Click();
    }
    std::unique_ptr<frmUserMaster> window;
};
}  // namespace

// The blanks and capitals in the input matter: "  kim " must be stored as kim, and " Secret1 "
// must afterwards match secret1. Trimming and case folding are thus part of what a save has to do
// for the password to match later.
TEST_F(UserWindow, SaveStoresTheHashAndReplacesTheAccount)
{
    start();
    fill(QStringLiteral("  kim "), QStringLiteral("金小姐"), QStringLiteral(" Secret1 "), 0);
    // displayText gives what the box paints: nine mask characters for seven letters and digits
    // plus the two blanks, which are still there before the save.
    EXPECT_EQ(edit("txtUSER_PSWD")->displayText(), QStringLiteral("*********"));
    window->mnuSave_Click();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("存檔完畢！")});
    // In SQL, joining with || gives NULL as soon as one part is NULL. The expected text with its
    // empty place between two slashes therefore also shows that REMK is stored as an empty string
    // and not as NULL.
    const QStringList row = values("Select USER_ID || '/' || USER_NAME || '/' || ACTV_YN || '/' || REMK || '/' || "
                                   "ENTRY_ID || '/' || MODIFY_ID From UserMaster");
    EXPECT_EQ(row, QStringList{"kim/金小姐/Y//ADMIN/ADMIN"});
    const QString stored = values("Select USER_PSWD From UserMaster").value(0);
    EXPECT_TRUE(IsPasswordHash(stored)) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("Secret1"), Qt::CaseInsensitive));
    EXPECT_TRUE(PasswordMatches(QStringLiteral("secret1"), stored));

    // The same ID again replaces name, password and flag.
    rec.clear();
    fill(QStringLiteral("kim"), QStringLiteral("金先生"), QStringLiteral("other"), 1);
    window->mnuSave_Click();
    // The query has no Where clause, so a list of one entry also shows that the second save left
    // no duplicate row for kim.
    EXPECT_EQ(values("Select USER_NAME || '/' || ACTV_YN From UserMaster"), QStringList{"金先生/N"});
    EXPECT_TRUE(PasswordMatches(QStringLiteral("OTHER"), values("Select USER_PSWD From UserMaster").value(0)));
}

// In each case one field is bad and the other three are good, so the single message must name that
// field. A field holding only blanks counts as empty, and an index of -1 counts as no choice.
TEST_F(UserWindow, ChecksInOrder)
{
    start();
    struct Case {
        QString id, name, password;
        int active;
        QString message;
    };
    for (const Case& c : QList<Case>{{"   ", "n", "p", 0, "【帳號】不可空白"},
                                     {"u1", " ", "p", 0, "【姓名】不可空白"},
                                     {"u1", "n", "  ", 0, "【密碼】不可空白"},
                                     {"u1", "n", "p", -1, "【有效否】不可空白"}}) {
        rec.clear();
        fill(c.id, c.name, c.password, c.active);
        window->mnuSave_Click();
        EXPECT_EQ(rec.texts(), QStringList{c.message});
    }
    // One count after the loop is enough: a row stored by one of the four refused saves would
    // still be there.
    EXPECT_EQ(values("Select Count(*) From UserMaster"), QStringList{"0"});
}

// An account loaded from the pick list can be saved with a blank password box and keeps its stored
// hash. That holds only while the ID in the box is the loaded one and its row still exists; the
// two later steps break one condition each.
TEST_F(UserWindow, LoadedAccountKeepsItsPasswordAndNeverShowsIt)
{
    start(QStringLiteral("AUDQP"),
          {QStringLiteral("INSERT INTO UserMaster (USER_ID, USER_NAME, USER_PSWD, ACTV_YN) VALUES ('amy', 'Amy', '%1', 'N')")
               .arg(HashPassword(QStringLiteral("pw")))});
    pick(QStringLiteral("amy"));
    EXPECT_EQ(edit("txtUSER_ID")->text(), QStringLiteral("amy"));
    EXPECT_EQ(edit("txtUSER_NAME")->text(), QStringLiteral("Amy"));
    // The box stays blank even though a hash is stored, so for the loaded account blank has to
    // mean "unchanged" when saving.
    EXPECT_EQ(edit("txtUSER_PSWD")->text(), QString());
    EXPECT_EQ(active()->currentText(), QStringLiteral("N-否"));
    EXPECT_EQ(window->loadedUserId(), QStringLiteral("amy"));
    // The recorder notes the modal pick list by its name, so this single entry means that loading
    // raised no message.
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("frmUserMasterBrowse")});
    rec.clear();

    edit("txtUSER_NAME")->setText(QStringLiteral("Amy Lin"));
    window->mnuSave_Click();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("存檔完畢！")});
    EXPECT_EQ(values("Select USER_NAME From UserMaster"), QStringList{"Amy Lin"});
    EXPECT_TRUE(PasswordMatches(QStringLiteral("pw"), values("Select USER_PSWD From UserMaster").value(0)));

    // Another ID in the box needs a password.
    rec.clear();
    // The loaded account is still amy, so the blank password box cannot stand for an existing
    // password of bob, and the save must ask for one.
    edit("txtUSER_ID")->setText(QStringLiteral("bob"));
    window->mnuSave_Click();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("【密碼】不可空白")});

    // The account gone meanwhile: no account is stored without a password.
    rec.clear();
    edit("txtUSER_ID")->setText(QStringLiteral("amy"));
    // The row is removed behind the window's back. The ID in the box agrees with the loaded one
    // again, but no stored hash is left to carry over.
    runDirect({"DELETE FROM UserMaster"});
    window->mnuSave_Click();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("【密碼】不可空白")});
    EXPECT_EQ(values("Select Count(*) From UserMaster"), QStringList{"0"});
}

// The error box quotes the failed statement, which holds the new password's hash. The text must
// show the mask in its place, and neither the typed password nor the hash may appear.
TEST_F(UserWindow, FailingInsertHidesThePassword)
{
    start();
    // A trigger makes the insert fail after the delete.
    runDirect({"INSERT INTO UserMaster (USER_ID, USER_NAME, USER_PSWD, ACTV_YN) VALUES ('kim', 'old', 'x', 'Y')",
               "CREATE TRIGGER refuse BEFORE INSERT ON UserMaster BEGIN SELECT RAISE(ABORT, 'refused'); END"});
    fill(QStringLiteral("kim"), QStringLiteral("new"), QStringLiteral("TopSecret"), 0);
    window->mnuSave_Click();
    // ASSERT ends the test on a wrong count, because shown[0] below would be out of range on an
    // empty list.
    ASSERT_EQ(rec.shown.size(), 1) << rec.texts().join(u'|').toStdString();
    const QString box = rec.shown[0].text;
    EXPECT_TRUE(box.contains(QStringLiteral("Insert Into UserMaster"))) << box.toStdString();
    EXPECT_TRUE(box.contains(MaskedPassword()));
    EXPECT_FALSE(box.contains(QStringLiteral("TopSecret"), Qt::CaseInsensitive));
    EXPECT_FALSE(box.contains(QStringLiteral("$")));  // no trace of the hash
    // The global error text is a second place that could keep the statement, so it is checked
    // apart from the message box.
    EXPECT_FALSE(gOdbcErrMsg.contains(QStringLiteral("$")));
    // The old account is still there: the save was one transaction.
    EXPECT_EQ(values("Select USER_NAME From UserMaster"), QStringList{"old"});
}

TEST_F(UserWindow, DeleteRemovesTheAccountAndItsRights)
{
    // The account gets a right of its own, so the test can see that deleting it clears
    // UserProgFunc as well as UserMaster.
    start(QStringLiteral("AUDQP"),
          {"INSERT INTO UserMaster (USER_ID, USER_NAME, USER_PSWD, ACTV_YN) VALUES ('kim', 'Kim', 'x', 'Y')",
           "INSERT INTO UserProgFunc (USER_ID, PROG_ID, FUNC_ID) VALUES ('kim', 'ClassMaster', 'Q')"});
    // The ID is typed with blanks around it and not picked from the list: Delete works on the
    // trimmed text and needs no loaded account.
    edit("txtUSER_ID")->setText(QStringLiteral(" kim "));
    // The reply is set before the click, since the question is asked inside the handler. After No
    // the row must still be there and no second message may follow.
    answer({MsgPort::Answer::No});
    window->mnuDelete_Click();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("是否確定要刪除此帳號？")});
    EXPECT_EQ(values("Select Count(*) From UserMaster"), QStringList{"1"});

    rec.clear();
    answer({MsgPort::Answer::Yes});
    window->tbrList_ButtonClick(QStringLiteral("Delete"));
    EXPECT_EQ(rec.texts(), (QStringList{QStringLiteral("是否確定要刪除此帳號？"), QStringLiteral("刪除完畢！")}));
    EXPECT_EQ(values("Select Count(*) From UserMaster"), QStringList{"0"});
    // The count is limited to kim, because the logged-in user's own five rights rows stay in the
    // same table.
    EXPECT_EQ(values("Select Count(*) From UserProgFunc Where USER_ID = 'kim'"), QStringList{"0"});
    EXPECT_EQ(edit("txtUSER_ID")->text(), QString());
}

// With the letter A alone, browsing and deleting are refused while saving works. Menu handler and
// toolbar key must give the same refusal for browsing.
TEST_F(UserWindow, RightsRefuseEachAction)
{
    start(QStringLiteral("A"));
    window->mnuBrowse_Click();
    window->tbrList_ButtonClick(QStringLiteral("Browse"));
    window->mnuDelete_Click();
    EXPECT_EQ(rec.texts(), (QStringList{QStringLiteral("無瀏覽權限！"), QStringLiteral("無瀏覽權限！"),
                                        QStringLiteral("無刪除權限！")}));
    // One of A, U or D is enough to save.
    rec.clear();
    fill(QStringLiteral("u1"), QStringLiteral("n"), QStringLiteral("p"), 0);
    window->mnuSave_Click();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("存檔完畢！")});

    // The old window goes before the rights are deleted and a new one is built afterwards, so the
    // new window starts without rights.
    window.reset();
    runDirect({"DELETE FROM UserProgFunc"});
    rec.clear();
    window = std::make_unique<frmUserMaster>();
    // The new window's boxes are still empty, yet the message is about the right and not about a
    // blank ID: the rights check comes before the field checks.
    window->mnuSave_Click();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("無存檔權限！")});
}

TEST_F(UserWindow, PickListShowsAccountsAndAnEmptyRow)
{
    start();
    {
        // With no accounts the grid still has one row. OK on that row must leave gPickUserID
        // empty, so the caller sees that nothing was picked.
        frmUserMasterBrowse empty;
        ASSERT_EQ(empty.grid()->rowCount(), 1);
        empty.cmdOK_Click();
        EXPECT_EQ(gPickUserID, QString());
    }
    // The rows go in as b, a, c and are expected as a, b, c, which shows the sorting by ID. The
    // flag '?' is neither Y nor N and must come out as an empty cell.
    runDirect({"INSERT INTO UserMaster (USER_ID, USER_NAME, USER_PSWD, ACTV_YN) VALUES ('b', 'Bee', 'x', 'N')",
               "INSERT INTO UserMaster (USER_ID, USER_NAME, USER_PSWD, ACTV_YN) VALUES ('a', 'Ann', 'x', 'Y')",
               "INSERT INTO UserMaster (USER_ID, USER_NAME, USER_PSWD, ACTV_YN) VALUES ('c', 'Cy', 'x', '?')"});
    frmUserMasterBrowse browse;
    QStringList rows;
    for (int r = 0; r < browse.grid()->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 4; ++c)
            cells << browse.grid()->item(r, c)->text();
        rows << cells.join(u'/');
    }
    EXPECT_EQ(rows, (QStringList{"1/a/Ann/是", "2/b/Bee/否", "3/c/Cy/"}));
    // The caption includes three full-width blanks, which are part of the compared text.
    EXPECT_EQ(browse.grid()->horizontalHeaderItem(1)->text(), QStringLiteral("帳號　　　"));
    browse.cmdCANCEL_Click();
    EXPECT_EQ(gPickUserID, QString());

    // Loading the account with an unknown flag leaves the list unchosen, and Save asks for it.
    pick(QStringLiteral("c"));
    EXPECT_EQ(active()->currentIndex(), -1);
    rec.clear();
    window->mnuSave_Click();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("【有效否】不可空白")});
}

namespace {
// The entries of a drop-down menu by object name, "-" for a separator.
QStringList menuEntries(QWidget* window, const char* menu)
{
    QStringList out;
    auto* m = window->findChild<QMenu*>(QString::fromLatin1(menu));
    // A missing menu gives one marker entry, so the comparison fails with readable text instead of
    // a null pointer being used.
    if (!m)
        return {QStringLiteral("<no menu>")};
    // Name and text are joined, for example "mnuSave=存檔", so a renamed action, a changed caption
    // and a changed order all make the comparison fail.
    for (QAction* a : m->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + u'=' + a->text());
    return out;
}
}  // namespace

TEST_F(UserWindow, MenusHoldTheirEntriesAndTheToolbarMirrorsThem)
{
    start();
    EXPECT_EQ(menuEntries(window.get(), "mnuFile"), QStringList{QStringLiteral("mnuEnd=離開")});
    EXPECT_EQ(menuEntries(window.get(), "mnuData"),
              (QStringList{QStringLiteral("mnuSave=存檔"), QStringLiteral("mnuDelete=刪除"), QStringLiteral("-"),
                           QStringLiteral("mnuClear=清畫面"), QStringLiteral("-"), QStringLiteral("mnuBrowse=瀏覽")}));
    auto* bar = window->findChild<QMenuBar*>(QStringLiteral("mnuBar"));
    ASSERT_NE(bar, nullptr);
    QStringList top;
    for (QAction* a : bar->actions())
        top << a->text();
    EXPECT_EQ(top, (QStringList{QStringLiteral("檔案"), QStringLiteral("資料"), QStringLiteral("輔助說明")}));
    // The toolbar key and the menu entry are one action: Clear from the toolbar empties the boxes.
    fill(QStringLiteral("amy"), QStringLiteral("Amy"), QStringLiteral("pw"), 0);
    auto* toolbar = window->findChild<QToolBar*>(QStringLiteral("tbrList"));
    ASSERT_NE(toolbar, nullptr);
    auto* clear = toolbar->findChild<QToolButton*>(QStringLiteral("Clear"));
    ASSERT_NE(clear, nullptr);
    // This clicks the real button and does not call tbrList_ButtonClick, so it also covers the
    // connection from the toolbar to the action.
    clear->click();
    EXPECT_TRUE(edit("txtUSER_ID")->text().isEmpty());
    EXPECT_EQ(active()->currentIndex(), -1);
}
