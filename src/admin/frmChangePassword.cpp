/*
 * Builds the password change dialog and passes its four boxes on as one entry. OK lets
 * CheckPasswordChangeEntry go first and calls ChangePassword only when that passes; either may
 * name a box in the shared focus string, and the cursor then goes there. The object names set in
 * the constructor are therefore part of the logic.
 */
#include "frmChangePassword.h"
#include "TextLimit.h"

#include "AdminUi.h"
#include "WindowConventions.h"
#include "PasswordChange.h"
#include "basProcess.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The longest password the user window takes; the change keeps to it.
constexpr int kPasswordLength = 10;
}

frmChangePassword::frmChangePassword(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChangePassword"));
    setWindowTitle(QStringLiteral("變更密碼"));
    QFont f(QStringLiteral("新細明體"));
    f.setPointSizeF(11.25);
    setFont(f);

    auto* layout = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("請輸入"), this);
    frame->setObjectName(QStringLiteral("fraCHG_PWD"));
    auto* grid = new QGridLayout(frame);
    // Adds one label and box as grid row r and returns the box, so that the caller can keep it in
    // its member.
    auto row = [frame, grid](int r, const QString& label, const char* name, bool masked) {
        auto* l = new QLabel(label, frame);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* e = new QLineEdit(frame);
        e->setObjectName(QString::fromLatin1(name));
        if (masked)
            admin::MaskAsPassword(e);
        grid->addWidget(l, r, 0);
        grid->addWidget(e, r, 1);
        return e;
    };
    txtUSER_ID_ = row(0, QStringLiteral("帳號："), "txtUSER_ID", false);
    txtPSWD_ = row(1, QStringLiteral("原密碼："), "txtPSWD", true);
    txtNEW_PSWD_ = row(2, QStringLiteral("新密碼："), "txtNEW_PSWD", true);
    txtPSWD_CONF_ = row(3, QStringLiteral("新密碼確認："), "txtPSWD_CONF", true);
    // Only the new password and its confirmation are limited; the old password box gets no limit
    // here.
    SetTextLimit(txtNEW_PSWD_, kPasswordLength);
    SetTextLimit(txtPSWD_CONF_, kPasswordLength);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("確定"), frame);
    ok->setObjectName(QStringLiteral("cmdOK"));
    // A push button in a dialog is auto-default unless told otherwise, and Enter in a box could
    // then press it.
    ok->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("取消"), frame);
    cancel->setObjectName(QStringLiteral("cmdCANCEL"));
    cancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 4, 0, 1, 2);
    layout->addWidget(frame);
    connect(ok, &QPushButton::clicked, this, &frmChangePassword::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &frmChangePassword::cmdCANCEL_Click);

    InstallFieldConventions(this);
    adjustSize();  // centred at its own size, not at the size before the layout ran
    CenterForm(this);
}

void frmChangePassword::cmdOK_Click()
{
    const PasswordChangeEntry e{txtUSER_ID_->text(), txtPSWD_->text(), txtNEW_PSWD_->text(), txtPSWD_CONF_->text()};
    QString focus;
    if (CheckPasswordChangeEntry(e, &focus))
        ChangePassword(e, &focus);
    // findChild goes by object name, so the name reported has to be one set in the constructor,
    // such as "txtNEW_PSWD". An empty name leaves the focus alone, and so does one that no box
    // carries.
    if (!focus.isEmpty())
        if (auto* box = findChild<QLineEdit*>(focus))
            box->setFocus();
}

void frmChangePassword::cmdCANCEL_Click() { reject(); }
