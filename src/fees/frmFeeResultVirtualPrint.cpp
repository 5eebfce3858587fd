/*
 * Prints a month's fee bills as payment slips for a chosen bank or for the school itself. The
 * constructor loads the bills of gPrintFeeYm once into lines_, and the bank, class and student
 * lists are derived from those lines, so later choices need no new load. The click handlers keep
 * the controls in step with each other, state() gathers the choices into one value, and print()
 * passes it with the lines to PrintSlips. The chosen bank's key decides the slip kind, and the two
 * check boxes are remembered when PrintSlips returns true.
 */
#include "frmFeeResultVirtualPrint.h"

#include "MessagePort.h"
#include "RunState.h"
#include "Settings.h"
#include "WindowConventions.h"
#include "basProcess.h"
#include "basDate.h"
#include "basOdbc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Serves both as the object name and as the section of the remembered check boxes; with another
// value, options already saved would not be found.
const QString kWindow = QStringLiteral("frmFeeResultVirtualPrint");

// Turns the selected position into a key. The lists hold their entries from index 1, so combo
// position 0 is keys[1]. No selection is -1, which becomes 0 and gives an empty key, as does a
// position past the end.
QString chosenKey(const KeyList& list, const QComboBox* box)
{
    const int i = box->currentIndex() + 1;
    return i >= 1 && i < list.keys.size() ? list.keys[i] : QString();
}
}  // namespace

