/*
 * Tests the behaviour the windows share: toolbar and menu actions, Enter and the focus colour,
 * help documents, status texts, the hourglass and conversions of colours and lengths. The toolbar
 * and field tests build a small dialog and drive it with simulated clicks and keys. Those that
 * check the focus first wait for the window to become active, as Qt gives the keyboard focus only
 * there. The program folder and the cursor are global and are reset by the tests that change them.
 */
#include "MessagePort.h"
#include "TempDir.h"
#include "TestHost.h"
#include "WindowConventions.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include "Folders.h"
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
// Each key names a tool button and, with mnu in front, the matching action: Save gives the button
// Save and the action mnuSave.
const QStringList kKeys{"End", "Save", "Delete", "Clear", "Browse", "Print", "Help"};
}

TEST(WindowConventions, ToolbarKeysAndMenusAreTheSameActions)
{
    QDialog w;
    auto* layout = new QVBoxLayout(&w);
    MaintenanceActions actions(&w, layout, kKeys);
    w.show();
    // Paired with kKeys by position, so both lists must keep the same order and length.
    const QStringList captions{"離開", "存檔", "刪除", "清畫面", "瀏覽", "列印", "輔助說明"};
    for (int i = 0; i < kKeys.size(); ++i) {
        QAction* a = w.findChild<QAction*>("mnu" + kKeys[i]);
        ASSERT_NE(a, nullptr) << kKeys[i].toStdString();
        EXPECT_EQ(a->text(), captions[i]);
        EXPECT_EQ(actions.action(kKeys[i]), a);
        EXPECT_TRUE(actions.menuBar()->actions().contains(a));
        EXPECT_NE(actions.toolbar()->findChild<QToolButton*>(kKeys[i]), nullptr);
    }
    EXPECT_EQ(actions.toolbar()->objectName(), "tbrList");

    // The signal carries the key as its first argument. Two entries after one click and one menu
    // call mean that each way fires exactly once.
    QSignalSpy spy(&actions, &MaintenanceActions::triggered);
    QTest::mouseClick(actions.toolbar()->findChild<QToolButton*>("Save"), Qt::LeftButton);
    actions.action("Save")->trigger();  // the menu entry
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy[0][0].toString(), "Save");
    EXPECT_EQ(spy[1][0].toString(), "Save");

    // Only the action is disabled; the button follows because it shows that same action.
    actions.action("Delete")->setEnabled(false);
    EXPECT_FALSE(actions.toolbar()->findChild<QToolButton*>("Delete")->isEnabled());
}

TEST(WindowConventions, EnterMovesOnAndTheFocusedBoxIsYellow)
{
    QDialog w;
    auto* layout = new QVBoxLayout(&w);
    auto* first = new QLineEdit(&w);
    auto* second = new QLineEdit(&w);
    auto* button = new QPushButton("OK", &w);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addWidget(button);
    InstallFieldConventions(&w);
    auto* later = new QLineEdit(&w);  // added after the conventions were installed
    layout->addWidget(later);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Taken from the second box, since the first may already have the focus, and with it the
    // yellow, once the window is active.
    const QColor normal = second->palette().color(QPalette::Base);

    first->setFocus();
    EXPECT_EQ(first->palette().color(QPalette::Base), QColor(255, 255, 0));
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_TRUE(second->hasFocus());
    EXPECT_EQ(second->palette().color(QPalette::Base), QColor(255, 255, 0));
    EXPECT_EQ(first->palette().color(QPalette::Base), normal);
    // Key_Enter is the key of the numeric keypad and Key_Return the main one; both have to move
    // on.
    QTest::keyClick(second, Qt::Key_Enter);
    EXPECT_TRUE(button->hasFocus());
    EXPECT_EQ(second->palette().color(QPalette::Base), normal);
    later->setFocus();
    EXPECT_EQ(later->palette().color(QPalette::Base), QColor(255, 255, 0));
}

