/*
 * Checks the class pick list, the search that opens it and the lookups that fill the class boxes
 * of other windows. Two globals connect them: gClassPickWhere has to hold the clause before
 * frmClassMasterSelect is constructed, and gPickClassNo holds the chosen number afterwards, or
 * stays blank. SearchClass counts the matches, builds the clause, runs the dialog and reports how
 * it ended. The recorder answers modal dialogs in place of a user and keeps each message, so a
 * test can tell no match, a cancelled list and a failed query apart.
 */
#include "ClassPick.h"
#include "ClassesDb.h"
#include "ListGrid.h"
#include "frmClassMasterSelect.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using classes::ClassSearchOutcome;
using classes::SearchClass;

namespace {
// Five classes that differ in what can go wrong: type 09 has no CodeClassType row, 113090001 has
// no end date, A1 has hardly any data and A2 has a flag that is neither N nor Y.
class ClassPickList : public ClassesDb {
protected:
    void SetUp() override
    {
        ClassesDb::SetUp();
        exec("Insert Into CodeClassType (CLASS_TYPE, CLASS_TYPE_DESC) Values ('01', '幼幼班')");
        exec("Insert Into CodeClassType (CLASS_TYPE, CLASS_TYPE_DESC) Values ('02', '中班')");
        addClass("113090001", "小太陽班", "01", "20240901", "", "N");
        addClass("094030001", "彩虹班", "02", "20050301", "20050630", "Y");
        addClass("113090002", "O'Neil 美語班", "09", "20240902", "20250131", "N");
        // A null QString makes addClass store NULL for END_YN; "" would store an empty string,
        // which is a different case for the sort and for Is Null conditions.
        addClass("A1", "舊班", "", "", "", QString());
        addClass("A2", "怪班", "01", "20240101", "20240630", "x");
    }
    // The rows of the grid, cells joined by "/".
    static QStringList rowsOf(frmClassMasterSelect* d)
    {
        QStringList out;
        for (int r = 0; r < d->grid()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < d->grid()->columnCount(); ++c)
                cells << d->grid()->item(r, c)->text();
            out << cells.join('/');
        }
        return out;
    }
};
}  // namespace

TEST_F(ClassPickList, ListsWhatTheClauseSelectsWithItsColumns)
{
    // The dialog reads the clause while it is constructed, so it has to be set first.
    gClassPickWhere = classes::ClassPickClause();
    frmClassMasterSelect d;
    EXPECT_EQ(d.windowTitle(), "請挑選一筆符合條件的班級資料");
    QStringList heads;
    for (int c = 0; c < d.grid()->columnCount(); ++c)
        heads << d.grid()->horizontalHeaderItem(c)->text();
    EXPECT_EQ(heads, (QStringList{"　序號　", "班級編號　　", "班級名稱　　　", "班級類別　　　", "起始日期　　", "結束日期　　",
                                  "結束否　"}));
    // NULL first, then the open classes, other flags, the ended ones; each by number
    EXPECT_EQ(rowsOf(&d), (QStringList{"1/A1/舊班////", "2/113090001/小太陽班/幼幼班/113/09/01//否",
                                       "3/113090002/O'Neil 美語班//113/09/02/114/01/31/否",
                                       "4/A2/怪班/幼幼班/113/01/01/113/06/30/x",
                                       "5/094030001/彩虹班/中班/94/03/01/94/06/30/是"}));
    // The first row is current from the start, in the class number column, so OK works without a
    // click.
    EXPECT_EQ(d.grid()->currentRow(), 0);
    EXPECT_EQ(d.grid()->currentColumn(), 1);
    EXPECT_TRUE(d.grid()->selectionModel()->isRowSelected(0, {}));
    EXPECT_EQ(gPickClassNo, "");
    EXPECT_EQ(d.findChild<QLabel*>("lblCAPTION")->text(), "請挑選一筆符合條件的班級資料：");
}

