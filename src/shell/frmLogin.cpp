/*
 * Shows the login window, opens the database with it and, after a passed login, runs the start-up
 * steps and hands over to the menu. Construction builds the controls and ends in Form_Load, which
 * locates the database, runs the optional schema step and opens the two connection pairs. Clicking
 * login, or Enter in the password box, checks the account before the start-up steps run in a fixed
 * order. Steps taken from Services() are skipped when not set. EndProgram may return when a
 * handler is installed, so the failure paths return right after it.
 */
#include "frmLogin.h"

#include "DatabaseFile.h"

#include "ClickLabel.h"
#include "Folders.h"
#include "ListLoaders.h"
#include "LoginPrep.h"
#include "LoginServices.h"
#include "MessagePort.h"
#include "PaintedBackground.h"
#include "AccountPassword.h"
#include "ProgramDispatch.h"
#include "RunState.h"
#include "Settings.h"
#include "basComFunc.h"
#include "basOdbc.h"
#include "basProcess.h"
#include "frmMenu.h"

#include <QEventLoopLocker>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>

namespace {

// 15 twips make a pixel at 96 dpi: the window's 12015 x 9015 becomes 801 x 601 pixels.
constexpr int Px(int twips) { return twips / 15; }

void Place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

void OpenPage(const QString& setting) { OpenDocument(ReadSetting(setting)); }

}  // namespace

frmLogin::frmLogin(const QString& commandLine, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Fenwarra"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Px(12015), Px(9015));

    picture_ = new BackgroundPicture(this, PaintLoginBackground);

    txtUSER_ID = new QLineEdit(this);
    txtUSER_ID->setObjectName(QStringLiteral("txtUSER_ID"));
    txtUSER_ID->setAccessibleName(QStringLiteral("帳號"));
    Place(txtUSER_ID, 3990, 4605, 2145, 285);
    txtPSWD = new QLineEdit(this);
    txtPSWD->setObjectName(QStringLiteral("txtPSWD"));
    txtPSWD->setAccessibleName(QStringLiteral("密碼"));
    txtPSWD->setEchoMode(QLineEdit::Password);
    txtPSWD->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // "*"
    Place(txtPSWD, 3990, 5025, 2145, 285);
    QFont arial(QStringLiteral("Arial"), 9);
    txtUSER_ID->setFont(arial);
    txtPSWD->setFont(arial);

    // Transparent click areas; the background paints their words (accessibleName).
    auto label = [this](const char* name, const char* text, int l, int t, int w, int h) {
        auto* lbl = new ClickLabel(this);
        lbl->setObjectName(QString::fromLatin1(name));
        lbl->setAccessibleName(QString::fromUtf8(text));
        lbl->setCursor(Qt::PointingHandCursor);
        Place(lbl, l, t, w, h);
        return lbl;
    };
    lblLOGIN = label("lblLOGIN", "登入", 3330, 5550, 705, 405);
    lblCHN_PSWD = label("lblCHN_PSWD", "變更密碼", 4200, 5550, 1125, 405);
    lblEND = label("lblEND", "離開", 5475, 5550, 735, 405);
    lblHarvo = label("lblHarvo", "Harvo", 60, 75, 2100, 705);
    lblVelmontbank = label("lblVelmontbank", "Velmont銀行", 2220, 165, 1620, 465);
    lblOvrabank = label("lblOvrabank", "Ovra銀行", 3975, 165, 1710, 465);

    connect(lblLOGIN, &ClickLabel::clicked, this, [this] { lblLOGIN_Click(); });
    connect(lblCHN_PSWD, &ClickLabel::clicked, this, [this] { lblCHN_PSWD_Click(); });
    connect(lblEND, &ClickLabel::clicked, this, [this] { lblEND_Click(); });
    connect(lblHarvo, &ClickLabel::clicked, this, [this] { lblHarvo_Click(); });
    connect(lblVelmontbank, &ClickLabel::clicked, this, [this] { lblVelmontbank_Click(); });
    connect(lblOvrabank, &ClickLabel::clicked, this, [this] { lblOvrabank_Click(); });
    txtUSER_ID->installEventFilter(this);
    txtPSWD->installEventFilter(this);

    // Comes last because it moves labels and fills boxes created above.
    Form_Load(commandLine);
}

void frmLogin::ApplyBrandPicture()
{
    const QString path = BrandPicturePath(QStringLiteral("登入.jpg"));
    // Also decides the tool tip and the page of lblHarvo later, so it is set even when no picture
    // is found.
    gAltBrandPic = !path.isEmpty();
    if (!gAltBrandPic)
        return;
    picture_->setPicture(QPixmap(path));
    // In pixels lblHarvo now spans 5 to 177, lblVelmontbank 186 to 294, and lblOvrabank starts at
    // 303, so the click areas do not overlap.
    Place(lblHarvo, 75, 165, 2580, 465);
    lblVelmontbank->move(Px(2790), lblVelmontbank->y());
    lblOvrabank->move(Px(4545), lblOvrabank->y());
}

