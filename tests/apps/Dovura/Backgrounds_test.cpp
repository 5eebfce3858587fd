// The painted backgrounds of the login and menu windows under their click areas, the partner
// pictures in their place, and the web labels opening their pages through the message port.
#include "LoginFixture.h"
#include "PaintedBackground.h"
#include "RunState.h"
#include "frmLogin.h"
#include "frmMenu.h"

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QSet>
#include <QTest>

namespace {

// These names serve twice: as object names of the controls and as keys of the painted words, so a
// label renamed in one place only fails the check.
const QStringList kLoginAreas = {"lblLOGIN", "lblCHN_PSWD", "lblEND", "lblHarvo", "lblVelmontbank", "lblOvrabank"};
const QStringList kLoginBoxes = {"txtUSER_ID", "txtPSWD"};
const QStringList kMenuAreas = {"lblCLASS",  "lblSTUD",       "lblFEE",    "lblRECE", "lblREPORT",
                                "lblEMP",    "lblFINANCE",    "lblBACKUP", "lblPERMISSION", "lblUPDATE",
                                "lblEND",    "lblHarvo",      "lblVelmontbank", "lblOvrabank", "lblRemote"};

// Makes failure messages readable: QRect(5, 11, 172, 31) becomes "(5,11 172x31)".
std::string show(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// A picture of one colour, as a partner would ship it.
QByteArray partnerPicture(const QColor& colour)
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // PNG keeps colours exactly, which the pixel comparisons need. The tests store these bytes
    // under .jpg names, so loading has to go by the content.
    image.save(&buffer, "PNG");
    return bytes;
}

int coloursIn(const QImage& image, const QRect& r)
{
    QSet<QRgb> seen;
    // right() and bottom() of a QRect lie inside the rectangle, hence <=. The rectangle must lie
    // within the image, since pixel() needs valid coordinates.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            seen.insert(image.pixel(x, y));
    return int(seen.size());
}

// Each click area holds its painted words, each text box has its caption to its left, the
// system's name lies under no control, and no two words overlap.
void ExpectWordsUnderTheirControls(const QWidget& window, const QStringList& areas, const QStringList& boxes)
{
    auto* background = window.findChild<BackgroundPicture*>("picture");
    ASSERT_NE(background, nullptr);
    // Words are checked only on the painted background, so a partner picture ends the check here.
    // An ASSERT leaves just this helper, and the calling test goes on.
    ASSERT_FALSE(background->hasPicture());
    const DrawnWords words = background->words();
    const QImage painted = background->grab().toImage();
    QList<QRect> controls;
    // The background is left out because the words are painted on it. isHidden asks about the
    // control itself, so controls count even while their window is not shown.
    for (const QObject* child : window.children())
        if (auto* w = qobject_cast<const QWidget*>(child); w && w != background && !w->isHidden())
            controls << w->geometry();

    for (const QString& name : areas + boxes) {
        SCOPED_TRACE(name.toStdString());
        const QWidget* control = window.findChild<QWidget*>(name);
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(words.contains(name));
        const QRect word = words[name];
        const QRect place = control->geometry();
        EXPECT_FALSE(word.isEmpty());
        // A click area must enclose its words completely. A text box must instead have its caption
        // to the left, with the caption's middle between the box's top and bottom edges and no
        // control covering it.
        if (areas.contains(name)) {
            EXPECT_TRUE(place.contains(word)) << show(word) << " outside " << show(place);
        } else {
            EXPECT_LE(word.right(), place.left()) << show(word) << " not left of " << show(place);
            EXPECT_GE(word.center().y(), place.top());
            EXPECT_LE(word.center().y(), place.bottom());
            for (const QRect& other : controls)
                EXPECT_FALSE(other.intersects(word)) << show(word) << " under " << show(other);
        }
        // An evenly filled area gives one colour, so three or more mean that something was really
        // drawn where the word is reported.
        EXPECT_GE(coloursIn(painted, word), 3) << "nothing painted at " << show(word);
    }
    ASSERT_TRUE(words.contains("title"));
    EXPECT_GE(words["title"].height(), 40);
    for (const QRect& other : controls)
        EXPECT_FALSE(other.intersects(words["title"])) << "the name lies under " << show(other);
    // Starting b one past a compares each pair once and no word with itself. The title is in the
    // map too, so it takes part.
    for (auto a = words.cbegin(); a != words.cend(); ++a)
        for (auto b = std::next(a); b != words.cend(); ++b)
            EXPECT_FALSE(a.value().intersects(b.value())) << a.key().toStdString() << " overlaps " << b.key().toStdString();
}

class Backgrounds : public LoginFixture {
protected:
    // Logs in through the window's own handler and hands back the menu it opened. The callers
    // check the result for null before using it.
    frmMenu* logIn(frmLogin& w)
    {
        w.findChild<QLineEdit*>("txtUSER_ID")->setText("Admin");
        w.findChild<QLineEdit*>("txtPSWD")->setText("0000");
        w.lblLOGIN_Click();
        return w.menu();
    }
    // Without a position, mouseClick hits the middle of the widget, so the label gets real mouse
    // events and its handler is not called directly.
    void click(QWidget* window, const char* label) { QTest::mouseClick(window->findChild<QWidget*>(label), Qt::LeftButton); }
};

}  // namespace

