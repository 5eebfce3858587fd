#include "MessagePort.h"
#include "DesktopOpen.h"
#include "DesktopPlay.h"
#include "QtPrint.h"
#include "TempDir.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>
#include <optional>

namespace {
// A fake xdg-mime on PATH that answers every query with `answer`.
struct FakeXdgMime {
    TempDir dir;
    QByteArray oldPath = qgetenv("PATH");
    explicit FakeXdgMime(const QByteArray& answer)
    {
        QFile f(dir.file(QStringLiteral("xdg-mime")));
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\nprintf '" + answer + "'\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("PATH", dir.path().toLocal8Bit() + ":" + oldPath);
    }
    ~FakeXdgMime() { qputenv("PATH", oldPath); }
};
}  // namespace

TEST(MessagePort, RecorderRecordsAndAnswersFromScript)
{
    MsgPort::ScopedRecorder rec;
    MsgPort::setProgramTitle(QStringLiteral("Quillmeade"));
    rec.answers.enqueue(MsgPort::Answer::No);
    EXPECT_FALSE(AskQuestion(QStringLiteral("確定？")));
    EXPECT_EQ(ShowMessage(QStringLiteral("存檔完畢"), QStringLiteral("檢查")), MsgPort::Answer::Ok);
    ASSERT_EQ(rec.shown.size(), 2);
    EXPECT_EQ(rec.shown[0].title, QStringLiteral("Quillmeade"));
    EXPECT_EQ(rec.shown[0].buttons, MsgPort::Buttons::YesNo);
    EXPECT_EQ(rec.shown[1].title, QStringLiteral("檢查"));
    EXPECT_EQ(rec.lastText(), QStringLiteral("存檔完畢"));
}

TEST(MessagePort, InputCancelAndModal)
{
    MsgPort::ScopedRecorder rec;
    rec.inputs.enqueue(QString());
    rec.inputs.enqueue(QStringLiteral("abc"));
    EXPECT_EQ(InputBox(QStringLiteral("p")), QString());
    EXPECT_EQ(InputBox(QStringLiteral("p")), QStringLiteral("abc"));
    QDialog dlg;
    dlg.setObjectName(QStringLiteral("frmTest"));
    rec.onModal = [](QDialog*) { return int(QDialog::Accepted); };
    EXPECT_EQ(ShowModal(&dlg), QDialog::Accepted);
    EXPECT_EQ(rec.shown.last().kind, QStringLiteral("modal"));
    EXPECT_EQ(rec.shown.last().text, QStringLiteral("frmTest"));
}

TEST(MessagePort, FileChoosersAreRecordedAndAnsweredFromScript)
{
    MsgPort::ScopedRecorder rec;
    rec.files.enqueue(QStringLiteral("/tmp/in.xlsx"));
    rec.files.enqueue(QString());  // cancelled
    rec.files.enqueue(QStringLiteral("/tmp/out"));
    EXPECT_EQ(ChooseOpenFile(QStringLiteral("選擇匯入檔案"), QStringLiteral("/tmp"),
                             QStringLiteral("Excel (*.xlsx)")),
              QStringLiteral("/tmp/in.xlsx"));
    EXPECT_EQ(ChooseSaveFile(QStringLiteral("存檔"), QStringLiteral("/tmp/a.txt")), QString());
    EXPECT_EQ(ChooseFolder(QStringLiteral("選擇資料夾")), QStringLiteral("/tmp/out"));
    // An empty script cancels.
    EXPECT_EQ(ChooseOpenFile(QStringLiteral("再選")), QString());

    ASSERT_EQ(rec.shown.size(), 4);
    EXPECT_EQ(rec.shown[0].kind, QStringLiteral("open file"));
    EXPECT_EQ(rec.shown[0].text, QStringLiteral("選擇匯入檔案"));
    EXPECT_EQ(rec.shown[1].kind, QStringLiteral("save file"));
    EXPECT_EQ(rec.shown[2].kind, QStringLiteral("folder"));
    ASSERT_EQ(rec.requests.size(), 4);
    EXPECT_EQ(rec.requests[0].directory, QStringLiteral("/tmp"));
    EXPECT_EQ(rec.requests[0].filter, QStringLiteral("Excel (*.xlsx)"));
    EXPECT_EQ(rec.requests[1].kind, MsgPort::FileChoice::SaveFile);
    EXPECT_EQ(rec.requests[1].directory, QStringLiteral("/tmp/a.txt"));
    EXPECT_EQ(rec.requests[2].kind, MsgPort::FileChoice::Folder);
    EXPECT_TRUE(rec.opened.isEmpty());
}

