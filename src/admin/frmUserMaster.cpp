/*
 * Runs the dialog in which accounts are entered, saved, deleted and picked. Commands arrive as
 * keys in tbrList_ButtonClick, and save, delete and browse each ask HasRight before doing
 * anything. loadedUserId_ links the handlers: loadAccount sets it, mnuClear_Click empties it, and
 * a save uses it to decide whether the stored password is kept. Loading an account leaves the
 * password box empty.
 */
#include "frmUserMaster.h"
#include "TextLimit.h"

#include "AdminUi.h"
#include "MessagePort.h"
#include "RunState.h"
#include "UserAccounts.h"
#include "WindowConventions.h"
#include "basComFunc.h"
#include "basProcess.h"
#include "basRights.h"
#include "frmUserMasterBrowse.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {
const QString kCheck = QStringLiteral("檢查");

void refuse(const QString& text) { ShowMessage(text, kCheck, MsgPort::Icon::Information); }

QFont windowFont()
{
    QFont f(QStringLiteral("新細明體"));
    f.setPointSizeF(11.25);
    return f;
}
}  // namespace

frmUserMaster::frmUserMaster(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUserMaster"));
    setWindowTitle(QStringLiteral("使用者資料"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(windowFont());
    resize(Twips(6600), Twips(4200));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* actions = new MaintenanceActions(this, layout, {QStringLiteral("End"), QStringLiteral("Save"),
                                                          QStringLiteral("Delete"), QStringLiteral("Clear"),
                                                          QStringLiteral("Browse"), QStringLiteral("Help")});
    admin::ArrangeMenus(*actions, {{QStringLiteral("mnuFile|檔案"), {QStringLiteral("End")}},
                                   {QStringLiteral("mnuData|資料"),
                                    {QStringLiteral("Save"), QStringLiteral("Delete"), QStringLiteral("-"),
                                     QStringLiteral("Clear"), QStringLiteral("-"), QStringLiteral("Browse")}},
                                   {QString(), {QStringLiteral("Help")}}});
    connect(actions, &MaintenanceActions::triggered, this, &frmUserMaster::tbrList_ButtonClick);

    auto* body = new QWidget(this);
    layout->addWidget(body, 1);
    auto label = [body](const QString& text, int top) {
        auto* l = new QLabel(text, body);
        l->setGeometry(Twips(300), Twips(top), Twips(1500), Twips(330));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, BgrColor(0x000000FF));
        l->setPalette(p);
    };
    auto edit = [body](const char* name, int top, int width, int maxLength) {
        auto* e = new QLineEdit(body);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(Twips(1900), Twips(top), Twips(width), Twips(330));
        SetTextLimit(e, maxLength);
        return e;
    };
    label(QStringLiteral("帳號："), 300);
    txtUSER_ID_ = edit("txtUSER_ID", 300, 1200, 6);
    label(QStringLiteral("姓名："), 750);
    txtUSER_NAME_ = edit("txtUSER_NAME", 750, 3000, 20);
    label(QStringLiteral("密碼："), 1200);
    // The password change window limits a new password to 10 as well; change both together, or one
    // window takes longer passwords than the other.
    txtUSER_PSWD_ = edit("txtUSER_PSWD", 1200, 1800, 10);
    admin::MaskAsPassword(txtUSER_PSWD_);
    label(QStringLiteral("有效否："), 1650);
    cboACTV_YN_ = new QComboBox(body);
    cboACTV_YN_->setObjectName(QStringLiteral("cboACTV_YN"));
    cboACTV_YN_->setGeometry(Twips(1900), Twips(1650), Twips(1500), Twips(330));
    // Order and first letter both matter: loadAccount() picks index 0 for "Y" and 1 for "N", and a
    // save takes the first character as the flag.
    cboACTV_YN_->addItems({QStringLiteral("Y-是"), QStringLiteral("N-否")});
    // Filling an empty combo box selects its first item, so the choice has to be taken back for
    // the window to open with none.
    cboACTV_YN_->setCurrentIndex(-1);

    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("stbStatus"));
    status_ = new QLabel(statusBar);
    status_->setObjectName(QStringLiteral("stbStatusText"));
    statusBar->addWidget(status_, 1);
    statusBar->addPermanentWidget(new QLabel(QStringLiteral("CAPS"), statusBar));
    statusBar->addPermanentWidget(new QLabel(QStringLiteral("NUM"), statusBar));
    layout->addWidget(statusBar);

    InstallFieldConventions(this);
    // The drop-down list moves on with Enter too, but keeps its colour.
    SetFieldConventions(cboACTV_YN_, true);

    CenterForm(this);
    // Loads the current user's rights for this window, which the HasRight() calls in the handlers
    // depend on.
    LoadUserRights(QStringLiteral("UserMaster"), gUserID);
}

void frmUserMaster::ReportStatus(const QString& text) { admin::ShowStatus(status_, text); }

