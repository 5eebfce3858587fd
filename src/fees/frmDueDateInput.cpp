/*
 * Asks for a payment due date and keeps the typed text in fDue_Date for the caller. The dialog
 * result tells the two ways out apart: OK accepts with the text, Cancel rejects with it emptied.
 */
#include "BillDialogs.h"

#include "BillTools.h"
#include "WindowConventions.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basProcess.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmDueDateInput::frmDueDateInput(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDueDateInput"));
    setWindowTitle(QStringLiteral("輸入繳款期限"));
    auto* g = new QGridLayout(this);
    lblDesc01 = new QLabel(this);
    lblDesc01->setObjectName(QStringLiteral("lblDesc01"));
    lblDesc02 = new QLabel(this);
    lblDesc02->setObjectName(QStringLiteral("lblDesc02"));
    txtDUE_DATE = new QLineEdit(this);
    txtDUE_DATE->setObjectName(QStringLiteral("txtDUE_DATE"));
    txtDUE_DATE->setMaxLength(10);
    auto* ok = new QPushButton(QStringLiteral("確定"), this);
    ok->setObjectName(QStringLiteral("cmdNEXT_STEP"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cmdCANCEL"));
    g->addWidget(lblDesc01, 0, 0, 1, 3);
    g->addWidget(lblDesc02, 1, 0, 1, 3);
    g->addWidget(txtDUE_DATE, 2, 0);
    g->addWidget(ok, 2, 1);
    g->addWidget(cancel, 2, 2);
    connect(ok, &QPushButton::clicked, this, &frmDueDateInput::cmdNEXT_STEP_Click);
    connect(cancel, &QPushButton::clicked, this, &frmDueDateInput::cmdCANCEL_Click);
    InstallFieldConventions(this);

    // Form_Load
    CenterForm(this);
    lblDesc01->setText(QStringLiteral("請輸入欲設定的【繳款期限】"));
    // The example is worked out from the current date when the dialog is built; the input box
    // itself starts empty.
    lblDesc02->setText(DueDateExample(SuggestedDueDate(CurrentDateText())));
}

QString frmDueDateInput::example() const { return lblDesc02->text(); }

// The text is trimmed but not checked here, so an empty box is accepted too and the caller has to
// judge the date.
void frmDueDateInput::cmdNEXT_STEP_Click()
{
    fDue_Date = TrimText(txtDUE_DATE->text());
    accept();
}

// Emptied so that a date from an earlier OK cannot remain after a cancel.
void frmDueDateInput::cmdCANCEL_Click()
{
    fDue_Date.clear();
    reject();
}
