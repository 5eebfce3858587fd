#include "frmLogin.h"

#include "ClickLabel.h"
#include "Folders.h"
#include "ListLoaders.h"
#include "LoginPrep.h"
#include "LoginServices.h"
#include "MessagePort.h"
#include "PasswordHash.h"
#include "ProgramDispatch.h"
#include "RunState.h"
#include "Settings.h"
#include "basComFunc.h"
#include "basOdbc.h"
#include "basProcess.h"
#include "frmMenu.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QUrl>

namespace {

constexpr int Px(int twips) { return twips / 15; }

void Place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

const QString kCheck = QStringLiteral("檢查");

void Refuse(const QString& text, QWidget* focus)
{
    ShowMessage(text, kCheck, MsgPort::Icon::Information);
    if (focus)
        focus->setFocus();
}

void OpenPage(const QString& setting)
{
    QDesktopServices::openUrl(QUrl(ReadSetting(setting)));
}

}  // namespace

frmLogin::frmLogin(const QString& commandLine, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Fenwarra"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Px(12015), Px(9015));

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setGeometry(rect());
    picture->setScaledContents(true);

    txtUSER_ID = new QLineEdit(this);
    txtUSER_ID->setObjectName(QStringLiteral("txtUSER_ID"));
    Place(txtUSER_ID, 3990, 4605, 2145, 285);
    txtPSWD = new QLineEdit(this);
    txtPSWD->setObjectName(QStringLiteral("txtPSWD"));
    txtPSWD->setEchoMode(QLineEdit::Password);
    Place(txtPSWD, 3990, 5025, 2145, 285);
    QFont arial(QStringLiteral("Arial"), 9);
    txtUSER_ID->setFont(arial);
    txtPSWD->setFont(arial);

    auto label = [this](const char* name, const char* text, int l, int t, int w, int h) {
        auto* lbl = new ClickLabel(QString::fromUtf8(text), this);
        lbl->setObjectName(QString::fromLatin1(name));
        lbl->setAlignment(Qt::AlignCenter);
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

    Form_Load(commandLine);
}

void frmLogin::ApplyBrandPicture()
{
    const QString path = BrandPicturePath(QStringLiteral("登入.jpg"));
    gAltBrandPic = !path.isEmpty();
    if (!gAltBrandPic)
        return;
    findChild<QLabel*>(QStringLiteral("picture"))->setPixmap(QPixmap(path));
    Place(lblHarvo, 75, 165, 2580, 465);
    lblVelmontbank->move(Px(2790), lblVelmontbank->y());
    lblOvrabank->move(Px(4545), lblOvrabank->y());
}

void frmLogin::Form_Load(const QString& commandLine)
{
    // Database location (Connect.txt, "(LOCAL)" completed): gDbConnInfo, gDbPath.
    if (!OpenDatabaseLocation()) {
        EndProgram();
        return;
    }
    ApplyBrandPicture();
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
    if (commandLine.trimmed().toUpper() == QLatin1String("AUTO")) {
        txtUSER_ID->setText(QStringLiteral("Admin"));
        txtPSWD->setText(ReadSetting(QStringLiteral("AdminStartPassword")));
    }
    loaded_ = true;
}

bool frmLogin::CheckLogin()
{
    bool ok = true;
    if (FetchSingleValue(QStringLiteral("Select Count(*) From CorpMaster"), &ok).toDouble() == 0 || !ok) {
        Refuse(QStringLiteral("安裝不完整（缺園所基本資料），請移除本系統，然後重新安裝！"), nullptr);
        return false;
    }
    if (txtUSER_ID->text().trimmed().isEmpty()) {
        Refuse(QStringLiteral("請輸入帳號"), txtUSER_ID);
        return false;
    }
    gUserID = txtUSER_ID->text().trimmed().toUpper();
    const QString typed = txtPSWD->text().trimmed();

    struct Account {
        QString pswd;
        bool pswdNull;
        QString actv;
    };
    QList<Account> accounts;
    {
        OdbcReader r(QStringLiteral("Select USER_PSWD, ACTV_YN From UserMaster Where USER_ID = ") + SqlLiteral(gUserID));
        while (r.next())
            accounts.append({r.text(1), r.isNull(1), r.text(2)});
    }
    if (accounts.isEmpty()) {
        Refuse(QStringLiteral("無此帳號密碼，請重新輸入！"), txtUSER_ID);
        return false;
    }
    const Account* match = nullptr;
    for (const Account& a : accounts) {
        if (!a.pswdNull && PasswordMatches(typed, a.pswd)) {
            match = &a;
            break;
        }
    }
    if (!match) {
        Refuse(QStringLiteral("密碼錯誤，請重新輸入！"), txtPSWD);
        return false;
    }
    const QString actv = match->actv.trimmed().toUpper();
    if (actv == QLatin1String("Y")) {
        // A row that still holds the password itself is rewritten as a hash. The statement names
        // the rows by "not yet a hash" and takes the hash as a bound value, so neither the password
        // nor its hash ever stands in a statement (or in its failure box).
        // Rows of the same id that hold another clear password keep it (the statement cannot tell
        // them apart without the password): then nothing is rewritten this time.
        bool sameClearPassword = true;
        for (const Account& a : accounts)
            if (!a.pswdNull && !IsPasswordHash(a.pswd) && !PasswordMatches(typed, a.pswd))
                sameClearPassword = false;
        if (!IsPasswordHash(match->pswd) && sameClearPassword) {
            const QString hash = HashPassword(typed);
            if (!hash.isEmpty())
                ExecWriteWithSecret(QStringLiteral("Update UserMaster Set USER_PSWD = ? Where USER_ID = ") +
                                        SqlLiteral(gUserID) +
                                        QStringLiteral(" And USER_PSWD Is Not Null And USER_PSWD Not Like '$y$%'"),
                                    hash);
        }
        return true;
    }
    if (actv.isEmpty()) {
        Refuse(QStringLiteral("密碼錯誤，請重新輸入！"), txtPSWD);
        return false;
    }
    Refuse(QStringLiteral("此帳號已失效，請重新輸入！"), txtUSER_ID);
    return false;
}

void frmLogin::lblLOGIN_Click()
{
    if (!CheckLogin())
        return;
    LoginServices& s = Services();
    SetHourglass();
    EnsureWorkFolders();
    gNewProgRegistered = false;
    if (s.isProgramRegistered && s.isProgramRegistered(QStringLiteral("QT11010")))
        gNewProgRegistered = true;
    else if (s.importNewFeatures && s.importNewFeatures()) {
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
    gLoginUnifNo = FetchSingleValue(QStringLiteral("Select UNIF_NO From CorpMaster"));
    SetNormalPointer();
    hide();
    menu_ = new frmMenu();
    menu_->setAttribute(Qt::WA_DeleteOnClose);
    menu_->show();
    close();
}

void frmLogin::lblCHN_PSWD_Click()
{
    OpenWindow(QStringLiteral("frmChangePassword"), QStringLiteral("變更密碼"), this);
}

void frmLogin::lblEND_Click()
{
    CloseDatabase();
    EndProgram();
}

void frmLogin::lblHarvo_Click()
{
    OpenPage(gAltBrandPic ? QStringLiteral("PartnerWebAddress") : QStringLiteral("PortalWebAddress"));
}

void frmLogin::lblVelmontbank_Click() { OpenPage(QStringLiteral("VelmontWebAddress")); }

void frmLogin::lblOvrabank_Click() { OpenPage(QStringLiteral("OvraWebAddress")); }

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