void frmLogin::Form_Load(const QString& commandLine)
{
    // Database location (Connect.txt, "(LOCAL)" completed): gDbConnInfo, gDbPath.
    if (!OpenDatabaseLocation() || !CheckDatabaseFile()) {
        EndProgram();
        return;
    }
    ApplyBrandPicture();
    // Works from the database path and runs before OpenConnectionPairs, so neither pair is open
    // yet.
    if (Services().schemaUpkeep)
        Services().schemaUpkeep(gDbPath);
    if (!OpenConnectionPairs()) {
        EndProgram();
        return;
    }
    InitServerPaths();
    CenterForm(this);
    lblHarvo->setToolTip(gAltBrandPic ? QStringLiteral("Kestova教育親子館") : QStringLiteral("Harvo"));
    lblVelmontbank->setToolTip(QStringLiteral("Velmont銀行"));
    lblOvrabank->setToolTip(QStringLiteral("Ovra銀行"));
    // Fills the boxes only; the user still has to start the login. "auto " matches too, since
    // outer blanks and letter case are ignored.
    if (commandLine.trimmed().toUpper() == QLatin1String("AUTO")) {
        txtUSER_ID->setText(QStringLiteral("Admin"));
        txtPSWD->setText(ReadSetting(QStringLiteral("AdminStartPassword")));
    }
    loaded_ = true;
}

bool frmLogin::CheckLogin()
{
    const AccountPasswordCheck c = CheckAccountPassword(txtUSER_ID->text(), txtPSWD->text());
    if (!c.passed) {
        if (c.databaseUnreadable) {
            EndProgram();
            return false;
        }
        if (c.focus == AccountFocus::Account)
            txtUSER_ID->setFocus();
        else if (c.focus == AccountFocus::Password)
            txtPSWD->setFocus();
        return false;
    }
    // Runs only after the check passed, so the text handed over is the one just accepted.
    if (c.storedInClear)
        RewriteClearPassword(txtPSWD->text());
    return true;
}

void frmLogin::lblLOGIN_Click()
{
    if (!CheckLogin())
        return;
    LoginServices& s = Services();
    SetHourglass();
    EnsureWorkFolders();
    gNewProgRegistered = false;
    // The import is tried only when QT11010 is not found registered. If it reports true, this
    // login stops without a menu; if the service is not set or reports false, the start-up goes on
    // with gNewProgRegistered false.
    if (s.isProgramRegistered && s.isProgramRegistered(QStringLiteral("QT11010")))
        gNewProgRegistered = true;
    else if (s.importNewFeatures && s.importNewFeatures()) {
        // This early exit needs its own reset, or the wait pointer would stay.
        SetNormalPointer();
        return;  // imported: the program restarts
    }
    NormaliseBankSettings(s.registerProgramForAdmin);
    if (s.ensureSchoolCollection)
        s.ensureSchoolCollection();
    DetectSecondBank();
    if (s.rebuildProgramCatalogue)
        s.rebuildProgramCatalogue();
    LoadUserPrograms();
    if (s.ensureWorkDatabase)
        s.ensureWorkDatabase();
    if (s.applyFixRecordPatch)
        s.applyFixRecordPatch();
    CloseExpiredClasses();
    if (s.registerDataUpdates)
        s.registerDataUpdates();
    if (s.applyCustomerPatches)
        s.applyCustomerPatches();
    // Set before frmMenu is built; "" when CorpMaster has no row or the query fails.
    gLoginUnifNo = FetchSingleValue(QStringLiteral("Select UNIF_NO From CorpMaster"));
    SetNormalPointer();
    {
        // No window shows while the menu loads: its boxes and windows closing must not end the
        // program as its last window.
        const QEventLoopLocker keepRunning;
        hide();
        // Has no parent, so it outlives this window, and it deletes itself on closing.
        menu_ = new frmMenu();
        menu_->setAttribute(Qt::WA_DeleteOnClose);
        menu_->show();
    }
    // The menu has been shown by now, so closing this window does not count as closing the last
    // one.
    close();
}

void frmLogin::lblCHN_PSWD_Click()
{
    OpenWindow(QStringLiteral("frmChangePassword"), QStringLiteral("變更密碼"), this);
}

void frmLogin::lblEND_Click()
{
    // Closes the pairs even when an installed handler replaces EndProgram's default ending.
    CloseDatabase();
    EndProgram();
}

void frmLogin::lblHarvo_Click()
{
    OpenPage(gAltBrandPic ? QStringLiteral("PartnerWebAddress") : QStringLiteral("PortalWebAddress"));
}

void frmLogin::lblVelmontbank_Click() { OpenPage(QStringLiteral("VelmontWebAddress")); }

void frmLogin::lblOvrabank_Click() { OpenPage(QStringLiteral("OvraWebAddress")); }

// Enter in the account box moves the focus on to the password box, the next control created; in
// the password box it starts the login. Returning true keeps the key from the box itself, and
// everything else goes to the base class.
bool frmLogin::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == txtUSER_ID) {
                focusNextChild();
                return true;
            }
            if (watched == txtPSWD) {
                lblLOGIN_Click();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