TEST_F(ClassPickList, OkDoubleClickCancelAndEmptyCells)
{
    gClassPickWhere = " Where CLASS_NO = '113090001' " + QString(" Order By END_YN, CLASS_NO ");
    {
        frmClassMasterSelect d;
        ASSERT_EQ(d.grid()->rowCount(), 1);
        // The only row is already current, so OK picks it and closes the dialog as accepted.
        d.findChild<QPushButton*>("cmdOK")->click();
        EXPECT_EQ(gPickClassNo, "113090001");
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    gClassPickWhere = classes::ClassPickClause();
    {
        frmClassMasterSelect d;
        d.grid()->setCurrentCell(1, 5);  // 小太陽班 has no end date: nothing happens
        d.cmdOK_Click();
        // The block above left 113090001 in this global, so a blank here also shows that an old
        // pick does not survive into a new dialog.
        EXPECT_EQ(gPickClassNo, "");
        EXPECT_NE(d.result(), QDialog::Accepted);
        d.grid()->setCurrentCell(4, 2);  // any filled cell of a row picks that row
        d.cmdOK_Click();
        EXPECT_EQ(gPickClassNo, "094030001");
    }
    {
        frmClassMasterSelect d;
        d.show();
        // Mouse events are aimed at pixel positions, which only hold once the window is laid out
        // and shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        const QRect cell = d.grid()->visualItemRect(d.grid()->item(2, 1));
        // A cell scrolled out of the viewport would make the click miss, so this fails early and
        // prints the position.
        ASSERT_TRUE(d.grid()->viewport()->rect().contains(cell.center())) << cell.y();
        // Row 2 is not the row selected at the start, so getting 113090002 shows that the pick
        // follows the clicked cell.
        QTest::mouseClick(d.grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(d.grid()->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(gPickClassNo, "113090002");
    }
    // The button and the title bar have to end alike: rejected and nothing picked. The global is
    // cleared first because the double click above filled it.
    for (int way = 0; way < 2; ++way) {
        gPickClassNo.clear();
        frmClassMasterSelect d;
        d.show();
        if (way == 0)
            d.findChild<QPushButton*>("cmdCANCEL")->click();
        else
            d.close();  // the title bar's close box
        EXPECT_EQ(gPickClassNo, "");
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
}

TEST_F(ClassPickList, AClauseWithoutClassesPicksNothing)
{
    gClassPickWhere = " Where 1=0 ";
    frmClassMasterSelect d;
    // With no rows there is no current cell; OK has to leave the dialog open without a message.
    d.cmdOK_Click();
    EXPECT_EQ(gPickClassNo, "");
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_TRUE(rec.shown.isEmpty());
}

TEST_F(ClassPickList, SearchCountsFirstThenOffersTheRightClasses)
{
    QStringList offered;  // what the pick list showed each time
    QString clause;
    // Answers the dialog in place of a user: it notes the clause and the offered numbers, then
    // picks the first row. SearchClass therefore returns whichever class is listed first, not the
    // one typed.
    rec.onModal = [&](QDialog* dialog) {
        // The cast relies on the pick list being the only modal dialog that SearchClass opens in
        // this test.
        auto* d = static_cast<frmClassMasterSelect*>(dialog);
        clause = gClassPickWhere;
        offered.clear();
        for (int r = 0; r < d->grid()->rowCount(); ++r)
            offered << d->grid()->item(r, 1)->text();
        d->grid()->setCurrentCell(0, 1);
        d->cmdOK_Click();
        return d->result();
    };
    QLineEdit box;
    ClassSearchOutcome outcome{};

    // one match: every class is offered
    EXPECT_EQ(SearchClass("113090001", {}, &box, &outcome), "A1");
    // A single match drops the typed text from the clause, so the list offers the other classes
    // too. That is why A1, the first row, comes back although 113090001 was typed.
    EXPECT_EQ(outcome, ClassSearchOutcome::Picked);
    EXPECT_EQ(offered, (QStringList{"A1", "113090001", "113090002", "A2", "094030001"}));
    EXPECT_EQ(clause, " Where 1=1  Order By END_YN, CLASS_NO ");

    // several: the matches by number or name
    EXPECT_EQ(SearchClass("11309", {}, &box, &outcome), "113090001");
    // Two numbers contain 11309, so here the text stays in the clause and only those two are
    // offered.
    EXPECT_EQ(offered, (QStringList{"113090001", "113090002"}));
    SearchClass("班", {}, &box, &outcome);
    EXPECT_EQ(offered.size(), 5);

    // a narrower condition of the caller: one match drops the text, several keep it
    SearchClass("彩虹", "END_YN = 'N'", &box, &outcome);
    // The name exists, but that class is ended; the caller's condition already applies to the
    // count.
    EXPECT_EQ(outcome, ClassSearchOutcome::NoMatch);
    SearchClass("小太陽", "END_YN = 'N'", &box, &outcome);
    // One match among the open classes drops the text but keeps the condition, so both open
    // classes are offered.
    EXPECT_EQ(offered, (QStringList{"113090001", "113090002"}));
    SearchClass("A", "END_YN = 'N' Or END_YN Is Null", &box, &outcome);
    EXPECT_EQ(offered, (QStringList{"A1", "113090001", "113090002"}));  // A1 alone matches
    // The caller's condition is put in brackets. Without them And would bind tighter than Or, and
    // joining it to the text match would let in classes that match only one half.
    EXPECT_EQ(clause, " Where (END_YN = 'N' Or END_YN Is Null)  Order By END_YN, CLASS_NO ");

    // a typed apostrophe keeps the statement's shape
    rec.clear();
    EXPECT_EQ(SearchClass("O'Neil", {}, &box, &outcome), "A1");
    EXPECT_TRUE(rec.texts().filter("SQL Command").isEmpty());
    // If the typed quote ended the literal, '1'='1' would match each class; no match means the
    // whole input was compared as text.
    EXPECT_EQ(SearchClass("x' Or '1'='1", {}, &box, &outcome), "");
    EXPECT_EQ(outcome, ClassSearchOutcome::NoMatch);
}

TEST_F(ClassPickList, SearchWithoutMatchSaysSoAndShowsNoList)
{
    QLineEdit box;
    box.show();
    box.activateWindow();
    ClassSearchOutcome outcome{};
    EXPECT_EQ(SearchClass("沒有這班", {}, &box, &outcome), "");
    EXPECT_EQ(outcome, ClassSearchOutcome::NoMatch);
    // One record in all means the message was shown and no list was opened before or after it.
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.shown[0].kind, "message");
    EXPECT_EQ(rec.shown[0].text, "無符合條件的班級資料！");
    EXPECT_EQ(rec.shown[0].title, "檢查");
    EXPECT_EQ(rec.shown[0].icon, MsgPort::Icon::Information);

    // cancelled
    rec.clear();
    // Two numbers contain 1130, so the list opens and is rejected. The dialog is the only record:
    // cancelling adds no message.
    rec.onModal = [](QDialog* d) { return int(QDialog::Rejected); };
    EXPECT_EQ(SearchClass("1130", {}, &box, &outcome), "");
    EXPECT_EQ(outcome, ClassSearchOutcome::Cancelled);
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.shown[0].kind, "modal");

    // a count that cannot be read opens nothing and is no "no match"
    rec.clear();
    // The unknown column makes the count query itself fail. That has to be reported as Failed,
    // since NoMatch would tell the user that no such class exists.
    EXPECT_EQ(SearchClass("1130", "NO_SUCH_COLUMN = 1", &box, &outcome), "");
    EXPECT_EQ(outcome, ClassSearchOutcome::Failed);
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_TRUE(rec.shown[0].text.contains("SQL Command"));
}

TEST_F(ClassPickList, ExactNumberCount)
{
    // The number is compared as a whole, so the prefix 11309 counts 0. An extra condition narrows
    // the count, and -1 keeps a failed query apart from a true 0.
    EXPECT_EQ(classes::CountClassesNumbered("113090001"), 1);
    EXPECT_EQ(classes::CountClassesNumbered("11309"), 0);
    EXPECT_EQ(classes::CountClassesNumbered("113090001", "END_YN = 'Y'"), 0);
    EXPECT_EQ(classes::CountClassesNumbered("x", "NO_SUCH_COLUMN = 1"), -1);
}

TEST_F(ClassPickList, ClassInfoOfTheBoxesBesideAClassBox)
{
    // addClass gives each class the grade 1131; these two updates add a different grade and a
    // NULL, which has to read as blank.
    exec("Update ClassMaster Set CLASS_GRD = '1132' Where CLASS_NO = '113090001'");
    exec("Update ClassMaster Set CLASS_GRD = NULL Where CLASS_NO = '094030001'");  // the others: 1131
    // The cases are filled by position, so the member order has to stay in step with the rows
    // below.
    struct Case {
        const char* no;
        bool found;
        QString name, type, typeDesc, st, end, endYn, endYnDesc, grade;
    };
    const Case cases[] = {
        {"113090001", true, "小太陽班", "01", "幼幼班", "113/09/01", "", "N", "否", "1132"},  // open, no end date
        {"094030001", true, "彩虹班", "02", "中班", "94/03/01", "94/06/30", "Y", "是", ""},
        {"113090002", true, "O'Neil 美語班", "09", "", "113/09/02", "114/01/31", "N", "否", "1131"},  // type without a row
        {"A1", true, "舊班", "", "", "", "", "", "", "1131"},                                      // no flag at all
        {"A2", true, "怪班", "01", "幼幼班", "113/01/01", "113/06/30", "x", "", "1131"},            // another flag
        {"NONE", false, "", "", "", "", "", "", "", ""},
        {"x' Or '1'='1", false, "", "", "", "", "", "", "", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.no);
        const classes::ClassInfo c = classes::ReadClassInfo(k.no);
        // An unknown number is an ordinary result: not found, not failed, blank fields and no
        // message.
        EXPECT_EQ(c.found, k.found);
        EXPECT_FALSE(c.failed);
        EXPECT_EQ((QStringList{c.name, c.type, c.typeDesc, c.stDate, c.endDate, c.endYn, c.endYnDesc, c.grade}),
                  (QStringList{k.name, k.type, k.typeDesc, k.st, k.end, k.endYn, k.endYnDesc, k.grade}));
    }
    EXPECT_TRUE(rec.shown.isEmpty());

    // into a window's boxes: a window without an ended box fills the others
    QWidget window;
    QLineEdit* boxes[6];
    // ShowClassDisplay finds the boxes by these object names, so they have to match what it looks
    // for.
    const char* names[] = {"txtCLASS_NO", "txtCLASS_NAME_CHI", "txtCLASS_TYPE_DESC", "txtST_DATE", "txtEND_DATE", "txtEND_YN_DESC"};
    for (int i = 0; i < 6; ++i) {
        // The window as parent makes the box findable and also deletes it at the end.
        boxes[i] = new QLineEdit(&window);
        boxes[i]->setObjectName(names[i]);
    }
    auto shown = [&] {
        QStringList out;
        for (QLineEdit* e : boxes)
            out << e->text();
        return out;
    };
    EXPECT_EQ(classes::ShowClassDisplay(&window, "094030001").name, "彩虹班");
    EXPECT_EQ(shown(), (QStringList{"094030001", "彩虹班", "中班", "94/03/01", "94/06/30", "是"}));
    // An unknown number stays in its own box while the others are emptied, so no details of the
    // previous class remain beside it.
    classes::ShowClassDisplay(&window, "NONE");
    EXPECT_EQ(shown(), (QStringList{"NONE", "", "", "", "", ""}));
    // Deleting the box takes it out of the window. Its replacement has no parent, so the lookup
    // cannot reach it and the test has to delete it itself.
    delete boxes[5];
    boxes[5] = new QLineEdit;  // not in the window
    boxes[5]->setText("untouched");
    classes::ShowClassDisplay(&window, "113090001");
    EXPECT_EQ(shown(), (QStringList{"113090001", "小太陽班", "幼幼班", "113/09/01", "", "untouched"}));
    delete boxes[5];
}

TEST_F(ClassPickList, AFailedClassReadIsNoClassAndSaysSo)
{
    // The class row is still there, but the read also needs this table. The whole read counts as
    // failed, with no half-filled result and a single message.
    exec("Drop Table CodeClassType");
    const classes::ClassInfo c = classes::ReadClassInfo("113090001");
    EXPECT_TRUE(c.failed);
    EXPECT_FALSE(c.found);
    EXPECT_EQ(c.name, "");
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_TRUE(rec.shown[0].text.contains("SQL Command"));
}

TEST_F(ClassPickList, LeavingTheClassBox)
{
    QWidget window;
    auto* name = new QLineEdit(&window);
    name->setObjectName("txtCLASS_NAME_CHI");
    QStringList showed;
    // Puts a known text in the name box before each call, so cleared and left alone can be told
    // apart. The callback records which number the window was asked to show.
    auto leave = [&](const QString& text, bool failedCountKeeps = false) {
        name->setText("shown before");
        showed.clear();
        classes::LeaveClassBox(&window, text, [&](const QString& no) { showed << no; }, failedCountKeeps);
    };
    leave("113090001");
    EXPECT_EQ(showed, QStringList{"113090001"});
    EXPECT_EQ(name->text(), "shown before");  // showing is the window's own
    leave("11309");                            // no class has exactly that number
    EXPECT_TRUE(showed.isEmpty());
    EXPECT_EQ(name->text(), "");
    // A blank number clears the boxes just as an unknown one does.
    leave("");
    EXPECT_EQ(name->text(), "");

    // From here the count fails. By default that clears the boxes like an unknown class; with
    // failedCountKeeps set they stay, and in both cases the callback is not run.
    exec("Drop Table ClassMaster");
    leave("113090001");  // the count cannot be read: cleared as no class ...
    EXPECT_TRUE(showed.isEmpty());
    EXPECT_EQ(name->text(), "");
    leave("113090001", true);  // ... or left as it was
    EXPECT_EQ(name->text(), "shown before");
    EXPECT_TRUE(showed.isEmpty());
}
