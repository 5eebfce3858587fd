/*
 * Checks the window that grants program rights to accounts: which programs and accounts it lists,
 * how marks in the grid become UserProgFunc rows, and when a save is refused. start seeds
 * programs, accounts and one right, then builds the window; choose selects an account and loads
 * its marks, and a save writes the marks back for that account. The window's own calls count rows
 * from 1 while the QTableWidget counts from 0, so the helpers convert between the two. The last
 * test builds the registered admin windows through their factories.
 */
#include "AdminFixture.h"
#include "AdminWindows.h"
#include "RunState.h"
#include "frmUserProgFunc.h"

#include <QCheckBox>
#include <QDialog>
#include <QComboBox>
#include <QTableWidget>

namespace {
class RightsWindow : public AdminFixture {
protected:
    void start(const QStringList& statements = {})
    {
        // The seed holds rows that must not show: the type 'Other', the type 'class' in small
        // letters and the inactive account off. StudentList is inserted before StudentMaster but
        // has the higher DATA_SEQ, so insertion order cannot pass for sorting.
        QStringList all{
            "INSERT INTO ProgMaster (PROG_TYPE, DATA_SEQ, PROG_ID, PROG_DESC) VALUES ('Student', 2, 'StudentList', '學生名冊')",
            "INSERT INTO ProgMaster (PROG_TYPE, DATA_SEQ, PROG_ID, PROG_DESC) VALUES ('Student', 1, 'StudentMaster', '學生資料')",
            "INSERT INTO ProgMaster (PROG_TYPE, DATA_SEQ, PROG_ID, PROG_DESC) VALUES ('Backup', 1, 'Backup', '備份')",
            "INSERT INTO ProgMaster (PROG_TYPE, DATA_SEQ, PROG_ID, PROG_DESC) VALUES ('Class', 1, 'ClassMaster', '班級資料')",
            "INSERT INTO ProgMaster (PROG_TYPE, DATA_SEQ, PROG_ID, PROG_DESC) VALUES ('Other', 1, 'Stray', '不列')",
            "INSERT INTO ProgMaster (PROG_TYPE, DATA_SEQ, PROG_ID, PROG_DESC) VALUES ('class', 2, 'Lower', '小寫類別')",
            "INSERT INTO UserMaster (USER_ID, USER_NAME, USER_PSWD, ACTV_YN) VALUES ('Admin', '管理者', 'x', 'Y')",
            "INSERT INTO UserMaster (USER_ID, USER_NAME, USER_PSWD, ACTV_YN) VALUES ('kim', '金', 'x', 'Y')",
            "INSERT INTO UserMaster (USER_ID, USER_NAME, USER_PSWD, ACTV_YN) VALUES ('off', '停用', 'x', 'N')",
            "INSERT INTO UserProgFunc (USER_ID, PROG_ID, FUNC_ID) VALUES ('Admin', 'UserProgFunc', 'A')",
        };
        openSchool(all + statements);
        gUserID = QStringLiteral("ADMIN");
        window = std::make_unique<frmUserProgFunc>();
    }
    QComboBox* users() { return window->findChild<QComboBox*>(QStringLiteral("cboUSER")); }
    void choose(const QString& id)
    {
        // The index is set by code, so the click handler is called by hand to load the marks. An
        // unknown ID makes findData return -1, which means no account.
        users()->setCurrentIndex(users()->findData(id));
        window->cboUSER_Click();
    }
    // The marks of a row as letters.
    QString marks(int row)
    {
        QString s;
        // Columns 4 to 8 stand for A, U, D, Q, P in that order, and c - 4 picks the letter: a mark
        // in column 7 alone gives "---Q-".
        for (int c = 4; c <= 8; ++c)
            s += window->isMarked(row, c) ? QString(u"AUDQP"[c - 4]) : QStringLiteral("-");
        return s;
    }
    // Rows count from 1 here, as in isMarked and setMarked, so cell(1, 2) reads grid row 0.
    QString cell(int row, int col) { return window->grid()->item(row - 1, col)->text(); }
    std::unique_ptr<frmUserProgFunc> window;
};
}  // namespace

TEST_F(RightsWindow, GridGroupsProgramsByCategoryOrder)
{
    start();
    QTableWidget* g = window->grid();
    // Six programs are seeded, but the types 'Other' and 'class' drop out, which leaves four rows.
    ASSERT_EQ(g->rowCount(), 4);
    QStringList rows;
    for (int r = 1; r <= 4; ++r)
        rows << cell(r, 0) + u'/' + cell(r, 1) + u'/' + cell(r, 2) + u'/' + cell(r, 3);
    EXPECT_EQ(rows, (QStringList{"1/班級管理/ClassMaster/班級資料", "2/學生管理/StudentMaster/學生資料",
                                 "3/學生管理/StudentList/學生名冊", "4/備份還原/Backup/備份"}));
    EXPECT_TRUE(g->isColumnHidden(2));
    // The span is asked at grid row 1, which is row 2 in the window's counting; it covers rows 2
    // and 3.
    EXPECT_EQ(g->rowSpan(1, 1), 2);  // the two student programs share one category cell
    EXPECT_EQ(g->horizontalHeaderItem(4)->text(), QStringLiteral("  新增　  "));
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(marks(r), QStringLiteral("-----"));
    // Active accounts only, the name after the ID padded to 8.
    QStringList entries;
    for (int i = 0; i < users()->count(); ++i)
        entries << users()->itemText(i);
    // "Admin" has five characters and gets three blanks, "kim" has three and gets five, so both
    // names start at the ninth place.
    EXPECT_EQ(entries, (QStringList{"Admin   管理者", "kim     金"}));
    EXPECT_EQ(users()->currentIndex(), -1);
}

