/*
 * Collects a heading, three pairs of job title and name, and a remark, and applies them to the
 * bills of all classes or of one. The heading and the pairs are remembered between uses and put
 * back by the constructor; the remark is not. Five check boxes insert saved common remarks into
 * the remark text or take them out again, and Form_Activate reloads those remarks on show and
 * after the remark editor closes. OK checks the input first, then calls ApplyTexts, then
 * onRowsChanged if set, and last saves the remembered fields.
 */
#include "BillDialogs.h"

#include "BillRows.h"
#include "BillTools.h"
#include "ListLoaders.h"
#include "MessagePort.h"
#include "RunState.h"
#include "Settings.h"
#include "WindowConventions.h"
#include "basComFunc.h"
#include "basProcess.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
const QString kSection = QStringLiteral("frmFeeResultVirtualRemk");
constexpr int kRemarkLimit = 100;

QLabel* blue(QLabel* l)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    l->setPalette(p);
    return l;
}
}  // namespace

frmFeeResultVirtualRemk::frmFeeResultVirtualRemk(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFeeResultVirtualRemk"));
    setWindowTitle(QStringLiteral("請輸入電子帳單上相關人員的【職稱】、【姓名】及【備註】"));
    auto* g = new QGridLayout(this);
    auto box = [this](const QString& name, int maxLength) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMaxLength(maxLength);
        return e;
    };
    int row = 0;
    txtLIST_TITLE = box(QStringLiteral("txtLIST_TITLE"), 50);
    g->addWidget(new QLabel(QStringLiteral("單據標題："), this), row, 0);
    g->addWidget(txtLIST_TITLE, row++, 1, 1, 3);
    static const char* const numbers[] = {"一", "二", "三"};
    for (int k = 0; k < 3; ++k) {
        txtVOCA_DESC[k] = box(QStringLiteral("txtVOCA_DESC(%1)").arg(k), 20);
        txtNAME_CHI[k] = box(QStringLiteral("txtNAME_CHI(%1)").arg(k), 30);
        g->addWidget(new QLabel(QStringLiteral("職稱（%1）：").arg(QString::fromUtf8(numbers[k])), this), row, 0);
        g->addWidget(txtVOCA_DESC[k], row, 1);
        g->addWidget(new QLabel(QStringLiteral("姓名（%1）：").arg(QString::fromUtf8(numbers[k])), this), row, 2);
        g->addWidget(txtNAME_CHI[k], row++, 3);
    }
    // Unlike the line edits above, QPlainTextEdit has no maximum length to set, so the length of
    // the remark is checked on OK.
    txtREMK = new QPlainTextEdit(this);
    txtREMK->setObjectName(QStringLiteral("txtREMK"));
    txtREMK->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    g->addWidget(new QLabel(QStringLiteral("備註："), this), row, 0);
    g->addWidget(txtREMK, row++, 1, 1, 3);
    auto* checks = new QHBoxLayout;
    for (int k = 0; k < 5; ++k) {
        chkRemk[k] = new QCheckBox(this);
        chkRemk[k]->setObjectName(QStringLiteral("chkRemk(%1)").arg(k));
        // The label counts from 1 but the remark number from 0: the box shown as （1） holds remark
        // 0.
        lblCommRemk[k] = new QLabel(QStringLiteral("（%1）").arg(k + 1), this);
        lblCommRemk[k]->setObjectName(QStringLiteral("lblCommRemk(%1)").arg(k));
        checks->addWidget(chkRemk[k]);
        checks->addWidget(lblCommRemk[k]);
        // k is captured by value, so each box passes its own number and not the loop's last one.
        connect(chkRemk[k], &QCheckBox::clicked, this, [this, k] { chkRemk_Click(k); });
    }
    auto* cmdRemk = new QPushButton(QStringLiteral("常用備註"), this);
    cmdRemk->setObjectName(QStringLiteral("cmdRemk"));
    checks->addWidget(cmdRemk);
    g->addLayout(checks, row++, 1, 1, 3);
    for (int k = 0; k < 2; ++k) {
        optSEL[k] = new QRadioButton(this);
        optSEL[k]->setObjectName(QStringLiteral("optSEL(%1)").arg(k));
    }
    auto* lblALL = blue(new QLabel(QStringLiteral("適用所有班級"), this));
    lblALL->setObjectName(QStringLiteral("lblALL"));
    auto* lblONE_1 = blue(new QLabel(QStringLiteral("適用單一班級"), this));
    lblONE_1->setObjectName(QStringLiteral("lblONE_1"));
    cboCLASS_NO = new QComboBox(this);
    cboCLASS_NO->setObjectName(QStringLiteral("cboCLASS_NO"));
    auto* scope = new QHBoxLayout;
    scope->addWidget(optSEL[0]);
    scope->addWidget(lblALL);
    scope->addWidget(optSEL[1]);
    scope->addWidget(lblONE_1);
    scope->addWidget(cboCLASS_NO);
    g->addLayout(scope, row++, 0, 1, 4);
    auto* ok = new QPushButton(QStringLiteral("確定"), this);
    ok->setObjectName(QStringLiteral("cmdNEXT_STEP"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cmdCANCEL"));
    g->addWidget(ok, row, 2);
    g->addWidget(cancel, row, 3);
    connect(cmdRemk, &QPushButton::clicked, this, &frmFeeResultVirtualRemk::cmdRemk_Click);
    connect(ok, &QPushButton::clicked, this, &frmFeeResultVirtualRemk::cmdNEXT_STEP_Click);
    connect(cancel, &QPushButton::clicked, this, &frmFeeResultVirtualRemk::cmdCANCEL_Click);
    InstallFieldConventions(this);
    SetFieldConventions(txtREMK, true);

    // Form_Load
    CenterForm(this);
    classes_ = BillClasses();
    for (const auto& cls : classes_)
        cboCLASS_NO->addItem(cls.second);
    cboCLASS_NO->setCurrentIndex(-1);
    optSEL[0]->setChecked(true);
    txtLIST_TITLE->setText(GetRemembered(kSection, QStringLiteral("LIST_TITLE")));
    for (int k = 0; k < 3; ++k) {
        txtVOCA_DESC[k]->setText(GetRemembered(kSection, QStringLiteral("VOCA_DESC_%1").arg(k)));
        txtNAME_CHI[k]->setText(GetRemembered(kSection, QStringLiteral("NAME_CHI_%1").arg(k)));
    }
    Form_Activate();
}

void frmFeeResultVirtualRemk::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

// Matches the saved remarks to the five check boxes. Each box is first disabled and its remark
// emptied, so one that has since been blanked can no longer be inserted. The loaded lists are read
// from index 1; blank texts are passed over, and if two rows carry the same number the first
// non-blank one wins.
void frmFeeResultVirtualRemk::Form_Activate()
{
    QList<int> seqs;
    QStringList texts;
    LoadSavedRemarks(bill::kProgId, seqs, texts);
    for (int k = 0; k < 5; ++k) {
        chkRemk[k]->setEnabled(false);
        lblCommRemk[k]->setEnabled(false);
        lblCommRemk[k]->setToolTip(QString());
        remarks_[k].clear();
        // Box k offers the remark numbered k.
        for (int i = 1; i <= UBound(texts); ++i) {
            if (seqs.value(i) == k && !TrimText(texts[i]).isEmpty()) {
                chkRemk[k]->setEnabled(true);
                lblCommRemk[k]->setEnabled(true);
                lblCommRemk[k]->setToolTip(texts[i]);
                remarks_[k] = texts[i];
                break;
            }
        }
    }
}

// Adds remark k to the text or takes it out, depending on the new state of the box. InsertRemark
// gets the selection as start and length, so a selection from 3 to 7 goes in as 3 and 4;
// RemoveRemark gets the caret position.
void frmFeeResultVirtualRemk::chkRemk_Click(int k)
{
    QTextCursor cursor = txtREMK->textCursor();
    const QString text = txtREMK->toPlainText();
    RemarkEdit e;
    if (chkRemk[k]->isChecked())
        e = InsertRemark(text, cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(), remarks_[k]);
    else
        e = RemoveRemark(text, cursor.position(), remarks_[k]);
    // setPlainText replaces the whole document and puts the caret at the start, so the caret
    // position returned with the edit is set again afterwards.
    txtREMK->setPlainText(e.text);
    txtREMK->setFocus();
    QTextCursor after = txtREMK->textCursor();
    after.setPosition(e.caret);
    txtREMK->setTextCursor(after);
}

void frmFeeResultVirtualRemk::cmdRemk_Click()
{
    {
        frmRemark editor(this);
        ShowModal(&editor);
    }
    // Closing the child dialog does not show this window again, so showEvent will not run; the
    // reload is done here to pick up edited remarks.
    Form_Activate();
}

void frmFeeResultVirtualRemk::cmdNEXT_STEP_Click()
{
    const bool onlyClass = optSEL[1]->isChecked();
    // This test also protects classes_.at() below, which needs an index of 0 or more.
    if (onlyClass && cboCLASS_NO->currentIndex() < 0) {
        ShowMessage(QStringLiteral("請先輸入班級"), bill::kCheckTitle, MsgPort::Icon::Information);
        cboCLASS_NO->setFocus();
        return;
    }
    // The bills print at most 100 characters: a longer remark is refused, never cut.
    if (txtREMK->toPlainText().size() > kRemarkLimit) {
        // size() counts UTF-16 units, line breaks included: 100 passes, 101 is refused, and a
        // character outside the basic plane counts as two.
        ShowMessage(QStringLiteral("【列印備註(最多100字)】超過 100 個字，請修改！"), bill::kCheckTitle,
                    MsgPort::Icon::Information);
        txtREMK->setFocus();
        return;
    }
    BillTexts t;
    t.title = txtLIST_TITLE->text();
    for (int k = 0; k < 3; ++k) {
        t.vocaDesc[k] = txtVOCA_DESC[k]->text();
        t.vocaName[k] = txtNAME_CHI[k]->text();
    }
    t.remark = txtREMK->toPlainText();
    // For all classes the flag is false and the key empty. For one class the box position indexes
    // classes_ directly, as both were filled in the same order.
    ApplyTexts(onlyClass, onlyClass ? classes_.at(cboCLASS_NO->currentIndex()).first : QString(), t);
    if (onRowsChanged)
        onRowsChanged();
    // Saved from t, so the remembered values are the ones just applied.
    SaveRemembered(kSection, QStringLiteral("LIST_TITLE"), t.title);
    for (int k = 0; k < 3; ++k) {
        SaveRemembered(kSection, QStringLiteral("VOCA_DESC_%1").arg(k), t.vocaDesc[k]);
        SaveRemembered(kSection, QStringLiteral("NAME_CHI_%1").arg(k), t.vocaName[k]);
    }
    QApplication::processEvents();
    // The question is asked for a single class only. Yes leaves the dialog open with its texts for
    // the next class; no closes it, and the scope of all classes closes it without asking.
    if (!onlyClass || !AskQuestion(QStringLiteral("該班級已設定完畢，是否要繼續設定其他班級？"), bill::kCheckTitle))
        accept();
}

void frmFeeResultVirtualRemk::cmdCANCEL_Click() { reject(); }
