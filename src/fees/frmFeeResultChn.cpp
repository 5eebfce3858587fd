/*
 * Builds two small dialogs on a shared frame and leaves the actual change to the ChangeFeeItem()
 * and ChangeFeeAmount() routines. The month and class come from the globals gChnFeeYm and
 * gChnClassNo, which must be set before a dialog is constructed and are read again on OK. Each
 * constructor loads the fee items into a vector and fills a combo box from it; Chosen() later
 * turns the list index back into an item. The outcome of the change decides where the cursor goes
 * and whether the dialog closes.
 */
#include "frmFeeResultChn.h"

#include "RunState.h"
#include "WindowConventions.h"
#include "basProcess.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

using namespace feecalc;

namespace {

// In twips, at 15 to a pixel: 6060 x 4695 gives a fixed window of 404 x 313 pixels.
constexpr int kWidthTwips = 6060;
constexpr int kHeightTwips = 4695;

QLabel* RedLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setStyleSheet(QStringLiteral("color: rgb(255,0,0);"));
    return l;
}

QComboBox* ItemList(const char* name, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(false);
    c->setFont(QFont(QStringLiteral("細明體"), 11));
    return c;
}

// The frame both dialogs share: menu 回前畫面, a toolbar with "Back", the form, OK and cancel, a status bar.
QGridLayout* Frame(QDialog* d, const QString& caption, QPushButton** ok, QPushButton** cancel)
{
    d->setWindowTitle(caption);
    d->setWindowFlags(d->windowFlags() & ~(Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
    d->setFont(QFont(QStringLiteral("新細明體"), 11));
    d->setFixedSize(Twips(kWidthTwips), Twips(kHeightTwips));
    auto* v = new QVBoxLayout(d);
    auto* menu = new QMenuBar(d);
    QAction* back = menu->addAction(QStringLiteral("回前畫面"));
    back->setObjectName(QStringLiteral("mnuBack"));
    QObject::connect(back, &QAction::triggered, d, &QDialog::close);
    v->setMenuBar(menu);
    auto* bar = new QToolBar(d);
    bar->setObjectName(QStringLiteral("tbrList"));
    QAction* backKey = bar->addAction(QStringLiteral("回前畫面"));
    backKey->setObjectName(QStringLiteral("Back"));
    QObject::connect(backKey, &QAction::triggered, d, &QDialog::close);
    v->addWidget(bar);
    // The grid is put into the layout while still empty, so whatever the caller adds to it later
    // stands between the toolbar and the buttons.
    auto* g = new QGridLayout;
    v->addLayout(g);
    auto* buttons = new QHBoxLayout;
    *ok = new QPushButton(QStringLiteral("確定"), d);
    (*ok)->setObjectName(QStringLiteral("cmdOK"));
    *cancel = new QPushButton(QStringLiteral("取消"), d);
    (*cancel)->setObjectName(QStringLiteral("cmdCANCEL"));
    // Frame() names the two buttons but does not connect them; each dialog ties them to its own
    // handlers through the ok and cancel pointers.
    buttons->addStretch(1);
    buttons->addWidget(*ok);
    buttons->addWidget(*cancel);
    v->addLayout(buttons);
    auto* status = new QStatusBar(d);
    status->setObjectName(QStringLiteral("stbStatus"));
    v->addWidget(status);
    return g;
}

void Fill(QComboBox* list, const QVector<FeeItem>& items)
{
    HourGlass wait;
    list->clear();
    list->addItems(FeeItemEntries(items));
    // Adding entries to an empty combo box selects the first one. Setting -1 undoes that, so
    // Chosen() gives null until the user picks an item and no change can run on a preselected one.
    list->setCurrentIndex(-1);
}

// Relies on the list holding one entry per item in the order of the vector: index 2 gives
// items[2], and -1 gives null. The pointer leads into the vector and is good only while that
// vector stays unchanged, which holds here because the dialogs fill theirs once, in the
// constructor.
const FeeItem* Chosen(const QComboBox* list, const QVector<FeeItem>& items)
{
    const int i = list->currentIndex();
    return i >= 0 && i < items.size() ? &items[i] : nullptr;
}

}  // namespace

frmFeeResultChnCode::frmFeeResultChnCode(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFeeResultChnCode"));
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QGridLayout* g = Frame(this, QStringLiteral("收費項目變更"), &ok, &cancel);
    cboORI_FEE_CODE = ItemList("cboORI_FEE_CODE", this);
    cboNEW_FEE_CODE = ItemList("cboNEW_FEE_CODE", this);
    g->addWidget(RedLabel(QStringLiteral("原收費項目："), this), 0, 0);
    g->addWidget(cboORI_FEE_CODE, 0, 1);
    g->addWidget(RedLabel(QStringLiteral("新收費項目："), this), 1, 0);
    g->addWidget(cboNEW_FEE_CODE, 1, 1);
    connect(ok, &QPushButton::clicked, this, &frmFeeResultChnCode::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &frmFeeResultChnCode::cmdCANCEL_Click);
    CenterForm(this);
    // The old item can be chosen only from those loaded for this month and class, the new one from
    // the list of all fee items.
    oldItems_ = LoadMonthFeeItems(gChnFeeYm, gChnClassNo);
    Fill(cboORI_FEE_CODE, oldItems_);
    newItems_ = LoadAllFeeItems();
    Fill(cboNEW_FEE_CODE, newItems_);
}

void frmFeeResultChnCode::cmdOK_Click()
{
    // An empty choice is passed on as null, so the routine has to judge it. Its answer has two
    // independent parts: focus names the list to return to, and done closes the dialog as
    // accepted. Without done the dialog stays open with the choices intact.
    const ChangeOutcome out =
        ChangeFeeItem(gChnFeeYm, gChnClassNo, Chosen(cboORI_FEE_CODE, oldItems_), Chosen(cboNEW_FEE_CODE, newItems_));
    if (out.focus == ChangeFocus::OldItem)
        cboORI_FEE_CODE->setFocus();
    else if (out.focus == ChangeFocus::NewItem)
        cboNEW_FEE_CODE->setFocus();
    if (out.done)
        accept();
}

frmFeeResultChnAmt::frmFeeResultChnAmt(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFeeResultChnAmt"));
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QGridLayout* g = Frame(this, QStringLiteral("收費金額變更"), &ok, &cancel);
    cboORI_FEE_CODE = ItemList("cboORI_FEE_CODE", this);
    txtORI_FEE_AMT = new QLineEdit(this);
    txtORI_FEE_AMT->setObjectName(QStringLiteral("txtORI_FEE_AMT"));
    // The old amount is for display and comes from cboORI_FEE_CODE_Click(); being read-only, it
    // reaches ChangeFeeAmount() just as it was looked up.
    txtORI_FEE_AMT->setReadOnly(true);
    txtNEW_FEE_AMT = new QLineEdit(this);
    txtNEW_FEE_AMT->setObjectName(QStringLiteral("txtNEW_FEE_AMT"));
    g->addWidget(RedLabel(QStringLiteral("收費項目："), this), 0, 0);
    g->addWidget(cboORI_FEE_CODE, 0, 1);
    g->addWidget(RedLabel(QStringLiteral("原收費金額："), this), 1, 0);
    g->addWidget(txtORI_FEE_AMT, 1, 1);
    g->addWidget(RedLabel(QStringLiteral("新收費金額："), this), 2, 0);
    g->addWidget(txtNEW_FEE_AMT, 2, 1);
    connect(ok, &QPushButton::clicked, this, &frmFeeResultChnAmt::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &frmFeeResultChnAmt::cmdCANCEL_Click);
    // activated comes from a choice by the user, not from a change made in code, so filling the
    // list below does not start a lookup. It also comes when the same item is picked again, which
    // reads the amount afresh.
    connect(cboORI_FEE_CODE, &QComboBox::activated, this, &frmFeeResultChnAmt::cboORI_FEE_CODE_Click);
    CenterForm(this);
    items_ = LoadMonthFeeItems(gChnFeeYm, gChnClassNo);
    Fill(cboORI_FEE_CODE, items_);
}

void frmFeeResultChnAmt::cboORI_FEE_CODE_Click()
{
    const FeeItem* item = Chosen(cboORI_FEE_CODE, items_);
    // With no item chosen the box is emptied, so an amount of an earlier item cannot stand beside
    // an empty choice.
    txtORI_FEE_AMT->setText(item ? ClassFeeAmountText(gChnClassNo, item->code) : QString());
}

void frmFeeResultChnAmt::cmdOK_Click()
{
    // Both amounts go over as typed or shown, without conversion here. A focus value other than
    // the two tested below leaves the cursor where it is.
    const ChangeOutcome out = ChangeFeeAmount(gChnFeeYm, gChnClassNo, Chosen(cboORI_FEE_CODE, items_),
                                              txtORI_FEE_AMT->text(), txtNEW_FEE_AMT->text());
    if (out.focus == ChangeFocus::OldItem)
        cboORI_FEE_CODE->setFocus();
    else if (out.focus == ChangeFocus::NewAmount)
        txtNEW_FEE_AMT->setFocus();
    if (out.done)
        accept();
}