TEST_F(RightsWindow, RightsSavedPerLetterAndReloaded)
{
    // The stored right differs from the program list in case and has blanks around its letter, yet
    // must still mark row 2. 'Gone' belongs to no listed program, so it has no row to mark, and
    // the save below drops it.
    start({"INSERT INTO UserProgFunc (USER_ID, PROG_ID, FUNC_ID) VALUES ('kim', 'studentmaster', ' q ')",
           "INSERT INTO UserProgFunc (USER_ID, PROG_ID, FUNC_ID) VALUES ('kim', 'Gone', 'A')"});
    choose(QStringLiteral("kim"));
    EXPECT_EQ(marks(2), QStringLiteral("---Q-"));
    EXPECT_EQ(marks(1), QStringLiteral("-----"));

    window->setMarked(1, 4, true);
    window->setMarked(4, 8, true);
    // Grid row 2 is the window's row 3, StudentList, and column 6 is the letter D. The double
    // click acts on the current cell, so the cell is set first.
    window->grid()->setCurrentCell(2, 6);  // row 3, delete
    window->grdPROG_DblClick();
    window->grid()->setCurrentCell(2, 3);  // a text column: nothing happens
    window->grdPROG_DblClick();
    window->mnuSave_Click();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("存檔完畢！")});
    // Ordering by rowid shows the order of insertion, which follows the grid from top to bottom.
    // The program ID comes back in the spelling of ProgMaster, StudentMaster, not in that of the
    // old right.
    EXPECT_EQ(values("Select PROG_ID || ':' || FUNC_ID || ':' || ENTRY_ID || ':' || REMK From UserProgFunc "
                     "Where USER_ID = 'kim' Order By rowid"),
              (QStringList{"ClassMaster:A:ADMIN:", "StudentMaster:Q:ADMIN:", "StudentList:D:ADMIN:", "Backup:P:ADMIN:"}));

    // Another account replaces the marks; coming back reloads the saved ones.
    choose(QStringLiteral("Admin"));
    // Admin does hold a right, but on UserProgFunc, which is not among the listed programs, so the
    // grid stays unmarked.
    EXPECT_EQ(marks(1), QStringLiteral("-----"));
    choose(QStringLiteral("kim"));
    // The four rows joined give twenty places, five per row: "A----", "---Q-", "--D--" and
    // "----P".
    EXPECT_EQ(marks(1) + marks(2) + marks(3) + marks(4), QStringLiteral("A-------Q---D------P"));

    // Nothing marked removes every right.
    window->cmdNO_Click();
    window->mnuSave_Click();
    EXPECT_EQ(values("Select Count(*) From UserProgFunc Where USER_ID = 'kim'"), QStringList{"0"});
}

TEST_F(RightsWindow, ColumnBoxesAndButtons)
{
    start();
    auto* qry = window->findChild<QCheckBox*>(QStringLiteral("chkQRY"));
    ASSERT_NE(qry, nullptr);
    // Row 2 is marked beforehand, which shows that ticking the box sets the whole column and does
    // not flip single cells: row 2 must stay marked.
    window->setMarked(2, 7, true);
    qry->click();
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(marks(r), QStringLiteral("---Q-"));
    qry->click();
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(marks(r), QStringLiteral("-----"));
    window->cmdALL_Click();
    EXPECT_EQ(marks(3), QStringLiteral("AUDQP"));
    EXPECT_FALSE(qry->isChecked());
    qry->click();
    window->cmdNO_Click();
    EXPECT_TRUE(qry->isChecked());  // the buttons leave the boxes alone
    EXPECT_EQ(marks(3), QStringLiteral("-----"));
}

TEST_F(RightsWindow, SaveNeedsAnAccountAndARight)
{
    start();
    window->mnuSave_Click();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("請先選擇【帳號】！")});
    choose(QStringLiteral("kim"));
    // Clear must also drop the chosen account, so the save that follows, this time from the
    // toolbar, asks for one again.
    window->mnuClear_Click();
    EXPECT_EQ(users()->currentIndex(), -1);
    rec.clear();
    window->tbrList_ButtonClick(QStringLiteral("Save"));
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("請先選擇【帳號】！")});

    window.reset();
    // kim has no rights rows. An account is chosen before saving, so the refusal can only come
    // from the missing right.
    gUserID = QStringLiteral("KIM");
    rec.clear();
    window = std::make_unique<frmUserProgFunc>();
    choose(QStringLiteral("kim"));
    window->mnuSave_Click();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("無存檔權限！")});
}

TEST_F(RightsWindow, WindowsRegisterByName)
{
    start();
    QStringList names;
    RegisterAdminWindows([&names](const QString& name, AdminWindowFactory factory) {
        // The factory gets no parent, so the unique_ptr is the sole owner and frees the window at
        // the end of the callback.
        std::unique_ptr<QDialog> w(factory(nullptr));
        names << name + u'=' + w->objectName();
    });
    EXPECT_EQ(names, (QStringList{"frmUserMaster=frmUserMaster", "frmUserProgFunc=frmUserProgFunc",
                                  "frmChangePassword=frmChangePassword"}));
}