void frmUserMaster::tbrList_ButtonClick(const QString& key)
{
    if (key == QLatin1String("End"))
        mnuEnd_Click();
    else if (key == QLatin1String("Save"))
        mnuSave_Click();
    else if (key == QLatin1String("Delete"))
        mnuDelete_Click();
    else if (key == QLatin1String("Clear"))
        mnuClear_Click();
    else if (key == QLatin1String("Browse"))
        mnuBrowse_Click();
    else if (key == QLatin1String("Help"))
        mnuHelp_Click();
}

void frmUserMaster::mnuEnd_Click() { close(); }

void frmUserMaster::mnuHelp_Click() { OpenHelpDocument(QStringLiteral("使用者資料.doc")); }

void frmUserMaster::mnuClear_Click()
{
    txtUSER_ID_->clear();
    txtUSER_NAME_->clear();
    txtUSER_PSWD_->clear();
    cboACTV_YN_->setCurrentIndex(-1);
    // Without this an ID typed next could still count as the loaded account and be saved without a
    // password.
    loadedUserId_.clear();
    txtUSER_ID_->setFocus();
}

void frmUserMaster::mnuSave_Click()
{
    // Any one of the three rights is enough, whether or not the account exists already.
    if (!HasRight(QStringLiteral("Delete"), false) && !HasRight(QStringLiteral("Update"), false)
        && !HasRight(QStringLiteral("Add"), false)) {
        refuse(QStringLiteral("無存檔權限！"));
        return;
    }
    // "Y-是" becomes "Y"; with nothing chosen the flag is "", which the check gets to see.
    UserAccountEntry e{txtUSER_ID_->text(), txtUSER_NAME_->text(), txtUSER_PSWD_->text(),
                       cboACTV_YN_->currentIndex() < 0 ? QString() : cboACTV_YN_->currentText().left(1)};
    QString focus;
    // Captures focus by reference, so the same helper serves the check and the save, each of which
    // may write a different box name.
    auto focusOn = [this, &focus] {
        if (QWidget* w = findChild<QWidget*>(focus))
            w->setFocus();
    };
    if (!CheckUserAccount(e, loadedUserId_, &focus)) {
        focusOn();
        return;
    }
    SetHourglass();
    ReportStatus(QStringLiteral("存檔中 ..."));
    // KeepsStoredPassword gets the same entry and loadedUserId_ as the check above, so both judge
    // the password by the same facts.
    const bool saved = SaveUserAccount(e, KeepsStoredPassword(e, loadedUserId_), &focus);
    SetNormalPointer();
    ReportStatus(QString());
    if (saved)
        ShowMessage(QStringLiteral("存檔完畢！"), kCheck, MsgPort::Icon::Information);
    else
        focusOn();
}

void frmUserMaster::mnuDelete_Click()
{
    if (!HasRight(QStringLiteral("Delete"), false)) {
        refuse(QStringLiteral("無刪除權限！"));
        return;
    }
    // The account deleted is the one typed in the box, not necessarily the one loaded. An ID of
    // blanks only counts as empty.
    const QString id = TrimText(txtUSER_ID_->text());
    if (id.isEmpty()) {
        refuse(QStringLiteral("【帳號】不可空白"));
        txtUSER_ID_->setFocus();
        return;
    }
    if (!AskQuestion(QStringLiteral("是否確定要刪除此帳號？"), kCheck))
        return;
    SetHourglass();
    ReportStatus(QStringLiteral("刪除中 ..."));
    const bool deleted = DeleteUserAccount(id);
    SetNormalPointer();
    ReportStatus(QString());
    // After a failure the boxes stay filled, so the deletion can be tried again.
    if (!deleted)
        return;
    ShowMessage(QStringLiteral("刪除完畢！"), kCheck, MsgPort::Icon::Information);
    // Also empties loadedUserId_, which would otherwise go on naming an account that is gone.
    mnuClear_Click();
}

void frmUserMaster::mnuBrowse_Click()
{
    if (!HasRight(QStringLiteral("Browse"), false)) {
        refuse(QStringLiteral("無瀏覽權限！"));
        return;
    }
    // The choice comes back in this global. Left uncleared, closing the pick window without
    // choosing would load the previous pick again.
    gPickUserID.clear();
    frmUserMasterBrowse pick(this);
    ShowModal(&pick);
    if (gPickUserID.isEmpty())
        return;
    loadAccount(gPickUserID);
}

// Clears first, so an account whose row is not found leaves an empty window rather than the old
// entries under a new ID.
void frmUserMaster::loadAccount(const QString& userId)
{
    mnuClear_Click();
    const auto row = LoadUserAccount(userId);
    if (!row)
        return;
    txtUSER_ID_->setText(row->userId);
    txtUSER_NAME_->setText(row->userName);
    // A stored flag other than exactly "Y" or "N" leaves the list without a choice.
    if (row->active == QLatin1String("Y"))
        cboACTV_YN_->setCurrentIndex(0);
    else if (row->active == QLatin1String("N"))
        cboACTV_YN_->setCurrentIndex(1);
    // Set last and only once the row was found, after mnuClear_Click() has emptied it. It holds
    // the ID as stored, not as it was passed in.
    loadedUserId_ = row->userId;
}