TEST(MessagePort, OpenDocumentHandsFilesFoldersAndAddressesToTheDesktop)
{
    MsgPort::ScopedRecorder rec;
    TempDir tmp;
    const QString file = tmp.file(QStringLiteral("學生名冊.xlsx"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(OpenDocument(file));
    EXPECT_TRUE(OpenDocument(tmp.path()));
    EXPECT_TRUE(OpenDocument(QStringLiteral("https://bank.example/pay?a=1&b=2")));
    ASSERT_EQ(rec.opened.size(), 3);
    EXPECT_EQ(rec.opened[0], QUrl::fromLocalFile(file));
    EXPECT_EQ(rec.opened[1], QUrl::fromLocalFile(tmp.path()));
    EXPECT_EQ(rec.opened[2].toString(), QStringLiteral("https://bank.example/pay?a=1&b=2"));
    // No message when the desktop opened them.
    for (const MsgPort::Shown& s : rec.shown)
        EXPECT_EQ(s.kind, QStringLiteral("open"));
}

TEST(MessagePort, OpenDocumentNamesWhatCouldNotBeOpened)
{
    MsgPort::ScopedRecorder rec;
    TempDir tmp;
    const QString file = tmp.file(QStringLiteral("slip.pdf"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    rec.opens.enqueue(false);
    rec.opens.enqueue(false);
    EXPECT_FALSE(OpenDocument(file));
    EXPECT_FALSE(OpenDocument(QStringLiteral("https://bank.example/")));
    ASSERT_EQ(rec.shown.size(), 4);
    EXPECT_EQ(rec.shown[1].kind, QStringLiteral("message"));
    // A saved file: where it lies, so the user can reach it another way.
    EXPECT_EQ(rec.shown[1].text,
              QStringLiteral("檔案已存於：%1，但找不到可開啟此檔案的程式。").arg(QDir::toNativeSeparators(file)));
    EXPECT_EQ(rec.shown[3].text,
              QStringLiteral("無法開啟「https://bank.example/」，請確認電腦上有可以開啟它的程式！"));

    // A file that is not there is named and never handed on.
    rec.clear();
    const QString missing = tmp.file(QStringLiteral("none.xlsx"));
    EXPECT_FALSE(OpenDocument(missing));
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.shown[0].text, QStringLiteral("找不到「%1」，無法開啟！").arg(QDir::toNativeSeparators(missing)));
    EXPECT_EQ(rec.opened.size(), 2);
    // Nothing to open at all (an address missing from the settings): said plainly, nothing handed on.
    rec.clear();
    EXPECT_FALSE(OpenDocument(QStringLiteral("  ")));
    EXPECT_EQ(rec.opened.size(), 2);
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.shown[0].text, QStringLiteral("未設定要開啟的檔案或網址，無法開啟！"));
}

TEST(MessagePort, NoticeShowsTheWaitUntilTakenAway)
{
    {
        MsgPort::ScopedRecorder rec;
        ShowNotice(QStringLiteral("資料庫使用中，請稍候"));
        ShowNotice(QString());
        EXPECT_EQ(rec.notices, QStringList({QStringLiteral("資料庫使用中，請稍候"), QString()}));
        EXPECT_TRUE(rec.shown.isEmpty());
    }
    // The program's port: a small window with the text, and the busy pointer, both gone after.
    const auto noticeWindow = []() -> QLabel* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* l = qobject_cast<QLabel*>(w); l && l->text() == QStringLiteral("資料庫使用中，請稍候"))
                return l;
        return nullptr;
    };
    ShowNotice(QStringLiteral("資料庫使用中，請稍候"));
    ASSERT_NE(noticeWindow(), nullptr);
    EXPECT_TRUE(noticeWindow()->isVisible());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ShowNotice(QStringLiteral("資料庫使用中，請稍候"));  // shown again: one pointer to take away
    ShowNotice(QString());
    EXPECT_FALSE(noticeWindow()->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A desktop without a program for a type is told apart from one that has it.
TEST(MessagePort, DesktopWithoutAHandlerCannotOpen)
{
    TempDir tmp;
    const QString file = tmp.file(QStringLiteral("報表.xlsx"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    {
        FakeXdgMime none("");
        EXPECT_FALSE(MsgPort::DesktopCanOpen(QUrl::fromLocalFile(file)));
        EXPECT_FALSE(MsgPort::DesktopCanOpen(QUrl(QStringLiteral("https://bank.example/"))));
    }
    {
        FakeXdgMime calc("libreoffice-calc.desktop");
        EXPECT_TRUE(MsgPort::DesktopCanOpen(QUrl::fromLocalFile(file)));
    }
}

// Keys typed while the program was busy neither answer the box shown next nor vanish, nor do
// those typed while it is up that it has no use for: they reach the window's box, in order, after
// the message is closed; the box's own keys stay with it.
TEST(MessagePort, KeysTypedAheadOfABoxGoToTheWindow)
{
    QWidget window;
    auto* edit = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(edit);
    window.show();
    window.activateWindow();
    edit->setFocus();
    QApplication::processEvents();
    int returns = 0;
    QObject::connect(edit, &QLineEdit::returnPressed, [&returns] { ++returns; });

    for (const auto& [key, text] : {std::pair{Qt::Key_2, QStringLiteral("2")}, std::pair{Qt::Key_Return, QStringLiteral("\r")}}) {
        QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
        QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
    }
    bool boxSeen = false;
    QTimer typist;
    QObject::connect(&typist, &QTimer::timeout, [&boxSeen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || boxSeen)
            return;
        boxSeen = true;
        QWidget* at = box->focusWidget() ? box->focusWidget() : box;
        for (const auto& [key, text] : {std::pair{Qt::Key_3, QStringLiteral("3")}, std::pair{Qt::Key_N, QStringLiteral("n")}}) {
            QCoreApplication::postEvent(at, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
            QCoreApplication::postEvent(at, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
        }
    });
    typist.start(10);
    QTimer safety;  // not to hang should the box miss its key
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Yes)->click();
    });
    safety.start(3000);
    desk::WindowManager wm(&window, 50);
    MsgPort::QtPort port;
    EXPECT_EQ(port.message(QStringLiteral("收費資料有異動"), QStringLiteral("檢查"), MsgPort::Icon::Question,
                           MsgPort::Buttons::YesNo),
              MsgPort::Answer::No);
    EXPECT_TRUE(boxSeen);
    EXPECT_TRUE(QTest::qWaitFor([&] { return returns == 1; }, 5000));
    EXPECT_EQ(edit->text(), QStringLiteral("23"));
    EXPECT_EQ(returns, 1);
}

// A box is at least as wide as its title, and a dialog opens centred on its parent.
TEST(MessagePort, BoxesShowTheirTitleAndDialogsOpenCentred)
{
    const QString title = QStringLiteral("產生虛擬帳號繳款帳單－收費資料檢查結果通知");
    int width = 0;
    QTimer closer;  // once the box is up, whenever that is
    QObject::connect(&closer, &QTimer::timeout, [&width] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            width = box->width();
            box->button(QMessageBox::Ok)->click();
        }
    });
    closer.start(10);
    MsgPort::QtPort port;
    port.message(QStringLiteral("完成"), title, MsgPort::Icon::Information, MsgPort::Buttons::Ok);
    closer.stop();
    EXPECT_GE(width, QFontMetrics(QApplication::font()).horizontalAdvance(title));

    QWidget parent;
    parent.setGeometry(100, 100, 900, 700);
    parent.show();
    QDialog dialog(&parent);
    dialog.resize(300, 200);
    QPoint centre;
    QTimer::singleShot(50, [&] {
        centre = dialog.geometry().center();
        dialog.accept();
    });
    port.modal(&dialog);
    EXPECT_LE((centre - parent.frameGeometry().center()).manhattanLength(), 4);
}