TEST_F(Backgrounds, EveryClickAreaLiesOverItsWords)
{
    // The school is seeded and handed over before the login window is built, because loaded() is
    // asked right after construction.
    seedSchool();
    handOver();
    frmLogin w;
    ASSERT_TRUE(w.loaded());
    {
        SCOPED_TRACE("login");
        ExpectWordsUnderTheirControls(w, kLoginAreas, kLoginBoxes);
    }
    frmMenu* menu = logIn(w);
    ASSERT_NE(menu, nullptr);
    {
        SCOPED_TRACE("menu");
        ExpectWordsUnderTheirControls(*menu, kMenuAreas, {});
    }
    menu->close();
}

TEST_F(Backgrounds, PartnerPicturesReplaceThePaintingAndMoveTheirLabels)
{
    seedSchool();
    // The two pictures have different colours, so the checks also show which file goes where:
    // 登入.jpg to the login window and 001.jpg to the menu.
    writeFile("Kestova/登入.jpg", partnerPicture(Qt::red));
    writeFile("Kestova/001.jpg", partnerPicture(Qt::blue));
    handOver();
    frmLogin w;
    ASSERT_TRUE(w.loaded());
    auto* background = w.findChild<BackgroundPicture*>("picture");
    ASSERT_TRUE(background->hasPicture());
    // The picture is 320 pixels wide, so a red pixel at x = 400 also shows that it is stretched
    // over the background.
    EXPECT_EQ(background->grab().toImage().pixelColor(400, 200), QColor(Qt::red));
    // The positions are divided by 15 to get pixels: 75 / 15 = 5, 165 / 15 = 11, 2580 / 15 = 172
    // and 465 / 15 = 31.
    EXPECT_EQ(w.findChild<QWidget*>("lblHarvo")->geometry(), QRect(75 / 15, 165 / 15, 2580 / 15, 465 / 15));
    EXPECT_EQ(w.findChild<QWidget*>("lblVelmontbank")->x(), 2790 / 15);
    EXPECT_EQ(w.findChild<QWidget*>("lblOvrabank")->x(), 4545 / 15);
    EXPECT_EQ(w.findChild<QWidget*>("lblHarvo")->toolTip(), "Kestova教育親子館");
    click(&w, "lblHarvo");
    // With the partner's files in place the label opens the partner's page; without them, as in
    // the next test, the same label opens the portal page.
    EXPECT_EQ(rec.opened, QList<QUrl>{QUrl("https://partner.example/")});

    frmMenu* menu = logIn(w);
    ASSERT_NE(menu, nullptr);
    background = menu->findChild<BackgroundPicture*>("picture");
    ASSERT_TRUE(background->hasPicture());
    EXPECT_EQ(background->grab().toImage().pixelColor(400, 100), QColor(Qt::blue));
    // In the menu the same label has another place and size than in the login window: x is 5865 /
    // 15 = 391, the width 2595 / 15 = 173.
    EXPECT_EQ(menu->findChild<QWidget*>("lblHarvo")->geometry(), QRect(5865 / 15, 75 / 15, 2595 / 15, 495 / 15));
    menu->close();
}

TEST_F(Backgrounds, WebLabelsOpenTheirPagesOrSayTheyCannot)
{
    seedSchool();
    handOver();
    frmLogin w;
    ASSERT_TRUE(w.loaded());
    click(&w, "lblVelmontbank");
    click(&w, "lblHarvo");
    EXPECT_EQ(rec.opened, QList<QUrl>({QUrl("https://velmont.example/"), QUrl("https://portal.example/")}));
    // The recorder's texts list opened pages as well, so exactly these two addresses mean that no
    // message box came up.
    EXPECT_EQ(rec.texts(), QStringList({"https://velmont.example/", "https://portal.example/"}));  // no message
    // The false makes the next opening fail, so it is queued right before the click it is meant
    // for. The clicks above ran with nothing queued and succeeded.
    rec.opens.enqueue(false);
    click(&w, "lblOvrabank");
    EXPECT_EQ(rec.lastText(), "無法開啟「https://ovra.example/」，請確認電腦上有可以開啟它的程式！");

    frmMenu* menu = logIn(w);
    ASSERT_NE(menu, nullptr);
    rec.clear();
    // The list of opened pages is emptied too, so the comparison below covers only the clicks in
    // the menu.
    rec.opened.clear();
    click(menu, "lblOvrabank");
    rec.opens.enqueue(false);
    click(menu, "lblVelmontbank");
    // The second address is in the list although its opening failed: the recorder notes the
    // attempt, and the message then reports the failure.
    EXPECT_EQ(rec.opened, QList<QUrl>({QUrl("https://ovra.example/"), QUrl("https://velmont.example/")}));
    EXPECT_EQ(rec.lastText(), "無法開啟「https://velmont.example/」，請確認電腦上有可以開啟它的程式！");
    menu->close();
}