frmFeeResultVirtualPrint::frmFeeResultVirtualPrint(QWidget* parent) : QDialog(parent)
{
    setObjectName(kWindow);
    setWindowTitle(QStringLiteral("列印代收繳款單據"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    QFont f(QStringLiteral("新細明體"));
    f.setPointSizeF(11.25);
    setFont(f);

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto combo = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setMinimumWidth(260);
        return c;
    };
    cboBANK_NO_ = combo("cboBANK_NO");
    cboCLASS_NO_ = combo("cboCLASS_NO");
    cboSTUD_NO_ = combo("cboSTUD_NO");
    cboPRN_TYPE_BANK_ = combo("cboPRN_TYPE_BANK");
    cboPRN_TYPE_SCH_ = combo("cboPRN_TYPE_SCH");
    auto* lblBank = new QLabel(QStringLiteral("銀行："), this);
    lblBank->setObjectName(QStringLiteral("lblBANK_NO"));
    grid->addWidget(lblBank, 0, 0);
    grid->addWidget(cboBANK_NO_, 0, 1, 1, 2);
    const char* labels[3] = {"列印所有資料", "列印單一班級", "列印單一學生"};
    const char* labelNames[3] = {"lblALL", "lblONE_1", "lblONE_2"};
    for (int i = 0; i < 3; ++i) {
        optSEL_[i] = new QRadioButton(this);
        optSEL_[i]->setObjectName(QStringLiteral("optSEL_%1").arg(i));
        auto* l = new QLabel(QString::fromUtf8(labels[i]), this);
        l->setObjectName(QString::fromLatin1(labelNames[i]));
        grid->addWidget(optSEL_[i], 1 + i, 0);
        grid->addWidget(l, 1 + i, 1);
    }
    grid->addWidget(cboCLASS_NO_, 2, 2);
    grid->addWidget(cboSTUD_NO_, 3, 2);
    auto* label1 = new QLabel(QStringLiteral("聯數："), this);
    label1->setObjectName(QStringLiteral("Label1"));
    grid->addWidget(label1, 4, 0);
    grid->addWidget(cboPRN_TYPE_BANK_, 4, 1, 1, 2);
    grid->addWidget(cboPRN_TYPE_SCH_, 4, 1, 1, 2);  // laid over the bank list
    chk_DUE_DATE_ = new QCheckBox(this);
    chk_DUE_DATE_->setObjectName(QStringLiteral("chk_DUE_DATE"));
    chk_NO_ZERO_ = new QCheckBox(this);
    chk_NO_ZERO_->setObjectName(QStringLiteral("chk_NO_ZERO"));
    auto* lblDue = new QLabel(QStringLiteral("列印繳費期限"), this);
    lblDue->setObjectName(QStringLiteral("lblDUE_DATE"));
    auto* lblZero = new QLabel(QStringLiteral("過濾金額為 0 的繳款單"), this);
    lblZero->setObjectName(QStringLiteral("lblNO_ZERO"));
    grid->addWidget(chk_DUE_DATE_, 5, 0);
    grid->addWidget(lblDue, 5, 1, 1, 2);
    grid->addWidget(chk_NO_ZERO_, 6, 0);
    grid->addWidget(lblZero, 6, 1, 1, 2);
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    auto button = [this, buttons](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in another
        // field could then press one.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    cmdTest_ = button("cmdTest", QStringLiteral("測試列印（超商）"));
    cmdTest02_ = button("cmdTest02", QStringLiteral("測試列印（Ovra）"));
    buttons->addStretch();
    auto* next = button("cmdNEXT_STEP", QStringLiteral("確定"));
    auto* cancel = button("cmdCANCEL", QStringLiteral("取消"));
    layout->addLayout(buttons);
    stbStatus_ = new QLabel(this);
    stbStatus_->setObjectName(QStringLiteral("stbStatus"));
    stbStatus_->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(stbStatus_);

    // Opening.
    cmdTest_->hide();
    cmdTest02_->hide();
    caNo_ = FetchSingleValue(QStringLiteral("Select Max(CA_NO) From CorpMaster "));
    LoadBillsForPrint(gPrintFeeYm, &lines_);
    // Entry 0 is skipped when the box is filled. chosenKey relies on this shift of one, so an
    // extra or missing item would pair names with the wrong keys.
    banks_ = FillKeyList(lines_, KeyField::Bank);
    for (int i = 1; i < banks_.keys.size(); ++i)
        cboBANK_NO_->addItem(banks_.descs[i]);
    classes_ = FillKeyList(lines_, KeyField::Class);
    for (int i = 1; i < classes_.keys.size(); ++i)
        cboCLASS_NO_->addItem(classes_.descs[i]);
    cboCLASS_NO_->setCurrentIndex(-1);
    fillStudents();
    cboBANK_NO_->setCurrentIndex(-1);
    optSEL_[0]->setChecked(true);
    cboPRN_TYPE_BANK_->addItems({QStringLiteral("三聯"), QStringLiteral("四聯")});
    cboPRN_TYPE_BANK_->setCurrentIndex(0);
    cboPRN_TYPE_SCH_->addItems({QStringLiteral("二聯"), QStringLiteral("三聯")});
    cboPRN_TYPE_SCH_->setCurrentIndex(0);
    cboPRN_TYPE_SCH_->hide();
    // A single bank is chosen for the user. setCurrentIndex does not emit activated, and the
    // signal is connected further down anyway, so the handler is called directly to show the right
    // parts box.
    if (cboBANK_NO_->count() == 1) {
        cboBANK_NO_->setCurrentIndex(0);
        cboBANK_NO_Click();
    }
    LoadPrintOptions();

    connect(cboBANK_NO_, &QComboBox::activated, this, [this] { cboBANK_NO_Click(); });
    connect(cboCLASS_NO_, &QComboBox::activated, this, [this] { cboCLASS_NO_Click(); });
    connect(cboSTUD_NO_, &QComboBox::activated, this, [this] { cboSTUD_NO_Click(); });
    connect(next, &QPushButton::clicked, this, &frmFeeResultVirtualPrint::cmdNEXT_STEP_Click);
    connect(cancel, &QPushButton::clicked, this, &frmFeeResultVirtualPrint::cmdCANCEL_Click);
    connect(cmdTest_, &QPushButton::clicked, this, &frmFeeResultVirtualPrint::cmdTest_Click);
    connect(cmdTest02_, &QPushButton::clicked, this, &frmFeeResultVirtualPrint::cmdTest02_Click);
    CenterForm(this);
}

void frmFeeResultVirtualPrint::ReportStatus(const QString& text)
{
    ShowStatusText(stbStatus_, text);
}

// Rebuilds the student box for the selected class, passing an empty class key when none is
// selected. students_ and the box are replaced together so that positions still match, and an
// earlier student choice is dropped. With description A and key 7 an item reads A ( 7 ).
void frmFeeResultVirtualPrint::fillStudents()
{
    students_ = FillKeyList(lines_, KeyField::Student, chosenKey(classes_, cboCLASS_NO_).trimmed());
    cboSTUD_NO_->clear();
    for (int i = 1; i < students_.keys.size(); ++i)
        cboSTUD_NO_->addItem(students_.descs[i] + QStringLiteral(" ( ") + students_.keys[i] + QStringLiteral(" )"));
    cboSTUD_NO_->setCurrentIndex(-1);
}

void frmFeeResultVirtualPrint::cboBANK_NO_Click()
{
    // The key is trimmed and upper-cased, so "sch " also counts as the school. The two parts boxes
    // share one grid cell, so one has to be hidden whenever the other is shown.
    const bool school = chosenKey(banks_, cboBANK_NO_).trimmed().toUpper() == QLatin1String("SCH");
    cboPRN_TYPE_BANK_->setVisible(!school);
    cboPRN_TYPE_SCH_->setVisible(school);
}

void frmFeeResultVirtualPrint::cboCLASS_NO_Click()
{
    // Refilling clears the student choice, so a student has to be picked again after each class
    // choice, even when the class is the same.
    fillStudents();
    if (!cboCLASS_NO_->currentText().trimmed().isEmpty())
        optSEL_[1]->setChecked(true);
}

void frmFeeResultVirtualPrint::cboSTUD_NO_Click()
{
    if (!cboSTUD_NO_->currentText().trimmed().isEmpty())
        optSEL_[2]->setChecked(true);
}

// Takes a snapshot of the window for PrintSlips. The scope follows the radio buttons alone; the
// class and student keys are filled in whatever the scope is, and may be empty.
SlipWindowState frmFeeResultVirtualPrint::state() const
{
    SlipWindowState s;
    s.choice.bank = chosenKey(banks_, cboBANK_NO_);
    s.choice.scope = optSEL_[1]->isChecked()   ? PrintScope::OneClass
                     : optSEL_[2]->isChecked() ? PrintScope::OneStudent
                                               : PrintScope::All;
    s.choice.classKey = chosenKey(classes_, cboCLASS_NO_);
    s.choice.studKey = chosenKey(students_, cboSTUD_NO_);
    s.classText = cboCLASS_NO_->currentText();
    s.studText = cboSTUD_NO_->currentText();
    // These are list positions, not numbers of parts: 0 is three parts for a bank but two parts
    // for the school.
    s.bankParts = cboPRN_TYPE_BANK_->currentIndex();
    s.schoolParts = cboPRN_TYPE_SCH_->currentIndex();
    s.dueDate = chk_DUE_DATE_->isChecked();
    s.noZero = chk_NO_ZERO_->isChecked();
    s.caNo = caNo_;
    // The last two characters are taken as the month and the rest as the year: 11309 gives
    // 113年09月.
    const QString roc = AdToRocYearMonth(gPrintFeeYm);
    s.title = cboBANK_NO_->currentText().trimmed() + QStringLiteral("代收繳款單_") + roc.left(roc.size() - 2) +
              QStringLiteral("年") + roc.right(2) + QStringLiteral("月");
    return s;
}

void frmFeeResultVirtualPrint::print(SlipKind kind)
{
    SlipPrintHooks hooks;
    hooks.status = [this](const QString& t) { ReportStatus(t); };
    // 1 puts the focus in the class box, any other number in the student box.
    hooks.focus = [this](int which) { (which == 1 ? cboCLASS_NO_ : cboSTUD_NO_)->setFocus(); };
    // When PrintSlips returns false, the remembered options stay as they were.
    if (PrintSlips(kind, lines_, state(), hooks))
        SavePrintOptions();
}

void frmFeeResultVirtualPrint::cmdNEXT_STEP_Click()
{
    const QString bank = chosenKey(banks_, cboBANK_NO_).trimmed().toUpper();
    if (bank.isEmpty()) {
        ShowMessage(QStringLiteral("請選擇【銀行】！"), QStringLiteral("檢查"), MsgPort::Icon::Information);
        return;
    }
    // For the school the parts box picks between two slip kinds, position 0 being two parts. For a
    // bank the key picks the kind, and the parts position travels in state().
    if (bank == QLatin1String("SCH"))
        print(cboPRN_TYPE_SCH_->currentIndex() == 0 ? SlipKind::SchoolTwo : SlipKind::SchoolThree);
    else if (bank == ReadSetting(QStringLiteral("VelmontBankNo")))
        print(SlipKind::Velmont);
    else if (bank == ReadSetting(QStringLiteral("OvraBankNo")))
        print(SlipKind::Ovra);
}

void frmFeeResultVirtualPrint::cmdCANCEL_Click() { reject(); }

void frmFeeResultVirtualPrint::cmdTest_Click() { print(SlipKind::TestStore); }

void frmFeeResultVirtualPrint::cmdTest02_Click() { print(SlipKind::TestOvra); }

void frmFeeResultVirtualPrint::LoadPrintOptions()
{
    // Empty or non-numeric text gives 0 in toInt(), so a box starts unchecked until a "1" has been
    // saved for it.
    chk_DUE_DATE_->setChecked(GetRemembered(kWindow, QStringLiteral("Print_Due_Date")).toInt() != 0);
    chk_NO_ZERO_->setChecked(GetRemembered(kWindow, QStringLiteral("Print_No_Zero")).toInt() != 0);
}

void frmFeeResultVirtualPrint::SavePrintOptions()
{
    SaveRemembered(kWindow, QStringLiteral("Print_Due_Date"), chk_DUE_DATE_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    SaveRemembered(kWindow, QStringLiteral("Print_No_Zero"), chk_NO_ZERO_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}