// Keys typed while a step and its boxes are up, as a desktop brings them (through the window
// system's queue, to the window that has the activation) and as its window manager gives the
// activation back (a moment after a box is gone, none active in between): those the boxes have no
// use for reach, in order, the box that had the focus in the window where the step began.
namespace {
struct TypedAhead {
    const char* name;
    bool step;             // within a step of the window, or the boxes' own holds
    bool activeAtStart;    // the window active when the step begins
    QString before;        // typed while the step is busy, before its first box
    QStringList inBoxes;   // typed while each box is up
    bool byMouse;          // the boxes answered with the mouse, else with Enter
    int backAfterMs;       // when the window manager gives the window back its activation; -1: never
    bool dropFocus;        // the box with the focus destroyed during the step
    QString expected;
};

void PrintTo(const TypedAhead& c, std::ostream* os) { *os << c.name; }

class TypeAhead : public ::testing::TestWithParam<TypedAhead> {};

TEST_P(TypeAhead, KeysReachTheBoxOfTheStepsWindow)
{
    const TypedAhead& c = GetParam();
    QWidget window;
    auto* edit = new QLineEdit(&window);
    auto* second = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(edit);
    layout->addWidget(second);
    window.setGeometry(100, 100, 400, 200);
    window.show();
    edit->setFocus();
    desk::activate(window.windowHandle());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(window.focusWidget(), edit);
    if (!c.activeAtStart)
        desk::activate(nullptr);
    const QString otherText = second->text();

    desk::WindowManager wm(&window, c.backAfterMs);
    QPointer<QMessageBox> last;
    int answered = 0;
    QTimer typist;
    QObject::connect(&typist, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box == last || QGuiApplication::focusWindow() != box->windowHandle())
            return;
        last = box;
        desk::type(nullptr, c.inBoxes.value(answered));
        ++answered;
        if (c.byMouse)
            desk::click(box->defaultButton() ? box->defaultButton() : box->buttons().value(0));
        else
            desk::type(nullptr, QStringLiteral("\r"));
    });
    typist.start(10);
    QTimer safety;  // not to hang should a box miss its answer
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->done(QMessageBox::Ok);
    });
    safety.start(5000);

    MsgPort::QtPort port;
    MsgPort::Port* previous = MsgPort::setPort(&port);
    {
        std::optional<TypeAheadStep> step;
        if (c.step)
            step.emplace(&window);
        desk::type(window.windowHandle(), c.before, false);  // read when the program next looks
        ShowMessage(QStringLiteral("存檔完畢"), QStringLiteral("檢查"), MsgPort::Icon::Information);
        if (c.dropFocus)
            delete edit;
        ShowMessage(QStringLiteral("收費資料有異動"), QStringLiteral("檢查"), MsgPort::Icon::Information);
    }
    MsgPort::setPort(previous);
    typist.stop();
    EXPECT_EQ(answered, 2);
    if (c.dropFocus) {
        QTest::qWait(c.backAfterMs + 300);
        EXPECT_EQ(second->text(), otherText);
        return;
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return edit->text() == c.expected; }, MsgPort::kFocusBackWaitMs + 3000))
        << edit->text().toStdString();
    QTest::qWait(50);  // nothing more comes
    EXPECT_EQ(edit->text(), c.expected);
    EXPECT_EQ(second->text(), otherText);
}