TEST(WindowConventions, ControlsLeaveOrJoinTheConventions)
{
    QDialog w;
    auto* layout = new QVBoxLayout(&w);
    auto* plain = new QLineEdit(&w);
    auto* remark = new QPlainTextEdit(&w);
    auto* list = new QComboBox(&w);
    list->addItems({"Y", "N"});
    auto* last = new QLineEdit(&w);
    for (QWidget* c : {static_cast<QWidget*>(plain), static_cast<QWidget*>(remark), static_cast<QWidget*>(list),
                       static_cast<QWidget*>(last)})
        layout->addWidget(c);
    InstallFieldConventions(&w);
    // Settings for single controls, made after the window as a whole: false takes a box out of
    // both the colour and the Enter key.
    SetFieldConventions(plain, false);
    SetFieldConventions(remark, true);
    SetFieldConventions(list, true);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    // Left out: no colour, Enter stays with the box.
    plain->setFocus();
    EXPECT_NE(plain->palette().color(QPalette::Base), QColor(255, 255, 0));
    QTest::keyClick(plain, Qt::Key_Return);
    EXPECT_TRUE(plain->hasFocus());
    // A multi-line box turns yellow and Enter moves on without a line break.
    remark->setFocus();
    EXPECT_EQ(remark->palette().color(QPalette::Base), QColor(255, 255, 0));
    QTest::keyClick(remark, Qt::Key_Return);
    EXPECT_TRUE(remark->toPlainText().isEmpty());
    EXPECT_TRUE(list->hasFocus());
    EXPECT_NE(remark->palette().color(QPalette::Base), QColor(255, 255, 0));
    // A drop-down list moves on and keeps its colour.
    EXPECT_NE(list->palette().color(QPalette::Base), QColor(255, 255, 0));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(last->hasFocus());
    // A colour the box changes while focused survives the focus leaving; only the yellow goes.
    QPalette p = last->palette();
    // The palette is copied while the box has the focus, so it holds the yellow as well as the new
    // red. On leaving, only the base colour may be put back; restoring a whole palette saved
    // earlier would lose the red.
    p.setColor(QPalette::Text, Qt::red);
    last->setPalette(p);
    plain->setFocus();
    EXPECT_EQ(last->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_NE(last->palette().color(QPalette::Base), QColor(255, 255, 0));
}

// Here no control is set up singly: the multi-line box and both kinds of combo box follow Enter
// through InstallFieldConventions alone.
TEST(WindowConventions, EnterMovesOnFromARemarkBoxAndAComboBox)
{
    QDialog w;
    auto* layout = new QVBoxLayout(&w);
    auto* remark = new QPlainTextEdit(&w);
    auto* list = new QComboBox(&w);
    list->addItems({"甲", "乙"});
    auto* typed = new QComboBox(&w);
    typed->setEditable(true);
    auto* last = new QLineEdit(&w);
    for (QWidget* x : {static_cast<QWidget*>(remark), static_cast<QWidget*>(list), static_cast<QWidget*>(typed),
                       static_cast<QWidget*>(last)})
        layout->addWidget(x);
    InstallFieldConventions(&w);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Noted before the list has the focus, to compare with its colour while focused.
    const QColor listColour = list->palette().color(QPalette::Base);

    remark->setFocus();
    EXPECT_EQ(remark->palette().color(QPalette::Base), QColor(255, 255, 0));
    QTest::keyClicks(remark, "note");
    QTest::keyClick(remark, Qt::Key_Return);
    // No line break: the remark keeps its one line and the focus went on.
    EXPECT_EQ(remark->toPlainText(), "note");
    EXPECT_TRUE(list->hasFocus());
    EXPECT_NE(remark->palette().color(QPalette::Base), QColor(255, 255, 0));
    // The list has the focus at this point and still shows its own colour: it takes part in Enter
    // but not in the yellow.
    EXPECT_EQ(list->palette().color(QPalette::Base), listColour);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(typed->hasFocus());
    // Sent to the widget that really holds the focus, because an editable combo box contains a
    // line edit of its own.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(last->hasFocus());
}

TEST(WindowConventions, HelpOpensTheDocumentOrSaysItIsMissing)
{
    TempDir dir;
    MsgPort::ScopedRecorder rec;

    // The folder is still empty: the call returns false, shows a message and does not try to open
    // anything.
    EXPECT_FALSE(OpenHelpDocument("性別代碼資料.doc", dir.path()));
    EXPECT_EQ(rec.texts(), QStringList{"輔助說明檔遺失！"});
    EXPECT_EQ(rec.shown[0].title, "檢查");
    EXPECT_TRUE(rec.opened.isEmpty());

    QFile doc(dir.file("性別代碼資料.doc"));
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.close();
    // The opened address and the message below both carry the absolute path.
    const QString path = QFileInfo(dir.file("性別代碼資料.doc")).absoluteFilePath();
    rec.clear();
    EXPECT_TRUE(OpenHelpDocument("性別代碼資料.doc", dir.path()));
    ASSERT_EQ(rec.opened.size(), 1);
    EXPECT_EQ(rec.opened[0].toLocalFile(), path);
    // An opened document leaves its path in texts() too, so this single entry proves that no
    // message box came with it.
    EXPECT_EQ(rec.texts(), QStringList{path});  // opened, no message
    // Nothing on the computer opens it: the user is told, naming the file.
    rec.clear();
    // Queues the answer for the next opening. The file exists this time, so the text differs from
    // the one for a missing document.
    rec.opens.enqueue(false);
    EXPECT_FALSE(OpenHelpDocument("性別代碼資料.doc", dir.path()));
    EXPECT_EQ(rec.lastText(), QStringLiteral("檔案已存於：%1，但找不到可開啟此檔案的程式。").arg(path));
    // Without a folder of its own the help document is looked for in <root>/說明.
    TempDir root;
    QDir(root.path()).mkpath("ExeFile");
    QDir(root.path()).mkpath("說明");
    // The help folder lies beside the program folder, not in it: <root>/ExeFile leads to
    // <root>/說明.
    SetProgramFolder(root.file("ExeFile"));
    QFile inRoot(root.file("說明/frmTest.doc"));
    ASSERT_TRUE(inRoot.open(QIODevice::WriteOnly));
    inRoot.close();
    EXPECT_TRUE(OpenHelpDocument("frmTest.doc"));
    // Compared in canonical form, since the same file can be reached by differently written paths,
    // for example through ".." or a link.
    EXPECT_EQ(QFileInfo(rec.opened.last().toLocalFile()).canonicalFilePath(),
              QFileInfo(root.file("說明/frmTest.doc")).canonicalFilePath());
    // The folder setting is global and would otherwise go on pointing into a temporary folder
    // after this test.
    SetProgramFolder(QString());
}

TEST(WindowConventions, ReportStatusByNameAndTheHourglass)
{
    TestHost host;
    // Finds the method of TestHost by its name. An empty text is passed on like any other, as the
    // two recorded entries show.
    ReportStatus(&host, "資料搜尋中 ...");
    ReportStatus(&host, "");
    EXPECT_EQ(host.statuses, (QStringList{"資料搜尋中 ...", ""}));
    QObject plain;
    ReportStatus(&plain, "nobody listens");  // no such method: nothing happens

    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    {
        // The cursor lasts as long as this object, so leaving the block takes it away without a
        // further call.
        HourGlass wait;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    SetHourGlass(true);
    // Set twice on purpose. Qt stacks override cursors, so two plain settings would need two
    // restores, but here a single SetHourGlass(false) has to clear the cursor.
    SetHourGlass(true);
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    SetHourGlass(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(WindowConventions, ColoursAndTwips)
{
    // The lowest byte is red, the next green and the third blue. So 128 is a dark red, 8388608 =
    // 128 * 65536 is the same strength of blue, and 65535 = 255 + 255 * 256 is full red and green,
    // which makes yellow.
    EXPECT_EQ(BgrColor(128), QColor(128, 0, 0));
    EXPECT_EQ(BgrColor(8388608), QColor(0, 0, 128));
    EXPECT_EQ(BgrColor(65535), QColor(255, 255, 0));
    EXPECT_EQ(BgrColor(14737632), QColor(0xE0, 0xE0, 0xE0));
    // Fifteen twips make a pixel, from 1440 twips to the inch at 96 pixels: 600 / 15 = 40 and 1800
    // / 15 = 120.
    EXPECT_EQ(Twips(600), 40);
    EXPECT_EQ(Twips(1800), 120);
}
