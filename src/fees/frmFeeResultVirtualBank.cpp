/*
 * Sets the collecting bank on the bills, for all classes at once or for one class at a time. The
 * constructor loads banks and classes into lists that run in step with the combo boxes, so the OK
 * handler can turn a selected position back into a key. The two radio buttons decide which row of
 * controls is enabled and which bank box is read. ApplyBank makes the change and onRowsChanged, if
 * set, is called after it; when working class by class the dialog can stay open for the next one.
 */
#include "BillDialogs.h"

#include "BillRows.h"
#include "BillTools.h"
#include "MessagePort.h"
#include "WindowConventions.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

frmFeeResultVirtualBank::frmFeeResultVirtualBank(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFeeResultVirtualBank"));
    setWindowTitle(QStringLiteral("設定代收銀行"));
    auto* g = new QGridLayout(this);
    for (int k = 0; k < 2; ++k) {
        optSEL[k] = new QRadioButton(this);
        optSEL[k]->setObjectName(QStringLiteral("optSEL(%1)").arg(k));
        cboBANK_NO[k] = new QComboBox(this);
        cboBANK_NO[k]->setObjectName(QStringLiteral("cboBANK_NO(%1)").arg(k));
        connect(optSEL[k], &QRadioButton::clicked, this, &frmFeeResultVirtualBank::EnableScopeControls);
    }
    lblALL = new QLabel(QStringLiteral("所有班級的代收銀行都設定為"), this);
    lblALL->setObjectName(QStringLiteral("lblALL"));
    lblONE_1 = new QLabel(QStringLiteral("班級："), this);
    lblONE_1->setObjectName(QStringLiteral("lblONE_1"));
    lblONE_2 = new QLabel(QStringLiteral("的代收銀行設定為"), this);
    lblONE_2->setObjectName(QStringLiteral("lblONE_2"));
    cboCLASS_NO = new QComboBox(this);
    cboCLASS_NO->setObjectName(QStringLiteral("cboCLASS_NO"));
    g->addWidget(optSEL[0], 0, 0);
    g->addWidget(lblALL, 0, 1, 1, 3);
    g->addWidget(cboBANK_NO[0], 0, 4);
    g->addWidget(optSEL[1], 1, 0);
    g->addWidget(lblONE_1, 1, 1);
    g->addWidget(cboCLASS_NO, 1, 2);
    g->addWidget(lblONE_2, 1, 3);
    g->addWidget(cboBANK_NO[1], 1, 4);
    auto* ok = new QPushButton(QStringLiteral("確定"), this);
    ok->setObjectName(QStringLiteral("cmdNEXT_STEP"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cmdCANCEL"));
    g->addWidget(ok, 2, 3);
    g->addWidget(cancel, 2, 4);
    connect(ok, &QPushButton::clicked, this, &frmFeeResultVirtualBank::cmdNEXT_STEP_Click);
    connect(cancel, &QPushButton::clicked, this, &frmFeeResultVirtualBank::cmdCANCEL_Click);

    // Form_Load
    banks_ = OfferedBanks();
    for (QComboBox* box : cboBANK_NO) {
        box->clear();
        for (const auto& bank : banks_)
            box->addItem(bank.second);
        // Qt selects the first item when an empty combo box receives one, so the index goes back
        // to -1 and the user has to choose.
        box->setCurrentIndex(-1);
    }
    classes_ = BillClasses();
    for (const auto& cls : classes_)
        cboCLASS_NO->addItem(cls.second);
    cboCLASS_NO->setCurrentIndex(-1);
    optSEL[0]->setChecked(true);
    // setChecked does not emit clicked, so the enabled state has to be set once by hand.
    EnableScopeControls();
}

void frmFeeResultVirtualBank::EnableScopeControls()
{
    const bool all = optSEL[0]->isChecked();
    lblALL->setEnabled(all);
    cboBANK_NO[0]->setEnabled(all);
    for (QWidget* w : {static_cast<QWidget*>(lblONE_1), static_cast<QWidget*>(lblONE_2),
                       static_cast<QWidget*>(cboCLASS_NO), static_cast<QWidget*>(cboBANK_NO[1])})
        w->setEnabled(!all);
}

void frmFeeResultVirtualBank::cmdNEXT_STEP_Click()
{
    const bool all = optSEL[0]->isChecked();
    // Returns true, after a message, when the box has no usable choice; an entry whose text is
    // empty counts as no choice.
    auto missing = [](QComboBox* box, const QString& text) {
        if (box->currentIndex() >= 0 && !box->currentText().isEmpty())
            return false;
        ShowMessage(text, bill::kCheckTitle, MsgPort::Icon::Information);
        if (box->isEnabled())
            box->setFocus();
        return true;
    };
    QComboBox* bankBox = cboBANK_NO[all ? 0 : 1];
    // Each missing choice is said, the class first.
    const bool noClass = !all && missing(cboCLASS_NO, QStringLiteral("請選擇班級"));
    // Both results are stored before they are tested: two calls joined by || would stop after the
    // class message and leave the bank unmentioned.
    const bool noBank = missing(bankBox, QStringLiteral("請選擇要代收的銀行"));
    if (noClass || noBank)
        return;
    // The box was filled from banks_ in order, so position 2 is banks_.at(2), whose first is the
    // key.
    const auto& bank = banks_.at(bankBox->currentIndex());
    if (all) {
        ApplyBank(false, QString(), bank.first, bankBox->currentText());
        if (onRowsChanged)
            onRowsChanged();
        QApplication::processEvents();
        accept();
        return;
    }
    ApplyBank(true, classes_.at(cboCLASS_NO->currentIndex()).first, bank.first, bankBox->currentText());
    if (onRowsChanged)
        onRowsChanged();
    QApplication::processEvents();
    // Yes keeps the dialog open for another class; no closes it as accepted, since this class is
    // already applied.
    if (!AskQuestion(QStringLiteral("該班級已設定完畢，是否要繼續設定其他班級？"), bill::kCheckTitle))
        accept();
}

void frmFeeResultVirtualBank::cmdCANCEL_Click() { reject(); }