INSTANTIATE_TEST_SUITE_P(
    MessagePort, TypeAhead,
    ::testing::Values(
        // The fee save's two boxes, typed through and answered with Enter or with the mouse.
        TypedAhead{"StepAnsweredByEnter", true, true, "12", {"3", "45"}, false, 80, false, "12345"},
        TypedAhead{"StepAnsweredByMouse", true, true, "12", {"3", "45"}, true, 80, false, "12345"},
        // Typed only while the second box is up, which opened with no window active.
        TypedAhead{"SecondBoxOnly", true, true, "", {"", "67"}, false, 120, false, "67"},
        TypedAhead{"SecondBoxOnlyByMouse", true, true, "", {"", "67"}, true, 120, false, "67"},
        // Boxes shown outside a step: the second goes on with the first one's hold.
        TypedAhead{"BoxesOwnHolds", false, true, "", {"", "89"}, false, 80, false, "89"},
        // The step begun in a window that is not active yet.
        TypedAhead{"WindowNotActive", true, false, "", {"5", "6"}, false, 80, false, "56"},
        // The window manager never gives it back: the keys reach the box all the same.
        TypedAhead{"WindowNeverBack", true, true, "1", {"2", "3"}, true, -1, false, "123"},
        // The box typed for is gone: its keys go nowhere else.
        TypedAhead{"FocusDestroyed", true, true, "1", {"2", "3"}, false, 80, true, ""}),
    [](const ::testing::TestParamInfo<TypedAhead>& info) { return std::string(info.param.name); });
}  // namespace
